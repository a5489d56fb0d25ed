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

std::size_t Padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

// The tables of an sfnt image held in memory, by the directory's records
// (host order); only records that lie inside the image.
std::vector<TableRecord> ImageDirectory(std::span<const std::uint8_t> image) {
  std::vector<TableRecord> records;
  const std::uint16_t numTables = Read(image, offset_table::numTables).value_or(0);
  for (std::size_t i = 0; i < numTables; ++i) {
    BigEndianReader r(image, kOffsetTableSize + kTableRecordSize * i);
    TableRecord record;
    const auto tag = r.Bytes(4);
    if (!r.Ok()) break;
    std::copy(tag.begin(), tag.end(), record.tag.begin());
    record.checksum = r.U32();
    record.offset = r.U32();
    record.length = r.U32();
    if (std::uint64_t{record.offset} + record.length > image.size()) continue;
    records.push_back(record);
  }
  return records;
}

Bytes ImageTable(std::span<const std::uint8_t> image, const Tag& tag) {
  for (const TableRecord& r : ImageDirectory(image)) {
    if (r.tag == tag) return Bytes(image.begin() + r.offset, image.begin() + r.offset + r.length);
  }
  return {};
}

// Reads length bytes of a library table; an empty result when the table is
// shorter or cannot be read.
Bytes LibraryTable(FontFile& library, const TableRecord& record, std::size_t length) {
  if (record.length < length) return {};
  Bytes bytes(length, 0);
  if (!ReadBlock(library.File(), record.offset, bytes)) return {};
  return bytes;
}

using Table = SfntTable;

// A library glyph as it is copied: its data padded to an even length, and
// what it adds to maxp. A glyph whose range loca cannot give (damaged) is
// copied empty; nullopt only when the device refuses a read.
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

std::optional<CopiedGlyph> ReadCopiedGlyph(FontFile& library, std::uint16_t sourceId) {
  CopiedGlyph glyph;
  const auto range = library.ReadLocaPair(sourceId);
  if (!range) {
    if (library.LastError() == FontFileError::ReadFailed) return std::nullopt;
    return glyph;
  }
  glyph.data.resize(range->Length());
  if (!ReadBlock(library.File(), std::uint64_t{library.Records().glyf.offset} + range->start, glyph.data)) {
    return std::nullopt;
  }
  CountAndPad(glyph);
  return glyph;
}

void RaiseMaxima(const CopiedGlyph& glyph, std::uint16_t& maxPoints, std::uint16_t& maxContours) {
  maxPoints = std::max(maxPoints, glyph.points);
  maxContours = std::max(maxContours, glyph.contours);
}

bool WriteRecord(core::File& file, TableRecord record) {
  SwapTableRecord(record);
  return UpdateTableRecord(file, record);
}

// Writes a whole table of the new file and its record's checksum.
bool RewriteTable(core::File& file, TableRecord record, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < record.length) return false;
  if (!WriteBlock(file, record.offset, bytes.first(record.length))) return false;
  record.checksum = TableChecksum(bytes, record.length);
  return WriteRecord(file, record);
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

// The em values the new file will carry, from its image.
FontEmValues ImageEmValues(std::span<const std::uint8_t> image) {
  const Bytes head = ImageTable(image, MakeTag("head"));
  const Bytes os2 = ImageTable(image, MakeTag("OS/2"));
  return EudcEmValues(Read(head, head::unitsPerEm).value_or(0), Read(os2, os2::usWinAscent).value_or(0),
                      Read(os2, os2::usWinDescent).value_or(0));
}
}  // namespace

// ---- the skeleton -------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> EudcSkeletonImage(FontFile& library) {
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
  const Bytes created = EudcFontFileImage();
  Bytes maxp = ImageTable(created, MakeTag("maxp"));
  Write<std::uint16_t>(maxp, maxp::maxPoints, 0);
  Write<std::uint16_t>(maxp, maxp::maxContours, 0);

  std::vector<Table> tables;
  for (const char* name : {"cvt ", "fpgm", "prep", "name", "cmap"}) {
    const Tag tag{static_cast<std::uint8_t>(name[0]), static_cast<std::uint8_t>(name[1]),
                  static_cast<std::uint8_t>(name[2]), static_cast<std::uint8_t>(name[3])};
    tables.push_back({tag, ImageTable(created, tag)});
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
  // glyf is empty here, so it ends the file padded or not.
  return AssembleSfnt(tables);
}

bool CreateEudcSkeleton(const std::string& newPath, FontFile& library) {
  const auto image = EudcSkeletonImage(library);
  if (!image) return false;
  return core::ReplaceFileContents(
      newPath, std::string_view(reinterpret_cast<const char*>(image->data()), image->size()));
}

// ---- step by step -------------------------------------------------------------

bool BeginCopiedFile(FontFile& newFile, EudcCopyWork& work) {
  const FontFileRecords& records = newFile.Records();
  if (!newFile.IsOpen() || records.loca.length < kLocaLength || records.hmtx.length < kMetricsLength ||
      records.vmtx.length < kMetricsLength) {
    return false;
  }
  work.locaArray.assign(records.loca.length, 0);
  work.hmtxArray.assign(records.hmtx.length, 0);
  work.vmtxArray.assign(records.vmtx.length, 0);
  work.maxPointsSeen = work.maxContoursSeen = 0;
  work.glyf = records.glyf;
  return ReadBlock(newFile.File(), records.loca.offset, work.locaArray) &&
         ReadBlock(newFile.File(), records.hmtx.offset, work.hmtxArray) &&
         ReadBlock(newFile.File(), records.vmtx.offset, work.vmtxArray);
}

