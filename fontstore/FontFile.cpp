/*
 * Opens a TrueType font, or one face of a collection, checks the tables the store needs against
 * the table directory and the file's length, and keeps their records and header values in the
 * FontFile for the glyph reads that follow. Open resets every field, refuses anything but a
 * regular file, gives the owner write permission when writing, opens the file with a share mode
 * taken from the access, and then hands over to ReadTables; when ReadTables fails, the file is
 * closed again. OS/2, head, cmap and loca are read in both scopes. hhea, maxp and hmtx are read
 * only in Full, so under Reduced the glyph counts and metrics stay zero. ReadLocaPair, ReadAllLoca
 * and ReadGlyphData decode loca and glyf on demand and leave the reason for any failure in
 * LastError.
 */
#include "fontstore/FontFile.h"

#include <sys/stat.h>

#include <array>
#include <new>
#include <utility>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/TableLayouts.h"
#include "platform/core/CodePage950.h"
#include "suite/BuildSettings.h"
#include "platform/core/Posix.h"

namespace fontstore {
namespace {

// Turns a tag into its four-character table name, for error texts.
std::string TableName(const Tag& tag) { return std::string(tag.begin(), tag.end()); }

// Gives the owner write permission on a file that lacks it, as opening a
// read-only font for writing clears its read-only attribute.
bool MakeWritable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // A file that is not regular, or that the owner can already write, is left as it is and counts
  // as success.
  if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) != 0) return true;
  // Keeps the permission bits (07777 leaves out the file-type bits) and adds owner write; for
  // example, mode 0444 becomes 0644.
  return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

}  // namespace

std::array<std::uint8_t, 4> LibraryVendorIdBytes() {
  // An id shorter than four characters stays padded with spaces; for example, "AB" gives 'A', 'B',
  // ' ', ' '.
  std::array<std::uint8_t, 4> id{' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < 4 && suite::libraryVendorId[i] != '\0'; ++i) {
    id[i] = static_cast<std::uint8_t>(suite::libraryVendorId[i]);
  }
  return id;
}

FontFile::~FontFile() { Close(); }

// The move constructor starts from default members and then moves through the assignment below.
FontFile::FontFile(FontFile&& other) noexcept { *this = std::move(other); }

FontFile& FontFile::operator=(FontFile&& other) noexcept {
  if (this == &other) return *this;
  file_ = std::move(other.file_);
  lastError_ = std::move(other.lastError_);
  records_ = other.records_;
  faceIndex_ = other.faceIndex_;
  faceCount_ = other.faceCount_;
  cmap_ = std::move(other.cmap_);
  vendorId_ = other.vendorId_;
  fontRevision_ = other.fontRevision_;
  unitsPerEm_ = other.unitsPerEm_;
  xMin_ = other.xMin_;
  yMin_ = other.yMin_;
  xMax_ = other.xMax_;
  yMax_ = other.yMax_;
  indexToLocFormat_ = other.indexToLocFormat_;
  numberOfHMetrics_ = other.numberOfHMetrics_;
  numGlyphs_ = other.numGlyphs_;
  maxPoints_ = other.maxPoints_;
  maxContours_ = other.maxContours_;
  fileLength_ = other.fileLength_;
  // Leaves the source closed with an empty cmap; its other fields keep their values until its next
  // Open resets them.
  other.Close();
  return *this;
}

// Records the error and returns false, so callers can write return Fail(...).
bool FontFile::Fail(StoreError kind, std::string detail) {
  lastError_ = {kind, std::move(detail)};
  return false;
}

void FontFile::Close() {
  file_.Close();
  cmap_.Clear();
}

