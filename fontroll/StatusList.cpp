#include "fontroll/StatusList.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "fontlocate/FontLocate.h"
#include "fontstore/FontFile.h"
#include "suite/BuildSettings.h"

namespace fontroll {

bool IsLibraryFace(const core::FontFace& face) {
  return face.charSet == core::kChineseBig5Charset &&
         std::string_view(face.faceName).starts_with(suite::libraryFacePrefix);
}

std::vector<std::string> LibraryFaceNames(const std::vector<core::FontFace>& faces) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const core::FontFace& face : faces)
    if (IsLibraryFace(face) && seen.insert(face.faceName).second) names.push_back(face.faceName);
  return names;
}

namespace {

UnavailableReason ReasonOf(fontstore::LibraryFontFault fault) {
  switch (fault) {
    case fontstore::LibraryFontFault::None: return UnavailableReason::None;
    case fontstore::LibraryFontFault::NotAFont: return UnavailableReason::NotTrueType;
    case fontstore::LibraryFontFault::ForeignVendor: return UnavailableReason::ForeignVendor;
    case fontstore::LibraryFontFault::DamagedTables: return UnavailableReason::NotLibraryLayout;
    case fontstore::LibraryFontFault::NotEditable:
    case fontstore::LibraryFontFault::GlyphsUnreadable:
    case fontstore::LibraryFontFault::OutOfMemory: return UnavailableReason::Refused;
    case fontstore::LibraryFontFault::CannotOpen: break;
  }
  return UnavailableReason::Unreadable;
}

}  // namespace

FontCheck CheckFontFile(const std::string& path) {
  // Opening a named pipe or a device for reading could wait forever; only a
  // regular file can be a font.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    return {FontStatus::Unavailable, UnavailableReason::FileMissing, {}, {}, {}};

  fontstore::FontFile font;
  const fontstore::LibraryFontVerdict verdict = fontstore::OpenLibraryFont(path, font);
  if (!verdict.Usable())
    return {FontStatus::Unavailable, ReasonOf(verdict.fault), verdict.vendorId, verdict.fault,
            verdict.reason};
  const std::uint16_t glyphId = font.CodeToGlyphId(kFullSetProbeCode);
  if (glyphId == 0) return {FontStatus::Unavailable, UnavailableReason::ProbeCodeUnmapped, {}, {}, {}};
  const std::optional<fontstore::GlyphRange> range = font.ReadLocaPair(glyphId);
  // A damaged range of this one glyph says nothing of the others: the font
  // is not refused, but whether it carries the full set cannot be told.
  if (!range)
    return {FontStatus::Unavailable, UnavailableReason::NotLibraryLayout, {}, {}, font.LastError().detail};
  return {range->start < range->end ? FontStatus::Full : FontStatus::CommonOnly,
          UnavailableReason::None,
          {},
          {},
          {}};
}

FontStatus ClassifyFontFile(const std::string& path) { return CheckFontFile(path).status; }

FaceReport ExamineFace(const std::string& faceName) {
  FaceReport report;
  report.line = {faceName, FontStatus::Unavailable, {}};
  const std::optional<std::string> value = fontlocate::FindFontRegistryValue(faceName);
  if (!value) return report;
  const std::optional<std::string> path = fontlocate::ResolveFontPath(*value);
  if (!path) {
    report.reason = UnavailableReason::FileMissing;
    return report;
  }
  report.line.path = *path;
  const FontCheck check = CheckFontFile(*path);
  report.line.status = check.status;
  report.reason = check.reason;
  report.vendorId = check.vendorId;
  report.fault = check.fault;
  report.detail = check.detail;
  return report;
}

StatusLine ClassifyFace(const std::string& faceName) { return ExamineFace(faceName).line; }

std::vector<FaceReport> BuildStatusReport() {
  std::vector<FaceReport> reports;
  for (const std::string& name : LibraryFaceNames(core::EnumerateTrueTypeFaces()))
    reports.push_back(ExamineFace(name));
  std::stable_sort(reports.begin(), reports.end(),
                   [](const FaceReport& a, const FaceReport& b) { return LineLess(a.line, b.line); });
  return reports;
}

std::vector<StatusLine> BuildStatusList() {
  std::vector<StatusLine> lines;
  for (const FaceReport& report : BuildStatusReport()) lines.push_back(report.line);
  return lines;
}

}  // namespace fontroll
