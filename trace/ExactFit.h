// Second stage of the exact trace: every loop of pixel sides becomes a
// closed subpath of the traced path, fitted by the same least-squares curve
// fitting as the pixel chains. The path's points are pixel corners
// (PathGrid::PixelCorners) in quarter pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "trace/CurveFit.h"
#include "trace/PixelEdges.h"
#include "trace/TracedPath.h"

namespace trace {

struct ExactSettings {
  // Loops enclosing this many pixels or fewer, specks of ink or pinholes,
  // are scan dirt and left out.
  std::int64_t noiseArea = 2;
  // Every corner of the staircase takes part (thinning 1), smoothed onto the
  // edge it stands for, so the fit can be held closer than the chains of
  // pixel centres (which stray a pixel either way): half a pixel, 0.25
  // squared. Measured against potrace on characters of 160 and 1000
  // pixels drawn back onto their pixel grid, this gets fewer pixels wrong.
  FitSettings fit{1, 0.25};
  // A piece whose staircase is clean, with at most cleanBumpShare bumps or
  // notches (CountBumps) per pixel side of its length, is an edge drawn
  // smooth and only cut into steps by the pixels. It may stray further on a
  // large loop, as the same relative accuracy allows more pixels there:
  // cleanScale pixels per pixel of the loop's larger side, at least the
  // tight tolerance and at most cleanTolerance (squared pixels, like it).
  // On a character 1000 pixels high 0.3 saves a seventh of the nodes and
  // still gets a quarter fewer pixels wrong than potrace; a whole pixel
  // (1.0) would halve the nodes, but a curve a pixel off along its whole
  // length gets more pixels wrong than potrace. At 300 pixels and below it
  // changes nothing. A
  // scan's grain puts bumps on nearly every piece, and those keep the tight
  // tolerance, as the grain is where a scan's area error comes from. A
  // cleanTolerance at or below fit.tolerance turns this off.
  double cleanTolerance = 0.3;
  double cleanScale = 1.0 / 500;
  double cleanBumpShare = 0.01;
};

// The corners of a loop where a piece must end: both ends of every side
// whose two corners turn the same way (a square's corners, the ends of a
// one-pixel line) when the sides before and after it are at least two
// pixels long; a one-pixel bump is not a corner. Between breaks the loop is
// a staircase, turning left and right by turns, which the fit may smooth. A
// loop with no such side (a speck) breaks at every same-way pair.
std::vector<bool> MarkBreaks(const EdgeLoop& loop);

// The bumps and notches of grain inside the piece from corner `from` to
// corner `to`: pairs of corners, both strictly inside, that turn the same
// way around a side of at most two pixels. A staircase that only follows a
// smooth edge turns left and right by turns and has none, save at the
// flattest point of a curve, where the side between them is long.
std::size_t CountBumps(const EdgeLoop& loop, std::size_t from, std::size_t to);

// Every pixel corner on the loop from corner `from` to corner `to` (indices
// into loop.corners, going forward, round the end if need be), both ends
// included.
std::vector<ChainPoint> LoopPoints(const EdgeLoop& loop, std::size_t from, std::size_t to);

// The traced path of all loops larger than the noise, in list order, with
// its bounding box; each piece between breaks is thinned and fitted.
// nullopt when memory runs out.
std::optional<TracedPath> FitEdgeLoops(const EdgeLoopList& loops, const ExactSettings& settings);

}  // namespace trace
