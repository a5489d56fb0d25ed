#include "fontroll/StatusList.h"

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

FontStatus ClassifyFontFile(const std::string& path) {
  // Opening a named pipe or a device for reading could wait forever; only a
  // regular file can be a font.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return FontStatus::Unavailable;

  fontstore::FontFile font;
  if (!font.Open(path, core::FileAccess::Read, /*requireVendor=*/true, fontstore::FontFileScope::Reduced))
    return FontStatus::Unavailable;
  const std::uint16_t glyphId = font.CodeToGlyphId(kFullSetProbeCode);
  if (glyphId == 0) return FontStatus::Unavailable;
  const std::optional<fontstore::GlyphRange> range = font.ReadLocaPair(glyphId);
  if (!range) return FontStatus::Unavailable;
  return range->start < range->end ? FontStatus::Full : FontStatus::CommonOnly;
}

StatusLine ClassifyFace(const std::string& faceName) {
  StatusLine line{faceName, FontStatus::Unavailable, {}};
  const std::optional<std::string> value = fontlocate::FindFontRegistryValue(faceName);
  if (!value) return line;
  const std::optional<std::string> path = fontlocate::ResolveFontPath(*value);
  if (!path) return line;
  line.path = *path;
  line.status = ClassifyFontFile(*path);
  return line;
}

std::vector<StatusLine> BuildStatusList() {
  std::vector<StatusLine> lines;
  for (const std::string& name : LibraryFaceNames(core::EnumerateTrueTypeFaces()))
    lines.push_back(ClassifyFace(name));
  SortLines(lines);
  return lines;
}

}  // namespace fontroll
