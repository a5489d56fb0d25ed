// First stage of the exact trace: the boundary of the ink walked along the
// sides of its pixels, so that each loop runs through pixel corners and the
// loops together enclose exactly the ink, holes included.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "trace/Contours.h"
#include "trace/MonoImage.h"

namespace trace {

// Pixel corner coordinates: corner (x, y) is the top-left corner of pixel
// (x, y), so a w x h image has corners 0 ... w by 0 ... h.
struct EdgeLoop {
  // The corners where the loop turns, in walking order. The ink lies on the
  // right of every side: outer boundaries run clockwise on the screen, holes
  // counter-clockwise.
  std::vector<ChainPoint> corners;
};

using EdgeLoopList = std::vector<EdgeLoop>;

// Where two ink pixels touch only at a corner (and the other two pixels
// round it are paper) the walk turns so that the ink stays joined: the two
// pixels lie on one loop that passes through that corner twice, and the
// paper on either side stays apart. A pen stroke scanned thin often hangs
// together by such corners only; keeping it one shape keeps it one outline,
// as the pixel chains of the default trace (which join ink by its corners
// too) do.
//
// Every boundary of the image's ink, in the order of their top-most,
// left-most side; a pixel outside the image is paper. nullopt when memory
// runs out.
std::optional<EdgeLoopList> WalkPixelEdges(const Bitmap& image);

// Twice the area a loop encloses: positive for a clockwise loop on the
// screen (ink inside), negative for a hole.
std::int64_t TwiceLoopArea(const EdgeLoop& loop);

}  // namespace trace
