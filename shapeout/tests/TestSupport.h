// What the exporter's tests share: a library font built in code, bitmaps of
// drawings as the readers of each format render them, FreeType's rendering
// of the same text to compare with, external programs run without a shell,
// and a decoder for the binary CGM elements with a strict reader of the
// picture they make.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/OutlineFontBuilder.h"
#include "platform/core/tests/ProgramRun.h"
#include "shapeout/TextPath.h"

namespace shapeout::testing {

// ---- a library font ---------------------------------------------------

// The face name of the fixture font: the library's prefix and a name.
std::string FixtureFaceName();

// A font with four glyphs at their Big5 codes: 中 (A4A4) a square with a
// square hole, 一 (A440) a ring of quadratic curves, 文 (A4E5) a triangle
// with one curved side, and 'A' a narrow bar; ' ' has no outline.
fixture::OutlineFontSpec FixtureLibraryFont();

// A fresh font folder with the fixture font (and, when asked and installed,
// the Debian Ming font) that fontconfig sees alone while the object lives.
class LibraryFonts {
 public:
  explicit LibraryFonts(bool withDebianMing = false);
  const std::string& FixtureFile() const { return fixtureFile_; }
  std::optional<std::string> DebianMingFile() const { return debianMing_; }
  // Another font in the folder, seen by fontconfig from now on.
  bool Add(const std::string& file, const std::vector<std::uint8_t>& bytes);
  // Makes fontconfig see this folder alone again.
  bool Use() const { return folder_.Use(); }
  const std::string& Root() const { return folder_.Root(); }

 private:
  fixture::FontFolder folder_;
  std::string fixtureFile_;
  std::optional<std::string> debianMing_;
};

// ---- bitmaps ----------------------------------------------------------

// Ink as 0/1 per pixel, row 0 at the top.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;
  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
  std::size_t InkCount() const;
};

// The page all renderings share: 0.2 pixels per path unit (an em of 100
// pixels), x from 0, y from 0 at the bottom to 999 units at the top.
inline constexpr double kPixelsPerUnit = 0.2;
int PageWidth(const TextPath& path);
inline constexpr int kPageHeight = 200;

// FreeType's own rendering of the characters at their places in the path.
Bitmap RenderWithFreeType(const std::string& fontFile, const TextPath& path);

// Intersection over union of the ink of two bitmaps of one size.
double InkOverlap(const Bitmap& a, const Bitmap& b);
// The same bitmap moved right by dx pixels.
Bitmap Shifted(const Bitmap& b, int dx);

// A binary PGM (P5) as ink where darker than half.
std::optional<Bitmap> ReadPgm(const std::string& path);
// Any image Qt reads, where it is available; ink where darker than half and
// not transparent.
std::optional<Bitmap> ReadImage(const std::string& path);

// Polygons (path units, y up) filled together, by the non-zero rule unless
// told otherwise, and sampled at the pixel centres of the page.
struct Polygon {
  std::vector<std::pair<int, int>> points;
};
enum class FillRule { NonZero, EvenOdd };
Bitmap FillPolygons(const std::vector<Polygon>& polygons, int width, FillRule rule = FillRule::NonZero);
// Each CGM element's contours filled together by the even-odd rule and the
// elements laid over each other, as a CGM reader fills one element after
// another.
Bitmap FillEachElement(const std::vector<std::vector<Polygon>>& elements, int width);

// ---- programs ---------------------------------------------------------

using fixture::ProgramRun;
using fixture::RunProgram;
// The first of the paths that is an executable file.
std::optional<std::string> FindProgram(const std::vector<std::string>& candidates);

// ---- CGM --------------------------------------------------------------

struct CgmElement {
  int elementClass = 0;
  int id = 0;
  std::uint16_t header = 0;
  std::vector<std::uint16_t> partitionWords;  // the long form's partition words
  std::string parameters;                     // all partitions joined
};
// Splits a binary CGM into elements; nullopt (with the reason) when any
// element's length runs past the end or a partition is malformed.
std::optional<std::vector<CgmElement>> DecodeCgm(const std::string& bytes, std::string* why);
// The points of a POLYGON or POLYLINE element.
Polygon CgmPoints(const CgmElement& element);
// The contours of a POLYGON (one) or a POLYGON SET (one for each point that
// closes a contour, with its edge flags checked); nullopt (with the reason)
// for parameters that are not whole points or a set whose flags are wrong.
std::optional<std::vector<Polygon>> CgmContours(const CgmElement& element, std::string* why = nullptr);

// The picture as a strict reader builds it: the descriptor and attribute
// elements applied in order, every colour index looked up in the colour
// table when the element naming it is read, every element's parameters of
// exactly the length its precisions give (16-bit integers, indexes and
// colour components; a 32-bit real).
struct CgmRgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const CgmRgb&) const = default;
};
struct CgmFilledPolygon {
  std::vector<Polygon> contours;
  bool solid = false;  // INTERIOR STYLE solid, else hollow or another style
  CgmRgb fill;
  bool edgeVisible = false;
  CgmRgb edge;
  CgmRgb line;
};
struct CgmPicture {
  int scalingMode = 0;
  float metricScalingFactor = 0;
  std::optional<CgmRgb> background;
  std::map<int, CgmRgb> colourTable;
  std::vector<CgmFilledPolygon> polygons;  // the POLYGON and POLYGON SET elements
};
std::optional<CgmPicture> ReadCgmPicture(const std::vector<CgmElement>& elements, std::string* why);

}  // namespace shapeout::testing
