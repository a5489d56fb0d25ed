#include <gtest/gtest.h>

#include "trace/ClipboardOutline.h"
#include "trace/EdgeMap.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"
#include "trace/tests/TraceTestSupport.h"

namespace trace {
namespace {

using namespace trace_fixtures;

struct Judged {
  TracedPath path;
  double error = 0;
  std::size_t boundaryPixels = 0;
};

Judged TraceAndJudge(const Bitmap& image) {
  Judged j;
  auto path = TraceBitmap(image);
  EXPECT_TRUE(path.has_value());
  j.path = path.value_or(TracedPath{});
  j.error = TraceError(j.path, image);
  j.boundaryPixels = BuildEdgeMap(image)->InkCount();
  return j;
}

void ExpectInsideImage(const TracedPath& path, const Bitmap& image) {
  EXPECT_GE(path.bounds.minX, -2);
  EXPECT_GE(path.bounds.minY, -2);
  EXPECT_LE(path.bounds.maxX, image.width + 1);
  EXPECT_LE(path.bounds.maxY, image.height + 1);
}

// Strokes, a ring with a dot in its hole, a sweep and a dash: six boundaries.
TEST(CharacterTrace, BuiltCharacterTracesToItsSixBoundariesClosely) {
  const Bitmap image = Threshold(RenderBuiltGlyph(400));
  const Judged j = TraceAndJudge(image);
  EXPECT_EQ(j.path.subpathCount, 6u);
  ExpectInsideImage(j.path, image);
  // Less than a pixel of difference per boundary pixel, and far fewer nodes
  // than boundary pixels.
  EXPECT_LT(j.error, 0.8 * static_cast<double>(j.boundaryPixels));
  EXPECT_LT(j.path.nodes.size(), j.boundaryPixels / 10);
}

TEST(CharacterTrace, FontCharacterTracesClosely) {
  auto glyph = RenderFontGlyph(kMingFontPath, U'永', 300);
  if (!glyph) GTEST_SKIP() << "no Ming font installed at " << kMingFontPath;
  const Bitmap image = Threshold(*glyph);
  const Judged j = TraceAndJudge(image);
  EXPECT_GE(j.path.subpathCount, 1u);
  ExpectInsideImage(j.path, image);
  EXPECT_LT(j.error, 0.8 * static_cast<double>(j.boundaryPixels));
  EXPECT_LT(j.path.nodes.size(), j.boundaryPixels / 10);
  const auto block = BuildClipboardOutline(j.path, outline::MakeEmGeometry(1024, 880, 144));
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ((*block)[0] | ((*block)[1] << 8), static_cast<int>(j.path.subpathCount));
}

// A scan with grain and dirt: specks of ten boundary pixels or fewer vanish,
// the character stays.
TEST(CharacterTrace, ScannedLookingCharacterKeepsItsShape) {
  const GreyImage grey = RenderBuiltGlyph(400);
  const Bitmap clean = Threshold(grey);
  const Bitmap scan = ScanLike(grey, 1);
  const Judged j = TraceAndJudge(scan);
  ExpectInsideImage(j.path, scan);
  // Against the clean character the traced scan is off by its ragged edge.
  const Judged cleanJudged = TraceAndJudge(clean);
  EXPECT_LT(TraceError(j.path, clean), 3.0 * static_cast<double>(cleanJudged.boundaryPixels));
}

}  // namespace
}  // namespace trace
