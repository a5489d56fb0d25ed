/*
 * Builds a complete EUDC TrueType font in memory. Most tables (name, OS/2, post, hhea, vhea, head)
 * have fixed values. hmtx, vmtx, loca, maxp and glyf are computed from glyph data supplied in EUDC
 * code order. EudcFontFileTables puts the missing-glyph outline at glyph 0, appends each supplied
 * glyph from kFirstEudcGlyphId on, and derives side bearings and maxp's point and contour maxima
 * from each glyph's header. EudcFontFileImage passes the table list to AssembleSfnt with
 * kEudcFileLayout, and CreateEudcFontFile writes a glyph-less image through a FileReplacement copy
 * and commits it.
 */
#include "fontstore/EudcFontFile.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fontstore/BigEndian.h"
#include "fontstore/EncodeTable.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/FileReplacement.h"
#include "fontstore/GlyphCodec.h"
#include "fontstore/Sfnt.h"
#include "fontstore/SfntAssembly.h"
#include "fontstore/TableLayouts.h"
#include "suite/BuildSettings.h"

namespace fontstore {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Serves as the em size, as every glyph's horizontal and vertical advance, and as advanceWidthMax
// and xMaxExtent.
constexpr std::uint16_t kUnitsPerEm = 1024;
// Ascent plus descent is 820 + 204 = 1024, exactly the em, so a top side bearing of kAscent - yMax
// measures from the em's top.
constexpr std::int16_t kAscent = 820;
constexpr std::int16_t kDescent = 204;
// Starting maxp maxima, raised only when a supplied glyph counts more points or contours.
constexpr std::uint16_t kFirstMaxPoints = 8;
constexpr std::uint16_t kFirstMaxContours = 2;

// Two rectangles, the outer clockwise and the inner counter-clockwise.
constexpr std::array<std::uint8_t, 40> kMissingGlyph{
    0x00, 0x02, 0x00, 0x20, 0xFF, 0x54, 0x03, 0xE0, 0x03, 0x14, 0x00, 0x03, 0x00, 0x07,
    0x00, 0x00, 0x17, 0x11, 0x21, 0x11, 0x27, 0x11, 0x21, 0x11, 0x20, 0x03, 0xC0, 0x30,
    0xFC, 0xA0, 0xAC, 0x03, 0xC0, 0xFC, 0x40, 0x30, 0x03, 0x60, 0xFC, 0xA0};

using Table = SfntTable;

// UTF-16 code units of a UTF-8 build setting; a byte that starts no valid
// sequence stands for U+FFFD.
std::u16string Utf16Of(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The lead byte sets the sequence length: 0xC2–0xDF give 2, 0xE0–0xEF give 3, 0xF0 and above
    // give 4, and 0x80–0xC1 give 0, which fails below.
    std::size_t length = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
    char32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    // b0 <= 0xF4 drops lead bytes that could only encode past U+10FFFF, and the size test keeps a
    // truncated sequence at the end from reading past the text.
    bool valid = length > 0 && length <= 4 && b0 <= 0xF4 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      valid = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 decodes to 0, below the 0x800 minimum for three bytes),
    // surrogate code points and values above U+10FFFF.
    if (valid) valid = cp >= kMinimum[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!valid) {
      out += u'\uFFFD';
      // Only the bad lead byte is consumed, so the bytes after it are examined again as possible
      // leads.
      i += 1;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair, e.g. U+1F600: 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 &
      // 0x3FF = 0x200 gives 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += length;
  }
  return out;
}

Bytes NameTable() {
  // Name IDs 0 through 7 take strings[id] in order; only the notice comes from the build settings,
  // so only it varies in length.
  const std::u16string strings[8] = {
      Utf16Of(suite::fontNoticeString), u"EUDC", u"Regular", u"00", u"EUDC", u"00", u"00", u"00"};
  std::vector<NameString> names;
  for (std::uint16_t id = 0; id < 8; ++id) names.push_back({id, strings[id]});
  // Windows platform (3), Unicode BMP encoding (1).
  return BuildNameTable(3, 1, 0x0404, names);
}

