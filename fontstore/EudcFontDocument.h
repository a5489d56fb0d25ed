// The EUDC font file being edited: validated on Open, then one glyph at a time
// read into an outline or written back into the file in place. The file is
// opened and closed by each operation, never held open in between.
#pragma once

#include <cstdint>
#include <string>

#include "fontstore/StoreError.h"
#include "outline/EmGeometry.h"
#include "outline/GlyphOutline.h"

namespace fontstore {

class EudcFontDocument {
 public:
  // faceName is "SystemDefaultEUDCFont" for the default EUDC file.
  bool Open(const std::string& faceName, const std::string& filePath);

  StoreError LastError() const { return lastError_; }

  // Glyph id of a Big5 code through the file's cmap; 0 = none.
  std::uint16_t CodeToGlyphId(std::uint16_t code) const;

  // Puts the code's outline, in working units, into the empty holder.
  bool ReadGlyph(std::uint16_t code, outline::GlyphOutline& holder);
  // Writes the holder's outline as the code's glyph (orientation corrected).
  bool WriteGlyph(std::uint16_t code, outline::GlyphOutline& holder);

  // The temporary display link of the default EUDC file.
  bool LinkForDisplay();
  void Unlink();

  const std::string& FaceName() const { return faceName_; }
  const std::string& FilePath() const { return filePath_; }
  const std::string& DisplayFaceName() const { return displayFaceName_; }
  bool LinkActive() const { return linkActive_; }

  // The working-unit geometry of this file's em.
  outline::EmGeometry Geometry() const;

 private:
  std::string faceName_;
  std::string filePath_;
  std::string displayFaceName_;
  std::string savedLinkValue_;
  bool linkActive_ = false;
  StoreError lastError_ = StoreError::None;
  // The table records, cmap copy and font values are added with the
  // implementation.
};

}  // namespace fontstore
