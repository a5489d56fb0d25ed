/*
 * Fits closed chains of pixel positions with cubic and straight segments and appends them to a
 * TracedPath as nodes. FitContours hands each closed chain to FitChain, which cuts it at the
 * points MarkCorners picks, thins every piece with ThinPiece and fits it with PieceFitter.
 * CloseFittedSubpath then flags the subpath's first and last nodes. PieceFitter fits a range by
 * least squares along fixed end tangents, splitting at the worst point until every inner point
 * lies within the tolerance, a squared distance. All pieces of a chain share one node index: each
 * segment writes its end anchor into the node the next one starts from, so segments must be
 * emitted in chain order.
 */
#include "trace/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <tuple>

namespace trace {
namespace {

struct Vec {
  double x = 0;
  double y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
Vec operator-(Vec a) { return {-a.x, -a.y}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

// The unit vector of a, or the zero vector for a zero vector.
Vec Unit(Vec a) {
  const double length = Length(a);
  return length == 0 ? Vec{} : a * (1.0 / length);
}

// The control points of the curve under test are single precision.
struct Bezier {
  float x[4];
  float y[4];
  Vec At(int i) const { return {x[i], y[i]}; }
};

// Evaluates by repeated linear blending of neighbouring control points, for degree 0 to 3. It
// serves the curve and its derivative curves.
Vec Evaluate(const Vec* control, int degree, double u) {
  Vec v[4];
  for (int i = 0; i <= degree; ++i) v[i] = control[i];
  for (int level = 1; level <= degree; ++level)
    for (int i = 0; i <= degree - level; ++i) v[i] = v[i] * (1.0 - u) + v[i + 1] * u;
  return v[0];
}

Vec EvaluateBezier(const Bezier& b, double u) {
  const Vec control[4] = {b.At(0), b.At(1), b.At(2), b.At(3)};
  return Evaluate(control, 3, u);
}

double B0(double u) { return (1 - u) * (1 - u) * (1 - u); }
double B1(double u) { return 3 * u * (1 - u) * (1 - u); }
double B2(double u) { return 3 * u * u * (1 - u); }
double B3(double u) { return u * u * u; }

// Values out of any sensible range are pinned, and not-a-number counts as
// the most negative value.
double ClampAlpha(double alpha) {
  // The -1000 given for not-a-number is negative, so Generate falls back to chord/3 handles.
  if (std::isnan(alpha)) return -1000.0;
  return std::clamp(alpha, -1000.0, 1000.0);
}

std::int32_t RoundCoordinate(double v) {
  // Adds a half and truncates, so 2.5 gives 3 but -2.5 gives -2 and -1.7 gives -1. Values beyond
  // int32 saturate, and not-a-number gives the minimum.
  const double r = v + 0.5;
  if (!(r > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(r < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);  // truncates toward zero
}

class PieceFitter {
 public:
  PieceFitter(const std::vector<ChainPoint>& points, double tolerance, TracedPath& path,
              std::size_t& nodeIndex)
      : tolerance_(tolerance), path_(path), nodeIndex_(nodeIndex) {
    // dist_[0] stays 0, and dist_[j] is the step from point j - 1, which ChordParameters sums.
    d_.reserve(points.size());
    for (const ChainPoint& p : points) d_.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    dist_.assign(d_.size(), 0.0);
    for (std::size_t j = 1; j < d_.size(); ++j) dist_[j] = Length(d_[j] - d_[j - 1]);
  }

  void Run() {
    const std::size_t k = d_.size();
    if (k < 2) return;
    // Both end tangents point inward: t1 from point 0 toward point 1, and t2 from the last point
    // toward the one before it.
    FitRanges(Unit(d_[1] - d_[0]), Unit(d_[k - 2] - d_[k - 1]));
  }

 private:
  struct Range {
    std::size_t first;
    std::size_t last;
    Vec t1;
    Vec t2;
  };

  // Ranges are fitted left to right: a split range's left half is fitted
  // before its right half, without recursion however deep the splits go.
  void FitRanges(Vec t1, Vec t2) {
    // Works as a stack: the right half is pushed before the left, so the left half is popped and
    // emitted first, as Emit's shared node index requires.
    std::vector<Range> pending{{0, d_.size() - 1, t1, t2}};
    while (!pending.empty()) {
      const Range r = pending.back();
      pending.pop_back();
      const std::size_t split = FitRange(r);
      // A real split always lies after r.first, so 0 can only mean the range was emitted.
      if (split == 0) continue;
      // The tangent at the split points back toward split - 1. The left half uses it as its end
      // tangent and the right half its reverse as its start tangent, so the halves meet smoothly.
      const Vec centre = Unit((d_[split - 1] - d_[split + 1]) * 0.5);
      pending.push_back({split, r.last, -centre, r.t2});
      pending.push_back({r.first, split, r.t1, centre});
    }
  }

  // Emits the range as one segment, or returns the point to split it at.
  std::size_t FitRange(const Range& r) {
    if (r.last == r.first + 1 || IsStraight(r.first, r.last)) {
      EmitStraight(r.first, r.last);
      return 0;
    }
    if (!ChordParameters(r.first, r.last)) {
      EmitStraight(r.first, r.last);
      return 0;
    }
    Bezier curve = Generate(r);
    auto [error, split] = MeasureError(curve, r.first, r.last);
    // error and tolerance_ are both squared distances.
    if (error < tolerance_) {
      EmitCurve(curve);
      return 0;
    }
    // Refitting is tried only when the error is under tolerance_ squared. Each of at most four
    // rounds moves the parameters one Newton step and solves again.
    if (error < tolerance_ * tolerance_) {
      for (int i = 0; i < 4; ++i) {
        Reparameterise(curve, r.first, r.last);
        curve = Generate(r);
        std::tie(error, split) = MeasureError(curve, r.first, r.last);
        if (error < tolerance_) {
          EmitCurve(curve);
          return 0;
        }
      }
    }
    return split;
  }

  // Every point within the tolerance (a squared distance) of the chord; a
  // chord of length 0 measures the distance to its end point.
  bool IsStraight(std::size_t first, std::size_t last) const {
    const Vec chord = d_[last] - d_[first];
    const double chord2 = Dot(chord, chord);
    for (std::size_t j = first; j <= last; ++j) {
      const Vec v = d_[j] - d_[first];
      double distance2;
      if (chord2 == 0) {
        distance2 = Dot(v, v);
      } else {
        const double cross = chord.x * v.y - chord.y * v.x;
        // The cross product squared over the chord length squared is the squared distance to the
        // chord's line: chord (4, 0) and point (2, 3) give 144 / 16 = 9.
        distance2 = cross * cross / chord2;
      }
      // The negated <= makes a not-a-number distance count as too far.
      if (!(distance2 <= tolerance_)) return false;
    }
    return true;
  }

  // u[j] by chord length over the range, 0 ... 1; false for a range of length 0.
  bool ChordParameters(std::size_t first, std::size_t last) {
    const std::size_t n = last - first + 1;
    u_.assign(n, 0.0);
    // Points (0,0), (3,4), (3,10) have steps 5 and 6, giving u = 0, 5/11, 1.
    for (std::size_t j = 1; j < n; ++j) u_[j] = u_[j - 1] + dist_[first + j];
    const double total = u_[n - 1];
    if (!(total > 0)) return false;
    for (double& u : u_) u /= total;
    return true;
  }

  Bezier Generate(const Range& r) const {
    const Vec p0 = d_[r.first];
    const Vec p3 = d_[r.last];
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (std::size_t j = 0; j < u_.size(); ++j) {
      const double u = u_[j];
      const Vec a1 = r.t1 * B1(u);
      const Vec a2 = r.t2 * B2(u);
      c11 += Dot(a1, a1);
      c12 += Dot(a1, a2);
      c22 += Dot(a2, a2);
      // rest is the point minus the curve whose inner control points sit on the ends. The 2 x 2
      // normal equations then choose alphaL and alphaR, the handle lengths along t1 and t2 that
      // fit rest best.
      const Vec rest = d_[r.first + j] - (p0 * (B0(u) + B1(u)) + p3 * (B2(u) + B3(u)));
      x1 += Dot(a1, rest);
      x2 += Dot(a2, rest);
    }
    // Solved by Cramer's rule; a zero determinant is replaced by a tiny one so the quotients stay
    // finite.
    double det = c11 * c22 - c12 * c12;
    if (det == 0) det = c11 * c22 * 1e-11;
    if (det == 0) det = 1e-11;
    double alphaL = ClampAlpha((c22 * x1 - c12 * x2) / det);
    double alphaR = ClampAlpha((c11 * x2 - c12 * x1) / det);
    // A negative handle length would turn a handle backward, so both handles are then set to a
    // third of the chord.
    if (alphaL < 0 || alphaR < 0) alphaL = alphaR = Length(p3 - p0) / 3.0;
    const Vec p1 = p0 + r.t1 * alphaL;
    const Vec p2 = p3 + r.t2 * alphaR;
    // The control points are narrowed to float here, so MeasureError judges exactly the curve that
    // EmitCurve writes.
    return Bezier{{static_cast<float>(p0.x), static_cast<float>(p1.x), static_cast<float>(p2.x),
                   static_cast<float>(p3.x)},
                  {static_cast<float>(p0.y), static_cast<float>(p1.y), static_cast<float>(p2.y),
                   static_cast<float>(p3.y)}};
  }

  // Largest squared distance of an inner point from the curve, and the point
  // where it occurs (the later one on a tie).
  std::pair<double, std::size_t> MeasureError(const Bezier& curve, std::size_t first,
                                              std::size_t last) const {
    double worst = 0;
    // The midpoint is only a starting value: the >= test replaces it at the first inner point, and
    // when all distances tie the last inner point wins.
    std::size_t split = first + (last - first) / 2;
    for (std::size_t j = first + 1; j < last; ++j) {
      const Vec diff = EvaluateBezier(curve, u_[j - first]) - d_[j];
      const double distance2 = Dot(diff, diff);
      if (distance2 >= worst) {
        worst = distance2;
        split = j;
      }
    }
    return {worst, split};
  }

  // One Newton-Raphson step toward the nearest point of the curve for each u.
  void Reparameterise(const Bezier& curve, std::size_t first, std::size_t last) {
    const Vec q[4] = {curve.At(0), curve.At(1), curve.At(2), curve.At(3)};
    const Vec q1[3] = {(q[1] - q[0]) * 3.0, (q[2] - q[1]) * 3.0, (q[3] - q[2]) * 3.0};
    const Vec q2[2] = {(q1[1] - q1[0]) * 2.0, (q1[2] - q1[1]) * 2.0};
    for (std::size_t j = first; j <= last; ++j) {
      double& u = u_[j - first];
      const Vec off = Evaluate(q, 3, u) - d_[j];
      const Vec first1 = Evaluate(q1, 2, u);
      const Vec second = Evaluate(q2, 1, u);
      const double numerator = Dot(off, first1);
      // This is a Newton step on f(u) = (Q(u) - d) . Q'(u), whose derivative is Q' . Q' + (Q - d)
      // . Q''; a zero denominator is replaced by a tiny one.
      double denominator = Dot(first1, first1) + Dot(off, second);
      if (denominator == 0) denominator = 1e-11;
      u -= numerator / denominator;
    }
  }

  void EmitStraight(std::size_t first, std::size_t last) {
    // A straight segment is a cubic whose handles sit on their own anchors.
    Emit(d_[first], d_[first], d_[last], d_[last], false);
  }

  void EmitCurve(const Bezier& c) { Emit(c.At(0), c.At(1), c.At(2), c.At(3), true); }

  void Emit(Vec p0, Vec p1, Vec p2, Vec p3, bool curve) {
    auto& nodes = path_.nodes;
    // Grows the node list to hold both ends. Nodes are not cleared, so flags set earlier stay.
    if (nodes.size() < nodeIndex_ + 2) nodes.resize(nodeIndex_ + 2);
    PathNode& a = nodes[nodeIndex_];
    PathNode& b = nodes[nodeIndex_ + 1];
    a.anchor = {RoundCoordinate(p0.x), RoundCoordinate(p0.y)};
    a.out = {RoundCoordinate(p1.x), RoundCoordinate(p1.y)};
    b.in = {RoundCoordinate(p2.x), RoundCoordinate(p2.y)};
    b.anchor = {RoundCoordinate(p3.x), RoundCoordinate(p3.y)};
    if (curve) {
      a.flags |= CurveOut;
      b.flags |= CurveIn;
    }
    // Advancing by one leaves node nodeIndex_ holding this segment's end anchor. The next segment
    // overwrites it with the same point as its start.
    ++nodeIndex_;
  }

  double tolerance_;
  TracedPath& path_;
  std::size_t& nodeIndex_;
  std::vector<Vec> d_;
  std::vector<double> dist_;  // distance of each point from the one before
  std::vector<double> u_;     // parameters of the range being fitted
};

std::int64_t Distance2(ChainPoint a, ChainPoint b) {
  const std::int64_t dx = a.x - b.x;
  const std::int64_t dy = a.y - b.y;
  // 64-bit, so squared differences of far-apart int32 coordinates do not overflow.
  return dx * dx + dy * dy;
}

// Appends the subpath of one closed chain.
void FitChain(const Chain& chain, const FitSettings& settings, TracedPath& path) {
  const std::vector<ChainPoint>& points = chain.points;
  const std::vector<bool> marks = MarkCorners(points);
  const std::size_t firstNode = path.nodes.size();
  std::size_t nodeIndex = firstNode;
  std::size_t pieceStart = 0;
  std::vector<ChainPoint> piece;
  // Each marked point after 0 ends a piece, and the next piece starts at it, so neighbouring
  // pieces share that point. marks[n - 1] is always set, so the last piece reaches the chain's
  // end.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!marks[i]) continue;
    piece.assign(points.begin() + static_cast<std::ptrdiff_t>(pieceStart),
                 points.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    FitPiece(ThinPiece(piece, settings.thinningDistance), settings.tolerance, path, nodeIndex);
    pieceStart = i;
  }
  CloseFittedSubpath(path, firstNode, nodeIndex);
}

}  // namespace

std::vector<bool> MarkCorners(const std::vector<ChainPoint>& points) {
  const std::size_t n = points.size();
  std::vector<bool> marks(n, false);
  if (n == 0) return marks;
  auto pass = [&](auto coordinate) {
    bool lookingForFall = true;
    // Alternates between looking for four strictly falling and four strictly rising values,
    // marking the first of each run. y values 9, 8, 7, 6 mark index 0, and after that only a rise
    // of four counts.
    for (std::size_t i = 0; i + 3 < n; ++i) {
      const std::int32_t a = coordinate(points[i]), b = coordinate(points[i + 1]),
                         c = coordinate(points[i + 2]), d = coordinate(points[i + 3]);
      if (lookingForFall ? (a > b && b > c && c > d) : (a < b && b < c && c < d)) {
        marks[i] = true;
        lookingForFall = !lookingForFall;
      }
    }
  };
  pass([](const ChainPoint& p) { return p.y; });
  pass([](const ChainPoint& p) { return p.x; });
  marks[0] = true;
  marks[n - 1] = true;
  // Of two adjacent marks the earlier is cleared, except index 0, which stays as the chain's
  // start.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (marks[i] && marks[i + 1]) marks[i] = false;
  }
  return marks;
}

std::vector<ChainPoint> ThinPiece(const std::vector<ChainPoint>& piece, std::int32_t distance) {
  std::vector<ChainPoint> kept;
  if (piece.empty()) return kept;
  // A distance of 0 keeps every point.
  const std::int64_t limit = static_cast<std::int64_t>(distance) * distance;
  kept.push_back(piece.front());
  for (std::size_t i = 1; i + 1 < piece.size(); ++i) {
    if (Distance2(piece[i], kept.back()) >= limit) kept.push_back(piece[i]);
  }
  // The last point always ends the piece, so neighbouring pieces still meet. It is appended when
  // far enough away or when only the first point was kept, and otherwise replaces the last kept
  // point: with distance 3, (0,0), (3,0), (4,0) thins to (0,0), (4,0).
  if (piece.size() > 1) {
    const ChainPoint last = piece.back();
    if (Distance2(last, kept.back()) >= limit || kept.size() == 1)
      kept.push_back(last);
    else
      kept.back() = last;
  }
  return kept;
}

void FitPiece(const std::vector<ChainPoint>& points, double tolerance, TracedPath& path,
              std::size_t& nodeIndex) {
  PieceFitter(points, tolerance, path, nodeIndex).Run();
}

void CloseFittedSubpath(TracedPath& path, std::size_t firstNode, std::size_t nodeIndex) {
  // No segment was emitted, so any nodes the subpath added are dropped and no subpath is counted.
  if (nodeIndex == firstNode) {
    path.nodes.resize(firstNode);
    return;
  }
  // nodeIndex is the node holding the last end anchor; any nodes after it are cut off.
  path.nodes.resize(nodeIndex + 1);
  path.nodes[firstNode].flags |= SubpathStart | SubpathClosed;
  path.nodes[nodeIndex].flags |= SubpathEnd | SubpathClosed;
  ++path.subpathCount;
}

std::optional<TracedPath> FitContours(const ChainList& chains, const FitSettings& settings) {
  try {
    TracedPath path;
    for (const Chain& chain : chains) {
      if (chain.closed) FitChain(chain, settings, path);
    }
    // Bounds are computed once, over all subpaths.
    path.bounds = PathBoundingBox(path);
    return path;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace trace
