#include "fontstore/EudcFontDocument.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FileReplacement.h"
#include "fontstore/TableLayouts.h"
#include "outline/Orientation.h"

namespace fontstore {
namespace {

constexpr std::uint16_t kMinUnitsPerEm = 16;
constexpr std::uint16_t kMaxUnitsPerEm = 16384;

std::string Hex4(std::uint16_t code) { return FormatCodeHex(code); }

bool WriteRecord(core::File& file, TableRecord record) {
  SwapTableRecord(record);
  return UpdateTableRecord(file, record);
}

}  // namespace

bool EudcFontDocument::Fail(StoreError kind, std::string detail) {
  lastError_ = {kind, std::move(detail)};
  return false;
}

bool EudcFontDocument::Open(const std::string& faceName, const std::string& filePath) {
  faceName_ = faceName;
  filePath_ = filePath;
  cmap_.Clear();
  numberOfHMetrics_ = numOfLongVerMetrics_ = numGlyphs_ = 0;
  vmtxRecord_ = {};

  core::File file;
  if (!file.Open(filePath, core::FileAccess::Read, core::FileShare::DenyWrite)) {
    return Fail(StoreError::CannotOpenRead, filePath + ": " + file.LastError().Text());
  }
  if (!LoadTables(file)) return false;
  lastError_ = {};
  return true;
}

bool EudcFontDocument::ReadDirectory(core::File& file, TableDirectory& directory) {
  directory = ScanTableDirectory(file);
  fileLength_ = directory.fileLength;
  switch (directory.status) {
    case TableDirectory::Status::Ok: return true;
    case TableDirectory::Status::LengthUnknown:
      return Fail(StoreError::CannotOpenRead, file.LastError().Text());
    case TableDirectory::Status::NoOffsetTable:
      return Fail(StoreError::DamagedFile, "the file is shorter than a TrueType offset table");
    case TableDirectory::Status::CutOff:
      return Fail(StoreError::DamagedFile, "the table directory is cut off");
    case TableDirectory::Status::ReadError: break;
  }
  return Fail(StoreError::DamagedFile, "the directory cannot be read");
}

// Finds the tables the document works with and checks that everything it
// will read or patch lies inside the file.
bool EudcFontDocument::LoadTables(core::File& file) {
  TableDirectory directory;
  if (!ReadDirectory(file, directory)) return false;

  struct Located {
    bool found = false;
    TableRecord record;
  };
  bool ok = true;
  auto locate = [&](const char(&name)[5], bool required, std::uint32_t minimumLength) -> Located {
    Located result;
    if (!ok) return result;
    const TableRecord* record = directory.Find(MakeTag(name));
    if (!record) {
      if (required) ok = Fail(StoreError::MissingTable, std::string("no ") + name + " table");
      return result;
    }
    if (!directory.Holds(*record)) {
      ok = Fail(StoreError::DamagedFile, std::string("the ") + name + " table lies past the end of the file");
    } else if (record->length < minimumLength) {
      ok = Fail(StoreError::DamagedFile, std::string("the ") + name + " table is too short");
    }
    result.found = ok;
    result.record = *record;
    return result;
  };
  auto readHeader = [&](const Located& table, std::span<std::uint8_t> bytes) {
    if (ok && !ReadBlock(file, table.record.offset, bytes)) {
      ok = Fail(StoreError::DamagedFile, "the " + TagText(table.record.tag) + " table cannot be read");
    }
  };

  const Located os2 = locate("OS/2", true, os2::kVersion0Size);
  std::array<std::uint8_t, os2::kVersion0Size> os2Bytes{};
  readHeader(os2, os2Bytes);
  const Located head = locate("head", true, head::kSize);
  std::array<std::uint8_t, head::kSize> headBytes{};
  readHeader(head, headBytes);
  if (!ok) return false;
  usWinAscent_ = *Read(os2Bytes, os2::usWinAscent);
  usWinDescent_ = *Read(os2Bytes, os2::usWinDescent);
  em_.unitsPerEm = *Read(headBytes, head::unitsPerEm);
  indexToLocFormat_ = *Read(headBytes, head::indexToLocFormat);
  if (!CheckEmValues(usWinAscent_, usWinDescent_)) return false;
  if (indexToLocFormat_ != 0 && indexToLocFormat_ != 1) {
    return Fail(StoreError::DamagedFile, "head.indexToLocFormat is " + std::to_string(indexToLocFormat_));
  }

  const Located cmap = locate("cmap", true, cmap::kSize);
  if (!ok || !LoadCmap(file, cmap.record)) return false;

  const Located hhea = locate("hhea", true, hhea::kSize);
  std::array<std::uint8_t, hhea::kSize> hheaBytes{};
  readHeader(hhea, hheaBytes);
  const Located vhea = locate("vhea", false, vhea::kSize);
  std::array<std::uint8_t, vhea::kSize> vheaBytes{};
  if (vhea.found) readHeader(vhea, vheaBytes);
  if (!ok) return false;
  numberOfHMetrics_ = *Read(hheaBytes, hhea::numberOfHMetrics);
  numOfLongVerMetrics_ = vhea.found ? *Read(vheaBytes, vhea::numOfLongVerMetrics) : 0;

  const Located hmtx = locate("hmtx", true, long_metric::kSize * numberOfHMetrics_);
  hmtxRecord_ = hmtx.record;
  if (ok && numOfLongVerMetrics_ != 0) {
    const Located vmtx = locate("vmtx", false, long_metric::kSize * numOfLongVerMetrics_);
    if (vmtx.found)
      vmtxRecord_ = vmtx.record;
    else
      numOfLongVerMetrics_ = 0;
  }
  const Located maxp = locate("maxp", true, maxp::kSize);
  std::array<std::uint8_t, maxp::kSize> maxpBytes{};
  readHeader(maxp, maxpBytes);
  if (!ok) return false;
  maxpRecord_ = maxp.record;
  numGlyphs_ = *Read(maxpBytes, maxp::numGlyphs);

  const auto locaEntry = static_cast<std::uint32_t>(LocaEntrySize(indexToLocFormat_));
  const Located loca = locate("loca", true, locaEntry * (std::uint32_t{numGlyphs_} + 1));
  const Located glyf = locate("glyf", true, 0);
  if (!ok) return false;
  locaRecord_ = loca.record;
  glyfRecord_ = glyf.record;
  return CheckGlyfIsLast(directory.records);
}

bool EudcFontDocument::CheckEmValues(std::uint16_t usWinAscent, std::uint16_t usWinDescent) {
  const std::uint16_t upem = em_.unitsPerEm;
  if (upem < kMinUnitsPerEm || upem > kMaxUnitsPerEm) {
    return Fail(StoreError::DamagedFile, "head.unitsPerEm is " + std::to_string(upem) + ", not within " +
                                             std::to_string(kMinUnitsPerEm) + "-" +
                                             std::to_string(kMaxUnitsPerEm));
  }
  // The working em, the em box and the canvas around it are 16-bit values.
  const std::int32_t k = outline::EmScale(upem);
  const std::int32_t margin = (k * upem) >> 2;
  const std::int32_t top = k * usWinAscent;
  const std::int32_t bottom = k * (1 - static_cast<std::int32_t>(usWinDescent));
  if (top + margin > 32767 || bottom - margin < -32768) {
    return Fail(StoreError::DamagedFile, "OS/2 usWinAscent " + std::to_string(usWinAscent) +
                                             " or usWinDescent " + std::to_string(usWinDescent) +
                                             " is out of range");
  }
  if (top <= bottom) {
    return Fail(StoreError::DamagedFile, "the em box has no height (usWinAscent + usWinDescent < 2)");
  }
  em_.emLeft = 0;
  em_.emRight = static_cast<std::int16_t>(upem - 1);
  em_.emTop = static_cast<std::int16_t>(usWinAscent);
  em_.emBottom = static_cast<std::int16_t>(1 - static_cast<std::int32_t>(usWinDescent));
  return true;
}

bool EudcFontDocument::LoadCmap(core::File& file, const TableRecord& cmap) {
  std::vector<std::uint8_t> table;
  const TableRead read = ReadPaddedTable(file, cmap, table);
  if (read == TableRead::OutOfMemory) return Fail(StoreError::OutOfMemory, "no memory for the cmap");
  if (read != TableRead::Ok) return Fail(StoreError::DamagedFile, "the cmap cannot be read");
  table.resize(cmap.length);
  FontError error = cmap_.Load(std::move(table));
  if (!error.Failed()) return true;
  return Fail(error.kind, std::move(error.detail));
}

bool EudcFontDocument::CheckGlyfIsLast(const std::vector<TableRecord>& directory) {
  for (const TableRecord& r : directory) {
    if (r.tag != MakeTag("glyf") && r.offset > glyfRecord_.offset) {
      return Fail(StoreError::GlyfNotLast, "the " + TagText(r.tag) + " table lies behind glyf");
    }
  }
  // Patching one of these must never touch glyph data.
  for (const TableRecord* r : {&hmtxRecord_, &locaRecord_, &maxpRecord_, &vmtxRecord_}) {
    if (r == &vmtxRecord_ && numOfLongVerMetrics_ == 0) continue;
    if (std::uint64_t{r->offset} + r->length > glyfRecord_.offset) {
      return Fail(StoreError::DamagedFile, "the " + TagText(r->tag) + " table runs into glyf");
    }
  }
  return true;
}

bool EudcFontDocument::RefreshPatchedRecords(core::File& file) {
  TableDirectory directory;
  if (!ReadDirectory(file, directory)) return false;
  struct Patched {
    const char (&name)[5];
    TableRecord* record;
    bool wanted;
  };
  const Patched patched[] = {{"glyf", &glyfRecord_, true},
                             {"loca", &locaRecord_, true},
                             {"hmtx", &hmtxRecord_, true},
                             {"maxp", &maxpRecord_, true},
                             {"vmtx", &vmtxRecord_, numOfLongVerMetrics_ != 0}};
  for (const Patched& p : patched) {
    if (!p.wanted) continue;
    const TableRecord* record = directory.Find(MakeTag(p.name));
    if (!record) return Fail(StoreError::MissingTable, std::string("no ") + p.name + " table");
    if (!directory.Holds(*record)) {
      return Fail(StoreError::DamagedFile,
                  std::string("the ") + p.name + " table lies past the end of the file");
    }
    *p.record = *record;
  }
  const auto locaEntry = static_cast<std::uint32_t>(LocaEntrySize(indexToLocFormat_));
  if (locaRecord_.length < locaEntry * (std::uint32_t{numGlyphs_} + 1)) {
    return Fail(StoreError::DamagedFile, "the loca table is too short");
  }
  if (hmtxRecord_.length < 4u * numberOfHMetrics_ ||
      (numOfLongVerMetrics_ != 0 && vmtxRecord_.length < 4u * numOfLongVerMetrics_)) {
    return Fail(StoreError::DamagedFile, "a metrics table is too short");
  }
  return CheckGlyfIsLast(directory.records);
}

CmapSubtableChoice EudcFontDocument::CmapInUse() const { return cmap_.InUse(); }

std::uint16_t EudcFontDocument::CodeToGlyphId(std::uint16_t code) const { return cmap_.CodeToGlyphId(code); }

std::optional<std::uint16_t> EudcFontDocument::GlyphIdForAccess(std::uint16_t code) {
  const std::uint16_t glyphId = code < 0x100 ? 0 : CodeToGlyphId(code);
  if (glyphId == 0) {
    Fail(StoreError::CodeNotDefined, "code " + Hex4(code) + " is not in the cmap");
    return std::nullopt;
  }
  if (glyphId >= numGlyphs_) {
    Fail(StoreError::DamagedFile, "the cmap maps code " + Hex4(code) + " to glyph " +
                                      std::to_string(glyphId) + ", but the file has " +
                                      std::to_string(numGlyphs_) + " glyphs");
    return std::nullopt;
  }
  return glyphId;
}

std::optional<GlyphExtent> EudcFontDocument::ReadLocaPair(core::File& file, std::uint16_t glyphId) {
  const auto extent = ReadLocaExtent(file, locaRecord_, indexToLocFormat_, glyphId);
  if (!extent) {
    Fail(StoreError::DamagedFile, "the loca table cannot be read");
    return std::nullopt;
  }
  if (!extent->LiesIn(glyfRecord_.length)) {
    Fail(StoreError::DamagedFile,
         "the loca entries of glyph " + std::to_string(glyphId) + " point past glyf");
    return std::nullopt;
  }
  return extent;
}

std::optional<std::vector<GlyphExtent>> EudcFontDocument::ReadGlyphExtents() {
  core::File file;
  if (!file.Open(filePath_, core::FileAccess::Read, core::FileShare::DenyWrite)) {
    Fail(StoreError::CannotOpenRead, filePath_ + ": " + file.LastError().Text());
    return std::nullopt;
  }
  if (!RefreshPatchedRecords(file)) return std::nullopt;
  std::vector<std::uint8_t> loca;
  if (!ReadLoca(file, loca)) return std::nullopt;
  std::vector<GlyphExtent> extents(numGlyphs_);
  for (std::size_t id = 0; id < numGlyphs_; ++id) {
    const auto extent = LocaExtent(loca, indexToLocFormat_, id);
    if (!extent || !extent->LiesIn(glyfRecord_.length)) {
      Fail(StoreError::DamagedFile, "the loca entries of glyph " + std::to_string(id) + " point past glyf");
      return std::nullopt;
    }
    extents[id] = *extent;
  }
  return extents;
}

bool EudcFontDocument::ReadLoca(core::File& file, std::vector<std::uint8_t>& loca) {
  const TableRead read = ReadPaddedTable(file, locaRecord_, loca);
  if (read == TableRead::OutOfMemory) return Fail(StoreError::OutOfMemory, "no memory for loca");
  if (read != TableRead::Ok) return Fail(StoreError::DamagedFile, "the loca table cannot be read");
  return true;
}

bool EudcFontDocument::ReadGlyph(std::uint16_t code, outline::GlyphOutline& holder) {
  core::File file;
  if (!file.Open(filePath_, core::FileAccess::Read, core::FileShare::DenyWrite)) {
    return Fail(StoreError::CannotOpenRead, filePath_ + ": " + file.LastError().Text());
  }
  const auto glyphId = GlyphIdForAccess(code);
  if (!glyphId || !RefreshPatchedRecords(file)) return false;
  const auto extent = ReadLocaPair(file, *glyphId);
  if (!extent) return false;
  std::vector<std::uint8_t> data;
  try {
    data.resize(extent->Length());
  } catch (const std::bad_alloc&) {
    return Fail(StoreError::OutOfMemory, "no memory for the glyph data");
  }
  if (!ReadBlock(file, std::uint64_t{glyfRecord_.offset} + extent->start, data)) {
    return Fail(StoreError::DamagedFile, "the glyph data of code " + Hex4(code) + " cannot be read");
  }
  file.Close();

  // Empty and composite glyphs read as an outline without contours.
  DecodedGlyph decoded = DecodeGlyph(data, em_);
  if (decoded.status == CodecStatus::OutOfMemory) return Fail(StoreError::OutOfMemory, decoded.detail);
  if (decoded.status != CodecStatus::Ok) {
    return Fail(StoreError::DamagedFile, "glyph " + std::to_string(*glyphId) + ": " + decoded.detail);
  }
  holder.AttachOutline(std::move(decoded.contours));
  holder.NormalizeStart();
  return true;
}

bool EudcFontDocument::WriteGlyph(std::uint16_t code, outline::GlyphOutline& holder) {
  if (!holder.HasGlyph()) return true;
  const auto glyphId = GlyphIdForAccess(code);
  if (!glyphId) return false;
  if (!outline::CorrectOrientation(holder)) {
    return Fail(StoreError::OutOfMemory, "the contour directions could not be worked out");
  }
  if (!SetSystemEudcEnabled(false)) {
    return Fail(StoreError::CannotSuspend, "another program holds the EUDC suspension");
  }
  const EncodedGlyph encoded = EncodeGlyph(holder, em_);
  bool ok = false;
  if (encoded.status == CodecStatus::OutOfMemory) {
    Fail(StoreError::OutOfMemory, encoded.detail);
  } else if (encoded.status != CodecStatus::Ok) {
    Fail(StoreError::GlyphTooLarge, "code " + Hex4(code) + ": " + encoded.detail);
  } else {
    ok = SaveGlyph(encoded, *glyphId);
  }
  SetSystemEudcEnabled(true);
  return ok;
}

bool EudcFontDocument::SaveGlyph(const EncodedGlyph& glyph, std::uint16_t glyphId) {
  FileReplacement replacement(saveSteps_);
  if (!replacement.Begin(filePath_, true)) {
    return Fail(replacement.LastError().kind, filePath_ + ": " + replacement.LastError().detail);
  }
  if (!RefreshPatchedRecords(replacement.Target())) return false;
  const auto old = ReadLocaPair(replacement.Target(), glyphId);
  if (!old) return false;
  // The records as the file holds them, for when the save does not happen.
  const TableRecord current[] = {glyfRecord_, hmtxRecord_, locaRecord_, maxpRecord_, vmtxRecord_};
  auto keepCurrent = [&] {
    glyfRecord_ = current[0];
    hmtxRecord_ = current[1];
    locaRecord_ = current[2];
    maxpRecord_ = current[3];
    vmtxRecord_ = current[4];
    return false;
  };
  if (!replacement.CopyTarget()) return Fail(replacement.LastError().kind, replacement.LastError().detail);
  if (!ReplaceGlyph(replacement.Copy(), glyph, glyphId, *old)) return keepCurrent();
  if (!replacement.Commit()) {
    keepCurrent();
    return Fail(replacement.LastError().kind, replacement.LastError().detail);
  }
  return true;
}

bool EudcFontDocument::StepAllowed(const char* name) {
  if (!saveSteps_ || saveSteps_(name)) return true;
  return Fail(StoreError::WriteFailed, std::string("writing ") + name + " failed");
}

bool EudcFontDocument::StepDone(core::File& file, const char* name, bool done) {
  if (done) return true;
  return Fail(StoreError::WriteFailed,
              std::string("writing ") + name + " failed: " + file.LastError().Text());
}

bool EudcFontDocument::WriteStep(core::File& file, const char* name, const std::function<bool()>& write) {
  return StepAllowed(name) && StepDone(file, name, write());
}

// Works out everything the replacement will write and checks that the file
// takes it: loca with the offsets behind the glyph shifted, the glyph's
// metrics. Nothing is written; a refusal leaves the copy as it was.
bool EudcFontDocument::PlanReplacement(core::File& file, const EncodedGlyph& glyph, std::uint16_t glyphId,
                                       GlyphExtent old, GlyphReplacement& plan) {
  const std::vector<std::uint8_t>& data = glyph.data;
  plan.newLength = static_cast<std::int64_t>(data.size());
  plan.delta = plan.newLength - old.Length();
  plan.loca.clear();
  if (plan.delta != 0) {
    if (!ReadLoca(file, plan.loca)) return false;
    const bool shortLoca = indexToLocFormat_ == 0;
    const std::int64_t limit = shortLoca ? 2 * 0xFFFF : std::numeric_limits<std::uint32_t>::max();
    if (std::int64_t{glyfRecord_.length} + plan.delta > limit) {
      return Fail(StoreError::GlyphTooLarge, shortLoca
                                                 ? "the glyph offsets would not fit the file's short loca"
                                                 : "glyf would grow past 4 GB");
    }
    for (std::size_t id = std::size_t{glyphId} + 1; id <= numGlyphs_; ++id) {
      const std::int64_t offset = LocaOffset(plan.loca, indexToLocFormat_, id).value_or(0);
      if (offset < old.end || offset > glyfRecord_.length) {
        return Fail(StoreError::DamagedFile,
                    "the loca entry of glyph " + std::to_string(id) + " is out of order");
      }
      PutLocaOffset(plan.loca, indexToLocFormat_, id, static_cast<std::uint32_t>(offset + plan.delta));
    }
  }
  const auto fileLength = file.Length();
  if (!fileLength) return StepDone(file, "the file", false);
  plan.fileLength = *fileLength;

  plan.advance = 0;
  plan.leftSideBearing = plan.topSideBearing = 0;
  if (plan.newLength > 0) {
    plan.advance = em_.unitsPerEm;
    plan.leftSideBearing = static_cast<std::int16_t>(*Read(data, glyph_header::xMin) - em_.emLeft);
    plan.topSideBearing = static_cast<std::int16_t>(em_.emTop - *Read(data, glyph_header::yMax));
  }
  return true;
}

// One glyph's entry of hmtx or vmtx, then the table's checksum in its record.
bool EudcFontDocument::WriteMetrics(core::File& file, TableRecord& record, std::uint16_t glyphId,
                                    std::uint16_t advance, std::int16_t sideBearing, const char* name,
                                    const char* recordName) {
  std::array<std::uint8_t, long_metric::kSize> entry{};
  Write(entry, long_metric::advance, advance);
  Write(entry, long_metric::sideBearing, sideBearing);
  if (!WriteStep(file, name,
                 [&] { return WriteBlock(file, record.offset + std::uint64_t{long_metric::kSize} * glyphId, entry); }))
    return false;
  std::vector<std::uint8_t> table;
  const TableRead read = ReadPaddedTable(file, record, table);
  if (read == TableRead::OutOfMemory) return Fail(StoreError::OutOfMemory, "no memory for metrics");
  if (!StepDone(file, name, read == TableRead::Ok)) return false;
  record.checksum = TableChecksum(table, record.length);
  return WriteStep(file, recordName, [&] { return WriteRecord(file, record); });
}

// maxp's maximum points and contours, raised when the new glyph needs more.
bool EudcFontDocument::RaiseMaxp(core::File& file, const EncodedGlyph& glyph) {
  std::vector<std::uint8_t> maxp;
  const TableRead read = ReadPaddedTable(file, maxpRecord_, maxp);
  if (read == TableRead::OutOfMemory) return Fail(StoreError::OutOfMemory, "no memory for maxp");
  if (!StepDone(file, "maxp", read == TableRead::Ok)) return false;
  const std::uint16_t maxPoints = *Read(maxp, maxp::maxPoints);
  const std::uint16_t maxContours = *Read(maxp, maxp::maxContours);
  if (maxPoints >= glyph.points && maxContours >= glyph.contours) return true;
  Write(maxp, maxp::maxPoints, static_cast<std::uint16_t>(std::max<std::uint32_t>(maxPoints, glyph.points)));
  Write(maxp, maxp::maxContours, std::max(maxContours, glyph.contours));
  maxpRecord_.checksum = TableChecksum(maxp, maxpRecord_.length);
  return WriteStep(file, "maxp",
                   [&] {
                     return WriteBlock(file, maxpRecord_.offset, std::span(maxp).first(maxpRecord_.length));
                   }) &&
         WriteStep(file, "maxp record", [&] { return WriteRecord(file, maxpRecord_); });
}

// Writes what PlanReplacement worked out, in the order the save steps name:
// the metrics, the glyph data behind it moved by the change in length, the
// new data, loca and the glyf length, maxp.
bool EudcFontDocument::WriteReplacement(core::File& file, const EncodedGlyph& glyph, std::uint16_t glyphId,
                                        GlyphExtent old, const GlyphReplacement& plan) {
  if (glyphId < numberOfHMetrics_ &&
      !WriteMetrics(file, hmtxRecord_, glyphId, plan.advance, plan.leftSideBearing, "hmtx", "hmtx record")) {
    return false;
  }
  if (glyphId < numOfLongVerMetrics_ &&
      !WriteMetrics(file, vmtxRecord_, glyphId, plan.advance, plan.topSideBearing, "vmtx", "vmtx record")) {
    return false;
  }

  const std::uint64_t glyf = glyfRecord_.offset;
  const std::uint64_t newLength = static_cast<std::uint64_t>(plan.newLength);
  const std::uint64_t resized = plan.fileLength + plan.delta;
  if (plan.delta > 0 && !WriteStep(file, "grow", [&] { return file.SetLength(resized); })) return false;
  if (plan.delta != 0 && !WriteStep(file, "move", [&] {
        return MoveFileBlock(file, glyf + old.start + newLength, glyf + old.end,
                             glyfRecord_.length - old.end);
      })) {
    return false;
  }
  if (newLength > 0 &&
      !WriteStep(file, "glyph", [&] { return WriteBlock(file, glyf + old.start, glyph.data); })) {
    return false;
  }
  if (plan.delta < 0 && !WriteStep(file, "shrink", [&] { return file.SetLength(resized); })) return false;

  if (plan.delta != 0) {
    if (!WriteStep(file, "loca", [&] { return WriteBlock(file, locaRecord_.offset, plan.loca); }))
      return false;
    locaRecord_.checksum = TableChecksum(plan.loca, locaRecord_.length);
    if (!WriteStep(file, "loca record", [&] { return WriteRecord(file, locaRecord_); })) return false;
    glyfRecord_.length = static_cast<std::uint32_t>(glyfRecord_.length + plan.delta);
    if (!WriteStep(file, "glyf record", [&] { return WriteRecord(file, glyfRecord_); })) return false;
  }
  return RaiseMaxp(file, glyph);
}

// The in-place replacement of one glyph's data, done here on the copy:
// everything that could refuse the change is checked before the first write.
bool EudcFontDocument::ReplaceGlyph(core::File& file, const EncodedGlyph& glyph, std::uint16_t glyphId,
                                    GlyphExtent old) {
  GlyphReplacement plan;
  return PlanReplacement(file, glyph, glyphId, old, plan) &&
         WriteReplacement(file, glyph, glyphId, old, plan);
}

outline::EmGeometry EudcFontDocument::Geometry() const {
  return outline::MakeEmGeometry(em_.unitsPerEm, usWinAscent_, usWinDescent_);
}

bool EudcFontDocument::LinkForDisplay() {
  linkActive_ = false;
  if (faceName_ != kSystemDefaultEudcFont) {
    displayFaceName_ = faceName_;
    savedLinkValue_.clear();
    return true;
  }
  displayFaceName_ = kDisplayFaceName;
  savedLinkValue_ = ReadEudcLink(displayFaceName_);
  if (!SetSystemEudcEnabled(false)) {
    return Fail(StoreError::CannotSuspend, "another program holds the EUDC suspension");
  }
  const bool linked = WriteEudcLink(displayFaceName_, filePath_);
  SetSystemEudcEnabled(true);
  if (!linked) {
    return Fail(StoreError::CannotOpenWrite, "the link of " + displayFaceName_ + " cannot be written to the registry");
  }
  linkActive_ = true;
  return true;
}

void EudcFontDocument::Unlink() {
  if (linkActive_ && SetSystemEudcEnabled(false)) {
    // Nothing more to do when the registry refuses: the link stays as the
    // document left it, and the next Link puts it right.
    if (!savedLinkValue_.empty())
      (void)WriteEudcLink(displayFaceName_, savedLinkValue_);
    else
      (void)DeleteEudcLink(displayFaceName_);
    SetSystemEudcEnabled(true);
  }
  linkActive_ = false;
}

}  // namespace fontstore
