/*
 * Serialises an OutlineFontSpec into the bytes of a font file, and joins such files into a
 * collection. MakeTables builds each table as its own byte vector keyed by its four-character tag.
 * Glyph 0 is an empty .notdef and spec glyph i becomes glyph i + 1; for a CFF spec the CFF table
 * takes the place of glyf and loca. Assemble writes the offset table and the directory in the
 * map's sorted tag order, then the tables, each padded to four bytes. CollectFonts copies whole
 * font files after a collection header and shifts each directory's table offsets to count from the
 * collection's start.
 */
#include "platform/core/tests/OutlineFontBuilder.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "platform/core/tests/FontFixture.h"

namespace fixture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Multi-byte values are written big-endian by splitting them into bytes, and U8 keeps only the low
// eight bits, so U16(b, 0x12345) writes 0x23, 0x45.
void U8(Bytes& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
void U16(Bytes& b, std::uint32_t v) {
  U8(b, v >> 8);
  U8(b, v);
}
void U32(Bytes& b, std::uint32_t v) {
  U16(b, v >> 16);
  U16(b, v & 0xFFFF);
}
void Zeros(Bytes& b, std::size_t n) { b.insert(b.end(), n, 0); }
// Keeps table and glyph starts four-byte aligned, which the offsets computed in Assemble and
// MakeTables rely on.
void Pad4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}

