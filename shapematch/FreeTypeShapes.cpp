#include "shapematch/FreeTypeShapes.h"

#include <algorithm>
#include <cmath>

#include "shapematch/Ideographs.h"
#include "shapematch/ReferenceFonts.h"

namespace shapematch::detail {

namespace {

// Room left around the ink, as a share of the picture's side.
constexpr double kMarginShare = 1.0 / 16;

// The outline, already placed in 26.6 pixels, drawn in grey into a square
// of size pixels; empty when FreeType cannot draw it.
GreyPicture Rasterize(FT_Library library, FT_Outline& outline, int size) {
  GreyPicture picture;
  picture.width = size;
  picture.height = size;
  picture.pixels.assign(static_cast<std::size_t>(size) * size, 0);
  FT_Bitmap bitmap;
  FT_Bitmap_Init(&bitmap);
  bitmap.rows = static_cast<unsigned>(size);
  bitmap.width = static_cast<unsigned>(size);
  bitmap.pitch = size;
  bitmap.buffer = picture.pixels.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(library, &outline, &bitmap) != 0) return {};
  return picture;
}

}  // namespace

FreeTypeLibrary::FreeTypeLibrary() {
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary() {
  if (library_) FT_Done_FreeType(library_);
}

GreyPicture DrawOutline(FT_Library library, FT_Outline& outline, int size) {
  GreyPicture picture;
  if (!library || outline.n_points == 0 || size <= 0) return picture;
  FT_BBox box;
  if (FT_Outline_Get_BBox(&outline, &box) != 0) return picture;
  const double width = static_cast<double>(box.xMax - box.xMin);
  const double height = static_cast<double>(box.yMax - box.yMin);
  const double extent = std::max(width, height);
  if (extent <= 0) return picture;
  // Everything in 26.6 pixels: the ink box's longer side spans the square
  // less its margins, centred.
  const double inner = size * (1 - 2 * kMarginShare) * 64.0;
  const double scale = inner / extent;
  const double centreX = (box.xMin + box.xMax) / 2.0;
  const double centreY = (box.yMin + box.yMax) / 2.0;
  for (int i = 0; i < outline.n_points; ++i) {
    FT_Vector& p = outline.points[i];
    p.x = static_cast<FT_Pos>(std::lround((p.x - centreX) * scale + size * 32.0));
    p.y = static_cast<FT_Pos>(std::lround((p.y - centreY) * scale + size * 32.0));
  }
  return Rasterize(library, outline, size);
}

GreyPicture DrawOutlineByMoments(FT_Library library, FT_Outline& outline, int size) {
  const std::vector<FT_Vector> original(outline.points, outline.points + outline.n_points);
  const GreyPicture box = DrawOutline(library, outline, size);
  if (box.pixels.empty()) return box;
  // The moments of the ink as drawn in its box, in pixels with y upward.
  double mass = 0, sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
  for (int row = 0; row < size; ++row) {
    const double y = size - (row + 0.5);
    for (int column = 0; column < size; ++column) {
      const double ink = box.pixels[row * size + column];
      if (ink == 0) continue;
      const double x = column + 0.5;
      mass += ink;
      sumX += ink * x;
      sumY += ink * y;
      sumXX += ink * x * x;
      sumYY += ink * y * y;
    }
  }
  if (mass <= 0) return box;
  const double meanX = sumX / mass, meanY = sumY / mass;
  const double deviationX = std::sqrt(std::max(0.0, sumXX / mass - meanX * meanX));
  const double deviationY = std::sqrt(std::max(0.0, sumYY / mass - meanY * meanY));
  const double inner = size * (1 - 2 * kMarginShare);
  // A shape of one thin stroke keeps its box scale along that axis.
  const double scaleX = deviationX > 1 ? std::min(inner / (4 * deviationX), 4.0) : 1.0;
  const double scaleY = deviationY > 1 ? std::min(inner / (4 * deviationY), 4.0) : 1.0;
  // The box drawing moved its points to 26.6 pixels; move them on from there.
  for (int i = 0; i < outline.n_points; ++i) {
    FT_Vector& p = outline.points[i];
    p.x = static_cast<FT_Pos>(std::lround(((p.x / 64.0 - meanX) * scaleX + size / 2.0) * 64));
    p.y = static_cast<FT_Pos>(std::lround(((p.y / 64.0 - meanY) * scaleY + size / 2.0) * 64));
  }
  GreyPicture picture = Rasterize(library, outline, size);
  std::copy(original.begin(), original.end(), outline.points);
  return picture;
}

std::unique_ptr<ReferenceFace> ReferenceFace::Open(const std::string& path, int faceIndex) {
  std::unique_ptr<ReferenceFace> face(new ReferenceFace);
  if (!face->library_.get()) return nullptr;
  if (FT_New_Face(face->library_.get(), path.c_str(), faceIndex, &face->face_) != 0) {
    face->face_ = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face->face_) || FT_Select_Charmap(face->face_, FT_ENCODING_UNICODE) != 0)
    return nullptr;
  return face;
}

ReferenceFace::~ReferenceFace() {
  if (face_) FT_Done_Face(face_);
}

std::string ReferenceFace::Family() const { return face_->family_name ? face_->family_name : ""; }

std::vector<char32_t> ReferenceFace::Ideographs() const {
  std::vector<char32_t> codePoints;
  FT_UInt glyph = 0;
  for (FT_ULong c = FT_Get_First_Char(face_, &glyph); glyph != 0; c = FT_Get_Next_Char(face_, c, &glyph)) {
    if (IsStandardIdeograph(static_cast<char32_t>(c))) codePoints.push_back(static_cast<char32_t>(c));
  }
  std::sort(codePoints.begin(), codePoints.end());
  return codePoints;
}

GreyPicture ReferenceFace::Draw(char32_t codePoint, int size) const {
  if (!LoadOutline(codePoint)) return {};
  return DrawOutline(library_.get(), face_->glyph->outline, size);
}

GreyPicture ReferenceFace::DrawByMoments(char32_t codePoint, int size) const {
  if (!LoadOutline(codePoint)) return {};
  return DrawOutlineByMoments(library_.get(), face_->glyph->outline, size);
}

bool ReferenceFace::LoadOutline(char32_t codePoint) const {
  const FT_UInt glyph = FT_Get_Char_Index(face_, codePoint);
  return glyph != 0 &&
         FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
         face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
}

}  // namespace shapematch::detail

namespace shapematch {

ShapeOutline GlyphOutlineOf(const ReferenceFont& font, char32_t codePoint, int* unitsPerEm) {
  detail::FreeTypeLibrary library;
  FT_Face face = nullptr;
  ShapeOutline outline;
  if (!library.get() || FT_New_Face(library.get(), font.path.c_str(), font.faceIndex, &face) != 0)
    return outline;
  const FT_UInt glyph =
      FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 ? FT_Get_Char_Index(face, codePoint) : 0;
  if (glyph != 0 &&
      FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
      face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    const FT_Outline& o = face->glyph->outline;
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
      ShapeContour contour;
      for (int i = start; i <= o.contours[c]; ++i) {
        contour.push_back({static_cast<double>(o.points[i].x), static_cast<double>(o.points[i].y),
                           FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON});
      }
      start = o.contours[c] + 1;
      outline.push_back(std::move(contour));
    }
    if (unitsPerEm) *unitsPerEm = face->units_per_EM;
  }
  FT_Done_Face(face);
  return outline;
}

}  // namespace shapematch
