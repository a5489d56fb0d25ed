// Cutting one contour in two along the line between two of its nodes, and
// fusing two contours through one node of each. Each chosen node gives way
// to two new nodes 8 units along its edges, so a cut leaves a narrow gap and
// a fusion a narrow bridge. The functions answer Done on success, else
// the reason they refused; on failure nothing is changed.
#pragma once

#include <cstddef>
#include <optional>

#include "outline/GlyphOutline.h"
#include "outline/HitTest.h"
#include "outline/Selection.h"

namespace outline {

// Why a cut or fusion did not happen; the window chooses the message.
enum class CutFuseResult {
  Done,
  NoMemory,       // the result would not fit a glyph
  NotOnCurve,     // the node is a control point (or does not exist)
  AdjacentNodes,  // neighbouring or coinciding nodes
  BridgesCross,   // the two bridge edges of a fusion cross
};

inline constexpr std::int32_t kCutGap = 8;

struct OffsetPair {
  PolyPoint next;  // kCutGap units from the node toward the following point
  PolyPoint prev;  // ... and toward the preceding point
};

// The two points that replace node k; none when the node coincides with
// either neighbour (after rounding) or does not exist.
std::optional<OffsetPair> OffsetPoints(const Contour& contour, std::size_t k);

struct CutHalves {
  Contour x;  // from node a's side up to node b
  Contour y;  // from node b's side round to node a
};

// Computes the two halves of a cut between two on-curve nodes of the same
// contour, without changing the outline.
CutFuseResult CutContour(const GlyphOutline& outline, NodeRef a, NodeRef b, CutHalves& halves);

// Replaces contour c by the halves, which go at the end of the list. The
// selection drops c and is renumbered.
CutFuseResult ReplaceByCut(GlyphOutline& outline, SelectionState& selection, std::size_t c,
                           CutHalves&& halves);

// Computes the contour joining the contours of two on-curve nodes, without
// changing the outline.
CutFuseResult FuseContours(const GlyphOutline& outline, NodeRef a, NodeRef b, Contour& joined);

// Replaces both contours by the joined one, at the smaller of their
// indices. The selection drops the other index and is renumbered.
CutFuseResult ReplaceByFusion(GlyphOutline& outline, SelectionState& selection, NodeRef a, NodeRef b,
                              Contour&& joined);

}  // namespace outline