bool FontFile::Open(const std::string& path, core::FileAccess access, bool requireVendor, FontFileScope scope,
                    std::uint32_t faceIndex) {
  // Everything is reset first, so a failed Open leaves no values from an earlier font; faceIndex_
  // keeps the face asked for even on failure.
  Close();
  records_ = {};
  faceIndex_ = faceIndex;
  faceCount_ = 0;
  vendorId_ = {};
  fontRevision_ = 0;
  unitsPerEm_ = 0;
  xMin_ = yMin_ = xMax_ = yMax_ = 0;
  indexToLocFormat_ = 0;
  numberOfHMetrics_ = numGlyphs_ = maxPoints_ = maxContours_ = 0;
  fileLength_ = 0;
  lastError_ = {};

  // Any access other than Read counts as writing, which picks both the error kind and the DenyAll
  // share.
  const bool writing = access != core::FileAccess::Read;
  const StoreError cannotOpen = writing ? StoreError::CannotOpenWrite : StoreError::CannotOpenRead;
  // A folder opens for reading on this system; it is no font file.
  if (!core::IsRegularFile(path)) return Fail(cannotOpen, path + " is not a regular file");
  // The write permission is granted before the open, since a read-write open of a file without it
  // would fail.
  if (writing && !MakeWritable(path)) return Fail(cannotOpen, path + " cannot be made writable");
  const core::FileShare share = writing ? core::FileShare::DenyAll : core::FileShare::DenyWrite;
  if (!file_.Open(path, access, share)) return Fail(cannotOpen, path + ": " + file_.LastError().Text());
  if (!ReadTables(requireVendor, scope, faceIndex)) {
    Close();
    return false;
  }
  return true;
}

