// A TrueType file opened table by table: a library font read for its
// glyphs, or an EUDC file derived from one (EudcFromLibrary.h). Open checks
// the tables the store needs and keeps their directory records and the
// values the store uses; the file stays open, with the share mode of its
// access, until Close. Every read is checked against the table it reads and
// the file's length, so a damaged font gives an error, never a read outside
// its data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontstore/CmapLookup.h"
#include "fontstore/StoreError.h"
#include "fontstore/Sfnt.h"
#include "platform/core/File.h"

namespace fontstore {

// Where a glyph's data lies inside glyf: [start, end).
using GlyphRange = GlyphExtent;

// What Open needs of the font.
enum class FontFileScope {
  // OS/2, head, cmap, hhea, maxp, glyf, hmtx and loca; vmtx and post when
  // present.
  Full,
  // OS/2 (with the vendor), head (indexToLocFormat), a usable cmap and
  // loca: enough to tell which codes a library font has glyph data for.
  // glyf is used for bounds when present.
  Reduced,
};

// The directory records (host order) Open keeps. A table that is not there
// (vmtx, or what the reduced scope does not look for) has an all-zero record.
struct FontFileRecords {
  TableRecord os2, cmap, glyf, head, hhea, hmtx, loca, maxp, post, vmtx;
};

class FontFile {
 public:
  FontFile() = default;
  ~FontFile();  // closes
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  FontFile(FontFile&&) noexcept;
  FontFile& operator=(FontFile&&) noexcept;

  // Opens path with access (Read: writing denied to others; ReadWrite: all
  // sharing denied, and a file without the owner's write permission gets
  // it first) and reads what scope needs. With requireVendor the font must
  // carry suite::libraryVendorId in OS/2.achVendID. faceIndex picks the face
  // of a collection (.ttc); a single font has face 0 only. On failure the
  // file is closed again and LastError says why: CannotOpenRead or
  // CannotOpenWrite (as access asks), NotAFont, MissingTable (also for a
  // table lying outside the file), ForeignVendor, NoUsableCmap, DamagedFile,
  // ReadFailed or OutOfMemory.
  bool Open(const std::string& path, core::FileAccess access, bool requireVendor,
            FontFileScope scope = FontFileScope::Full, std::uint32_t faceIndex = 0);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  const FontError& LastError() const { return lastError_; }

  // Glyph id of a Big5 code through the chosen cmap subtable; 0 = none.
  // Through a Unicode subtable an EUDC code is looked up at its PUA code
  // point, as in EUDC files, and any other code at its code page 950
  // character: the library fonts of this system (Debian's AR PL fonts)
  // have Unicode cmaps only.
  std::uint16_t CodeToGlyphId(std::uint16_t code) const;
  CmapSubtableChoice CmapInUse() const { return cmap_.InUse(); }

  // The glyph's two loca entries (short entries doubled). nullopt when the
  // entries lie outside loca, when start > end, or when glyf is known and
  // end lies past its length (LastError DamagedFile or ReadFailed).
  std::optional<GlyphRange> ReadLocaPair(std::uint16_t glyphId);

  // Every entry of loca, decoded (short entries doubled), for callers that
  // visit many glyphs: glyph id g spans entries g and g + 1. Unchecked
  // against glyf; ReadLocaPair's checks are the caller's.
  std::optional<std::vector<std::uint32_t>> ReadAllLoca();

  // The glyph's data exactly as stored (not padded); empty for an empty
  // glyph; nullopt as ReadLocaPair, or when glyf is not known.
  std::optional<std::vector<std::uint8_t>> ReadGlyphData(std::uint16_t glyphId);

  const std::string& Path() const { return file_.Path(); }
  core::File& File() { return file_; }
  const FontFileRecords& Records() const { return records_; }
  // The face Open read, and how many the file holds (1 unless a collection;
  // known also when Open failed for want of the face asked for).
  std::uint32_t FaceIndex() const { return faceIndex_; }
  std::uint32_t FaceCount() const { return faceCount_; }

  // The values Open read, named as the tables name them.
  const std::array<std::uint8_t, 4>& VendorId() const { return vendorId_; }
  std::uint32_t FontRevision() const { return fontRevision_; }
  std::uint16_t UnitsPerEm() const { return unitsPerEm_; }
  std::int16_t XMin() const { return xMin_; }
  std::int16_t YMin() const { return yMin_; }
  std::int16_t XMax() const { return xMax_; }
  std::int16_t YMax() const { return yMax_; }
  std::int16_t IndexToLocFormat() const { return indexToLocFormat_; }
  std::uint16_t NumberOfHMetrics() const { return numberOfHMetrics_; }
  std::uint16_t NumGlyphs() const { return numGlyphs_; }
  std::uint16_t MaxPoints() const { return maxPoints_; }
  std::uint16_t MaxContours() const { return maxContours_; }
  std::uint64_t FileLength() const { return fileLength_; }

 private:
  bool Fail(StoreError kind, std::string detail);
  bool ReadTables(bool requireVendor, FontFileScope scope, std::uint32_t faceIndex);

  core::File file_;
  FontError lastError_;
  FontFileRecords records_{};
  std::uint32_t faceIndex_ = 0;
  std::uint32_t faceCount_ = 0;
  CmapLookup cmap_;
  std::array<std::uint8_t, 4> vendorId_{};
  std::uint32_t fontRevision_ = 0;
  std::uint16_t unitsPerEm_ = 0;
  std::int16_t xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  std::int16_t indexToLocFormat_ = 0;
  std::uint16_t numberOfHMetrics_ = 0;
  std::uint16_t numGlyphs_ = 0;
  std::uint16_t maxPoints_ = 0;
  std::uint16_t maxContours_ = 0;
  std::uint64_t fileLength_ = 0;
};

// suite::libraryVendorId as the four bytes of OS/2.achVendID.
std::array<std::uint8_t, 4> LibraryVendorIdBytes();

}  // namespace fontstore
