// First stage of tracing: the boundary pixels of every ink area.
#pragma once

#include <optional>

#include "trace/MonoImage.h"

namespace trace {

// The image with every ink pixel whose four direct neighbours are all ink
// turned to paper; a neighbour outside the image counts as paper, and the
// row padding is paper. nullopt when memory runs out.
std::optional<Bitmap> BuildEdgeMap(const Bitmap& image);

}  // namespace trace
