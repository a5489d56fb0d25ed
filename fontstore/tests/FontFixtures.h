// Small font files and outlines built in code for the font store's tests:
// a created EUDC file taken apart into its tables, changed, and put back
// together; outlines made of squares and polygons in working units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontstore/Sfnt.h"
#include "fontstore/SfntAssembly.h"
#include "outline/GlyphOutline.h"
#include "platform/core/tests/SuiteFixture.h"

namespace store_fixture {

using Bytes = std::vector<std::uint8_t>;

using TempDir = ::fixture::TempFolder;

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

std::uint16_t GetU16(const Bytes& b, std::size_t at);
std::int16_t GetS16(const Bytes& b, std::size_t at);
std::uint32_t GetU32(const Bytes& b, std::size_t at);
void PutU16(Bytes& b, std::size_t at, std::uint16_t v);
void PutU32(Bytes& b, std::size_t at, std::uint32_t v);
void AppendU16(Bytes& b, std::uint16_t v);
void AppendU32(Bytes& b, std::uint32_t v);

// The directory record of a table (host order), or nullopt.
std::optional<fontstore::TableRecord> RecordOf(const Bytes& font, const char (&tag)[5]);
// Where the 16 bytes of a table's directory record lie.
std::size_t RecordPosition(const Bytes& font, const char (&tag)[5]);
// The bytes of a table.
Bytes TableOf(const Bytes& font, const char (&tag)[5]);

using Table = fontstore::SfntTable;

// The tables of a font in file order.
std::vector<Table> SplitTables(const Bytes& font);
// A font of these tables laid out as an EUDC file is (kEudcFileLayout): back
// to back in the given order, each padded to 4 bytes except the last, with a
// directory sorted by tag and correct checksums but glyf's, which is 0.
Bytes JoinTables(const std::vector<Table>& tables);
Table* FindTable(std::vector<Table>& tables, const char (&tag)[5]);
void RemoveTable(std::vector<Table>& tables, const char (&tag)[5]);

// The created EUDC file's bytes.
Bytes CreatedFont();

// A created file whose cmap is replaced by one (3, encodingId) subtable
// (or several), given as complete cmap table bytes.
Bytes FontWithCmap(const Bytes& cmap);
// cmap table bytes with the given (encodingId, subtable) pairs, platform 3.
Bytes CmapTable(const std::vector<std::pair<std::uint16_t, Bytes>>& subtables);
// A format 4 subtable mapping [first, last] to glyphs starting at firstGlyph.
Bytes Format4Subtable(std::uint16_t first, std::uint16_t last, std::uint16_t firstGlyph);
// A format 2 subtable mapping every code lead:trail of the given lead bytes
// and trail range to glyphs numbered in order from firstGlyph.
Bytes Format2Subtable(std::uint8_t firstLead, std::uint8_t lastLead, std::uint8_t firstTrail,
                      std::uint8_t lastTrail, std::uint16_t firstGlyph);

// A created file converted to short loca offsets.
Bytes WithShortLoca(const Bytes& font);
// A created file with another head.unitsPerEm (and nothing else changed).
Bytes WithUnitsPerEm(const Bytes& font, std::uint16_t unitsPerEm);
// A created file with numGlyphs glyphs: the extra glyphs are empty and get
// long metrics, so hmtx, vmtx and loca grow with them.
Bytes WithGlyphCount(const Bytes& font, std::uint16_t numGlyphs);

struct P {
  double x;
  double y;
  int on = 1;
};
// A contour of points in working units, bounds computed.
std::unique_ptr<outline::Contour> MakeContour(const std::vector<P>& points);
outline::GlyphOutline MakeOutline(std::vector<std::unique_ptr<outline::Contour>> contours);
// A clockwise (y up) axis-aligned square of on-curve points.
std::unique_ptr<outline::Contour> Square(int left, int bottom, int size);
// A glyph of nodes on a circle-ish polygon: `points` points, radius r.
std::unique_ptr<outline::Contour> Polygon(int cx, int cy, int r, int points, bool offCurveEveryOther = false);

struct SimplePoint {
  int x;
  int y;
  bool on;
  bool operator==(const SimplePoint&) const = default;
};
// The points of an outline, contour by contour, rounded to whole units.
std::vector<std::vector<SimplePoint>> PointsOf(const outline::GlyphOutline& glyph);

}  // namespace store_fixture
