// One level of undo: the window keeps a second outline holding the glyph as
// it was before the last change.
#pragma once

#include "outline/GlyphOutline.h"

namespace outline {

// Replaces the undo copy with a deep copy of the current outline; called
// before every change.
void TakeUndoCopy(const GlyphOutline& current, GlyphOutline& undoCopy);

// Exchanges the current outline and the undo copy, so a second Undo redoes.
void Undo(GlyphOutline& current, GlyphOutline& undoCopy);

// Undo is offered exactly when the undo copy holds a glyph.
bool CanUndo(const GlyphOutline& undoCopy);

}  // namespace outline
