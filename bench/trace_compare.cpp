// Helper of bench/compare-potrace: writes the benchmark bitmaps (characters
// of several faces of the installed font packages, none of which the tests
// use, at 160 and at 1000 pixels, clean and as a scan), traces them with our
// tracer, default and exact, and measures a potrace SVG of the same bitmap
// the same way, so all are judged by one rasteriser.
//
//   trace_compare write DIR              NAME.pbm and NAME.bmp of each bitmap
//   trace_compare ours IMAGE.bmp N       trace N times; writes IMAGE.ours.svg
//   trace_compare exact IMAGE.bmp N      the exact trace N times; writes IMAGE.exact.svg
//   trace_compare potrace IMAGE.bmp SVG  nodes and errors of potrace's SVG
//
// Two errors are measured, both on 4 x 4 samples a pixel: area, the pixels'
// worth where the filled outline and the ink differ (a pixel half covered
// counts a half), and pixels, the pixels that come out wrong when the filled
// outline is drawn onto the image grid (covered at least half: ink).
// Results are printed as "key=value" words on one line.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "trace/Coverage.h"
#include "trace/ImageLoader.h"
#include "trace/PathSvg.h"
#include "trace/Trace.h"
#include "trace/tests/TraceFixtures.h"

namespace {

using trace::Bitmap;
using trace::PointF;
using trace::Polygon;

constexpr int kSamples = 4;      // 4 x 4 samples per pixel for the areas
constexpr int kCurveSteps = 32;  // lines per curve when filling

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Binary PBM: 1 is black, rows padded to whole bytes.
std::vector<std::uint8_t> EncodePbm(const Bitmap& b) {
  const std::string header = "P4\n" + std::to_string(b.width) + " " + std::to_string(b.height) + "\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  const std::size_t rowBytes = (static_cast<std::size_t>(b.width) + 7) / 8;
  for (std::int32_t y = 0; y < b.height; ++y) {
    for (std::size_t i = 0; i < rowBytes; ++i) {
      std::uint8_t byte = static_cast<std::uint8_t>(~b.Row(y)[i]);
      const std::size_t used = static_cast<std::size_t>(b.width) - i * 8;
      if (used < 8) byte &= static_cast<std::uint8_t>(0xFF << (8 - used));
      out.push_back(byte);
    }
  }
  return out;
}

// The faces of the benchmark and the characters taken from each: long
// smooth curves, slanted strokes, dense and open shapes. The tests use the
// Ming face of the suite's own library (bsmi00lp), so it is not among them.
struct BenchFace {
  const char* name;
  const char* path;
  std::u32string characters;
};

const std::vector<BenchFace>& BenchFaces() {
  static const std::vector<BenchFace> faces = {
      {"bkai", "/usr/share/fonts/truetype/arphic-bkai00mp/bkai00mp.ttf", U"心風鬱"},
      {"uming", "/usr/share/fonts/truetype/arphic/uming.ttc", U"我之龜"},
      {"ukai", "/usr/share/fonts/truetype/arphic/ukai.ttc", U"氣書永"},
  };
  return faces;
}

int Write(const std::string& dir) {
  struct Named {
    std::string name;
    std::string source;
    Bitmap bitmap;
  };
  std::vector<Named> images;
  for (const BenchFace& face : BenchFaces()) {
    for (const char32_t c : face.characters) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      for (const int size : {160, 1000}) {
        const auto grey = trace_fixtures::RenderFontGlyph(face.path, c, size);
        if (!grey) continue;
        const std::string base = std::string(face.name) + "-" + code + "-" + std::to_string(size);
        const std::string source = std::string(face.name) + ":" + code;
        images.push_back({"clean-" + base, source, trace_fixtures::Threshold(*grey)});
        images.push_back({"scan-" + base, source, trace_fixtures::ScanLike(*grey, c)});
      }
    }
  }
  if (images.empty()) {
    std::fprintf(stderr, "none of the benchmark faces is installed (make deps installs them)\n");
    return 1;
  }
  for (const auto& image : images) {
    const std::string base = dir + "/" + image.name;
    if (!WriteBytes(base + ".pbm", EncodePbm(image.bitmap)) ||
        !WriteBytes(base + ".bmp", trace_fixtures::EncodeBmp(image.bitmap))) {
      std::fprintf(stderr, "cannot write %s.*\n", base.c_str());
      return 1;
    }
    std::printf("name=%s width=%d height=%d ink=%zu source=%s\n", image.name.c_str(), image.bitmap.width,
                image.bitmap.height, image.bitmap.InkCount(), image.source.c_str());
  }
  return 0;
}

std::string WithoutExtension(const std::string& path) {
  const auto dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

bool Load(const std::string& path, trace::MonoImage& image) {
  const trace::LoadedImage loaded = trace::LoadImageFile(path, "bmp");
  if (!loaded.Ok()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), std::string(trace::ImageErrorText(loaded.error)).c_str());
    return false;
  }
  image = loaded.image;
  return true;
}

struct Errors {
  double area = 0;
  std::size_t pixels = 0;
};

Errors Measure(const Bitmap& image, const std::vector<Polygon>& polygons) {
  const auto coverage = trace::EvenOddCoverage(polygons, image.width, image.height, kSamples);
  Errors e;
  e.area = trace::DifferingArea(image, coverage, kSamples);
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      const bool drawn = 2 * coverage[static_cast<std::size_t>(y) * image.width + x] >= kSamples * kSamples;
      if (drawn != image.IsInk(x, y)) ++e.pixels;
    }
  }
  return e;
}

