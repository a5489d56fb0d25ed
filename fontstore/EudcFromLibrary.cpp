#include "fontstore/EudcFromLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/LibraryGlyphCheck.h"
#include "fontstore/SfntAssembly.h"
#include "fontstore/TableLayouts.h"
#include "platform/core/FileReplace.h"

namespace fontstore {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMetricsLength = 4u * kDerivedGlyphCount;
constexpr std::size_t kLocaLength = 4u * kDerivedLocaEntries;

// Reads length bytes of a library table; an empty result when the table is
// shorter or cannot be read.
Bytes LibraryTable(FontFile& library, const TableRecord& record, std::size_t length) {
  if (record.length < length) return {};
  Bytes bytes(length, 0);
  if (!ReadBlock(library.File(), record.offset, bytes)) return {};
  return bytes;
}

// A library glyph as it is copied: its data padded to an even length, and
// what it adds to maxp.
struct CopiedGlyph {
  Bytes data;
  std::uint16_t contours = 0;
  std::uint16_t points = 0;
};

void CountAndPad(CopiedGlyph& glyph) {
  if (glyph.data.empty()) return;
  if (glyph.data.size() % 2 != 0) glyph.data.push_back(0);
  // Composite glyphs (negative numberOfContours) count nothing.
  const std::int16_t contours = Read(glyph.data, glyph_header::numberOfContours).value_or(0);
  if (contours <= 0) return;
  glyph.contours = static_cast<std::uint16_t>(contours);
  if (const auto last = Read(glyph.data, glyph_header::EndPtOfContour(std::size_t(contours) - 1))) {
    glyph.points = static_cast<std::uint16_t>(*last + 1);
  }
}

void RaiseMaxima(const CopiedGlyph& glyph, std::uint16_t& maxPoints, std::uint16_t& maxContours) {
  maxPoints = std::max(maxPoints, glyph.points);
  maxContours = std::max(maxContours, glyph.contours);
}

// The library glyphs of all copies, read with few requests: loca at once,
// and glyph data in windows that take in neighbouring glyphs (and the small
// gaps between them), since per-glyph reads cost more in system calls than
// the data they bring. Glyph ranges follow FontFile::ReadLocaPair's rules.
class GlyphSource {
 public:
  bool Load(FontFile& library, std::span<const GlyphCopy> copies) {
    const auto loca = library.ReadAllLoca();
    if (!loca) return false;
    const std::uint32_t glyfLength = library.Records().glyf.length;
    ranges_.resize(copies.size());
    damaged_.assign(copies.size(), {});
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const std::size_t s = copies[i].sourceId;
      if (s + 1 >= loca->size()) {
        damaged_[i] = "its loca entries lie outside loca";
        continue;
      }
      const std::uint32_t start = (*loca)[s], end = (*loca)[s + 1];
      if (start > end) {
        damaged_[i] = "its loca entries decrease";
        continue;
      }
      if (end > glyfLength) {
        damaged_[i] = "its loca entries point past the end of glyf";
        continue;
      }
      ranges_[i] = {start, end};
    }
    std::vector<GlyphRange> sorted;
    for (const GlyphRange& r : ranges_) {
      if (r.Length() > 0) sorted.push_back(r);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const GlyphRange& a, const GlyphRange& b) { return a.start < b.start; });
    constexpr std::uint32_t kLargestGap = 65536;
    for (const GlyphRange& r : sorted) {
      if (!windows_.empty() && r.start <= windows_.back().range.end + kLargestGap) {
        windows_.back().range.end = std::max(windows_.back().range.end, r.end);
      } else {
        windows_.push_back({r, {}});
      }
    }
    const std::uint64_t glyfOffset = library.Records().glyf.offset;
    for (Window& w : windows_) {
      w.bytes.resize(w.range.Length());
      if (!ReadBlock(library.File(), glyfOffset + w.range.start, w.bytes)) return false;
    }
    return true;
  }

  // Why copy i has no glyph data to give; empty when its range is sound.
  const std::string& RangeProblem(std::size_t i) const { return damaged_[i]; }

  // The glyph data of copy i exactly as stored.
  std::span<const std::uint8_t> Data(std::size_t i) const {
    const GlyphRange r = ranges_[i];
    if (r.Length() == 0) return {};
    const auto w =
        std::upper_bound(windows_.begin(), windows_.end(), r.start,
                         [](std::uint32_t start, const Window& x) { return start < x.range.start; }) -
        1;
    return std::span<const std::uint8_t>(w->bytes).subspan(r.start - w->range.start, r.Length());
  }

  // The glyph of copy i as it is copied.
  CopiedGlyph Glyph(std::size_t i) const {
    CopiedGlyph glyph;
    const GlyphRange r = ranges_[i];
    if (r.Length() == 0) return glyph;
    const auto w =
        std::upper_bound(windows_.begin(), windows_.end(), r.start,
                         [](std::uint32_t start, const Window& x) { return start < x.range.start; }) -
        1;
    const auto from = w->bytes.begin() + (r.start - w->range.start);
    glyph.data.assign(from, from + r.Length());
    CountAndPad(glyph);
    return glyph;
  }

 private:
  struct Window {
    GlyphRange range;
    Bytes bytes;
  };
  std::vector<GlyphRange> ranges_;
  std::vector<std::string> damaged_;
  std::vector<Window> windows_;
};

