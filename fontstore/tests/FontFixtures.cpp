/*
 * Helpers that read, split and rebuild sfnt font bytes, plus builders for cmap subtables and glyph
 * outlines. Big-endian get, put and append work on byte vectors through at(), so an out-of-range
 * offset throws instead of reading stray memory. The edit helpers share one path: SplitTables
 * turns a font into tables in file-offset order, FindTable or RemoveTable changes one of them, and
 * JoinTables lays them out again with AssembleSfnt using the EUDC file layout, usually starting
 * from CreatedFont. The outline helpers turn double coordinates into 16.16 Fixed contours, and
 * PointsOf rounds them back.
 */
#include "fontstore/tests/FontFixtures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "fontstore/EudcFontFile.h"

namespace store_fixture {

using fontstore::MakeTag;
using fontstore::TableRecord;
using fontstore::Tag;

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bytes 0x12, 0x34 read as 0x1234. at() throws std::out_of_range past the end.
std::uint16_t GetU16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>((b.at(at) << 8) | b.at(at + 1));
}
// Reinterprets the unsigned value, so 0xFFFE reads as -2.
std::int16_t GetS16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(GetU16(b, at)); }
std::uint32_t GetU32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{GetU16(b, at)} << 16) | GetU16(b, at + 2);
}
void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v >> 8);
  b.at(at + 1) = static_cast<std::uint8_t>(v);
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  PutU16(b, at, static_cast<std::uint16_t>(v >> 16));
  PutU16(b, at + 2, static_cast<std::uint16_t>(v));
}
void AppendU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
void AppendU32(Bytes& b, std::uint32_t v) {
  AppendU16(b, static_cast<std::uint16_t>(v >> 16));
  AppendU16(b, static_cast<std::uint16_t>(v));
}

// Returns the record's byte position, or 0 when the tag is absent. 0 cannot be a real position,
// because records start at byte 12.
std::size_t RecordPosition(const Bytes& font, const char (&tag)[5]) {
  const std::uint16_t numTables = GetU16(font, 4);
  for (std::size_t i = 0; i < numTables; ++i) {
    const std::size_t at = 12 + 16 * i;
    if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(at))) return at;
  }
  return 0;
}

std::optional<TableRecord> RecordOf(const Bytes& font, const char (&tag)[5]) {
  const std::size_t at = RecordPosition(font, tag);
  if (at == 0) return std::nullopt;
  // Fields follow the record's order: tag, checksum, offset, length.
  return TableRecord{MakeTag(tag), GetU32(font, at + 4), GetU32(font, at + 8), GetU32(font, at + 12)};
}

Bytes TableOf(const Bytes& font, const char (&tag)[5]) {
  const auto r = RecordOf(font, tag);
  if (!r) return {};
  return Bytes(font.begin() + r->offset, font.begin() + r->offset + r->length);
}

