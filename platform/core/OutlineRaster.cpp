/*
 * Bridges RasterOutline and FreeType. View checks an outline's counts and contour order and builds
 * a borrowed FT_Outline over it, which CurveBox and DrawGrey pass to FreeType's box and rasteriser
 * calls. ScalableFont owns a library and a face of its own in Handles, and both are released when
 * the font goes. Outline copies a loaded glyph into a RasterOutline, so its results feed straight
 * back into CurveBox and DrawGrey.
 */
#include "platform/core/OutlineRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_BITMAP_H

#include <limits>

namespace core {
namespace {

// Tags are handed to FreeType byte for byte, so these constants must equal its curve tag values.
static_assert(RasterOutline::kConic == FT_CURVE_TAG_CONIC && RasterOutline::kOn == FT_CURVE_TAG_ON &&
              RasterOutline::kCubic == FT_CURVE_TAG_CUBIC);

// One FreeType handle per thread for drawing: creating one per picture would
// cost more than drawing it.
FT_Library DrawingLibrary() {
  struct Library {
    FT_Library handle = nullptr;
    Library() {
      if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~Library() {
      if (handle) FT_Done_FreeType(handle);
    }
  };
  // thread_local gives each thread its own handle, created on first use and freed when the thread
  // ends; a failed init leaves it null, which DrawGrey reports as nullopt.
  thread_local Library library;
  return library.handle;
}

// FreeType's view of the outline: it points into outline's vectors, which
// must outlive it. False when the outline is malformed (counts that do not
// fit, contour ends out of order or past the points).
bool View(const RasterOutline& outline, std::vector<FT_Vector>& points, FT_Outline& view) {
  const std::size_t count = outline.points.size();
  if (count == 0 || outline.tags.size() != count || outline.contourEnds.empty() ||
      count > static_cast<std::size_t>(std::numeric_limits<short>::max()) ||
      outline.contourEnds.size() > static_cast<std::size_t>(std::numeric_limits<short>::max()))
    return false;
  // Contour ends must rise strictly and the last must be the final point index: ends {3, 7} fit 8
  // points, but {3, 3} or {3, 6} do not.
  short previous = -1;
  for (short end : outline.contourEnds) {
    if (end <= previous) return false;
    previous = end;
  }
  if (static_cast<std::size_t>(previous) + 1 != count) return false;
  points.resize(count);
  for (std::size_t i = 0; i < count; ++i) points[i] = {outline.points[i].x, outline.points[i].y};
  view = FT_Outline{};
  view.n_points = static_cast<short>(count);
  view.n_contours = static_cast<short>(outline.contourEnds.size());
  view.points = points.data();
  // Tags and contour ends are borrowed rather than copied, so outline must stay alive and
  // unchanged while view is used.
  view.tags = const_cast<char*>(reinterpret_cast<const char*>(outline.tags.data()));
  view.contours = const_cast<short*>(outline.contourEnds.data());
  view.flags = FT_OUTLINE_NONE;
  return true;
}

}  // namespace

std::optional<RasterBox> CurveBox(const RasterOutline& outline) {
  std::vector<FT_Vector> points;
  FT_Outline view;
  FT_BBox box;
  if (!View(outline, points, view) || FT_Outline_Get_BBox(&view, &box) != 0) return std::nullopt;
  return RasterBox{box.xMin, box.yMin, box.xMax, box.yMax};
}

std::optional<std::vector<std::uint8_t>> DrawGrey(const RasterOutline& outline, int size) {
  std::vector<FT_Vector> points;
  FT_Outline view;
  FT_Library library = DrawingLibrary();
  if (size <= 0 || !library || !View(outline, points, view)) return std::nullopt;
  // Zeroed first, so pixels the outline does not cover read as paper.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size, 0);
  FT_Bitmap bitmap;
  FT_Bitmap_Init(&bitmap);
  bitmap.rows = static_cast<unsigned>(size);
  bitmap.width = static_cast<unsigned>(size);
  // A positive pitch equal to size gives unpadded rows from the top, matching the size x size
  // vector.
  bitmap.pitch = size;
  bitmap.buffer = pixels.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(library, &view, &bitmap) != 0) return std::nullopt;
  return pixels;
}

struct ScalableFont::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

ScalableFont::ScalableFont(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
ScalableFont::~ScalableFont() = default;

std::unique_ptr<ScalableFont> ScalableFont::Open(const std::string& path, int faceIndex) {
  auto handles = std::make_unique<Handles>();
  // A failed call's handle is nulled so the Handles destructor does not free it; the same holds
  // for the face below.
  if (FT_Init_FreeType(&handles->library) != 0) {
    handles->library = nullptr;
    return nullptr;
  }
  if (FT_New_Face(handles->library, path.c_str(), faceIndex, &handles->face) != 0) {
    handles->face = nullptr;
    return nullptr;
  }
  // Returning nullptr here frees the face and library through Handles. CodePoints and Outline rely
  // on the Unicode charmap selected here.
  if (!FT_IS_SCALABLE(handles->face) || FT_Select_Charmap(handles->face, FT_ENCODING_UNICODE) != 0)
    return nullptr;
  return std::unique_ptr<ScalableFont>(new ScalableFont(std::move(handles)));
}

std::string ScalableFont::Family() const {
  return handles_->face->family_name ? handles_->face->family_name : "";
}

int ScalableFont::UnitsPerEm() const { return handles_->face->units_per_EM; }

std::vector<char32_t> ScalableFont::CodePoints() const {
  std::vector<char32_t> codePoints;
  FT_UInt glyph = 0;
  // FreeType reports glyph index 0 once no further code point is mapped, which ends the loop.
  for (FT_ULong c = FT_Get_First_Char(handles_->face, &glyph); glyph != 0;
       c = FT_Get_Next_Char(handles_->face, c, &glyph)) {
    codePoints.push_back(static_cast<char32_t>(c));
  }
  return codePoints;
}

bool ScalableFont::Outline(char32_t codePoint, RasterOutline& outline) const {
  FT_Face face = handles_->face;
  const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
  // NO_SCALE keeps points in font units. A glyph that still loads as something other than an
  // outline, such as a bitmap-only one, is refused.
  if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  const FT_Outline& loaded = face->glyph->outline;
  outline.points.resize(static_cast<std::size_t>(loaded.n_points));
  outline.tags.resize(static_cast<std::size_t>(loaded.n_points));
  for (int i = 0; i < loaded.n_points; ++i) {
    outline.points[i] = {loaded.points[i].x, loaded.points[i].y};
    // FT_CURVE_TAG keeps only the curve bits, dropping other flags in the tag byte, so tags
    // compare against kOn, kConic and kCubic.
    outline.tags[i] = static_cast<std::uint8_t>(FT_CURVE_TAG(loaded.tags[i]));
  }
  outline.contourEnds.assign(loaded.contours, loaded.contours + loaded.n_contours);
  return true;
}

}  // namespace core