Bytes& TableOf(std::vector<SfntTable>& tables, const Tag& tag) {
  return std::find_if(tables.begin(), tables.end(), [&](const SfntTable& t) { return t.tag == tag; })->bytes;
}

// The new file's tables with no glyph data yet, in file order; nullopt when
// one of the library font's tables cannot be read.
std::optional<std::vector<SfntTable>> SkeletonTables(FontFile& library) {
  if (!library.IsOpen()) return std::nullopt;
  const FontFileRecords& records = library.Records();
  Bytes os2 = LibraryTable(library, records.os2, os2::kVersion0Size);
  Bytes hhea = LibraryTable(library, records.hhea, hhea::kSize);
  Bytes head = LibraryTable(library, records.head, head::kSize);
  // Open found post inside the file when the font has one.
  if (records.post.tag != MakeTag("post")) return std::nullopt;
  Bytes post = LibraryTable(library, records.post, records.post.length);
  if (os2.empty() || hhea.empty() || head.empty() || (post.empty() && records.post.length != 0))
    return std::nullopt;

  Write<std::uint16_t>(os2, os2::fsType, 0);  // no embedding restriction
  Write<std::uint32_t>(os2, os2::ulUnicodeRange1, 0);
  Write<std::uint32_t>(os2, os2::ulUnicodeRange2, 0x00000031);
  Write<std::uint32_t>(os2, os2::ulUnicodeRange3, 0);
  Write<std::uint32_t>(os2, os2::ulUnicodeRange4, 0);
  Bytes vhea = hhea;  // the horizontal header stands in for the vertical one
  Write<std::uint16_t>(hhea, hhea::numberOfHMetrics, kDerivedGlyphCount);
  Write<std::int16_t>(vhea, vhea::caretSlopeRise, 0);
  Write<std::int16_t>(vhea, vhea::caretSlopeRun, 1);
  Write<std::uint16_t>(vhea, vhea::numOfLongVerMetrics, kDerivedGlyphCount);
  Write<std::uint32_t>(head, head::fontRevision, 0x00010000);
  Write<std::int16_t>(head, head::indexToLocFormat, 1);  // the new loca is always long

  // The tables that do not come from the library font are a created EUDC file's.
  std::vector<SfntTable> created = EudcFontFileTables();
  if (created.empty()) return std::nullopt;
  Bytes maxp = TableOf(created, MakeTag("maxp"));
  Write<std::uint16_t>(maxp, maxp::maxPoints, 0);
  Write<std::uint16_t>(maxp, maxp::maxContours, 0);

  std::vector<SfntTable> tables;
  for (const Tag& tag : {MakeTag("cvt "), MakeTag("fpgm"), MakeTag("prep"), MakeTag("name"), MakeTag("cmap")}) {
    tables.push_back({tag, std::move(TableOf(created, tag))});
  }
  tables.push_back({MakeTag("OS/2"), std::move(os2)});
  tables.push_back({MakeTag("post"), std::move(post)});
  tables.push_back({MakeTag("hhea"), std::move(hhea)});
  tables.push_back({MakeTag("vhea"), std::move(vhea)});
  tables.push_back({MakeTag("vmtx"), Bytes(kMetricsLength, 0)});
  tables.push_back({MakeTag("head"), std::move(head)});
  tables.push_back({MakeTag("hmtx"), Bytes(kMetricsLength, 0)});
  tables.push_back({MakeTag("loca"), Bytes(kLocaLength, 0)});
  tables.push_back({MakeTag("maxp"), std::move(maxp)});
  tables.push_back({MakeTag("glyf"), Bytes()});
  return tables;
}

// The em values the new file will carry, from its tables.
FontEmValues TablesEmValues(std::vector<SfntTable>& tables) {
  const Bytes& head = TableOf(tables, MakeTag("head"));
  const Bytes& os2 = TableOf(tables, MakeTag("OS/2"));
  return EudcEmValues(Read(head, head::unitsPerEm).value_or(0), Read(os2, os2::usWinAscent).value_or(0),
                      Read(os2, os2::usWinDescent).value_or(0));
}

}  // namespace

// ---- the skeleton -------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> EudcSkeletonImage(FontFile& library) {
  const auto tables = SkeletonTables(library);
  if (!tables) return std::nullopt;
  return AssembleSfnt(*tables, kEudcFileLayout);
}