struct Box {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The box covers every point, off-curve ones included. The first point seeds it, so a glyph with
// no points gets all zeros.
Box BoundsOf(const OutlineGlyph& glyph) {
  Box box;
  bool first = true;
  for (const auto& contour : glyph.contours)
    for (const auto& p : contour) {
      if (first) box = {p.x, p.y, p.x, p.y};
      box.xMin = std::min<int>(box.xMin, p.x);
      box.yMin = std::min<int>(box.yMin, p.y);
      box.xMax = std::max<int>(box.xMax, p.x);
      box.yMax = std::max<int>(box.yMax, p.y);
      first = false;
    }
  return box;
}

Bytes Head(const OutlineFontSpec& s, bool longLoca) {
  Bytes b;
  U32(b, 0x00010000);
  U32(b, 0x00010000);
  U32(b, 0);  // checkSumAdjustment
  U32(b, 0x5F0F3CF5);
  U16(b, 0x000B);
  U16(b, s.unitsPerEm);
  Zeros(b, 16);  // created, modified
  U16(b, 0);
  // yMin is -winDescent as a two's-complement word, so 144 becomes 0xFF70; the box spans from (0,
  // -winDescent) to (unitsPerEm, winAscent).
  U16(b, static_cast<std::uint16_t>(-s.winDescent));
  U16(b, s.unitsPerEm);
  U16(b, s.winAscent);
  // Style bits: 1 for weight 700 and up, 2 for italic, so a bold italic gives 3.
  U16(b, (s.weightClass >= 700 ? 1 : 0) | (s.italic ? 2 : 0));
  U16(b, 8);
  U16(b, 2);
  U16(b, longLoca ? 1 : 0);
  U16(b, 0);
  return b;
}

Bytes Hhea(const OutlineFontSpec& s, std::size_t glyphCount) {
  Bytes b;
  U32(b, 0x00010000);
  U16(b, static_cast<std::uint16_t>(s.hheaAscender));
  U16(b, static_cast<std::uint16_t>(s.hheaDescender));
  U16(b, static_cast<std::uint16_t>(s.hheaLineGap));
  U16(b, s.unitsPerEm);  // advanceWidthMax
  Zeros(b, 6);
  U16(b, 1);  // caretSlopeRise
  Zeros(b, 14);
  // Every glyph has its own hmtx pair, so the metric count equals glyphCount, the .notdef
  // included.
  U16(b, static_cast<std::uint32_t>(glyphCount));
  return b;
}

Bytes Maxp(const OutlineFontSpec& s, std::size_t glyphCount) {
  Bytes b;
  if (s.cff) {
    U32(b, 0x00005000);
    U16(b, static_cast<std::uint32_t>(glyphCount));
    return b;
  }
  // Maxima over single glyphs: contours of 4 and 3 points count as 7 points and 2 contours.
  std::size_t points = 0, contours = 0;
  for (const auto& g : s.glyphs) {
    std::size_t n = 0;
    for (const auto& c : g.contours) n += c.size();
    points = std::max(points, n);
    contours = std::max(contours, g.contours.size());
  }
  U32(b, 0x00010000);
  U16(b, static_cast<std::uint32_t>(glyphCount));
  U16(b, static_cast<std::uint32_t>(points));
  U16(b, static_cast<std::uint32_t>(contours));
  Zeros(b, 4);
  U16(b, 2);  // maxZones
  Zeros(b, 16);
  return b;
}

Bytes Os2(const OutlineFontSpec& s, bool big5) {
  Bytes b;
  U16(b, 1);
  U16(b, 500);
  U16(b, s.weightClass);
  U16(b, 5);
  U16(b, 0);
  Zeros(b, 20);  // sub- and superscript, strikeout
  U16(b, 0);     // sFamilyClass
  Zeros(b, 10);  // panose
  Zeros(b, 16);  // unicode ranges
  b.insert(b.end(), {'T', 'E', 'S', 'T'});
  // 0x01 marks italic and 0x20 marks weight 700 or more; 0x40 is set only when neither applies, so
  // a bold italic gives 0x21.
  std::uint16_t selection = s.italic ? 0x01 : 0;
  if (s.weightClass >= 700) selection |= 0x20;
  if (!selection) selection = 0x40;
  U16(b, selection);
  U16(b, 0x20);
  U16(b, 0xFFFF);
  U16(b, static_cast<std::uint16_t>(s.hheaAscender));
  U16(b, static_cast<std::uint16_t>(s.hheaDescender));
  U16(b, static_cast<std::uint16_t>(s.hheaLineGap));
  U16(b, s.winAscent);
  U16(b, s.winDescent);
  U32(b, big5 ? (1u << 20) : 1u);
  U32(b, 0);
  return b;
}

Bytes Hmtx(const OutlineFontSpec& s) {
  Bytes b;
  // The .notdef comes first with advance unitsPerEm / 2 and bearing 0. Each spec glyph follows
  // with its advance and its box's xMin.
  U16(b, s.unitsPerEm / 2);
  U16(b, 0);
  for (const auto& g : s.glyphs) {
    U16(b, g.advance);
    U16(b, static_cast<std::uint16_t>(BoundsOf(g).xMin));
  }
  return b;
}

// Format 4 with one segment per code.
Bytes Format4(const std::map<std::uint16_t, std::uint16_t>& codes) {
  // Each code becomes a one-code segment in ascending order, followed by the closing 0xFFFF
  // segment; codes 0x41 and 0x42 give n = 3.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> segments(codes.begin(), codes.end());
  segments.emplace_back(0xFFFF, 0);
  const std::size_t n = segments.size();
  Bytes b;
  U16(b, 4);
  // 14 header bytes, a 2-byte pad and four arrays of n words, so 16 + 8n, which is 40 for n = 3.
  U16(b, static_cast<std::uint32_t>(16 + 8 * n));
  U16(b, 0);
  U16(b, static_cast<std::uint32_t>(2 * n));
  // searchRange is twice the largest power of two not above n, entrySelector is its log2 and
  // rangeShift is the rest of 2n: n = 3 gives 4, 1 and 2.
  std::uint32_t range = 1, selector = 0;
  while (range * 2 <= n) range *= 2, ++selector;
  U16(b, 2 * range);
  U16(b, selector);
  U16(b, static_cast<std::uint32_t>(2 * n - 2 * range));
  for (auto& [code, glyph] : segments) U16(b, code);
  U16(b, 0);
  for (auto& [code, glyph] : segments) U16(b, code);
  // idDelta is glyph minus code modulo 65536. Code 0x41 for glyph 1 stores 0xFFC0, which wraps
  // back to 1 when added to 0x41, and delta 1 maps 0xFFFF to glyph 0.
  for (auto& [code, glyph] : segments) U16(b, code == 0xFFFF ? 1 : static_cast<std::uint16_t>(glyph - code));
  for (std::size_t i = 0; i < n; ++i) U16(b, 0);
  return b;
}

Bytes Cmap(const OutlineFontSpec& s) {
  std::map<std::uint16_t, std::uint16_t> unicode, big5;
  for (std::size_t i = 0; i < s.glyphs.size(); ++i) {
    // A code of 0 means no entry, and a code shared by several glyphs maps to the last of them.
    const auto glyph = static_cast<std::uint16_t>(i + 1);
    if (s.glyphs[i].unicode) unicode[s.glyphs[i].unicode] = glyph;
    if (s.glyphs[i].big5) big5[s.glyphs[i].big5] = glyph;
  }
  std::vector<std::pair<std::uint16_t, Bytes>> subtables;
  // (3,1) is written when a Unicode code exists or when no Big5 code does, so at least one
  // subtable is always present.
  if (!unicode.empty() || big5.empty()) subtables.emplace_back(1, Format4(unicode));
  if (!big5.empty()) subtables.emplace_back(4, Format4(big5));
  Bytes b;
  U16(b, 0);
  U16(b, static_cast<std::uint32_t>(subtables.size()));
  // Data starts after the 4-byte header and one 8-byte record per subtable; each later offset adds
  // the previous subtable's length.
  std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(subtables.size());
  for (auto& [encoding, data] : subtables) {
    U16(b, 3);
    U16(b, encoding);
    U32(b, offset);
    offset += static_cast<std::uint32_t>(data.size());
  }
  for (auto& [encoding, data] : subtables) b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes Name(const OutlineFontSpec& s) {
  std::string postscript;
  // Family Fixture Outline with style Regular gives FixtureOutline-Regular.
  for (char c : s.family + "-" + s.style)
    if (c != ' ') postscript += c;
  const std::pair<std::uint16_t, std::string> names[] = {
      {1, s.family}, {2, s.style}, {4, s.family + " " + s.style}, {6, postscript}};
  Bytes strings;
  Bytes b;
  U16(b, 0);
  U16(b, 4);
  // Strings start at 54, after the 6-byte header and four 12-byte records. Each record's offset
  // counts from there and grows by the previous string's UTF-16 length.
  U16(b, 6 + 12 * 4);
  for (auto& [id, text] : names) {
    Bytes utf16 = Utf16BigEndian(text);
    U16(b, 3);
    U16(b, 1);
    U16(b, 0x0409);
    U16(b, id);
    U16(b, static_cast<std::uint32_t>(utf16.size()));
    U16(b, static_cast<std::uint32_t>(strings.size()));
    strings.insert(strings.end(), utf16.begin(), utf16.end());
  }
  b.insert(b.end(), strings.begin(), strings.end());
  return b;
}

Bytes Post() {
  Bytes b;
  U32(b, 0x00030000);
  Zeros(b, 28);
  return b;
}

Bytes SimpleGlyph(const OutlineGlyph& g) {
  Bytes b;
  // An empty glyph writes no bytes, which gives a zero-length loca range.
  if (g.contours.empty()) return b;
  const Box box = BoundsOf(g);
  U16(b, static_cast<std::uint32_t>(g.contours.size()));
  U16(b, static_cast<std::uint16_t>(box.xMin));
  U16(b, static_cast<std::uint16_t>(box.yMin));
  U16(b, static_cast<std::uint16_t>(box.xMax));
  U16(b, static_cast<std::uint16_t>(box.yMax));
  // Each contour's end index is the running point total minus one, so contours of 4 and 3 points
  // give 3 and 6.
  std::size_t end = 0;
  for (const auto& c : g.contours) {
    end += c.size();
    U16(b, static_cast<std::uint32_t>(end - 1));
  }
  U16(b, 0);  // no instructions
  // A flag byte per point holds only the on-curve bit, so every coordinate follows as a full
  // 16-bit delta.
  for (const auto& c : g.contours)
    for (const auto& p : c) U8(b, p.onCurve ? 1 : 0);
  // Deltas run on from the previous point across contours, starting at 0, all x values first and
  // then all y values; x values 100 and 60 write 100 and then 0xFFD8.
  int x = 0, y = 0;
  for (const auto& c : g.contours)
    for (const auto& p : c) U16(b, static_cast<std::uint16_t>(p.x - x)), x = p.x;
  for (const auto& c : g.contours)
    for (const auto& p : c) U16(b, static_cast<std::uint16_t>(p.y - y)), y = p.y;
  return b;
}

// --- CFF ---

void CffNumber(Bytes& b, int v) {
  // -107..107 takes one byte, v + 139. Up to ±1131 takes two bytes: 500 gives 248, 136 and -500
  // gives 252, 136. Anything else is 28 followed by a 16-bit value.
  if (v >= -107 && v <= 107) {
    U8(b, v + 139);
  } else if (v >= 108 && v <= 1131) {
    U8(b, (v - 108) / 256 + 247);
    U8(b, (v - 108) % 256);
  } else if (v <= -108 && v >= -1131) {
    U8(b, (-v - 108) / 256 + 251);
    U8(b, (-v - 108) % 256);
  } else {
    U8(b, 28);
    U16(b, static_cast<std::uint16_t>(v));
  }
}

Bytes CharString(const OutlineGlyph& g) {
  Bytes b;
  int x = 0, y = 0;
  for (const auto& contour : g.contours) {
    if (contour.empty()) continue;
    // Every number is relative to the last point written, and that point carries over from the
    // previous contour.
    CffNumber(b, contour[0].x - x);
    CffNumber(b, contour[0].y - y);
    U8(b, 21);  // rmoveto
    x = contour[0].x;
    y = contour[0].y;
    std::vector<FontPoint> pending;
    // Writes the pending controls and then the end point. This is an rlineto when nothing is
    // pending, or an rrcurveto of six numbers for two controls.
    auto segmentTo = [&](const FontPoint& end) {
      for (const auto& c : pending) {
        CffNumber(b, c.x - x);
        CffNumber(b, c.y - y);
        x = c.x;
        y = c.y;
      }
      CffNumber(b, end.x - x);
      CffNumber(b, end.y - y);
      U8(b, pending.empty() ? 5 : 8);  // rlineto, rrcurveto
      x = end.x;
      y = end.y;
      pending.clear();
    };
    for (std::size_t i = 1; i < contour.size(); ++i) {
      if (contour[i].onCurve)
        segmentTo(contour[i]);
      else
        pending.push_back(contour[i]);
    }
    // Trailing controls curve back to the first point; a straight closing edge is left implicit.
    if (!pending.empty()) segmentTo(contour[0]);
  }
  U8(b, 14);  // endchar
  return b;
}

// Offsets are 4 bytes and start at 1, so items of 3 and 5 bytes give 1, 4, 9. An empty INDEX is
// just the zero count.
Bytes Index(const std::vector<Bytes>& items) {
  Bytes b;
  U16(b, static_cast<std::uint32_t>(items.size()));
  if (items.empty()) return b;
  U8(b, 4);
  std::uint32_t offset = 1;
  U32(b, offset);
  for (const auto& item : items) {
    offset += static_cast<std::uint32_t>(item.size());
    U32(b, offset);
  }
  for (const auto& item : items) b.insert(b.end(), item.begin(), item.end());
  return b;
}

void DictInt32(Bytes& b, std::int32_t v) {
  U8(b, 29);
  U32(b, static_cast<std::uint32_t>(v));
}

Bytes Cff(const OutlineFontSpec& s) {
  std::string postscript;
  for (char c : s.family)
    if (c != ' ') postscript += c;
  // Charstring 0 is the .notdef; its empty glyph yields only endchar.
  std::vector<Bytes> charStrings{CharString(OutlineGlyph{})};
  for (const auto& g : s.glyphs) charStrings.push_back(CharString(g));
  Bytes privateDict;
  CffNumber(privateDict, 0);
  U8(privateDict, 20);  // defaultWidthX
  CffNumber(privateDict, 0);
  U8(privateDict, 21);  // nominalWidthX

  const Bytes header = {1, 0, 4, 4};
  const Bytes nameIndex = Index({Bytes(postscript.begin(), postscript.end())});
  const Bytes emptyIndex = Index({});
  const Bytes charStringIndex = Index(charStrings);
  // The top DICT has a fixed size (5-byte integers), so offsets can be laid out first.
  const std::size_t topDictSize = 5 + 1 + 5 + 5 + 1;
  // 17 bytes of DICT (three 5-byte integers and two operators), plus a 2-byte count, an offSize
  // byte and two 4-byte offsets, makes 28.
  const std::size_t topIndexSize = 2 + 1 + 8 + topDictSize;
  // After the header come the name INDEX, the top INDEX, and the 2-byte empty string and global
  // subroutine INDEXes; the private DICT follows the CharStrings.
  const std::size_t charStringsAt = header.size() + nameIndex.size() + topIndexSize + 2 * emptyIndex.size();
  const std::size_t privateAt = charStringsAt + charStringIndex.size();
  Bytes topDict;
  DictInt32(topDict, static_cast<std::int32_t>(charStringsAt));
  U8(topDict, 17);
  DictInt32(topDict, static_cast<std::int32_t>(privateDict.size()));
  DictInt32(topDict, static_cast<std::int32_t>(privateAt));
  U8(topDict, 18);
  Bytes b = header;
  b.insert(b.end(), nameIndex.begin(), nameIndex.end());
  const Bytes topIndex = Index({topDict});
  b.insert(b.end(), topIndex.begin(), topIndex.end());
  b.insert(b.end(), emptyIndex.begin(), emptyIndex.end());  // strings
  b.insert(b.end(), emptyIndex.begin(), emptyIndex.end());  // global subroutines
  b.insert(b.end(), charStringIndex.begin(), charStringIndex.end());
  b.insert(b.end(), privateDict.begin(), privateDict.end());
  return b;
}

using Tables = std::map<std::string, Bytes>;

Tables MakeTables(const OutlineFontSpec& s) {
  const std::size_t glyphCount = s.glyphs.size() + 1;
  bool big5 = false;
  for (const auto& g : s.glyphs) big5 |= g.big5 != 0;
  Tables t;
  // The map orders tags by byte value, which is the order Assemble writes the directory in;
  // uppercase tags such as OS/2 sort first.
  t["head"] = Head(s, true);
  t["hhea"] = Hhea(s, glyphCount);
  t["maxp"] = Maxp(s, glyphCount);
  t["OS/2"] = Os2(s, big5);
  t["hmtx"] = Hmtx(s);
  t["cmap"] = Cmap(s);
  t["name"] = Name(s);
  t["post"] = Post();
  if (s.cff) {
    t["CFF "] = Cff(s);
    return t;
  }
  Bytes glyf, loca;
  // Two zeros frame the empty .notdef. Each glyph then adds the padded end of its data, so an
  // empty glyph repeats the previous offset.
  U32(loca, 0);
  U32(loca, 0);  // .notdef is empty
  for (const auto& g : s.glyphs) {
    Bytes data = SimpleGlyph(g);
    glyf.insert(glyf.end(), data.begin(), data.end());
    Pad4(glyf);
    U32(loca, static_cast<std::uint32_t>(glyf.size()));
  }
  t["glyf"] = glyf;
  t["loca"] = loca;
  return t;
}

std::size_t DirectorySize(const Tables& t) { return 12 + 16 * t.size(); }

// The offset table, directory and tables of one font file.
Bytes Assemble(const Tables& t, std::uint32_t sfntVersion) {
  Bytes b;
  const auto n = static_cast<std::uint32_t>(t.size());
  U32(b, sfntVersion);
  U16(b, n);
  // The 10 TrueType tables give range 8 and selector 3, so searchRange 128 and rangeShift 32; the
  // 9 CFF tables give rangeShift 16.
  std::uint32_t range = 1, selector = 0;
  while (range * 2 <= n) range *= 2, ++selector;
  U16(b, range * 16);
  U16(b, selector);
  U16(b, n * 16 - range * 16);
  std::size_t offset = DirectorySize(t);
  for (const auto& [tag, data] : t) {
    b.insert(b.end(), tag.begin(), tag.end());
    // Sums big-endian words and zero-fills the last partial word.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
      std::uint32_t word = 0;
      for (std::size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
      sum += word;
    }
    U32(b, sum);
    U32(b, static_cast<std::uint32_t>(offset));
    U32(b, static_cast<std::uint32_t>(data.size()));
    // Rounds up to four to match the Pad4 below, so a 54-byte table advances by 56.
    offset += (data.size() + 3) & ~std::size_t{3};
  }
  for (const auto& [tag, data] : t) {
    b.insert(b.end(), data.begin(), data.end());
    Pad4(b);
  }
  return b;
}

std::uint32_t SfntVersion(const OutlineFontSpec& s) { return s.cff ? 0x4F54544F : 0x00010000; }

}  // namespace

std::vector<std::uint8_t> BuildOutlineFont(const OutlineFontSpec& spec) {
  return Assemble(MakeTables(spec), SfntVersion(spec));
}

std::vector<std::uint8_t> CollectFonts(const std::vector<std::vector<std::uint8_t>>& fonts) {
  auto readU32 = [](const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
           b[at + 3];
  };
  auto putU32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
  };
  Bytes b;
  U32(b, 0x74746366);  // 'ttcf'
  U32(b, 0x00010000);
  U32(b, static_cast<std::uint32_t>(fonts.size()));
  // The offset slots are zeroed now and filled once each face's start is known; two fonts make a
  // 20-byte header, so face 0 starts at 20.
  const std::size_t offsetsAt = b.size();
  Zeros(b, 4 * fonts.size());
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    const auto base = static_cast<std::uint32_t>(b.size());
    putU32(b, offsetsAt + 4 * i, base);
    const std::size_t at = b.size();
    b.insert(b.end(), fonts[i].begin(), fonts[i].end());
    Pad4(b);
    // Reads numTables at bytes 4–5 of the copy. It then adds base to each record's offset field, 8
    // bytes into the 16-byte record after the 12-byte offset table. Each input must be a single
    // font with its directory first.
    const std::size_t numTables = std::size_t{b[at + 4]} << 8 | b[at + 5];
    for (std::size_t t = 0; t < numTables; ++t) {
      const std::size_t offsetAt = at + 12 + 16 * t + 8;
      putU32(b, offsetAt, readU32(b, offsetAt) + base);
    }
  }
  return b;
}

std::vector<std::uint8_t> BuildFontCollection(const std::vector<OutlineFontSpec>& specs) {
  std::vector<Bytes> fonts;
  // Face i is built from specs[i].
  for (const OutlineFontSpec& spec : specs) fonts.push_back(BuildOutlineFont(spec));
  return CollectFonts(fonts);
}

}  // namespace fixture