Bytes Os2Table() {
  TableWriter os2(os2::kVersion0Size);
  os2.Set(os2::version, 0).Set(os2::xAvgCharWidth, 512).Set(os2::usWeightClass, 400);
  os2.Set(os2::usWidthClass, 5).Set(os2::fsType, 0);
  os2.Set(os2::ySubscriptXSize, 512).Set(os2::ySubscriptYSize, 512);
  os2.Set(os2::ySubscriptXOffset, 0).Set(os2::ySubscriptYOffset, 0);
  os2.Set(os2::ySuperscriptXSize, 512).Set(os2::ySuperscriptYSize, 512);
  os2.Set(os2::ySuperscriptXOffset, 0).Set(os2::ySuperscriptYOffset, 512);
  os2.Set(os2::yStrikeoutSize, 51).Set(os2::yStrikeoutPosition, 260).Set(os2::sFamilyClass, 5);
  constexpr std::uint8_t kPanose[10] = {2, 1, 6, 9, 0, 1, 1, 1, 1, 1};
  for (std::size_t i = 0; i < 10; ++i) os2.U8(os2::panose + i, kPanose[i]);
  os2.Set(os2::ulUnicodeRange1, 0).Set(os2::ulUnicodeRange2, 0x00000031);
  os2.Set(os2::ulUnicodeRange3, 0).Set(os2::ulUnicodeRange4, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    os2.U8(os2::achVendID + i, static_cast<std::uint8_t>(suite::libraryVendorId[i]));
  }
  os2.Set(os2::fsSelection, 0x0040).Set(os2::usFirstCharIndex, 0x0020).Set(os2::usLastCharIndex, 0xFEFE);
  // Typo ascender minus descender is again 1024, the full em.
  os2.Set(os2::sTypoAscender, kAscent).Set(os2::sTypoDescender, -kDescent).Set(os2::sTypoLineGap, 204);
  os2.Set(os2::usWinAscent, kAscent).Set(os2::usWinDescent, kDescent);
  return os2.Take();
}

Bytes PostTable() {
  TableWriter post(post::kSize);
  // Version 3 carries no glyph names, so the fixed header is the whole table.
  post.Set(post::version, 0x00030000).Set(post::italicAngle, 0);
  post.Set(post::underlinePosition, -110).Set(post::underlineThickness, 50).Set(post::isFixedPitch, 1);
  post.Set(post::minMemType42, 100000).Set(post::maxMemType42, 1000000);
  post.Set(post::minMemType1, 100000).Set(post::maxMemType1, 1000000);
  return post.Take();
}

// hhea and vhea have one layout and, in this file, the same values but for
// the caret slope: upright for horizontal text, flat for vertical.
Bytes MetricsHeaderTable(std::int16_t caretSlopeRise, std::int16_t caretSlopeRun) {
  TableWriter header(hhea::kSize);
  header.Set(hhea::version, 0x00010000).Set(hhea::ascender, kAscent).Set(hhea::descender, -kDescent);
  header.Set(hhea::lineGap, 204).Set(hhea::advanceWidthMax, kUnitsPerEm);
  header.Set(hhea::minLeftSideBearing, 0)
      .Set(hhea::minRightSideBearing, 0)
      .Set(hhea::xMaxExtent, kUnitsPerEm);
  header.Set(hhea::caretSlopeRise, caretSlopeRise).Set(hhea::caretSlopeRun, caretSlopeRun);
  // One long metric per glyph, matching the full-length hmtx and vmtx built later; in vhea the
  // same field is numOfLongVerMetrics.
  header.Set(hhea::metricDataFormat, 0).Set(hhea::numberOfHMetrics, kEudcFileGlyphCount);
  return header.Take();
}

Bytes HheaTable() { return MetricsHeaderTable(1, 0); }
Bytes VheaTable() { return MetricsHeaderTable(0, 1); }