bool CopyGlyphRaw(FontFile& library, std::uint16_t sourceId, FontFile& newFile, std::uint16_t targetId,
                  EudcCopyWork& work) {
  if (targetId >= kDerivedGlyphCount || work.locaArray.size() < kLocaLength) return false;
  const auto glyph = ReadCopiedGlyph(library, sourceId);
  if (!glyph) return false;
  RaiseMaxima(*glyph, work.maxPointsSeen, work.maxContoursSeen);

  const std::uint32_t oldStart = *ReadU32(work.locaArray, 4u * targetId);
  const std::uint32_t oldEnd = *ReadU32(work.locaArray, 4u * (targetId + 1));
  if (oldStart > oldEnd || oldEnd > work.glyf.length) return false;
  const std::uint32_t oldLength = oldEnd - oldStart;
  const auto newLength = static_cast<std::uint32_t>(glyph->data.size());
  WriteU16(work.hmtxArray, long_metric::kSize * targetId + long_metric::advance.offset, newFile.UnitsPerEm());
  WriteU16(work.vmtxArray, long_metric::kSize * targetId + long_metric::advance.offset, newFile.UnitsPerEm());

  core::File& file = newFile.File();
  const std::uint64_t glyfOffset = work.glyf.offset;
  if (oldLength < newLength) {
    const std::uint64_t needed = glyfOffset + work.glyf.length - oldLength + newLength;
    const auto length = file.Length();
    if (!length) return false;
    if (needed > *length && !file.SetLength(needed)) return false;
  }
  if (oldLength != newLength && !MoveFileBlock(file, glyfOffset + oldStart + newLength, glyfOffset + oldEnd,
                                               work.glyf.length - oldEnd)) {
    return false;
  }
  if (newLength > 0 && !WriteBlock(file, glyfOffset + oldStart, glyph->data)) return false;
  if (oldLength != newLength) {
    const std::uint32_t delta = newLength - oldLength;  // modulo 2^32, as the entries are
    for (std::size_t i = targetId + 1u; i <= kDerivedGlyphCount; ++i) {
      WriteU32(work.locaArray, 4 * i, *ReadU32(work.locaArray, 4 * i) + delta);
    }
    work.glyf.length += delta;
    if (!WriteRecord(file, work.glyf)) return false;
  }
  return true;
}

bool FinishCopiedFile(FontFile& newFile, EudcCopyWork& work) {
  const FontFileRecords& records = newFile.Records();
  core::File& file = newFile.File();
  Bytes maxp(Padded(records.maxp.length), 0);
  if (!ReadBlock(file, records.maxp.offset, std::span(maxp).first(records.maxp.length))) return false;
  Write(maxp, maxp::maxPoints, work.maxPointsSeen);
  Write(maxp, maxp::maxContours, work.maxContoursSeen);
  if (!RewriteTable(file, records.maxp, maxp)) return false;
  if (!RewriteTable(file, records.loca, work.locaArray) ||
      !RewriteTable(file, records.hmtx, work.hmtxArray) ||
      !RewriteTable(file, records.vmtx, work.vmtxArray)) {
    return false;
  }
  return file.SetLength(std::uint64_t{work.glyf.offset} + work.glyf.length);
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
    auto image = EudcSkeletonImage(library);
    if (!image) return fail(EudcBuildError::LibraryUnreadable, "the library font's tables cannot be read");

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
    const FontEmValues em = ImageEmValues(*image);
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

    std::vector<TableRecord> directory = ImageDirectory(*image);
    auto record = [&](const char(&name)[5]) -> TableRecord& {
      return *std::find_if(directory.begin(), directory.end(),
                           [&](const TableRecord& r) { return r.tag == MakeTag(name); });
    };
    TableRecord& loca = record("loca");
    TableRecord& hmtx = record("hmtx");
    TableRecord& vmtx = record("vmtx");
    TableRecord& maxp = record("maxp");
    TableRecord& glyf = record("glyf");
    const std::span<std::uint8_t> bytes(*image);
    const std::uint16_t unitsPerEm = ReadU16(ImageTable(*image, MakeTag("head")), 18).value_or(0);

    std::uint32_t position = 0;
    for (std::size_t id = 0; id < kDerivedGlyphCount; ++id) {
      WriteU32(bytes, loca.offset + 4 * id, position);
      position += static_cast<std::uint32_t>(data[id].size());
      if (!copied[id]) continue;
      WriteU16(bytes, hmtx.offset + 4 * id, unitsPerEm);
      WriteU16(bytes, vmtx.offset + 4 * id, unitsPerEm);
    }
    WriteU32(bytes, loca.offset + 4 * kDerivedGlyphCount, position);
    WriteU16(bytes, maxp.offset + 6, maxPoints);
    WriteU16(bytes, maxp.offset + 8, maxContours);
    for (TableRecord* r : {&loca, &hmtx, &vmtx, &maxp}) {
      r->checksum = TableChecksum(bytes.subspan(r->offset, r->length), r->length);
    }
    glyf.length = position;

    image->resize(glyf.offset);
    image->reserve(std::size_t{glyf.offset} + position);
    for (const Bytes& d : data) image->insert(image->end(), d.begin(), d.end());
    for (std::size_t i = 0; i < directory.size(); ++i) {
      BigEndianWriter out(*image, kOffsetTableSize + kTableRecordSize * i + 4);
      out.U32(directory[i].checksum);
      out.U32(directory[i].offset);
      out.U32(directory[i].length);
    }
    return image;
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
    refusal = document.LastErrorDetail();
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