bool FontFile::ReadTables(bool requireVendor, FontFileScope scope, std::uint32_t faceIndex) {
  // faceCount_ is stored before the status is checked, so FaceCount is known even when the face
  // asked for is missing.
  const FaceDirectory face = FindFaceDirectory(file_, faceIndex);
  faceCount_ = face.faceCount;
  switch (face.status) {
    case FaceDirectory::Status::Ok: break;
    case FaceDirectory::Status::DamagedHeader:
      return Fail(StoreError::NotAFont, "the collection's header ends before the face's entry");
    case FaceDirectory::Status::NoSuchFace:
      return Fail(StoreError::NotAFont, "there is no face " + std::to_string(faceIndex) +
                                            " (the file holds " + std::to_string(face.faceCount) + ")");
  }
  const TableDirectory directory = ScanTableDirectory(file_, face.offset);
  if (directory.status == TableDirectory::Status::LengthUnknown) {
    return Fail(StoreError::ReadFailed, "the file's length cannot be read");
  }
  fileLength_ = directory.fileLength;
  std::array<std::uint8_t, kOffsetTableSize> offsetTable{};
  // In a collection, face.offset points at the face's own offset table, not at the file's start.
  if (directory.status == TableDirectory::Status::NoOffsetTable ||
      !ReadBlock(file_, face.offset, offsetTable) || Read(offsetTable, offset_table::sfntVersion) != kSfntVersion) {
    return Fail(StoreError::NotAFont, "no TrueType offset table");
  }

  // A required table must be there, lie inside the file and hold at least
  // minimumLength bytes; an optional one that is not there stays all zero.
  bool ok = true;
  // Once ok is false, each later call returns false without touching out, so lastError_ keeps the
  // first failure. A missing optional table returns false but leaves ok true and its record all
  // zero.
  auto locate = [&](const char(&name)[5], bool required, std::uint32_t minimumLength, TableRecord& out) {
    if (!ok) return false;
    const TableRecord* record = directory.Find(MakeTag(name));
    if (!record) {
      if (required) ok = Fail(StoreError::MissingTable, std::string("no ") + name + " table");
      return false;
    }
    if (!directory.Holds(*record)) {
      ok =
          Fail(StoreError::MissingTable, std::string("the ") + name + " table lies past the end of the file");
      return false;
    }
    if (record->length < minimumLength) {
      ok = Fail(StoreError::DamagedFile, std::string("the ") + name + " table is too short");
      return false;
    }
    out = *record;
    return true;
  };
  // Reads only the fixed header, as many bytes as the span holds, from the table's start.
  auto readHeader = [&](const TableRecord& table, std::span<std::uint8_t> bytes) {
    if (ok && !ReadBlock(file_, table.offset, bytes)) {
      ok = Fail(StoreError::ReadFailed, "the " + TableName(table.tag) + " table cannot be read");
    }
    return ok;
  };

  std::array<std::uint8_t, os2::kVersion0Size> os2{};
  if (!locate("OS/2", true, os2::kVersion0Size, records_.os2) || !readHeader(records_.os2, os2)) return false;
  // The vendor is copied before the check, so VendorId and the error text show the foreign id.
  std::copy_n(os2.begin() + os2::achVendID, vendorId_.size(), vendorId_.begin());
  if (requireVendor && vendorId_ != LibraryVendorIdBytes()) {
    return Fail(
        StoreError::ForeignVendor,
        "the vendor is \"" + std::string(vendorId_.begin(), vendorId_.end()) + "\", not the library's");
  }

  std::array<std::uint8_t, head::kSize> head{};
  if (!locate("head", true, head::kSize, records_.head) || !readHeader(records_.head, head)) return false;
  fontRevision_ = *Read(head, head::fontRevision);
  unitsPerEm_ = *Read(head, head::unitsPerEm);
  xMin_ = *Read(head, head::xMin);
  yMin_ = *Read(head, head::yMin);
  xMax_ = *Read(head, head::xMax);
  yMax_ = *Read(head, head::yMax);
  indexToLocFormat_ = *Read(head, head::indexToLocFormat);
  // LocaEntrySize and every loca read depend on this value: 0 means short entries, 1 means long
  // ones.
  if (indexToLocFormat_ != 0 && indexToLocFormat_ != 1) {
    return Fail(StoreError::DamagedFile, "head.indexToLocFormat is " + std::to_string(indexToLocFormat_));
  }

  if (!locate("cmap", true, cmap::kSize, records_.cmap)) return false;
  std::vector<std::uint8_t> cmap;
  switch (ReadPaddedTable(file_, records_.cmap, cmap)) {
    case TableRead::Ok: break;
    case TableRead::OutOfMemory: return Fail(StoreError::OutOfMemory, "no memory for the cmap");
    case TableRead::ReadError: return Fail(StoreError::ReadFailed, "the cmap table cannot be read");
  }
  cmap.resize(records_.cmap.length);  // the lookup sees the table's own length, not the padding
  if (FontError error = cmap_.Load(std::move(cmap)); error.Failed()) {
    return Fail(error.kind, std::move(error.detail));
  }

  const bool full = scope == FontFileScope::Full;
  if (full) {
    std::array<std::uint8_t, hhea::kSize> hhea{};
    if (!locate("hhea", true, hhea::kSize, records_.hhea) || !readHeader(records_.hhea, hhea)) return false;
    numberOfHMetrics_ = *Read(hhea, hhea::numberOfHMetrics);
    std::array<std::uint8_t, maxp::kSize> maxp{};
    if (!locate("maxp", true, maxp::kSize, records_.maxp) || !readHeader(records_.maxp, maxp)) return false;
    numGlyphs_ = *Read(maxp, maxp::numGlyphs);
    maxPoints_ = *Read(maxp, maxp::maxPoints);
    maxContours_ = *Read(maxp, maxp::maxContours);
    // hmtx must hold numberOfHMetrics long metrics; with 100 of them it needs 100 times
    // long_metric::kSize bytes. The return value is ignored because failures reach ok.
    locate("hmtx", true, long_metric::kSize * numberOfHMetrics_, records_.hmtx);
    locate("vmtx", false, 0, records_.vmtx);
    locate("post", false, 0, records_.post);
  }
  // The reduced scope uses glyf only to check glyph ranges against.
  locate("glyf", full, 0, records_.glyf);
  locate("loca", true, 0, records_.loca);
  if (!ok) return false;
  if (full) {
    // A glyph spans entries g and g + 1, so numGlyphs glyphs need numGlyphs + 1 entries; with
    // short two-byte entries and 10 glyphs, that is 22 bytes.
    if (records_.loca.length < LocaEntrySize(indexToLocFormat_) * (std::size_t{numGlyphs_} + 1)) {
      return Fail(StoreError::DamagedFile, "the loca table is shorter than maxp.numGlyphs needs");
    }
  }
  return true;
}

