/*
 * Two pipelines from bitmap to traced path: edge map, then contours, then fit; or pixel-edge
 * loops, then loop fit. The first stage that returns nullopt makes the whole trace return nullopt.
 */
#include "trace/Trace.h"

#include "trace/Contours.h"
#include "trace/EdgeMap.h"
#include "trace/PixelEdges.h"

namespace trace {

std::optional<TracedPath> TraceBitmap(const Bitmap& image, const TraceSettings& settings) {
  auto edgeMap = BuildEdgeMap(image);
  if (!edgeMap) return std::nullopt;
  const auto chains = CollectContours(image, std::move(*edgeMap), settings.minimumLength);
  if (!chains) return std::nullopt;
  return FitContours(*chains, settings.fit);
}

std::optional<TracedPath> TraceBitmapExact(const Bitmap& image, const ExactSettings& settings) {
  const auto loops = WalkPixelEdges(image);
  if (!loops) return std::nullopt;
  return FitEdgeLoops(*loops, settings);
}

std::optional<TracedPath> TraceBitmapAs(const Bitmap& image, bool exact) {
  // Both traces run here with their default settings.
  return exact ? TraceBitmapExact(image) : TraceBitmap(image);
}

}  // namespace trace
