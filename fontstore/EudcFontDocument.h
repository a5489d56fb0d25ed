// The EUDC font file being edited: validated on Open, then one glyph at a time
// read into an outline or written back into the file in place. The file is
// opened and closed by each operation, never held open in between.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fontstore/CmapLookup.h"
#include "fontstore/FileReplacement.h"
#include "fontstore/StoreError.h"
#include "fontstore/GlyphCodec.h"
#include "fontstore/Sfnt.h"
#include "outline/EmGeometry.h"
#include "outline/GlyphOutline.h"

namespace fontstore {

class EudcFontDocument {
 public:
  // faceName is "SystemDefaultEUDCFont" for the default EUDC file.
  bool Open(const std::string& faceName, const std::string& filePath);

  // Why the last operation failed.
  const FontError& LastError() const { return lastError_; }

  // Glyph id of a Big5 code through the file's cmap; 0 = none.
  std::uint16_t CodeToGlyphId(std::uint16_t code) const;

  // Puts the code's outline, in working units, into the empty holder.
  bool ReadGlyph(std::uint16_t code, outline::GlyphOutline& holder);
  // Writes the holder's outline as the code's glyph (orientation corrected).
  // The file is rebuilt in a copy beside it and renamed over it, so it holds
  // the old glyph or the new one whatever happens.
  bool WriteGlyph(std::uint16_t code, outline::GlyphOutline& holder);

  // For tests: asked before every write step of the saves that follow.
  void SetSaveStepHook(SaveStepHook hook) { saveSteps_ = std::move(hook); }

  // The temporary display link of the default EUDC file.
  bool LinkForDisplay();
  void Unlink();

  const std::string& FaceName() const { return faceName_; }
  const std::string& FilePath() const { return filePath_; }
  const std::string& DisplayFaceName() const { return displayFaceName_; }
  bool LinkActive() const { return linkActive_; }

  // The working-unit geometry of this file's em.
  outline::EmGeometry Geometry() const;

  // Values found by Open.
  const FontEmValues& EmValues() const { return em_; }
  std::uint16_t UnitsPerEm() const { return em_.unitsPerEm; }
  std::uint16_t NumGlyphs() const { return numGlyphs_; }
  std::int16_t IndexToLocFormat() const { return indexToLocFormat_; }
  std::uint16_t NumberOfHMetrics() const { return numberOfHMetrics_; }
  std::uint16_t NumOfLongVerMetrics() const { return numOfLongVerMetrics_; }
  CmapSubtableChoice CmapInUse() const;

  // The glyph data extents of all glyphs, from one read of loca; nullopt
  // (with LastError) when the file cannot be read or loca is damaged.
  std::optional<std::vector<GlyphExtent>> ReadGlyphExtents();

 private:
  bool Fail(StoreError kind, std::string detail = {});
  // The table directory (host order); false (with LastError) unless the file
  // holds all of it. Whether each table lies inside the file is for the caller.
  bool ReadDirectory(core::File& file, TableDirectory& directory);
  bool LoadTables(core::File& file);
  bool LoadCmap(core::File& file, const TableRecord& cmap);
  bool CheckGlyfIsLast(const std::vector<TableRecord>& directory);
  bool CheckEmValues(std::uint16_t usWinAscent, std::uint16_t usWinDescent);
  // The glyph id of a code for reading or writing, with the checks both share.
  std::optional<std::uint16_t> GlyphIdForAccess(std::uint16_t code);
  std::optional<GlyphExtent> ReadLocaPair(core::File& file, std::uint16_t glyphId);
  // The whole loca table, zero-padded to a multiple of 4.
  bool ReadLoca(core::File& file, std::vector<std::uint8_t>& loca);
  // Re-reads the directory records of the tables a save patches, so a change
  // another program made to the file since Open is not overwritten.
  bool RefreshPatchedRecords(core::File& file);
  // What replacing one glyph writes besides the glyph data itself.
  struct GlyphReplacement {
    std::int64_t newLength = 0;      // of the glyph data
    std::int64_t delta = 0;          // the change in glyf's length
    std::vector<std::uint8_t> loca;  // shifted loca; empty when delta is 0
    std::uint64_t fileLength = 0;    // before the change
    std::uint16_t advance = 0;
    std::int16_t leftSideBearing = 0;
    std::int16_t topSideBearing = 0;
  };
  bool ReplaceGlyph(core::File& file, const EncodedGlyph& glyph, std::uint16_t glyphId, GlyphExtent old);
  bool PlanReplacement(core::File& file, const EncodedGlyph& glyph, std::uint16_t glyphId, GlyphExtent old,
                       GlyphReplacement& plan);
  bool WriteReplacement(core::File& file, const EncodedGlyph& glyph, std::uint16_t glyphId, GlyphExtent old,
                        const GlyphReplacement& plan);
  bool WriteMetrics(core::File& file, TableRecord& record, std::uint16_t glyphId, std::uint16_t advance,
                    std::int16_t sideBearing, const char* name, const char* recordName);
  bool RaiseMaxp(core::File& file, const EncodedGlyph& glyph);
  // A save step: asked of the test hook, then done; either failing fails the save.
  bool StepAllowed(const char* name);
  bool StepDone(core::File& file, const char* name, bool done);
  bool WriteStep(core::File& file, const char* name, const std::function<bool()>& write);
  bool SaveGlyph(const EncodedGlyph& glyph, std::uint16_t glyphId);

  SaveStepHook saveSteps_;
  std::string faceName_;
  std::string filePath_;
  std::string displayFaceName_;
  std::string savedLinkValue_;
  bool linkActive_ = false;
  FontError lastError_;

  // Directory records (host order) of the tables glyph writing patches.
  TableRecord glyfRecord_;
  TableRecord hmtxRecord_;
  TableRecord locaRecord_;
  TableRecord maxpRecord_;
  TableRecord vmtxRecord_;

  CmapLookup cmap_;

  FontEmValues em_;
  std::uint16_t usWinAscent_ = 820;
  std::uint16_t usWinDescent_ = 204;
  std::int16_t indexToLocFormat_ = 1;
  std::uint16_t numberOfHMetrics_ = 0;
  std::uint16_t numOfLongVerMetrics_ = 0;
  std::uint16_t numGlyphs_ = 0;
  std::uint64_t fileLength_ = 0;  // when the directory was last read
};

}  // namespace fontstore