std::uint16_t FontFile::CodeToGlyphId(std::uint16_t code) const {
  // Without a Unicode subtable, or for an EUDC code, the code goes straight to the chosen
  // subtable.
  if (cmap_.InUse().encodingId != 1 || IsEudcCode(code)) return cmap_.CodeToGlyphId(code);
  const char32_t unicode = core::Big5CodeToUnicode(code);
  // No mapping (0), or a character beyond the 16-bit range that LookupInSubtable takes, gives
  // glyph 0.
  if (unicode == 0 || unicode > 0xFFFF) return 0;
  return cmap_.LookupInSubtable(static_cast<std::uint16_t>(unicode));
}

std::optional<GlyphRange> FontFile::ReadLocaPair(std::uint16_t glyphId) {
  if (!IsOpen()) {
    Fail(StoreError::ReadFailed, "the font is not open");
    return std::nullopt;
  }
  // Bytes up to the end of entry glyphId + 1, computed in 64 bits; with long four-byte entries,
  // glyph 9 needs 44 bytes.
  const std::uint64_t end = LocaEntrySize(indexToLocFormat_) * (std::uint64_t{glyphId} + 2);
  if (end > records_.loca.length) {
    Fail(StoreError::DamagedFile, "glyph " + std::to_string(glyphId) + " lies outside loca");
    return std::nullopt;
  }
  const auto range = ReadLocaExtent(file_, records_.loca, indexToLocFormat_, glyphId);
  if (!range) {
    Fail(StoreError::ReadFailed, "loca cannot be read");
    return std::nullopt;
  }
  // Only a record carrying the glyf tag counts; the all-zero record left by the Reduced scope
  // fails this test.
  const bool glyfKnown = records_.glyf.tag == MakeTag("glyf");
  if (range->start > range->end || (glyfKnown && !range->LiesIn(records_.glyf.length))) {
    Fail(StoreError::DamagedFile, "loca gives glyph " + std::to_string(glyphId) + " a range outside glyf");
    return std::nullopt;
  }
  return range;
}

std::optional<std::vector<std::uint32_t>> FontFile::ReadAllLoca() {
  if (!IsOpen()) {
    Fail(StoreError::ReadFailed, "loca cannot be read");
    return std::nullopt;
  }
  std::vector<std::uint8_t> loca;
  std::vector<std::uint32_t> offsets;
  // Counts whole entries only; a trailing partial entry is dropped.
  const std::size_t count = records_.loca.length / LocaEntrySize(indexToLocFormat_);
  TableRead read = ReadPaddedTable(file_, records_.loca, loca);
  if (read == TableRead::Ok) {
    // An allocation failure is turned into an OutOfMemory error rather than thrown to the caller.
    try {
      offsets.resize(count);
    } catch (const std::bad_alloc&) {
      read = TableRead::OutOfMemory;
    }
  }
  if (read != TableRead::Ok) {
    Fail(read == TableRead::OutOfMemory ? StoreError::OutOfMemory : StoreError::ReadFailed,
         read == TableRead::OutOfMemory ? "no memory for loca" : "loca cannot be read");
    return std::nullopt;
  }
  // Every index below count lies inside the bytes read, so the dereference finds an entry.
  for (std::size_t i = 0; i < count; ++i) offsets[i] = *LocaOffset(loca, indexToLocFormat_, i);
  return offsets;
}

std::optional<std::vector<std::uint8_t>> FontFile::ReadGlyphData(std::uint16_t glyphId) {
  // Without a glyf record there is no offset to read glyph data from.
  if (records_.glyf.tag != MakeTag("glyf")) {
    Fail(StoreError::MissingTable, "no glyf table");
    return std::nullopt;
  }
  const auto range = ReadLocaPair(glyphId);
  if (!range) return std::nullopt;
  std::vector<std::uint8_t> data;
  try {
    data.resize(range->Length());
  } catch (const std::bad_alloc&) {
    Fail(StoreError::OutOfMemory, "no memory for glyph " + std::to_string(glyphId));
    return std::nullopt;
  }
  // The glyph's file offset is the glyf offset plus the range start, added in 64 bits so the sum
  // cannot wrap.
  if (!ReadBlock(file_, std::uint64_t{records_.glyf.offset} + range->start, data)) {
    Fail(StoreError::ReadFailed, "glyph " + std::to_string(glyphId) + " cannot be read");
    return std::nullopt;
  }
  return data;
}

}  // namespace fontstore
