#include "fontstore/WebFont.h"

#include <woff2/encode.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <new>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/Sfnt.h"
#include "fontstore/SfntAssembly.h"
#include "fontstore/TableLayouts.h"
#include "platform/core/FileReplace.h"
#include "suite/BuildSettings.h"

namespace fontstore {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Box {
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

Box GlyphBox(const Bytes& data) {
  return {Read(data, glyph_header::xMin).value_or(0), Read(data, glyph_header::yMin).value_or(0),
          Read(data, glyph_header::xMax).value_or(0), Read(data, glyph_header::yMax).value_or(0)};
}

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string PostScriptName(const std::string& family) {
  std::string name;
  for (char c : family)
    if (c != ' ') name += c;
  return name + "-Regular";
}

Bytes NameTable(const std::string& family) {
  const std::string version = "Version 1.000";
  const std::string strings[] = {family,
                                 "Regular",
                                 family + " Regular " + version,
                                 family + " Regular",
                                 version,
                                 PostScriptName(family)};
  std::vector<NameString> names;
  for (std::uint16_t id = 1; id <= 6; ++id) {
    const std::string& text = strings[id - 1];
    names.push_back(
        {id, std::u16string(text.begin(), text.end())});  // the family is ASCII (IsValidFamilyName)
  }
  return BuildNameTable(3, 1, 0x0409, names);
}

// Format 4 under (3,1): one segment per run of consecutive code points
// (their glyph ids run along with them), then the closing 0xFFFF segment.
Bytes CmapTable(const std::vector<DrawnGlyph>& glyphs) {
  struct Segment {
    std::uint16_t start, end, delta;
  };
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const auto cp = static_cast<std::uint16_t>(glyphs[i].codePoint);
    const auto glyphId = static_cast<std::uint16_t>(i + 1);
    if (!segments.empty() && segments.back().end + 1 == cp) {
      segments.back().end = cp;
    } else {
      segments.push_back({cp, cp, static_cast<std::uint16_t>(glyphId - cp)});
    }
  }
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const std::size_t n = segments.size();
  const std::size_t subtableLength = 16 + 8 * n;
  constexpr std::size_t s = cmap::kSize + encoding_record::kSize;  // the one subtable
  TableWriter table(s + subtableLength);
  table.Set(cmap::version, 0).Set(cmap::numTables, 1);
  table.Set(cmap::kSize, encoding_record::platformID, 3).Set(cmap::kSize, encoding_record::encodingID, 1);
  table.Set(cmap::kSize, encoding_record::subtableOffset, static_cast<std::uint32_t>(s));
  const SearchParameters params = SearchParams(static_cast<int>(n));
  table.Set(s, cmap_format4::format, 4)
      .Set(s, cmap_format4::length, static_cast<std::uint16_t>(subtableLength));
  table.Set(s, cmap_format4::language, 0).Set(s, cmap_format4::segCountX2, static_cast<std::uint16_t>(2 * n));
  table.Set(s, cmap_format4::searchRange, static_cast<std::uint16_t>(2 * params.unit));
  table.Set(s, cmap_format4::entrySelector, static_cast<std::uint16_t>(params.selector));
  table.Set(s, cmap_format4::rangeShift, static_cast<std::uint16_t>(2 * n - 2 * params.unit));
  const std::size_t ends = s + cmap_format4::kHeaderSize, starts = ends + 2 * n + 2, deltas = starts + 2 * n,
                    ranges = deltas + 2 * n;
  for (std::size_t i = 0; i < n; ++i) {
    table.U16(ends + 2 * i, segments[i].end).U16(starts + 2 * i, segments[i].start);
    table.U16(deltas + 2 * i, segments[i].delta).U16(ranges + 2 * i, 0);
  }
  return table.Take();
}

}  // namespace

std::optional<DrawnGlyphs> ReadDrawnGlyphs(EudcFontDocument& doc) {
  const auto extents = doc.ReadGlyphExtents();
  if (!extents) return std::nullopt;
  DrawnGlyphs drawn;
  drawn.em = doc.EmValues();
  // Encoding keeps only contours that reach into the em box; the web font
  // keeps every contour the file has, wherever it lies, at the same scale.
  FontEmValues everywhere = drawn.em;
  everywhere.emLeft = everywhere.emBottom = -32768;
  everywhere.emRight = everywhere.emTop = 32767;
  bool failed = false;
  ForEachEudcCode([&](Code code) {
    if (failed) return;
    const std::uint16_t id = doc.CodeToGlyphId(code);
    if (id == 0 || id >= extents->size() || (*extents)[id].Length() == 0) return;
    outline::GlyphOutline glyph;
    if (!doc.ReadGlyph(code, glyph)) {
      if (doc.LastError() == StoreError::DamagedFile) {
        drawn.leftOut.push_back(code);
      } else {
        failed = true;
      }
      return;
    }
    EncodedGlyph encoded = EncodeGlyph(glyph, everywhere);
    if (encoded.status != CodecStatus::Ok) {
      drawn.leftOut.push_back(code);
      return;
    }
    if (encoded.data.empty()) return;  // composite, or nothing inside the em
    drawn.glyphs.push_back({code, Big5ToPua(code), std::move(encoded.data)});
  });
  if (failed) return std::nullopt;
  std::sort(drawn.glyphs.begin(), drawn.glyphs.end(),
            [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.codePoint < b.codePoint; });
  return drawn;
}

