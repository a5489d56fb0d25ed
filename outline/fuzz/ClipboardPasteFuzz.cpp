// A clipboard block from another program: pasting reads only whole records
// inside the block, and what was pasted copies to a block that pastes to the
// same contours.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "outline/Clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  outline::GlyphOutline pasted;
  outline::SelectionState selection;
  const std::size_t count = outline::PasteContours(pasted, selection, std::span(data, size));
  fuzzcheck::Require(count == pasted.ContourCount(), "the count says what was appended");
  if (count == 0) return 0;

  const std::vector<std::uint8_t> block = outline::CopySelection(pasted, selection);
  outline::GlyphOutline again;
  outline::SelectionState againSelection;
  const std::size_t againCount = outline::PasteContours(again, againSelection, block);
  fuzzcheck::Require(againCount <= count, "a copy holds no more than was selected");
  for (std::size_t i = 0; i < againCount; ++i) {
    // The copy takes the selected contours in selection order; each must be
    // one of the pasted contours, point for point.
    const outline::Contour* copied = again.ContourAt(i);
    bool found = false;
    for (std::size_t k = 0; k < pasted.ContourCount() && !found; ++k) {
      const outline::Contour* original = pasted.ContourAt(k);
      if (original->points.size() != copied->points.size()) continue;
      found = true;
      for (std::size_t p = 0; p < original->points.size() && found; ++p) {
        found = original->points[p].x == copied->points[p].x &&
                original->points[p].y == copied->points[p].y &&
                original->points[p].IsOnCurve() == copied->points[p].IsOnCurve();
      }
    }
    fuzzcheck::Require(found, "a copied contour is a pasted contour, point for point");
  }
  return 0;
}