// ---- in one pass ----------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> BuildEudcFromLibrary(FontFile& library,
                                                              std::span<const GlyphCopy> copies,
                                                              EudcBuildResult* result,
                                                              const CopyProgress& progress,
                                                              GlyphScreening screening) {
  EudcBuildResult local;
  EudcBuildResult& outcome = result ? *result : local;
  outcome = {};
  auto fail = [&](EudcBuildError error, std::string detail) -> std::optional<std::vector<std::uint8_t>> {
    outcome = {error, std::move(detail), {}};
    return std::nullopt;
  };
  try {
    for (const GlyphCopy& copy : copies) {
      if (copy.targetId >= kDerivedGlyphCount) {
        return fail(EudcBuildError::BadTarget,
                    "glyph id " + std::to_string(copy.targetId) + " is not in an EUDC file");
      }
    }
    auto tables = SkeletonTables(library);
    if (!tables) return fail(EudcBuildError::LibraryUnreadable, "the library font's tables cannot be read");

    // Each target keeps its last copy's data; every copy counts into maxp.
    std::vector<Bytes> data(kDerivedGlyphCount);
    std::vector<bool> copied(kDerivedGlyphCount, false);
    std::uint16_t maxPoints = 0;
    std::uint16_t maxContours = 0;
    GlyphSource source;
    if (!source.Load(library, copies)) {
      return fail(EudcBuildError::LibraryUnreadable, "the library font's glyphs cannot be read");
    }
    const bool screen = screening == GlyphScreening::SkipUnfit;
    const FontEmValues em = TablesEmValues(*tables);
    for (std::size_t i = 0; i < copies.size(); ++i) {
      if (screen) {
        std::optional<std::string> problem;
        if (!source.RangeProblem(i).empty()) {
          problem = source.RangeProblem(i);
        } else {
          problem = LibraryGlyphProblem(source.Data(i), em);
        }
        if (problem) {
          outcome.skipped.push_back({copies[i].sourceId, copies[i].targetId, std::move(*problem)});
          continue;
        }
      }
      CopiedGlyph glyph = source.Glyph(i);
      RaiseMaxima(glyph, maxPoints, maxContours);
      data[copies[i].targetId] = std::move(glyph.data);
      copied[copies[i].targetId] = true;
      if (progress && ((i + 1) % 256 == 0 || i + 1 == copies.size())) progress(i + 1, copies.size());
    }

    Bytes& loca = TableOf(*tables, MakeTag("loca"));
    Bytes& hmtx = TableOf(*tables, MakeTag("hmtx"));
    Bytes& vmtx = TableOf(*tables, MakeTag("vmtx"));
    Bytes& glyf = TableOf(*tables, MakeTag("glyf"));
    const std::uint16_t unitsPerEm = Read(TableOf(*tables, MakeTag("head")), head::unitsPerEm).value_or(0);
    const auto setAdvance = [&](Bytes& metrics, std::size_t id) {
      Write(std::span(metrics).subspan(long_metric::kSize * id), long_metric::advance, unitsPerEm);
    };
    for (std::size_t id = 0; id < kDerivedGlyphCount; ++id) {
      PutLocaOffset(loca, 1, id, static_cast<std::uint32_t>(glyf.size()));
      glyf.insert(glyf.end(), data[id].begin(), data[id].end());
      if (!copied[id]) continue;
      setAdvance(hmtx, id);
      setAdvance(vmtx, id);
    }
    PutLocaOffset(loca, 1, kDerivedGlyphCount, static_cast<std::uint32_t>(glyf.size()));
    Bytes& maxp = TableOf(*tables, MakeTag("maxp"));
    Write(maxp, maxp::maxPoints, maxPoints);
    Write(maxp, maxp::maxContours, maxContours);
    return AssembleSfnt(*tables, kEudcFileLayout);
  } catch (const std::bad_alloc&) {
    return fail(EudcBuildError::OutOfMemory, "not enough memory for the new file");
  }
}

EudcBuildResult WriteEudcFromLibrary(FontFile& library, std::span<const GlyphCopy> copies,
                                     const std::string& newPath, const CopyProgress& progress,
                                     GlyphScreening screening) {
  EudcBuildResult result;
  const auto image = BuildEudcFromLibrary(library, copies, &result, progress, screening);
  if (!image) return result;
  // The editor's own reading decides whether the file may take the target's
  // place: what it refuses would only replace the user's file with one
  // nobody can edit.
  bool refused = false;
  std::string refusal;
  const auto opensInEditor = [&](const std::string& temporary) {
    EudcFontDocument document;
    if (document.Open(kSystemDefaultEudcFont, temporary)) return true;
    refused = true;
    refusal = document.LastError().detail;
    return false;
  };
  const auto accept = screening == GlyphScreening::SkipUnfit
                          ? std::function<bool(const std::string&)>(opensInEditor)
                          : std::function<bool(const std::string&)>();
  if (!core::ReplaceFileContents(newPath,
                                 std::string_view(reinterpret_cast<const char*>(image->data()), image->size()),
                                 0, accept)) {
    if (refused) {
      return {EudcBuildError::LibraryRefused, "the EUDC file made from it would not open: " + refusal, {}};
    }
    return {EudcBuildError::WriteFailed, core::ReplaceFailureText(newPath, errno), {}};
  }
  return result;
}

}  // namespace fontstore
