/*
 * Chooses which font files supply reference shapes and where the index cache lives. An environment
 * variable, when set, names the fonts outright. Otherwise each known family is looked up through
 * the platform's face search, falling back to its fixed package path. Results are deduplicated by
 * path and face index.
 */
#include "shapematch/ReferenceFonts.h"


#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/core/Fonts.h"
#include "platform/core/Posix.h"

namespace shapematch {

namespace {

constexpr std::array<ReferenceFamily, 7> kFamilies{{
    {"TW-Sung", "/usr/share/fonts/truetype/cns11643/TW-Sung-98_1.ttf", "fonts-cns11643-sung"},
    {"TW-Sung-Ext-B", "/usr/share/fonts/truetype/cns11643/TW-Sung-Ext-B-98_1.ttf", "fonts-cns11643-sung"},
    {"TW-Kai", "/usr/share/fonts/truetype/cns11643/TW-Kai-98_1.ttf", "fonts-cns11643-kai"},
    {"TW-Kai-Ext-B", "/usr/share/fonts/truetype/cns11643/TW-Kai-Ext-B-98_1.ttf", "fonts-cns11643-kai"},
    {"BabelStone Han", "/usr/share/fonts/truetype/babelstone/BabelStoneHan.ttf", "fonts-babelstone-han"},
    {"HanaMinA", "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", "fonts-hanazono"},
    {"HanaMinB", "/usr/share/fonts/truetype/hanazono/HanaMinB.ttf", "fonts-hanazono"},
}};

std::string AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  // Only absolute paths are used; a relative or empty value counts as unset.
  return value && value[0] == '/' ? value : "";
}

}  // namespace

std::span<const ReferenceFamily> ReferenceFamilies() { return kFamilies; }

std::vector<ReferenceFont> FindReferenceFonts() {
  std::vector<ReferenceFont> fonts;
  const auto add = [&](ReferenceFont font) {
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(std::move(font));
  };
  // Set but empty gives an empty list: the installed families are not searched in that case.
  if (const char* named = std::getenv(kReferenceFontsVariable)) {
    std::string_view rest = named;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string path(rest.substr(0, colon));
      // Empty pieces are skipped, so "a.ttf::b.ttf" yields a.ttf and b.ttf, each at face index 0.
      if (!path.empty()) add({path, 0});
      rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return fonts;
  }
  // A family is added once, from the face search if it finds one and from the package path only
  // otherwise.
  for (const ReferenceFamily& family : kFamilies) {
    if (auto found = core::FindFaceFile(std::string(family.family))) {
      add({found->path, found->faceIndex});
    } else if (core::IsRegularFile(std::string(family.debianPath))) {
      add({std::string(family.debianPath), 0});
    }
  }
  return fonts;
}

std::string DefaultIndexPath() {
  constexpr char kFileName[] = "/shape-index.bin";
  std::string folder = AbsoluteFolder("XDG_CACHE_HOME");
  if (folder.empty()) {
    const std::string home = AbsoluteFolder("HOME");
    // Falls back from XDG_CACHE_HOME to $HOME/.cache, and to /tmp/.cache when neither is absolute.
    folder = (home.empty() ? std::string("/tmp") : home) + "/.cache";
  }
  return folder + "/eudc-suite" + kFileName;
}

std::string ReferencePackagesText() {
  std::string text = "apt-get install";
  std::string_view last;
  for (const ReferenceFamily& family : kFamilies) {
    // Only a repeat of the previous package is skipped; each package appears once because equal
    // packages sit next to each other in the table.
    if (family.package == last) continue;
    last = family.package;
    text += ' ';
    text += family.package;
  }
  return text;
}

}  // namespace shapematch
