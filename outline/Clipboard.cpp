/*
 * Serializes selected contours into a size-limited clipboard block and rebuilds them from one,
 * using the per-contour records of ContourRecord.h behind a two-byte count. Copying walks the
 * selection and appends one record per contour that fits. Pasting first decodes every whole record
 * into a local list and checks the glyph's capacity, and only then appends the contours and
 * selects them.
 */
#include "outline/Clipboard.h"

#include <optional>

#include "outline/ContourRecord.h"
#include "outline/HitTest.h"

namespace outline {

std::vector<std::uint8_t> CopySelection(const GlyphOutline& outline, const SelectionState& selection) {
  std::vector<std::uint8_t> block;
  if (selection.Empty()) return block;
  block.reserve(kClipboardBlockLimit);
  // Two placeholder bytes for the record count, filled in once the loop knows how many records
  // fit.
  block.assign(2, 0);
  std::uint32_t count = 0;
  for (const std::uint16_t i : selection.selected) {
    const Contour* c = outline.ContourAt(i);
    if (!c || count == 0xFFFF) continue;
    if (block.size() + ContourRecordSize(c->points.size()) > kClipboardBlockLimit) continue;
    AppendContourRecord(*c, block);
    ++count;
  }
  if (count == 0) return {};
  // The count is written little-endian: 300 records give the bytes 0x2C, 0x01.
  block[0] = static_cast<std::uint8_t>(count);
  block[1] = static_cast<std::uint8_t>(count >> 8);
  block.shrink_to_fit();
  return block;
}

std::size_t PasteContours(GlyphOutline& outline, SelectionState& selection,
                          std::span<const std::uint8_t> block) {
  if (block.size() < 2) return 0;
  const std::size_t claimed = block[0] | (block[1] << 8);

  // Read first, so that a damaged block or a full glyph changes nothing.
  std::vector<Contour> pasted;
  std::span<const std::uint8_t> rest = block.subspan(2);
  while (pasted.size() < claimed) {
    std::size_t size = 0;
    std::optional<Contour> c = ReadContourRecord(rest, &size);
    if (!c) break;
    pasted.push_back(std::move(*c));
    rest = rest.subspan(size);
  }
  if (outline.ContourCount() + pasted.size() > kMaxContours) return 0;

  if (!outline.HasGlyph()) outline.AttachOutline({});
  ContourList& list = *outline.Glyph();
  selection.Clear();
  for (Contour& c : pasted) {
    ContourBounds(c);
    if (selection.Count() < SelectionState::kMaxSelected)
      selection.selected.push_back(static_cast<std::uint16_t>(list.size()));
    list.push_back(std::make_unique<Contour>(std::move(c)));
  }
  RefreshUnionBox(outline, selection);
  return pasted.size();
}

}  // namespace outline
