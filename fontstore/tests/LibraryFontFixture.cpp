#include "fontstore/tests/LibraryFontFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/Sfnt.h"
#include "fontstore/SfntAssembly.h"
#include "platform/core/Registry.h"
#include "platform/core/tests/FontFixture.h"
#include "suite/BuildSettings.h"

namespace fixture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fontstore::MakeTag;
using fontstore::Tag;

using Table = fontstore::SfntTable;

class Writer {
 public:
  explicit Writer(std::size_t length = 0) : bytes_(length, 0) {}
  Writer& U8(std::size_t at, std::uint8_t v) {
    Grow(at + 1);
    bytes_[at] = v;
    return *this;
  }
  Writer& U16(std::size_t at, std::uint16_t v) {
    Grow(at + 2);
    fontstore::WriteU16(bytes_, at, v);
    return *this;
  }
  Writer& S16(std::size_t at, std::int16_t v) {
    Grow(at + 2);
    fontstore::WriteS16(bytes_, at, v);
    return *this;
  }
  Writer& U32(std::size_t at, std::uint32_t v) {
    Grow(at + 4);
    fontstore::WriteU32(bytes_, at, v);
    return *this;
  }
  std::size_t Size() const { return bytes_.size(); }
  Bytes Take() { return std::move(bytes_); }

 private:
  void Grow(std::size_t size) {
    if (bytes_.size() < size) bytes_.resize(size, 0);
  }
  Bytes bytes_;
};

struct Box {
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The box of simple or composite glyph data; all zero for an empty glyph.
Box BoxOf(const Bytes& data) {
  if (data.size() < 10) return {};
  return {*fontstore::ReadS16(data, 2), *fontstore::ReadS16(data, 4), *fontstore::ReadS16(data, 6),
          *fontstore::ReadS16(data, 8)};
}

struct Counts {
  std::uint16_t contours = 0;
  std::uint16_t points = 0;
};

Counts CountsOf(const Bytes& data) {
  const auto contours = fontstore::ReadS16(data, 0);
  if (!contours || *contours <= 0) return {};
  const auto last = fontstore::ReadU16(data, 10 + 2 * (*contours - 1));
  return {static_cast<std::uint16_t>(*contours), static_cast<std::uint16_t>(last ? *last + 1 : 0)};
}

Bytes NameTable(const LibraryFontSpec& spec) {
  struct Entry {
    std::uint16_t language, nameId;
    Bytes text;
  };
  std::vector<Entry> entries;
  for (const auto& [language, family] : spec.families) {
    entries.push_back({language, 1, Utf16BigEndian(family)});
    entries.push_back({language, 2, Utf16BigEndian(spec.style)});
    entries.push_back({language, 4, Utf16BigEndian(family)});
    if (language == 0x0409) {
      std::string ps;
      for (char c : family) {
        if (c != ' ' && static_cast<unsigned char>(c) < 0x80) ps += c;
      }
      entries.push_back({language, 6, Utf16BigEndian(ps.empty() ? "Font" : ps)});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.language, a.nameId) < std::tie(b.language, b.nameId);
  });
  const std::size_t stringOffset = 6 + 12 * entries.size();
  Writer name(stringOffset);
  name.U16(0, 0)
      .U16(2, static_cast<std::uint16_t>(entries.size()))
      .U16(4, static_cast<std::uint16_t>(stringOffset));
  std::size_t at = 0;
  Bytes strings;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t r = 6 + 12 * i;
    name.U16(r, 3).U16(r + 2, 1).U16(r + 4, entries[i].language).U16(r + 6, entries[i].nameId);
    name.U16(r + 8, static_cast<std::uint16_t>(entries[i].text.size()))
        .U16(r + 10, static_cast<std::uint16_t>(at));
    strings.insert(strings.end(), entries[i].text.begin(), entries[i].text.end());
    at += entries[i].text.size();
  }
  Bytes table = name.Take();
  table.insert(table.end(), strings.begin(), strings.end());
  return table;
}

