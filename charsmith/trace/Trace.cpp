#include "charsmith/trace/Trace.h"

#include "charsmith/trace/Contours.h"
#include "charsmith/trace/EdgeMap.h"

namespace trace {

std::optional<TracedPath> TraceBitmap(const Bitmap& image, const TraceSettings& settings) {
  auto edgeMap = BuildEdgeMap(image);
  if (!edgeMap) return std::nullopt;
  const auto chains = CollectContours(std::move(*edgeMap), settings.minimumLength);
  if (!chains) return std::nullopt;
  return FitContours(*chains, settings.fit);
}

}  // namespace trace
