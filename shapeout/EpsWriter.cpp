// The EPS file is an early Illustrator document: structuring comments, a
// prolog of short painting operators in a dictionary of their own, and a
// body that fills every character as one black path.
#include <algorithm>
#include <cmath>

#include "shapeout/DrawingText.h"
#include "shapeout/Writers.h"

namespace shapeout {
namespace {

// The prolog. Illustrator and other readers of this document type expect
// the whole operator set, though the body uses only m, c, C and f.
constexpr const char* kProlog[] = {
    "/Norvane dup 100 dict def load begin",
    "/Version 0 def",
    "/Revision 0 def",
    "%% definition operators",
    "/bdef {bind def} bind def",
    "/ldef {load def} bdef",
    "/xdef {exch def} bdef",
    "%% graphic state operators",
    "/_K {4 1 roll 3 {3 index add 1 exch sub dup 0 lt {pop 0} if 3 1 roll} repeat 4 -1 roll pop} bdef",
    "/_k /setcmykcolor where {/setcmykcolor get} {{_K setrgbcolor} bind} ifelse def",
    "/g {[exch /setgray cvx] cvx /p exch def} bdef",
    "/G {[exch /setgray cvx] cvx /P exch def} bdef",
    "/k {[5 1 roll /_k cvx] cvx /p exch def} bdef",
    "/K {[5 1 roll /_k cvx] cvx /P exch def} bdef",
    "/d /setdash ldef",
    "/_i currentflat def",
    "/i {dup 0 eq {pop _i} if setflat} bdef",
    "/j /setlinejoin ldef",
    "/J /setlinecap ldef",
    "/M /setmiterlimit ldef",
    "/w /setlinewidth ldef",
    "%% path construction operators",
    "/_R {.25 sub round .25 add} bdef",
    "/_r {transform _R exch _R exch itransform} bdef",
    "/c {_r 6 2 roll _r 6 2 roll _r 6 2 roll curveto} bdef",
    "/C /c ldef",
    "/v {_r 4 2 roll _r 4 2 roll currentpoint 6 2 roll curveto} bdef",
    "/V /v ldef",
    "/y {_r 4 2 roll _r 4 2 roll 2 copy curveto} bdef",
    "/Y /y ldef",
    "/l {_r lineto} bdef",
    "/L /l ldef",
    "/m {_r moveto} bdef",
    "%% error operators",
    "/_e [] def",
    "/_f () def",
    "/_E {_e length 0 ne {gsave 0 setgray 0 setlinecap 0 setlinejoin 1 setlinewidth",
    " 10 setmiterlimit [] 0 setdash _e aload pop 3 -1 roll add 2 div 3 1 roll add 2 div exch",
    " translate [0.966 0.259 -0.259 0.966 0 0] concat /Courier findfont 20 scalefont setfont",
    " _f stringwidth pop -2 div -7 moveto _f show grestore} if} bdef",
    "/_fill {{fill} stopped {/_e [pathbbox] def /_f (ERROR: can't fill, increase flatness) def",
    " newpath _E} if} bdef",
    "/_stroke {{stroke} stopped {/_e [pathbbox] def /_f (ERROR: can't stroke, increase flatness) def",
    " newpath _E} if} bdef",
    "%% path painting operators",
    "/n /newpath ldef",
    "/N /newpath ldef",
    "/F {p _fill} bdef",
    "/f {closepath F} bdef",
    "/S {P _stroke} bdef",
    "/s {closepath S} bdef",
    "/B {gsave F grestore S} bdef",
    "/b {closepath B} bdef",
    "%% text block construction and painting operators",
    "/_s 0 def",
    "/_S 12 def",
    "/_A 0 def",
    "/_L 0 def",
    "/_z 0 def",
    "/_w {_z _S mul 1000 div} bdef",
    "/z {/_z xdef /_A xdef /_L xdef /_S xdef findfont _S scalefont setfont} bdef",
    "/_g {dup stringwidth pop 1 index length _w mul add /_s xdef} bdef",
    "/_G {_s _A mul -2 div 0 rmoveto} bdef",
    "/_D {_w 0 3 -1 roll ashow} bdef",
    "/e {3 1 roll moveto _g _G p _D} bdef",
    "/r {3 1 roll moveto _g _G true charpath P _stroke} bdef",
    "/a {3 copy e r} bdef",
    "/o {pop pop pop} bdef",
    "/T {newpath} bdef",
    "%% group construction operators",
    "/u {} bdef",
    "/U {} bdef",
    "%% font construction operators",
    "/Z {findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall",
    " /Encoding exch def currentdict end definefont pop} bdef",
    "end",
    "%%EndProcSet",
    "",
    "%%EndProlog",
    "%%BeginSetup",
    "Norvane begin",
    "n",
    "%%EndSetup",
    "0 g",
    "0 G",
    "0 i",
    "0 J",
    "0 j",
    "1 w",
    "4 M",
    "[]0 d",
    "%%Note:",
};

std::string Points(int units) { return FormatFixed(static_cast<double>(units) * kPointsPerUnit); }

void AppendNumbers(std::string& out, std::initializer_list<PathPoint> points, const char* op) {
  for (const PathPoint& p : points) {
    out += Points(p.x);
    out += ' ';
    out += Points(p.y);
    out += ' ';
  }
  AppendLine(out, op);
}

void AppendSubpath(std::string& out, const TextPath& path, SubpathRange range) {
  const PathNode& first = path.nodes[range.first];
  AppendNumbers(out, {first.anchor}, "m");
  for (std::size_t i = range.first + 1; i <= range.last; ++i) {
    const PathNode& prev = path.nodes[i - 1];
    const PathNode& node = path.nodes[i];
    if (IsCurve(prev, node))
      AppendNumbers(out, {prev.out, node.in, node.anchor}, "c");
    else
      AppendNumbers(out, {prev.anchor, prev.anchor, node.anchor}, "c");
  }
  const PathNode& last = path.nodes[range.last];
  if (first.Has(NodeFlag::SubpathClosed)) {
    if (IsCurve(last, first))
      AppendNumbers(out, {last.out, first.in, first.anchor}, "C");
    else
      AppendNumbers(out, {last.anchor, first.anchor, first.anchor}, "C");
  }
  if (last.Has(NodeFlag::GlyphEnd)) AppendLine(out, "f");
}

}  // namespace

EpsBox EpsBoundingBox(const TextPath& path, const DrawingInfo& info) {
  EpsBox box;
  box.right = static_cast<int>(std::min<std::size_t>(info.textBytes, 1'000'000) * 500 / 5);
  box.top = 999 / 5;
  const PathBounds b = Bounds(path);
  const double scale = kPointsPerUnit;
  box.left = std::min(box.left, static_cast<int>(std::floor(b.xMin * scale)));
  box.bottom = std::min(box.bottom, static_cast<int>(std::floor(b.yMin * scale)));
  box.right = std::max(box.right, static_cast<int>(std::ceil(b.xMax * scale)));
  box.top = std::max(box.top, static_cast<int>(std::ceil(b.yMax * scale)));
  return box;
}

std::string WriteEps(const TextPath& path, const DrawingInfo& info) {
  const EpsBox box = EpsBoundingBox(path, info);
  const std::string corners = std::to_string(box.left) + " " + std::to_string(box.bottom) + " " +
                              std::to_string(box.right) + " " + std::to_string(box.top);
  std::string out;
  out.reserve(8192 + path.nodes.size() * 64);
  AppendLine(out, "%%Creator:Norvane Pictor(TM) 1.1");
  AppendLine(out, "%%Title:Pictor.AI");
  AppendLine(out, "%%CreationDate:11/15/91 10:27 PM");
  AppendLine(out, "%%DocumentFonts:Courier");
  AppendLine(out, "%%BoundingBox:" + corners);
  AppendLine(out, "%%Template:");
  AppendLine(out, "%%TemplateBox:" + corners);
  AppendLine(out, "%%PageOrigin:0 0");
  AppendLine(out, "%%PrinterName:");
  AppendLine(out, "%%PrinterRect:18 783 592 7");
  AppendLine(out, "%%EndComments");
  for (const char* line : kProlog) AppendLine(out, line);
  for (const SubpathRange& range : Subpaths(path)) AppendSubpath(out, path, range);
  AppendLine(out, "%%Trailer");
  AppendLine(out, "_E end");
  return out;
}

}  // namespace shapeout