// Format 4 over (code, glyph id) pairs sorted by code: one segment per run
// of consecutive codes, each reaching its ids through the glyph id array.
Bytes Format4(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& map) {
  struct Segment {
    std::uint16_t start, end;
    std::size_t firstIndex;
  };
  std::vector<Segment> segments;
  std::vector<std::uint16_t> glyphIds;
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (segments.empty() || map[i].first != segments.back().end + 1) {
      segments.push_back({map[i].first, map[i].first, glyphIds.size()});
    }
    segments.back().end = map[i].first;
    glyphIds.push_back(map[i].second);
  }
  const std::size_t segCount = segments.size() + 1;
  Writer t;
  const std::size_t ends = 14, starts = ends + 2 * segCount + 2, deltas = starts + 2 * segCount,
                    rangeOffsets = deltas + 2 * segCount, array = rangeOffsets + 2 * segCount;
  int selector = 0;
  while ((2u << selector) <= segCount) ++selector;
  const std::uint16_t searchRange = static_cast<std::uint16_t>(2u << selector);
  t.U16(0, 4).U16(4, 0).U16(6, static_cast<std::uint16_t>(2 * segCount)).U16(8, searchRange);
  t.U16(10, static_cast<std::uint16_t>(selector))
      .U16(12, static_cast<std::uint16_t>(2 * segCount - searchRange));
  for (std::size_t i = 0; i < segments.size(); ++i) {
    t.U16(ends + 2 * i, segments[i].end).U16(starts + 2 * i, segments[i].start).S16(deltas + 2 * i, 0);
    t.U16(rangeOffsets + 2 * i,
          static_cast<std::uint16_t>(array + 2 * segments[i].firstIndex - (rangeOffsets + 2 * i)));
  }
  const std::size_t last = segments.size();
  t.U16(ends + 2 * last, 0xFFFF)
      .U16(starts + 2 * last, 0xFFFF)
      .S16(deltas + 2 * last, 1)
      .U16(rangeOffsets + 2 * last, 0);
  for (std::size_t i = 0; i < glyphIds.size(); ++i) t.U16(array + 2 * i, glyphIds[i]);
  t.U16(2, static_cast<std::uint16_t>(t.Size()));
  return t.Take();
}

// Format 2: one subheader (trail bytes 0x40-0xFE) per lead byte in use.
Bytes Format2(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& map) {
  constexpr std::uint16_t kFirstTrail = 0x40, kTrailCount = 0xFF - 0x40;
  std::map<std::uint8_t, std::vector<std::uint16_t>> leads;
  for (const auto& [code, id] : map) {
    auto& ids = leads[static_cast<std::uint8_t>(code >> 8)];
    if (ids.empty()) ids.assign(kTrailCount, 0);
    const int trail = (code & 0xFF) - kFirstTrail;
    if (trail >= 0 && trail < kTrailCount) ids[static_cast<std::size_t>(trail)] = id;
  }
  const std::size_t subHeaders = 6 + 512;
  const std::size_t arrays = subHeaders + 8 * (leads.size() + 1);
  Writer t(arrays);
  t.U16(0, 2).U16(4, 0);
  std::size_t k = 1;
  for (const auto& [lead, ids] : leads) {
    t.U16(6 + 2 * lead, static_cast<std::uint16_t>(8 * k));
    const std::size_t header = subHeaders + 8 * k;
    const std::size_t array = arrays + 2 * kTrailCount * (k - 1);
    t.U16(header, kFirstTrail).U16(header + 2, kTrailCount).S16(header + 4, 0);
    t.U16(header + 6, static_cast<std::uint16_t>(array - (header + 6)));
    for (std::size_t i = 0; i < ids.size(); ++i) t.U16(array + 2 * i, ids[i]);
    ++k;
  }
  t.U16(2, static_cast<std::uint16_t>(t.Size()));
  return t.Take();
}