bool IsValidFamilyName(std::string_view name) {
  if (name.empty() || name.size() > 63 || name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
  });
}

std::vector<std::uint8_t> BuildWebSfnt(const DrawnGlyphs& drawn, const std::string& family) {
  const FontEmValues& em = drawn.em;
  if (em.unitsPerEm < 16 || em.unitsPerEm > 16384 || !IsValidFamilyName(family)) return {};
  const std::size_t glyphCount = drawn.glyphs.size() + 1;
  if (glyphCount > 0xFFFF) return {};
  const std::uint16_t numGlyphs = static_cast<std::uint16_t>(glyphCount);
  const std::uint16_t advance = em.unitsPerEm;
  // The em box is (0, 1 - usWinDescent, unitsPerEm - 1, usWinAscent).
  const std::int16_t ascent = em.emTop;
  const std::int16_t descent = static_cast<std::int16_t>(em.emBottom - 1);  // negative

  Bytes glyf;
  Bytes loca(4 * (glyphCount + 1), 0);
  Bytes hmtx(long_metric::kSize * glyphCount, 0);
  Write(hmtx, long_metric::advance, advance);
  Box font{0, 0, 0, 0};
  bool any = false;
  std::uint16_t maxPoints = 0, maxContours = 0;
  std::int16_t minRight = 0x7FFF;
  std::int16_t maxExtent = 0;
  for (std::size_t i = 0; i < drawn.glyphs.size(); ++i) {
    const Bytes& data = drawn.glyphs[i].data;
    glyf.insert(glyf.end(), data.begin(), data.end());
    while (glyf.size() % 4 != 0) glyf.push_back(0);
    PutLocaOffset(loca, 1, i + 2, static_cast<std::uint32_t>(glyf.size()));
    const Box box = GlyphBox(data);
    const auto metric = std::span(hmtx).subspan(long_metric::kSize * (i + 1));
    Write(metric, long_metric::advance, advance);
    Write(metric, long_metric::sideBearing, box.xMin);
    font = any ? Box{std::min(font.xMin, box.xMin), std::min(font.yMin, box.yMin),
                     std::max(font.xMax, box.xMax), std::max(font.yMax, box.yMax)}
               : box;
    any = true;
    minRight = std::min<std::int16_t>(minRight, static_cast<std::int16_t>(advance - box.xMax));
    maxExtent = std::max(maxExtent, box.xMax);
    const GlyphCounts counts = CountGlyph(data);
    maxPoints = static_cast<std::uint16_t>(std::max<std::uint32_t>(maxPoints, counts.points));
    maxContours = std::max(maxContours, counts.contours);
  }
  if (!any) minRight = 0;

  TableWriter head(head::kSize);
  head.Set(head::version, 0x00010000).Set(head::fontRevision, 0x00010000);
  head.Set(head::checkSumAdjustment, 0).Set(head::magicNumber, head::kMagicNumber);
  head.Set(head::flags, 0x000B).Set(head::unitsPerEm, em.unitsPerEm);
  // created and modified: seconds since 1904, now.
  const std::uint64_t now = static_cast<std::uint64_t>(std::time(nullptr)) + 2082844800u;
  for (const std::size_t date : {head::created, head::modified}) {
    head.U32(date, static_cast<std::uint32_t>(now >> 32)).U32(date + 4, static_cast<std::uint32_t>(now));
  }
  head.Set(head::xMin, font.xMin)
      .Set(head::yMin, font.yMin)
      .Set(head::xMax, font.xMax)
      .Set(head::yMax, font.yMax);
  head.Set(head::macStyle, 0).Set(head::lowestRecPPEM, 8).Set(head::fontDirectionHint, 2);
  head.Set(head::indexToLocFormat, 1).Set(head::glyphDataFormat, 0);

  TableWriter hhea(hhea::kSize);
  hhea.Set(hhea::version, 0x00010000).Set(hhea::ascender, ascent).Set(hhea::descender, descent);
  hhea.Set(hhea::lineGap, 0).Set(hhea::advanceWidthMax, advance);
  hhea.Set(hhea::minLeftSideBearing, any ? font.xMin : 0).Set(hhea::minRightSideBearing, minRight);
  hhea.Set(hhea::xMaxExtent, maxExtent).Set(hhea::caretSlopeRise, 1).Set(hhea::caretSlopeRun, 0);
  hhea.Set(hhea::metricDataFormat, 0).Set(hhea::numberOfHMetrics, numGlyphs);

  TableWriter maxp(maxp::kSize);
  maxp.Set(maxp::version, 0x00010000).Set(maxp::numGlyphs, numGlyphs);
  maxp.Set(maxp::maxPoints, maxPoints).Set(maxp::maxContours, maxContours).Set(maxp::maxZones, 2);

  // OS/2 version 4. The drawn code points all lie in the Private Use Area
  // (ulUnicodeRange bit 60); the characters belong to code page 950
  // (ulCodePageRange bit 20, Chinese: Traditional).
  TableWriter os2(os2::kVersion4Size);
  const std::uint16_t first =
      drawn.glyphs.empty() ? 0xFFFF : static_cast<std::uint16_t>(drawn.glyphs.front().codePoint);
  const std::uint16_t last =
      drawn.glyphs.empty() ? 0xFFFF : static_cast<std::uint16_t>(drawn.glyphs.back().codePoint);
  const auto emScaled = [&](int perThousand) {
    return static_cast<std::int16_t>(em.unitsPerEm * perThousand / 1000);
  };
  os2.Set(os2::version, 4).Set(os2::xAvgCharWidth, static_cast<std::int16_t>(advance));
  os2.Set(os2::usWeightClass, 400).Set(os2::usWidthClass, 5).Set(os2::fsType, 0);
  os2.Set(os2::ySubscriptXSize, emScaled(650)).Set(os2::ySubscriptYSize, emScaled(600));
  os2.Set(os2::ySubscriptXOffset, 0).Set(os2::ySubscriptYOffset, emScaled(75));
  os2.Set(os2::ySuperscriptXSize, emScaled(650)).Set(os2::ySuperscriptYSize, emScaled(600));
  os2.Set(os2::ySuperscriptXOffset, 0).Set(os2::ySuperscriptYOffset, emScaled(350));
  os2.Set(os2::yStrikeoutSize, emScaled(50)).Set(os2::yStrikeoutPosition, emScaled(250));
  os2.Set(os2::sFamilyClass, 0);
  os2.Set(os2::ulUnicodeRange1, 0).Set(os2::ulUnicodeRange2, 1u << (60 - 32));
  os2.Set(os2::ulUnicodeRange3, 0).Set(os2::ulUnicodeRange4, 0);
  for (std::size_t i = 0; i < 4; ++i)
    os2.U8(os2::achVendID + i, static_cast<std::uint8_t>(suite::libraryVendorId[i]));
  os2.Set(os2::fsSelection, 0x0040 | 0x0080)
      .Set(os2::usFirstCharIndex, first)
      .Set(os2::usLastCharIndex, last);
  os2.Set(os2::sTypoAscender, ascent).Set(os2::sTypoDescender, descent).Set(os2::sTypoLineGap, 0);
  os2.Set(os2::usWinAscent, static_cast<std::uint16_t>(std::max<int>(ascent, font.yMax)));
  os2.Set(os2::usWinDescent, static_cast<std::uint16_t>(std::max<int>(-descent, -font.yMin)));
  os2.Set(os2::ulCodePageRange1, 1u << 20).Set(os2::ulCodePageRange2, 0);
  os2.Set(os2::sxHeight, 0).Set(os2::sCapHeight, 0).Set(os2::usDefaultChar, 0);
  os2.Set(os2::usBreakChar, 0x20).Set(os2::usMaxContext, 0);

  TableWriter post(post::kSize);
  post.Set(post::version, 0x00030000);

  std::vector<SfntTable> tables;
  tables.push_back({MakeTag("head"), head.Take()});
  tables.push_back({MakeTag("hhea"), hhea.Take()});
  tables.push_back({MakeTag("maxp"), maxp.Take()});
  tables.push_back({MakeTag("OS/2"), os2.Take()});
  tables.push_back({MakeTag("hmtx"), std::move(hmtx)});
  tables.push_back({MakeTag("cmap"), CmapTable(drawn.glyphs)});
  tables.push_back({MakeTag("loca"), std::move(loca)});
  tables.push_back({MakeTag("name"), NameTable(family)});
  tables.push_back({MakeTag("post"), post.Take()});
  tables.push_back({MakeTag("glyf"), std::move(glyf)});
  return AssembleSfnt(tables, kCompleteLayout);
}

