// The traced path as an SVG document over the image's pixel grid.
#pragma once

#include <cstdint>
#include <string>

#include "trace/TracedPath.h"

namespace trace {

// An SVG of width x height pixels with one even-odd filled path holding every
// closed subpath. Points of a path of pixel centres lie half a pixel right of
// and below their coordinates; pixel corners lie on them. Coordinates are
// written in pixels, with the decimals a path in finer units needs. Empty
// when memory runs out.
std::string TracedPathSvg(const TracedPath& path, std::int32_t width, std::int32_t height);

// Writes TracedPathSvg to a file; false with *error set when it cannot.
bool WriteTracedPathSvg(const TracedPath& path, std::int32_t width, std::int32_t height,
                        const std::string& filePath, std::string* error);

}  // namespace trace