Bytes HeadTable() {
  TableWriter head(head::kSize);
  head.Set(head::version, 0x00010000).Set(head::fontRevision, 0x00010000);
  head.Set(head::checkSumAdjustment, 0).Set(head::magicNumber, head::kMagicNumber);
  head.Set(head::flags, 3).Set(head::unitsPerEm, kUnitsPerEm);
  head.Set(head::xMin, 0).Set(head::yMin, -kDescent).Set(head::xMax, kUnitsPerEm).Set(head::yMax, kAscent);
  head.Set(head::macStyle, 0).Set(head::lowestRecPPEM, 25).Set(head::fontDirectionHint, 2);
  // Format 1 is 32-bit loca offsets, the same format the loca table below is written with.
  head.Set(head::indexToLocFormat, 1).Set(head::glyphDataFormat, 0);
  return head.Take();
}

struct MetricsEntry {
  std::uint16_t advance = 0;
  std::int16_t sideBearing = 0;
};

Bytes LongMetricsTable(const std::vector<MetricsEntry>& entries) {
  // Entry i occupies long_metric::kSize bytes at i * kSize.
  TableWriter table(long_metric::kSize * entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = long_metric::kSize * i;
    table.Set(at, long_metric::advance, entries[i].advance)
        .Set(at, long_metric::sideBearing, entries[i].sideBearing);
  }
  return table.Take();
}

Bytes MaxpTable(std::uint16_t maxPoints, std::uint16_t maxContours) {
  TableWriter maxp(maxp::kSize);
  // numGlyphs is always kEudcFileGlyphCount, however few glyphs are supplied.
  maxp.Set(maxp::version, 0x00010000).Set(maxp::numGlyphs, kEudcFileGlyphCount);
  maxp.Set(maxp::maxPoints, maxPoints).Set(maxp::maxContours, maxContours);
  maxp.Set(maxp::maxZones, 1).Set(maxp::maxFunctionDefs, 1).Set(maxp::maxSizeOfInstructions, 1);
  maxp.Set(maxp::maxComponentElements, 1).Set(maxp::maxComponentDepth, 1);
  return maxp.Take();
}

}  // namespace

std::vector<std::uint8_t> EudcFontFileImage() { return EudcFontFileImage({}); }

std::vector<std::uint8_t> EudcFontFileImage(std::span<const std::vector<std::uint8_t>> glyphData) {
  const std::vector<SfntTable> tables = EudcFontFileTables(glyphData);
  // An empty table list means the glyph data was rejected, and the empty image tells the caller
  // so.
  if (tables.empty()) return {};
  return AssembleSfnt(tables, kEudcFileLayout);
}