namespace {

// The encoder library reports each conversion on standard error; a
// command's messages must be only its own, so while it runs that report goes
// to the null device.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::optional<std::string> CompressWoff2(const std::vector<std::uint8_t>& sfnt) {
  try {
    QuietStandardError quiet;
    std::string out(woff2::MaxWOFF2CompressedSize(sfnt.data(), sfnt.size()), '\0');
    std::size_t length = out.size();
    if (!woff2::ConvertTTFToWOFF2(sfnt.data(), sfnt.size(), reinterpret_cast<std::uint8_t*>(out.data()),
                                  &length))
      return std::nullopt;
    out.resize(length);
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string UnicodeRangeText(const std::vector<char32_t>& codePoints) {
  std::string text;
  for (std::size_t i = 0; i < codePoints.size();) {
    std::size_t j = i;
    while (j + 1 < codePoints.size() && codePoints[j + 1] == codePoints[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += "U+" + Hex(codePoints[i], 4);
    if (j > i) text += "-" + Hex(codePoints[j], 4);
    i = j + 1;
  }
  return text;
}

std::string FontFaceCss(const std::string& family, const std::vector<char32_t>& codePoints) {
  return "@font-face {\n"
         "  font-family: \"" +
         family +
         "\";\n"
         "  src: url(\"" +
         family +
         ".woff2\") format(\"woff2\");\n"
         "  font-display: swap;\n"
         "  unicode-range: " +
         UnicodeRangeText(codePoints) +
         ";\n"
         "}\n";
}

std::string IndexHtml(const std::string& family, const std::vector<DrawnGlyph>& glyphs) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-Hant\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>" +
      family +
      "</title>\n"
      "<link rel=\"stylesheet\" href=\"" +
      family +
      ".css\">\n"
      "<style>\n"
      "  .glyphs { display: flex; flex-wrap: wrap; gap: 8px; }\n"
      "  figure { margin: 0; text-align: center; }\n"
      "  .c { font-family: \"" +
      family +
      "\", serif; font-size: 64px; line-height: 1; }\n"
      "  figcaption { font: 12px monospace; }\n"
      "</style>\n</head>\n<body>\n<div class=\"glyphs\">\n";
  for (const DrawnGlyph& g : glyphs) {
    std::string character;
    const char32_t cp = g.codePoint;  // always below U+10000 here
    character += static_cast<char>(0xE0 | (cp >> 12));
    character += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    character += static_cast<char>(0x80 | (cp & 0x3F));
    html += "<figure id=\"U+" + Hex(cp, 4) + "\"><div class=\"c\">" + character + "</div><figcaption>" +
            FormatCodeHex(g.code) + " U+" + Hex(cp, 4) + "</figcaption></figure>\n";
  }
  html += "</div>\n</body>\n</html>\n";
  return html;
}

bool WriteWebFontFiles(const std::string& dir, const std::string& family, const DrawnGlyphs& drawn,
                       std::string& error) {
  if (!IsValidFamilyName(family)) {
    error = "'" + family + "' cannot be a family name: use 1 to 63 ASCII letters, digits, spaces, - and _";
    return false;
  }
  if (drawn.glyphs.empty()) {
    error = "no code has a drawn glyph";  // an empty unicode-range is no valid rule
    return false;
  }
  const Bytes sfnt = BuildWebSfnt(drawn, family);
  if (sfnt.empty()) {
    error = "the glyphs do not fit a web font (unitsPerEm " + std::to_string(drawn.em.unitsPerEm) + ")";
    return false;
  }
  const auto woff2 = CompressWoff2(sfnt);
  if (!woff2) {
    error = "the WOFF 2.0 encoder refused the font";
    return false;
  }
  std::vector<char32_t> codePoints;
  for (const DrawnGlyph& g : drawn.glyphs) codePoints.push_back(g.codePoint);
  const std::string base = (dir.empty() ? std::string(".") : dir) + "/";
  const std::pair<std::string, std::string> files[] = {
      {base + family + ".woff2", *woff2},
      {base + family + ".css", FontFaceCss(family, codePoints)},
      {base + "index.html", IndexHtml(family, drawn.glyphs)}};
  for (const auto& [path, bytes] : files) {
    if (!core::ReplaceFileContents(path, bytes)) {
      error = path + ": " + core::ReplaceFailureText(path, errno);
      return false;
    }
  }
  return true;
}

}  // namespace fontstore