// Sorting by offset gives the tables in the order their bytes sit in the file. The stable sort
// keeps directory order for equal offsets.
std::vector<Table> SplitTables(const Bytes& font) {
  std::vector<std::pair<std::uint32_t, Table>> byOffset;
  const std::uint16_t numTables = GetU16(font, 4);
  for (std::size_t i = 0; i < numTables; ++i) {
    const std::size_t at = 12 + 16 * i;
    Table t;
    std::copy(font.begin() + at, font.begin() + at + 4, t.tag.begin());
    const std::uint32_t offset = GetU32(font, at + 8);
    const std::uint32_t length = GetU32(font, at + 12);
    // Each table's bytes are copied out, so edits to a Table never touch the source font.
    t.bytes.assign(font.begin() + offset, font.begin() + offset + length);
    byOffset.emplace_back(offset, std::move(t));
  }
  std::stable_sort(byOffset.begin(), byOffset.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Table> tables;
  for (auto& [offset, t] : byOffset) tables.push_back(std::move(t));
  return tables;
}

// Offsets come from AssembleSfnt, so changed table sizes are laid out again rather than patched.
Bytes JoinTables(const std::vector<Table>& tables) {
  return fontstore::AssembleSfnt(tables, fontstore::kEudcFileLayout);
}

Table* FindTable(std::vector<Table>& tables, const char (&tag)[5]) {
  for (auto& t : tables) {
    if (t.tag == MakeTag(tag)) return &t;
  }
  return nullptr;
}

void RemoveTable(std::vector<Table>& tables, const char (&tag)[5]) {
  std::erase_if(tables, [&](const Table& t) { return t.tag == MakeTag(tag); });
}

Bytes CreatedFont() { return fontstore::EudcFontFileImage(); }

// Builds a cmap of Windows-platform (3) subtables in the order given. The first subtable starts
// after the 4-byte header and 8 bytes per record: two subtables of 32 and 20 bytes get offsets 20
// and 52.
Bytes CmapTable(const std::vector<std::pair<std::uint16_t, Bytes>>& subtables) {
  Bytes cmap;
  AppendU16(cmap, 0);
  AppendU16(cmap, static_cast<std::uint16_t>(subtables.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(4 + 8 * subtables.size());
  for (const auto& [encoding, bytes] : subtables) {
    AppendU16(cmap, 3);
    AppendU16(cmap, encoding);
    AppendU32(cmap, offset);
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  for (const auto& [encoding, bytes] : subtables) cmap.insert(cmap.end(), bytes.begin(), bytes.end());
  return cmap;
}

// Two segments: first..last mapped by idDelta, then the 0xFFFF terminator with delta 1. Header
// fields are segCountX2 4, searchRange 4, entrySelector 1, rangeShift 0. For first 0xE000 and
// firstGlyph 1, the delta wraps to 0x2001, so 0xE005 maps to 0x10006 mod 65536, which is 6.
Bytes Format4Subtable(std::uint16_t first, std::uint16_t last, std::uint16_t firstGlyph) {
  Bytes s;
  AppendU16(s, 4);
  AppendU16(s, 32);
  AppendU16(s, 0);
  AppendU16(s, 4);  // two segments
  AppendU16(s, 4);
  AppendU16(s, 1);
  AppendU16(s, 0);
  AppendU16(s, last);
  AppendU16(s, 0xFFFF);
  AppendU16(s, 0);
  AppendU16(s, first);
  AppendU16(s, 0xFFFF);
  // Subtraction modulo 65536: adding this to a code gives firstGlyph plus that code's distance
  // from first.
  AppendU16(s, static_cast<std::uint16_t>(firstGlyph - first));
  AppendU16(s, 1);
  AppendU16(s, 0);
  AppendU16(s, 0);
  return s;
}

Bytes Format2Subtable(std::uint8_t firstLead, std::uint8_t lastLead, std::uint8_t firstTrail,
                      std::uint8_t lastTrail, std::uint16_t firstGlyph) {
  // Each lead byte from firstLead to lastLead gets a subheader covering firstTrail..lastTrail, and
  // glyphs are numbered consecutively from firstGlyph, row by row.
  const int leads = lastLead - firstLead + 1;
  const int entryCount = lastTrail - firstTrail + 1;
  Bytes s;
  AppendU16(s, 2);
  AppendU16(s, 0);  // length, set below
  AppendU16(s, 0);
  // subHeader 0 (key 0) is left for single bytes; lead i uses subheader i + 1.
  for (int h = 0; h < 256; ++h) {
    const bool mapped = h >= firstLead && h <= lastLead;
    // subHeaderKeys hold byte offsets into the subheader array, eight bytes per subheader, so lead
    // firstLead points at subheader 1.
    AppendU16(s, mapped ? static_cast<std::uint16_t>(8 * (h - firstLead + 1)) : 0);
  }
  const std::size_t subHeaders = s.size();
  const int subHeaderCount = leads + 1;
  // The glyph array follows the 8-byte subheaders. With two leads, subheaders start at 6 + 512 =
  // 518 and the array at 518 + 24 = 542.
  const std::size_t glyphArray = subHeaders + 8 * subHeaderCount;
  // Subheader 0: nothing.
  AppendU16(s, 0);
  AppendU16(s, 0);
  AppendU16(s, 0);
  AppendU16(s, 0);
  for (int i = 0; i < leads; ++i) {
    const std::size_t here = s.size();
    const std::size_t target = glyphArray + 2 * static_cast<std::size_t>(entryCount) * i;
    AppendU16(s, firstTrail);
    AppendU16(s, static_cast<std::uint16_t>(entryCount));
    AppendU16(s, 0);
    // idRangeOffset counts from the field's own position (subheader + 6). With leads 0x81..0x82
    // and 63 trail bytes, lead 0's field at 532 gets 10 (to 542) and lead 1's field at 540 gets
    // 128 (to 668).
    AppendU16(s, static_cast<std::uint16_t>(target - (here + 6)));
  }
  std::uint16_t glyph = firstGlyph;
  for (int i = 0; i < leads * entryCount; ++i) AppendU16(s, glyph++);
  // The length is known only now, so it is patched into byte 2.
  PutU16(s, 2, static_cast<std::uint16_t>(s.size()));
  return s;
}

Bytes FontWithCmap(const Bytes& cmap) {
  auto tables = SplitTables(CreatedFont());
  FindTable(tables, "cmap")->bytes = cmap;
  return JoinTables(tables);
}

// Assumes long loca in the input: each 32-bit offset is halved into 16 bits, and head's
// indexToLocFormat at byte 50 is set to 0 to match.
Bytes WithShortLoca(const Bytes& font) {
  auto tables = SplitTables(font);
  Bytes& loca = FindTable(tables, "loca")->bytes;
  Bytes shortLoca;
  for (std::size_t i = 0; i + 4 <= loca.size(); i += 4)
    AppendU16(shortLoca, static_cast<std::uint16_t>(GetU32(loca, i) / 2));
  loca = shortLoca;
  PutU16(FindTable(tables, "head")->bytes, 50, 0);
  return JoinTables(tables);
}

// Patches unitsPerEm at byte 18 of head in place, without splitting the font, so every other byte
// and offset stays the same.
Bytes WithUnitsPerEm(const Bytes& font, std::uint16_t unitsPerEm) {
  Bytes out = font;
  const auto head = RecordOf(font, "head");
  PutU16(out, head->offset + 18, unitsPerEm);
  return out;
}

// Keeps maxp numGlyphs (byte 4), hhea and vhea metric counts (byte 34), hmtx and vmtx (4 bytes per
// glyph) and loca (numGlyphs + 1 entries) consistent. Both vhea and vmtx are assumed to be
// present.
Bytes WithGlyphCount(const Bytes& font, std::uint16_t numGlyphs) {
  auto tables = SplitTables(font);
  const std::uint16_t old = GetU16(FindTable(tables, "maxp")->bytes, 4);
  PutU16(FindTable(tables, "maxp")->bytes, 4, numGlyphs);
  PutU16(FindTable(tables, "hhea")->bytes, 34, numGlyphs);
  PutU16(FindTable(tables, "vhea")->bytes, 34, numGlyphs);
  for (const char* tag : {"hmtx", "vmtx"}) {
    char name[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    for (auto& t : tables) {
      if (std::equal(name, name + 4, t.tag.begin())) t.bytes.resize(4u * numGlyphs, 0);
    }
  }
  Bytes& loca = FindTable(tables, "loca")->bytes;
  // The old final entry marks glyf's end. Growing from 3 to 5 glyphs sets entries 4 and 5 to it,
  // so the new glyphs are empty.
  const std::uint32_t end = GetU32(loca, 4u * old);
  loca.resize(4u * (numGlyphs + 1u));
  for (std::size_t i = old + 1u; i <= numGlyphs; ++i) PutU32(loca, 4 * i, end);
  return JoinTables(tables);
}

std::unique_ptr<outline::Contour> MakeContour(const std::vector<P>& points) {
  auto c = std::make_unique<outline::Contour>();
  for (const P& p : points) {
    outline::OutlinePoint q;
    q.onCurve = static_cast<std::int16_t>(p.on);
    // Coordinates become 16.16 Fixed: 1.5 becomes 98304.
    q.x = static_cast<outline::Fixed>(std::lround(p.x * 65536.0));
    q.y = static_cast<outline::Fixed>(std::lround(p.y * 65536.0));
    c->points.push_back(q);
  }
  // ContourBounds is called on the finished point list.
  outline::ContourBounds(*c);
  return c;
}

outline::GlyphOutline MakeOutline(std::vector<std::unique_ptr<outline::Contour>> contours) {
  outline::GlyphOutline g;
  outline::ContourList list;
  for (auto& c : contours) list.push_back(std::move(c));
  g.AttachOutline(std::move(list));
  return g;
}

std::unique_ptr<outline::Contour> Square(int left, int bottom, int size) {
  // The corners go left-bottom, left-top, right-top, right-bottom: clockwise with y up.
  const double l = left, b = bottom, r = left + size, t = bottom + size;
  return MakeContour({{l, b}, {l, t}, {r, t}, {r, b}});
}

std::unique_ptr<outline::Contour> Polygon(int cx, int cy, int r, int points, bool offCurveEveryOther) {
  std::vector<P> pts;
  for (int i = 0; i < points; ++i) {
    // Clockwise with y up: the angle decreases.
    const double a = -2.0 * 3.14159265358979323846 * i / points;
    // Points are rounded to whole units. With 4 points, r 10 and center 0, they are (10,0),
    // (0,-10), (-10,0), (0,10). With the flag set, odd-indexed points are off-curve.
    pts.push_back({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a)),
                   (offCurveEveryOther && i % 2 == 1) ? 0 : 1});
  }
  return MakeContour(pts);
}

std::vector<std::vector<SimplePoint>> PointsOf(const outline::GlyphOutline& glyph) {
  std::vector<std::vector<SimplePoint>> out;
  // A glyph with no outline gives no contours. Null contours are skipped, so the indexes in the
  // result may not match the source list.
  if (!glyph.Glyph()) return out;
  for (const auto& c : *glyph.Glyph()) {
    if (!c) continue;
    std::vector<SimplePoint> pts;
    for (const auto& p : c->points)
      pts.push_back({outline::FixedRound(p.x), outline::FixedRound(p.y), p.IsOnCurve()});
    out.push_back(pts);
  }
  return out;
}

}  // namespace store_fixture
