// Third stage of tracing: every closed chain becomes a closed subpath of
// straight and cubic Bezier segments. The chain is cut where it turns round
// in x or y, each piece is thinned and then fitted by least squares
// (chord-length parameters, Newton-Raphson reparameterisation, splitting at
// the point of largest error).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "trace/Contours.h"
#include "trace/TracedPath.h"

namespace trace {

struct FitSettings {
  std::int32_t thinningDistance = 3;  // pixels between the points kept of a piece
  double tolerance = 4.0;             // squared pixels a fitted segment may stray
};

// Corner marks of a chain of n points: where a strictly monotonic run of four
// points in y, or in x, begins after a run the other way; point 0 and point
// n - 1 are marks, and of neighbouring marks only the last one stays.
std::vector<bool> MarkCorners(const std::vector<ChainPoint>& points);

// The points of one piece kept by thinning: the first, then every point at
// least distance from the last one kept; the piece's last point is always
// kept, replacing the last one kept when it lies closer than distance to it
// (unless that one is the first).
std::vector<ChainPoint> ThinPiece(const std::vector<ChainPoint>& piece, std::int32_t distance);

// Appends to path the segments fitted to the thinned points of one piece,
// the first starting on node *nodeIndex; *nodeIndex advances by one per segment.
void FitPiece(const std::vector<ChainPoint>& points, double tolerance, TracedPath& path,
              std::size_t& nodeIndex);

// Ends the subpath whose pieces were fitted from node firstNode on, nodeIndex
// being where the next piece would have started: marks its first and last
// nodes and counts it, or drops it when no segment was fitted.
void CloseFittedSubpath(TracedPath& path, std::size_t firstNode, std::size_t nodeIndex);

// The traced path of all closed chains, in list order, with its bounding box;
// open chains are passed over. nullopt when memory runs out.
std::optional<TracedPath> FitContours(const ChainList& chains, const FitSettings& settings);

}  // namespace trace
