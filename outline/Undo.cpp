/*
 * Thin wrappers over the outline's deep clone and swap, giving one level of undo and redo.
 */
#include "outline/Undo.h"

namespace outline {

void TakeUndoCopy(const GlyphOutline& current, GlyphOutline& undoCopy) { current.CloneOutline(undoCopy); }

void Undo(GlyphOutline& current, GlyphOutline& undoCopy) { current.SwapOutlines(undoCopy); }

bool CanUndo(const GlyphOutline& undoCopy) { return undoCopy.HasGlyph(); }

}  // namespace outline
