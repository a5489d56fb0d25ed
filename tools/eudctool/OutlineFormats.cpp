/*
 * Converts glyph outlines between the 16.16 fixed-point working units of outline::GlyphOutline and
 * the tool's text forms. FixedText writes each coordinate as its exact decimal, and OutlineToJson
 * and OutlineToText use it. ParseFixed reads such a decimal back to the same 16.16 value, so
 * coordinates survive a JSON round trip. OutlineToSvg walks each contour into move, line and
 * quadratic path commands, with y negated for SVG's downward axis. ParseOutlineJson checks the
 * JSON shape, the geometry and the size limits, then builds the contours with their bounds and
 * hands them to a GlyphOutline, which normalizes each contour's start.
 */
#include "tools/eudctool/OutlineFormats.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "fontstore/EudcCodeSpace.h"
#include "tools/eudctool/Json.h"

namespace eudctool {
namespace {

using json::Value;

// The point of contour c, point p, for messages (both counted from 0).
std::string PointName(std::size_t contour, std::size_t point) {
  return "point " + std::to_string(point) + " of contour " + std::to_string(contour);
}

// A JSON number as a 16.16 value, rounded to the nearest 1/65536.
bool ParseFixed(const Value& value, outline::Fixed& out) {
  if (!value.Is(Value::Kind::Number)) return false;
  double number = 0;
  const char* begin = value.text.data();
  const char* end = begin + value.text.size();
  // from_chars must consume the whole number text, and the text is parsed directly rather than
  // through another conversion. E.g. "0.5" gives 0.5, scaled to 32768.
  const auto [rest, ec] = std::from_chars(begin, end, number);
  if (ec != std::errc() || rest != end || !std::isfinite(number)) return false;
  // Rounds to the nearest 1/65536, e.g. 1.00001 × 65536 = 65536.655… becomes 65537. A scaled value
  // beyond the limits of outline::Fixed is refused rather than wrapped.
  const double scaled = std::round(number * 65536.0);
  if (scaled < std::numeric_limits<outline::Fixed>::min() ||
      scaled > std::numeric_limits<outline::Fixed>::max()) {
    return false;
  }
  out = static_cast<outline::Fixed>(scaled);
  return true;
}

// A JSON number that is exactly a whole number in [low, high].
bool ParseWhole(const Value& value, std::int64_t low, std::int64_t high, std::int64_t& out) {
  outline::Fixed fixed = 0;
  // Text without a fraction or exponent is read as an integer, so a whole number far outside the
  // 16.16 range still gets an exact range check.
  if (value.Is(Value::Kind::Number) && value.text.find_first_of(".eE") == std::string::npos) {
    std::int64_t n = 0;
    const auto [rest, ec] = std::from_chars(value.text.data(), value.text.data() + value.text.size(), n);
    if (ec == std::errc() && rest == value.text.data() + value.text.size() && n >= low && n <= high) {
      out = n;
      return true;
    }
    return false;
  }
  // Otherwise a form such as 1.0 or 1e0 is accepted when its 16.16 value has a zero fraction. 1.0
  // gives 65536, low 16 bits 0, whole part 1; 1.5 gives 98304, fraction 0x8000, and is refused.
  if (!ParseFixed(value, fixed) || (fixed & 0xFFFF) != 0) return false;
  out = fixed >> 16;
  return out >= low && out <= high;
}

void AppendPathPoint(std::string& path, outline::FixedPoint p) {
  path += FixedText(p.x);
  path += ' ';
  // SVG's y axis points down, so each y is written negated, matching the negated tops used for the
  // viewBox and the em frame.
  path += FixedText(static_cast<outline::Fixed>(-static_cast<std::int64_t>(p.y)));
}

}  // namespace

std::string FixedText(outline::Fixed value) {
  const bool negative = value < 0;
  // The magnitude is computed in unsigned arithmetic, so negating any negative value stays
  // defined.
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::string text = negative ? "-" : "";
  // The whole part is the high 16 bits; e.g. 0x00038000 gives 3 with fraction 0x8000.
  text += std::to_string(magnitude >> 16);
  std::uint32_t fraction = magnitude & 0xFFFF;
  if (fraction != 0) {
    text += '.';
    // n / 65536 always has a finite decimal expansion of at most 16 digits.
    while (fraction != 0) {
      // Each step multiplies the remaining fraction by 10 and takes what rises above bit 16 as the
      // next digit. 0x8000 × 10 = 0x50000 gives digit 5 and leaves 0, so 0x00038000 prints "3.5".
      // The product never exceeds 0xFFFF × 10, well inside 32 bits.
      fraction *= 10;
      text += static_cast<char>('0' + (fraction >> 16));
      fraction &= 0xFFFF;
    }
  }
  return text;
}

std::string OutlineToJson(std::uint16_t code, const outline::EmGeometry& geometry,
                          const outline::GlyphOutline& glyph) {
  // unitsPerEm and emScale are written so that ParseOutlineJson can refuse an outline meant for a
  // file with another geometry.
  std::string out = "{\"code\": " + json::Quote(fontstore::FormatCodeHex(code)) +
                    ", \"unitsPerEm\": " + std::to_string(geometry.unitsPerEm) +
                    ", \"emScale\": " + std::to_string(geometry.emScale) + ", \"contours\": [";
  bool firstContour = true;
  if (const outline::ContourList* list = glyph.Glyph()) {
    for (const auto& contour : *list) {
      // Null contour entries are skipped here and in the other writers, so contours are numbered
      // among the non-null ones only.
      if (!contour) continue;
      out += firstContour ? "[" : ", [";
      firstContour = false;
      bool firstPoint = true;
      for (const auto& p : contour->points) {
        out += firstPoint ? "[" : ", [";
        firstPoint = false;
        // Coordinates stay in working units with y unflipped, unlike the SVG; on is 1 for a node
        // and 0 for a control point.
        out += FixedText(p.x) + ", " + FixedText(p.y) + ", " + (p.IsOnCurve() ? "1" : "0") + "]";
      }
      out += "]";
    }
  }
  out += "]}\n";
  return out;
}

std::string OutlineToSvg(const outline::EmGeometry& geometry, const outline::GlyphOutline& glyph) {
  const outline::EmBox& canvas = geometry.canvasBox;
  const outline::EmBox& em = geometry.emBox;
  auto num = [](std::int32_t v) { return std::to_string(v); };
  std::string path;
  if (const outline::ContourList* list = glyph.Glyph()) {
    for (const auto& contour : *list) {
      if (!contour) continue;
      bool first = true;
      // The first callback receives the start point (written as M) and each straight-line point
      // (L). The second receives each quadratic segment; its start is already in the path, so only
      // control and end are written. Z closes the contour only when WalkContour returns true.
      const bool walked = outline::WalkContour(
          *contour,
          [&](outline::FixedPoint p) {
            path += first ? "M" : " L";
            first = false;
            AppendPathPoint(path, p);
          },
          [&](outline::FixedPoint, outline::FixedPoint control, outline::FixedPoint end) {
            path += " Q";
            AppendPathPoint(path, control);
            path += ' ';
            AppendPathPoint(path, end);
          });
      if (walked) path += " Z ";
    }
  }
  while (!path.empty() && path.back() == ' ') path.pop_back();
  // The viewBox is the canvas with y negated: its top edge is -canvas.top and its height is top
  // minus bottom. E.g. a canvas from bottom -128 to top 896 gives y -896 and height 1024.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + num(canvas.left) + " " +
                    num(-canvas.top) + " " + num(canvas.right - canvas.left) + " " +
                    num(canvas.top - canvas.bottom) + "\">\n";
  // The em box is drawn as an unfilled gray frame in the same flipped coordinates, under the glyph
  // path.
  svg += "  <rect x=\"" + num(em.left) + "\" y=\"" + num(-em.top) + "\" width=\"" + num(em.right - em.left) +
         "\" height=\"" + num(em.top - em.bottom) + "\" fill=\"none\" stroke=\"#999\" stroke-width=\"2\"/>\n";
  svg += "  <path fill=\"#000\" fill-rule=\"nonzero\" d=\"" + path + "\"/>\n";
  svg += "</svg>\n";
  return svg;
}

std::string OutlineToText(std::uint16_t code, std::uint16_t glyphId, const outline::EmGeometry& geometry,
                          const outline::GlyphOutline& glyph) {
  // Counted in a first pass because the totals head the listing, before any point.
  std::size_t contours = 0;
  std::size_t points = 0;
  if (const outline::ContourList* list = glyph.Glyph()) {
    for (const auto& c : *list) {
      if (!c) continue;
      ++contours;
      points += c->points.size();
    }
  }
  std::string out = "code " + fontstore::FormatCodeHex(code) + ", glyph " + std::to_string(glyphId) + ": " +
                    std::to_string(contours) + " contours, " + std::to_string(points) +
                    " points (working units, unitsPerEm " + std::to_string(geometry.unitsPerEm) +
                    ", emScale " + std::to_string(geometry.emScale) + ")\n";
  if (const outline::ContourList* list = glyph.Glyph()) {
    std::size_t index = 0;
    for (const auto& c : *list) {
      if (!c) continue;
      out += "contour " + std::to_string(index++) + ": " + std::to_string(c->points.size()) + " points\n";
      for (const auto& p : c->points) {
        out += "  " + FixedText(p.x) + " " + FixedText(p.y) + " " + (p.IsOnCurve() ? "on" : "off") + "\n";
      }
    }
  }
  return out;
}

ParsedOutline ParseOutlineJson(std::string_view text, const outline::EmGeometry& geometry) {
  ParsedOutline result;
  const json::ParseResult parsed = json::Parse(text);
  // JSON errors are reported with the parser's own message appended.
  if (!parsed.ok) {
    result.error = "the outline is not valid JSON: " + parsed.error;
    return result;
  }
  const Value& root = parsed.value;
  if (!root.Is(Value::Kind::Object)) {
    result.error = "the outline must be a JSON object with \"contours\"";
    return result;
  }
  // unitsPerEm and emScale are optional, but a given value must be an exact whole number in
  // 0-65535 equal to the file's. E.g. 1024.0 matches 1024, while 1024.5 fails. A non-number is
  // named as "?" in the message.
  if (const Value* upem = root.Find("unitsPerEm")) {
    std::int64_t value = 0;
    if (!ParseWhole(*upem, 0, 65535, value) || value != geometry.unitsPerEm) {
      result.error = "the outline is for unitsPerEm " + (upem->Is(Value::Kind::Number) ? upem->text : "?") +
                     ", but the file has unitsPerEm " + std::to_string(geometry.unitsPerEm);
      return result;
    }
  }
  if (const Value* scale = root.Find("emScale")) {
    std::int64_t value = 0;
    if (!ParseWhole(*scale, 0, 65535, value) || value != geometry.emScale) {
      result.error = "the outline is for emScale " + (scale->Is(Value::Kind::Number) ? scale->text : "?") +
                     ", but the file has emScale " + std::to_string(geometry.emScale);
      return result;
    }
  }
  const Value* contours = root.Find("contours");
  if (!contours) {
    result.error = "the outline has no \"contours\"";
    return result;
  }
  if (!contours->Is(Value::Kind::Array)) {
    result.error = "\"contours\" must be an array of contours";
    return result;
  }
  // Counts are checked against the limits before any contour or point is built.
  if (contours->items.size() > outline::kMaxContours) {
    result.error = "the outline has more than " + std::to_string(outline::kMaxContours) + " contours";
    return result;
  }

  outline::ContourList list;
  for (std::size_t c = 0; c < contours->items.size(); ++c) {
    const Value& contourValue = contours->items[c];
    if (!contourValue.Is(Value::Kind::Array)) {
      result.error = "contour " + std::to_string(c) + " must be an array of points";
      return result;
    }
    // Every contour needs at least one point, so NormalizeStart below always has a point 0 to work
    // on.
    if (contourValue.items.empty()) {
      result.error = "contour " + std::to_string(c) + " has no points";
      return result;
    }
    if (contourValue.items.size() > outline::kMaxContourPoints) {
      result.error = "contour " + std::to_string(c) + " has more than " +
                     std::to_string(outline::kMaxContourPoints) + " points";
      return result;
    }
    auto contour = std::make_unique<outline::Contour>();
    for (std::size_t p = 0; p < contourValue.items.size(); ++p) {
      const Value& point = contourValue.items[p];
      // Each point must be exactly a three-element array; objects or extra fields are refused.
      if (!point.Is(Value::Kind::Array) || point.items.size() != 3) {
        result.error = PointName(c, p) + " must be [x, y, on]";
        return result;
      }
      outline::OutlinePoint q;
      if (!ParseFixed(point.items[0], q.x) || !ParseFixed(point.items[1], q.y)) {
        result.error = PointName(c, p) + ": x and y must be numbers from -32768 to 32767";
        return result;
      }
      std::int64_t on = 0;
      if (!ParseWhole(point.items[2], 0, 1, on)) {
        result.error = PointName(c, p) + ": on must be 1 (a node) or 0 (a control point)";
        return result;
      }
      // on is 0 or 1 here, stored as the point's onCurve flag.
      q.onCurve = static_cast<std::int16_t>(on);
      contour->points.push_back(q);
    }
    // Bounds are computed for each contour as it is built, which ParsedOutline's glyph promises.
    outline::ContourBounds(*contour);
    list.push_back(std::move(contour));
  }
  result.glyph.AttachOutline(std::move(list));
  // Leaves point 0 of each contour a node, as ParsedOutline states, and only then marks the result
  // ok.
  result.glyph.NormalizeStart();
  result.ok = true;
  return result;
}

}  // namespace eudctool
