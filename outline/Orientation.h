// Contour direction before a glyph is written: TrueType fills by the
// non-zero winding rule, so outer contours must run clockwise and holes
// counter-clockwise, whichever way they were drawn, traced or pasted.
#pragma once

#include "outline/GlyphOutline.h"

namespace outline {

// Finds how deeply each contour is nested inside the others (written to its
// depth field, with its direction in orientation: +1 clockwise, -1
// counter-clockwise, 0 no area) and reverses every contour whose direction
// does not fit: even depths clockwise, odd depths counter-clockwise. Point 0
// stays first, so the shape and bounds do not change. False only when the
// regions could not be built; nothing is reversed then.
bool CorrectOrientation(GlyphOutline& outline);

}  // namespace outline
