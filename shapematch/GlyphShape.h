// A glyph of the editor as the matcher reads it.
#pragma once

#include "outline/GlyphOutline.h"
#include "shapematch/ShapeFeatures.h"

namespace shapematch {

// The outline's contours in working units: any unit serves, since the ink
// box is what is compared.
ShapeOutline ShapeOfGlyph(const outline::GlyphOutline& glyph);

}  // namespace shapematch