Bytes CmapTable(const LibraryFontSpec& spec, std::vector<std::pair<std::uint16_t, std::uint16_t>> map) {
  std::sort(map.begin(), map.end());
  const Bytes big5 = spec.cmapFormat == LibraryCmapFormat::Format2 ? Format2(map) : Format4(map);
  const Bytes unicode = Format4({{0x0020, 0}});
  const std::uint16_t numTables = spec.alsoUnicodeCmap ? 2 : 1;
  Writer header(4 + 8 * numTables);
  header.U16(0, 0).U16(2, numTables);
  const std::uint32_t big5At = 4 + 8 * numTables;
  header.U16(4, 3).U16(6, 4).U32(8, big5At);
  if (spec.alsoUnicodeCmap) {
    header.U16(12, 3).U16(14, 1).U32(16, static_cast<std::uint32_t>(big5At + big5.size()));
  }
  Bytes table = header.Take();
  table.insert(table.end(), big5.begin(), big5.end());
  if (spec.alsoUnicodeCmap) table.insert(table.end(), unicode.begin(), unicode.end());
  return table;
}

// Library fonts lay their tables out in tag order, all summed, without a
// checkSumAdjustment.
Bytes Assemble(const std::vector<Table>& tables) {
  constexpr fontstore::SfntLayout kLibraryLayout{fontstore::SfntLayout::TableOrder::ByTag, true, false, false};
  return fontstore::AssembleSfnt(tables, kLibraryLayout);
}

std::uint16_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return static_cast<std::uint16_t>(x);
}

}  // namespace

std::vector<std::uint8_t> SimpleGlyph(const std::vector<int>& pointsPerContour, int instructionLength,
                                      int variant) {
  std::vector<std::pair<int, int>> points;
  std::vector<std::uint16_t> endPoints;
  for (std::size_t c = 0; c < pointsPerContour.size(); ++c) {
    const int n = std::max(3, pointsPerContour[c]);
    const double radius = 80.0 + 70.0 * static_cast<double>(c) + 7.0 * (variant % 11);
    const double cx = 480 + 5 * (variant % 9), cy = 360 + 3 * (variant % 13);
    for (int k = 0; k < n; ++k) {
      const double angle = -2.0 * M_PI * k / n;  // clockwise
      points.emplace_back(static_cast<int>(std::lround(cx + radius * std::cos(angle))),
                          static_cast<int>(std::lround(cy + radius * std::sin(angle))));
    }
    endPoints.push_back(static_cast<std::uint16_t>(points.size() - 1));
  }
  Box box{32767, 32767, -32768, -32768};
  for (const auto& [x, y] : points) {
    box.xMin = static_cast<std::int16_t>(std::min<int>(box.xMin, x));
    box.yMin = static_cast<std::int16_t>(std::min<int>(box.yMin, y));
    box.xMax = static_cast<std::int16_t>(std::max<int>(box.xMax, x));
    box.yMax = static_cast<std::int16_t>(std::max<int>(box.yMax, y));
  }
  Writer g;
  g.S16(0, static_cast<std::int16_t>(endPoints.size()))
      .S16(2, box.xMin)
      .S16(4, box.yMin)
      .S16(6, box.xMax)
      .S16(8, box.yMax);
  std::size_t at = 10;
  for (std::uint16_t e : endPoints) {
    g.U16(at, e);
    at += 2;
  }
  g.U16(at, static_cast<std::uint16_t>(instructionLength));
  at += 2;
  for (int i = 0; i < instructionLength; ++i) g.U8(at++, 0x00);  // SVTCA[y]: harmless when hinting runs it
  for (std::size_t i = 0; i < points.size(); ++i) g.U8(at++, 0x01);  // on curve, 16-bit deltas
  int previous = 0;
  for (const auto& p : points) {
    g.S16(at, static_cast<std::int16_t>(p.first - previous));
    previous = p.first;
    at += 2;
  }
  previous = 0;
  for (const auto& p : points) {
    g.S16(at, static_cast<std::int16_t>(p.second - previous));
    previous = p.second;
    at += 2;
  }
  return g.Take();
}

std::vector<std::uint8_t> CompositeGlyph(std::uint16_t componentId) {
  Writer g;
  g.S16(0, -1).S16(2, 0).S16(4, 0).S16(6, 1000).S16(8, 800);
  g.U16(10, 0x0003).U16(12, componentId).S16(14, 0).S16(16, 0);  // ARG_1_AND_2_ARE_WORDS | ARGS_ARE_XY_VALUES
  return g.Take();
}

