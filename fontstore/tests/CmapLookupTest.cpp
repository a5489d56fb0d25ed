// Codes through a format 4 subtable: the segment search gives the same glyph
// as walking the segments in order, for a well-formed table of many segments
// and for one whose segments are out of order.
#include "fontstore/CmapLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fontstore/tests/FontFixtures.h"

namespace {

using store_fixture::AppendU16;
using store_fixture::Bytes;

struct Segment {
  std::uint16_t start;
  std::uint16_t end;
  std::int16_t delta;
};

// A format 4 subtable of these segments (idRangeOffset 0), in the given order,
// with the closing 0xFFFF segment.
Bytes Format4(std::vector<Segment> segments) {
  segments.push_back({0xFFFF, 0xFFFF, 1});
  const auto segCountX2 = static_cast<std::uint16_t>(2 * segments.size());
  Bytes b;
  AppendU16(b, 4);
  AppendU16(b, static_cast<std::uint16_t>(16 + 8 * segments.size()));
  AppendU16(b, 0);
  AppendU16(b, segCountX2);
  AppendU16(b, 0), AppendU16(b, 0), AppendU16(b, 0);  // search fields, unused here
  for (const Segment& s : segments) AppendU16(b, s.end);
  AppendU16(b, 0);
  for (const Segment& s : segments) AppendU16(b, s.start);
  for (const Segment& s : segments) AppendU16(b, static_cast<std::uint16_t>(s.delta));
  for (std::size_t i = 0; i < segments.size(); ++i) AppendU16(b, 0);
  return b;
}

// What walking the segments in order finds.
std::uint16_t WalkedGlyph(const std::vector<Segment>& segments, std::uint16_t code) {
  for (const Segment& s : segments) {
    if (s.end < code) continue;
    return code < s.start ? 0 : static_cast<std::uint16_t>(code + s.delta);
  }
  return 0;
}

TEST(CmapLookupTest, SearchingSegmentsFindsWhatWalkingThemFinds) {
  // One-code segments every third Big5 code of two lead bytes: hundreds of
  // segments with gaps between them.
  std::vector<Segment> segments;
  std::uint16_t glyph = 1;
  for (unsigned code = 0xA140; code <= 0xA2FE; code += 3, ++glyph) {
    segments.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(code),
                        static_cast<std::int16_t>(glyph - code)});
  }
  std::vector<Segment> shuffled = segments;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const std::vector<Segment>* table : {&segments, &shuffled}) {
    const std::vector<Segment>& order = *table;
    fontstore::CmapLookup lookup;
    ASSERT_EQ(lookup.Load(store_fixture::CmapTable({{4, Format4(order)}})), fontstore::StoreError::None);
    int mapped = 0;
    for (unsigned code = 0xA100; code <= 0xA3FF; ++code) {
      const auto c = static_cast<std::uint16_t>(code);
      ASSERT_EQ(lookup.CodeToGlyphId(c), WalkedGlyph(order, c)) << std::hex << code;
      mapped += lookup.CodeToGlyphId(c) != 0;
    }
    // In order every segment's code is found; out of order, walking stops
    // early for most codes, and so must the search.
    if (table == &segments) {
      EXPECT_EQ(mapped, static_cast<int>(segments.size()));
    } else {
      EXPECT_LT(mapped, static_cast<int>(segments.size()));
    }
  }
}

}  // namespace