std::vector<SfntTable> EudcFontFileTables(std::span<const std::vector<std::uint8_t>> glyphData) {
  // More glyph data than there are EUDC codes cannot be placed.
  if (glyphData.size() > kEudcCodeCount) return {};
  std::vector<MetricsEntry> hmtx(kEudcFileGlyphCount);
  std::vector<MetricsEntry> vmtx(kEudcFileGlyphCount);
  // Only glyph 0 and glyphs with nonempty data get metrics; every other entry stays at advance 0,
  // side bearing 0.
  hmtx[0] = {kUnitsPerEm, 32};
  vmtx[0] = {kUnitsPerEm, 32};
  std::uint16_t maxPoints = kFirstMaxPoints;
  std::uint16_t maxContours = kFirstMaxContours;

  Bytes glyf(kMissingGlyph.begin(), kMissingGlyph.end());
  // Every end offset starts at the missing glyph's length, so with no glyph data glyph 0 spans
  // 0–40 and every other glyph is empty.
  std::vector<std::uint32_t> loca(kEudcFileGlyphCount + 1, static_cast<std::uint32_t>(kMissingGlyph.size()));
  loca[0] = 0;
  for (std::size_t i = 0; i < glyphData.size(); ++i) {
    const Bytes& data = glyphData[i];
    if (data.size() > kMaxGlyphDataLength) return {};
    // Glyph i goes to id kFirstEudcGlyphId + i. Only its end is written; its start, loca[id], was
    // set by the previous iteration or by the initial fill.
    const std::size_t id = kFirstEudcGlyphId + i;
    glyf.insert(glyf.end(), data.begin(), data.end());
    loca[id + 1] = static_cast<std::uint32_t>(glyf.size());
    // Empty data yields an empty glyph (start equals end) with zero metrics.
    if (data.empty()) continue;
    // A header too short to read counts as 0.
    const std::int16_t xMin = Read(data, glyph_header::xMin).value_or(0);
    const std::int16_t yMax = Read(data, glyph_header::yMax).value_or(0);
    hmtx[id] = {kUnitsPerEm, xMin};
    // Top side bearing is the distance from the ascent down to the glyph's top, e.g. yMax 700
    // gives 820 - 700 = 120.
    vmtx[id] = {kUnitsPerEm, static_cast<std::int16_t>(kAscent - yMax)};
    const GlyphCounts counts = CountGlyph(data);
    if (maxPoints < counts.points || maxContours < counts.contours) {
      maxPoints = static_cast<std::uint16_t>(std::max<std::uint32_t>(maxPoints, counts.points));
      maxContours = std::max(maxContours, counts.contours);
    }
  }

  // Glyphs after the last supplied one are made empty at the end of glyf.
  for (std::size_t j = kFirstEudcGlyphId + glyphData.size() + 1; j < loca.size(); ++j) {
    loca[j] = static_cast<std::uint32_t>(glyf.size());
  }
  Bytes locaTable(LocaEntrySize(1) * loca.size());
  for (std::size_t i = 0; i < loca.size(); ++i) PutLocaOffset(locaTable, 1, i, loca[i]);

  std::vector<Table> tables;
  // name must stay at index 3 for the size check after the list is built.
  tables.push_back({MakeTag("cvt "), Bytes(2, 0)});
  tables.push_back({MakeTag("fpgm"), Bytes{0xB0, 0x00, 0x2C, 0x2D}});
  tables.push_back({MakeTag("prep"), Bytes{0xB8, 0x01, 0xFF, 0x85, 0xB0, 0x01, 0x8D}});
  tables.push_back({MakeTag("name"), NameTable()});
  const auto cmap = EncodeTable();
  tables.push_back({MakeTag("cmap"), Bytes(cmap.begin(), cmap.end())});
  tables.push_back({MakeTag("OS/2"), Os2Table()});
  tables.push_back({MakeTag("post"), PostTable()});
  tables.push_back({MakeTag("hhea"), HheaTable()});
  tables.push_back({MakeTag("vhea"), VheaTable()});
  tables.push_back({MakeTag("vmtx"), LongMetricsTable(vmtx)});
  tables.push_back({MakeTag("head"), HeadTable()});
  tables.push_back({MakeTag("hmtx"), LongMetricsTable(hmtx)});
  tables.push_back({MakeTag("loca"), std::move(locaTable)});
  tables.push_back({MakeTag("maxp"), MaxpTable(maxPoints, maxContours)});
  tables.push_back({MakeTag("glyf"), std::move(glyf)});
  // A name table over 0xFFFF bytes fails the whole build.
  if (tables[3].bytes.size() > 0xFFFF) return {};  // a notice longer than the name table can hold
  return tables;
}

bool CreateEudcFontFile(const std::string& path) {
  // No glyph data, so only the missing glyph has an outline.
  const Bytes image = EudcFontFileImage();
  if (image.empty()) return false;
  FileReplacement replacement;
  if (!replacement.Begin(path, false)) return false;
  // The whole image goes at offset 0 of the replacement's copy; a failed write returns before
  // Commit.
  if (!WriteBlock(replacement.Copy(), 0, image)) return false;
  return replacement.Commit();
}

}  // namespace fontstore