std::vector<std::uint16_t> AllEudcCodes() {
  std::vector<std::uint16_t> codes;
  for (const fontstore::EudcRange& range : fontstore::kEudcRanges) {
    for (std::uint32_t code = range.firstCode; code <= range.lastCode; ++code) {
      if (fontstore::IsEudcCode(static_cast<std::uint16_t>(code)))
        codes.push_back(static_cast<std::uint16_t>(code));
    }
  }
  return codes;
}

std::vector<std::uint16_t> EudcCodes(std::size_t count) {
  auto codes = AllEudcCodes();
  if (codes.size() > count) codes.resize(count);
  return codes;
}

LibraryFontSpec FullSetLibraryFont(const std::string& family) {
  LibraryFontSpec spec;
  spec.families = {{0x0409, family}};
  spec.glyphs.push_back({kCommonCode, SimpleGlyph({4}, 0, 1)});
  spec.glyphs.push_back({kFullSetCode, SimpleGlyph({4, 4}, 0, 2)});
  return spec;
}

LibraryFontSpec CommonOnlyLibraryFont(const std::string& family) {
  LibraryFontSpec spec = FullSetLibraryFont(family);
  spec.glyphs[1].data.clear();
  return spec;
}

void AddEudcGlyphs(LibraryFontSpec& spec, const std::vector<std::uint16_t>& codes, unsigned seed) {
  for (std::uint16_t code : codes) {
    const std::uint16_t h = Hash(code * 2654435761u + seed);
    std::vector<int> contours(1 + h % 3);
    for (std::size_t c = 0; c < contours.size(); ++c) contours[c] = 3 + (h >> (3 + c)) % 9;
    if (h % 97 == 0) contours.push_back(40 + h % 30);  // now and then a large glyph
    spec.glyphs.push_back({code, SimpleGlyph(contours, (h >> 8) % 4, h)});
  }
}

