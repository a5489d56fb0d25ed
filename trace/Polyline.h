// The traced path as the image window draws it: one closed polyline per
// subpath, in image pixels (a path in finer units is divided down, truncating
// toward zero), every curve sampled at twenty steps.
#pragma once

#include <vector>

#include "trace/TracedPath.h"

namespace trace {

using Polyline = std::vector<PathPoint>;

// For every closed subpath: each straight segment adds its start anchor, each
// curve its samples at t = 0, 1/20 ... 19/20; the closing segment adds, as a
// curve, the samples t = 0 ... 20/20, else the last and then the first anchor.
// Empty when memory runs out.
std::vector<Polyline> TracedPolylines(const TracedPath& path);

}  // namespace trace