int Ours(const std::string& imagePath, int repeat, bool exact) {
  trace::MonoImage image;
  if (!Load(imagePath, image)) return 1;
  std::optional<trace::TracedPath> path;
  std::vector<double> times;
  for (int i = 0; i < std::max(1, repeat); ++i) {
    const auto start = std::chrono::steady_clock::now();
    path = trace::TraceBitmapAs(image.pixels, exact);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!path) {
      std::fprintf(stderr, "out of memory\n");
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  std::string error;
  trace::WriteTracedPathSvg(*path, image.Width(), image.Height(),
                            WithoutExtension(imagePath) + (exact ? ".exact.svg" : ".ours.svg"), &error);
  const Errors e = Measure(image.pixels, trace::TracedPolygons(*path, kCurveSteps));
  std::printf("time_ms=%.3f nodes=%zu subpaths=%zu area=%.1f pixels=%zu\n", times[times.size() / 2],
              path->nodes.size(), path->subpathCount, e.area, e.pixels);
  return 0;
}

// The path data of a potrace SVG: its "translate(tx,ty) scale(sx,sy)" group
// and relative lineto and curveto commands with implicit repetition.
struct PotracePaths {
  std::vector<Polygon> polygons;
  std::size_t segments = 0;
};

bool ParsePotraceSvg(const std::string& text, PotracePaths& out) {
  double tx = 0, ty = 0, sx = 1, sy = 1;
  const auto t = text.find("transform=\"translate(");
  if (t == std::string::npos ||
      std::sscanf(text.c_str() + t, "transform=\"translate(%lf,%lf) scale(%lf,%lf)", &tx, &ty, &sx, &sy) != 4)
    return false;
  const auto map = [&](double x, double y) { return PointF{tx + sx * x, ty + sy * y}; };

  std::string data;
  for (std::size_t at = text.find("<path", t); at != std::string::npos; at = text.find("<path", at + 1)) {
    const auto d = text.find(" d=\"", at);
    if (d == std::string::npos) return false;
    const auto end = text.find('"', d + 4);
    data += text.substr(d + 4, end - d - 4) + " ";
  }
  // Tokens: command letters and numbers.
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < data.size();) {
    const char c = data[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      tokens.emplace_back(1, c);
      ++i;
    } else {
      std::size_t j = i + 1;
      while (j < data.size() && (std::isdigit(static_cast<unsigned char>(data[j])) || data[j] == '.')) ++j;
      tokens.push_back(data.substr(i, j - i));
      i = j;
    }
  }
  char command = 0;
  double cx = 0, cy = 0, startX = 0, startY = 0;
  Polygon current;
  const auto number = [&](std::size_t& i) { return std::atof(tokens[i++].c_str()); };
  const auto finish = [&]() {
    if (current.size() > 2) out.polygons.push_back(current);
    current.clear();
  };
  for (std::size_t i = 0; i < tokens.size();) {
    if (std::isalpha(static_cast<unsigned char>(tokens[i][0]))) command = tokens[i++][0];
    switch (command) {
      case 'M':
      case 'm': {
        finish();
        const double x = number(i), y = number(i);
        cx = command == 'M' ? x : cx + x;
        cy = command == 'M' ? y : cy + y;
        startX = cx, startY = cy;
        current.push_back(map(cx, cy));
        command = command == 'M' ? 'L' : 'l';
        break;
      }
      case 'l':
      case 'L': {
        const double x = number(i), y = number(i);
        cx = command == 'L' ? x : cx + x;
        cy = command == 'L' ? y : cy + y;
        current.push_back(map(cx, cy));
        ++out.segments;
        break;
      }
      case 'c':
      case 'C': {
        double v[6];
        for (double& value : v) value = number(i);
        if (command == 'c')
          for (int k = 0; k < 6; k += 2) v[k] += cx, v[k + 1] += cy;
        for (int s = 1; s <= kCurveSteps; ++s) {
          const double u = static_cast<double>(s) / kCurveSteps, w = 1 - u;
          current.push_back(
              map(w * w * w * cx + 3 * u * w * w * v[0] + 3 * u * u * w * v[2] + u * u * u * v[4],
                  w * w * w * cy + 3 * u * w * w * v[1] + 3 * u * u * w * v[3] + u * u * u * v[5]));
        }
        cx = v[4], cy = v[5];
        ++out.segments;
        break;
      }
      case 'z':
      case 'Z':
        finish();
        cx = startX, cy = startY;
        command = 0;
        break;
      default: return false;
    }
  }
  finish();
  return true;
}

int Potrace(const std::string& imagePath, const std::string& svgPath) {
  trace::MonoImage image;
  if (!Load(imagePath, image)) return 1;
  std::ifstream in(svgPath);
  std::stringstream text;
  text << in.rdbuf();
  PotracePaths paths;
  if (!ParsePotraceSvg(text.str(), paths)) {
    std::fprintf(stderr, "%s: not a potrace SVG\n", svgPath.c_str());
    return 1;
  }
  const Errors e = Measure(image.pixels, paths.polygons);
  std::printf("nodes=%zu subpaths=%zu area=%.1f pixels=%zu\n", paths.segments, paths.polygons.size(), e.area,
              e.pixels);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 3) return Write(argv[2]);
  if (mode == "ours" && argc == 4) return Ours(argv[2], std::atoi(argv[3]), false);
  if (mode == "exact" && argc == 4) return Ours(argv[2], std::atoi(argv[3]), true);
  if (mode == "potrace" && argc == 4) return Potrace(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: trace_compare write DIR | ours IMAGE.bmp REPEAT | exact IMAGE.bmp REPEAT | potrace "
               "IMAGE.bmp SVG\n");
  return 2;
}