std::vector<std::uint8_t> BuildLibraryFont(const LibraryFontSpec& spec) {
  const std::size_t numGlyphs = spec.glyphs.size() + 1;
  std::vector<std::uint16_t> ids(spec.glyphs.size());
  std::iota(ids.begin(), ids.end(), std::uint16_t{1});
  if (spec.glyphOrderSeed != 0) std::shuffle(ids.begin(), ids.end(), std::mt19937(spec.glyphOrderSeed));

  std::vector<Bytes> data(numGlyphs);
  data[0] = spec.missingGlyph.empty() ? SimpleGlyph({4, 4}, 0, 0) : spec.missingGlyph;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (std::size_t i = 0; i < spec.glyphs.size(); ++i) {
    data[ids[i]] = spec.glyphs[i].data;
    map.emplace_back(spec.glyphs[i].code, ids[i]);
  }

  Bytes glyf;
  std::vector<std::uint32_t> loca{0};
  Box global{32767, 32767, -32768, -32768};
  Counts most;
  for (const Bytes& d : data) {
    glyf.insert(glyf.end(), d.begin(), d.end());
    if (spec.shortLoca && glyf.size() % 2 != 0) glyf.push_back(0);
    loca.push_back(static_cast<std::uint32_t>(glyf.size()));
    if (d.empty()) continue;
    const Box b = BoxOf(d);
    global = {std::min(global.xMin, b.xMin), std::min(global.yMin, b.yMin), std::max(global.xMax, b.xMax),
              std::max(global.yMax, b.yMax)};
    const Counts c = CountsOf(d);
    most = {std::max(most.contours, c.contours), std::max(most.points, c.points)};
  }
  Writer locaTable;
  for (std::size_t i = 0; i < loca.size(); ++i) {
    if (spec.shortLoca)
      locaTable.U16(2 * i, static_cast<std::uint16_t>(loca[i] / 2));
    else
      locaTable.U32(4 * i, loca[i]);
  }

  const std::string vendor = spec.vendorId.empty() ? std::string(suite::libraryVendorId) : spec.vendorId;
  Writer os2(86);
  os2.U16(0, 1).S16(2, 500).U16(4, 400).U16(6, 5).U16(8, 0);
  os2.S16(10, 650).S16(12, 700).S16(16, 140).S16(18, 650).S16(20, 700).S16(24, 480).S16(26, 50).S16(28, 250);
  for (std::size_t i = 0; i < 4; ++i)
    os2.U8(58 + i, static_cast<std::uint8_t>(i < vendor.size() ? vendor[i] : ' '));
  os2.U16(62, 0x0040).U16(64, 0x0020).U16(66, 0xFFFF);
  os2.S16(68, spec.ascender).S16(70, spec.descender).S16(72, 0);
  os2.U16(74, static_cast<std::uint16_t>(spec.ascender)).U16(76, static_cast<std::uint16_t>(-spec.descender));
  os2.U32(78, 0x00100000);  // code page 950

  Writer head(54);
  head.U32(0, 0x00010000)
      .U32(4, spec.fontRevision)
      .U32(8, 0)
      .U32(12, 0x5F0F3CF5)
      .U16(16, 3)
      .U16(18, spec.unitsPerEm);
  head.S16(36, global.xMin).S16(38, global.yMin).S16(40, global.xMax).S16(42, global.yMax);
  head.U16(46, 8).S16(48, 2).S16(50, spec.shortLoca ? 0 : 1).S16(52, 0);

  auto metricsHeader = [&](std::int16_t rise, std::int16_t run) {
    Writer h(36);
    h.U32(0, 0x00010000).S16(4, spec.ascender).S16(6, spec.descender).S16(8, 0).U16(10, spec.unitsPerEm);
    h.S16(16, static_cast<std::int16_t>(spec.unitsPerEm)).S16(18, rise).S16(20, run);
    h.U16(34, static_cast<std::uint16_t>(numGlyphs));
    return h.Take();
  };
  Writer hmtx(4 * numGlyphs), vmtx(4 * numGlyphs);
  for (std::size_t i = 0; i < numGlyphs; ++i) {
    hmtx.U16(4 * i, spec.unitsPerEm).S16(4 * i + 2, BoxOf(data[i]).xMin);
    vmtx.U16(4 * i, spec.unitsPerEm).S16(4 * i + 2, 0);
  }

  Writer maxp(32);
  maxp.U32(0, 0x00010000)
      .U16(4, static_cast<std::uint16_t>(numGlyphs))
      .U16(6, most.points)
      .U16(8, most.contours);
  maxp.U16(14, 2).U16(28, 1).U16(30, 1);

  Writer post(std::max<std::uint32_t>(spec.postLength, 32));
  post.U32(0, 0x00030000).S16(8, -100).S16(10, 50);

  std::vector<Table> tables{
      {MakeTag("OS/2"), os2.Take()},
      {MakeTag("cmap"), CmapTable(spec, map)},
      {MakeTag("glyf"), glyf},
      {MakeTag("head"), head.Take()},
      {MakeTag("hhea"), metricsHeader(1, 0)},
      {MakeTag("hmtx"), hmtx.Take()},
      {MakeTag("loca"), locaTable.Take()},
      {MakeTag("maxp"), maxp.Take()},
      {MakeTag("name"), NameTable(spec)},
      {MakeTag("post"), post.Take()},
  };
  if (spec.withVerticalMetrics) {
    tables.push_back({MakeTag("vhea"), metricsHeader(0, 1)});
    tables.push_back({MakeTag("vmtx"), vmtx.Take()});
  }
  return Assemble(std::move(tables));
}

std::vector<std::uint8_t> FotFile(const std::string& target) {
  Bytes file(1024 + 128, 0);
  file[0] = 'M';
  file[1] = 'Z';
  std::copy(target.begin(), target.end(), file.begin() + 1024);
  if (1024 + target.size() + 1 > file.size()) file.resize(1024 + target.size() + 1, 0);
  return file;
}

bool RegisterInstalledFont(const std::string& faceName, const std::string& text) {
  core::RegistryKey key;
  if (!key.Create(core::RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts")) {
    return false;
  }
  return key.SetString(faceName + " (TrueType)", text);
}

}  // namespace fixture
