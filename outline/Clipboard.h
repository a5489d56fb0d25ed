// Contours on the clipboard, in the format registered as "NvEudcGraphic":
// a little-endian 16-bit record count followed by the contour records
// (ContourRecord.h), at most 64 KB in all. Moving the bytes to and from the
// system clipboard is the window's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "outline/GlyphOutline.h"
#include "outline/Selection.h"

namespace outline {

inline constexpr char kClipboardFormatName[] = "NvEudcGraphic";
inline constexpr std::size_t kClipboardBlockLimit = 65536;

// The clipboard block of the selected contours, in selection order. A
// record that would overflow the 64 KB block is skipped and later, smaller
// ones still go in. Empty when no record was written: the clipboard is
// then to be left as it was.
std::vector<std::uint8_t> CopySelection(const GlyphOutline& outline, const SelectionState& selection);

// Appends the contours of a clipboard block to the outline with fresh
// bounds and makes them the selection. The block may come from anywhere:
// reading stops at the last whole record inside it, whatever its count
// claims. When the glyph cannot take all of them (kMaxContours), nothing
// is pasted and the selection is kept. Only the first kMaxSelected pasted
// contours can be selected; the rest are pasted unselected. Returns the
// number of contours appended.
std::size_t PasteContours(GlyphOutline& outline, SelectionState& selection,
                          std::span<const std::uint8_t> block);

}  // namespace outline
