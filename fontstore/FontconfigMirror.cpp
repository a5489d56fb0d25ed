#include "fontstore/FontconfigMirror.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcLink.h"
#include "platform/core/Directories.h"
#include "platform/core/FileReplace.h"
#include "platform/core/FontCache.h"

namespace fontstore {
namespace {

constexpr char kMirrorFileName[] = "60-eudc-suite.conf";

std::string XmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// XML 1.0 cannot carry control characters at all; a name or path holding one
// cannot be described to fontconfig.
bool FitsInXml(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 && c != '\t';
  });
}

std::uint32_t Fnv1a(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// Code points as runs, so a file with every code drawn stays one line.
std::string CharsetElement(const std::vector<std::uint16_t>& codePoints) {
  std::string out = "<charset>";
  for (std::size_t i = 0; i < codePoints.size();) {
    std::size_t j = i;
    while (j + 1 < codePoints.size() && codePoints[j + 1] == codePoints[j] + 1) ++j;
    if (j == i) {
      out += "<int>" + std::to_string(codePoints[i]) + "</int>";
    } else {
      out += "<range><int>" + std::to_string(codePoints[i]) + "</int><int>" + std::to_string(codePoints[j]) +
             "</int></range>";
    }
    i = j + 1;
  }
  return out + "</charset>";
}

struct LinkedFile {
  std::string path;
  std::string link;      // its name in the link folder
  std::string scanPath;  // the file as fontconfig finds it
  std::string family;
  std::vector<std::uint16_t> drawn;
};

// A font whose own glyphs at drawn codes give way to an EUDC file's.
struct YieldingFont {
  std::string file;
  std::string link;  // the name its file is reached by in the link folder
  int index = 0;
  std::vector<std::uint16_t> yielded;
};

std::string HashText(const std::string& text) {
  char hash[9];
  std::snprintf(hash, sizeof hash, "%08x", Fnv1a(text));
  return hash;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string StringElement(const std::string& text) { return "<string>" + XmlText(text) + "</string>"; }

// The file as a font of its own family with exactly its drawn codes, and
// the oldest version there is, so that where nothing else tells fonts apart
// (a family no font has, a configuration without fallback lists) every
// other font comes first.
std::string ScanRule(const LinkedFile& file) {
  return "  <match target=\"scan\">\n"
         "    <test name=\"file\">" + StringElement(file.scanPath) + "</test>\n"
         "    <edit name=\"family\" mode=\"assign\" binding=\"same\">" + StringElement(file.family) + "</edit>\n"
         "    <edit name=\"charset\" mode=\"assign\" binding=\"same\">" + CharsetElement(file.drawn) + "</edit>\n"
         "    <edit name=\"fontversion\" mode=\"assign\" binding=\"same\"><int>0</int></edit>\n"
         "  </match>\n";
}

std::string YieldRule(const std::string& folder, const YieldingFont& font) {
  return "  <match target=\"scan\">\n"
         "    <test name=\"file\">" + StringElement(folder + "/" + font.link) + "</test>\n"
         "    <test name=\"index\"><int>" + std::to_string(font.index) + "</int></test>\n"
         "    <edit name=\"charset\" mode=\"assign\" binding=\"same\"><minus><name>charset</name>" +
         CharsetElement(font.yielded) + "</minus></edit>\n"
         "  </match>\n";
}

// The EUDC family right after the face wherever the face stands in a
// pattern, bound as the face is: asking for the face still gives the face,
// and the drawn codes the face lacks come next from the EUDC file.
std::string AfterFamilyRule(const std::string& face, const std::string& family) {
  return "  <match target=\"pattern\">\n"
         "    <test name=\"family\">" + StringElement(face) + "</test>\n"
         "    <edit name=\"family\" mode=\"append\" binding=\"same\">" + StringElement(family) + "</edit>\n"
         "  </match>\n";
}

// For a set whose machine's fonts are not known when it is built: every
// font of the face (face empty: every font) gives its glyphs at the drawn
// codes away at scan time. Put before the linked files' own rules, which
// set their charsets afresh.
std::string YieldAtScanRule(const std::string& face, const std::vector<std::uint16_t>& drawn) {
  std::string rule = "  <match target=\"scan\">\n";
  if (!face.empty()) rule += "    <test name=\"family\" qual=\"any\">" + StringElement(face) + "</test>\n";
  return rule + "    <edit name=\"charset\" mode=\"assign\" binding=\"same\"><minus><name>charset</name>" +
         CharsetElement(drawn) + "</minus></edit>\n"
         "  </match>\n";
}

// Everything the generated rules say, whoever's links they describe.
struct RulesInput {
  std::string comment;                           // the file's opening comment
  std::string folder;                            // the font folder the file names; empty for none
  std::map<std::string, LinkedFile> files;       // by path, so the text does not depend on link order
  std::map<std::string, std::string> faceLinks;  // face -> path
  std::map<std::pair<std::string, int>, YieldingFont> yielding;
  std::set<std::string> otherFamilies;  // the default file goes after each of these
  bool yieldAtScan = false;             // other fonts give way by scan rules of their own
};

// The one generator of the suite's fontconfig files: a user's links and the
// sets installed for a whole machine are described by the same rules.
std::string RulesText(const RulesInput& in) {
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n" +
      in.comment + "<fontconfig>\n";
  if (in.files.empty()) return text + "</fontconfig>\n";
  if (!in.folder.empty()) text += "  <dir>" + XmlText(in.folder) + "</dir>\n";
  if (!in.yielding.empty()) {
    // Fonts that give way are reached through the suite's folder only.
    std::set<std::string> rejected;
    for (const auto& [key, font] : in.yielding) rejected.insert(font.file);
    text += "  <selectfont>\n    <rejectfont>\n";
    for (const std::string& file : rejected) text += "      <glob>" + XmlText(file) + "</glob>\n";
    text += "    </rejectfont>\n  </selectfont>\n";
  }
  if (in.yieldAtScan) {
    for (const auto& [face, path] : in.faceLinks)
      text += YieldAtScanRule(face == kSystemDefaultEudcFont ? std::string() : face, in.files.at(path).drawn);
  }
  for (const auto& [path, file] : in.files) text += ScanRule(file);
  for (const auto& [key, font] : in.yielding) text += YieldRule(in.folder, font);
  for (const auto& [face, path] : in.faceLinks) {
    if (face != kSystemDefaultEudcFont) text += AfterFamilyRule(face, in.files.at(path).family);
  }
  if (const auto found = in.faceLinks.find(kSystemDefaultEudcFont); found != in.faceLinks.end()) {
    const std::string& family = in.files.at(found->second).family;
    for (const std::string& other : in.otherFamilies) text += AfterFamilyRule(other, family);
  }
  return text + "</fontconfig>\n";
}

// fontconfig's globs know '*' and '?' only; a path without them names one file.
bool GlobSafe(const std::string& path) { return path.find_first_of("*?") == std::string::npos; }

std::vector<std::uint16_t> Intersection(const std::vector<std::uint16_t>& drawn, const std::vector<char32_t>& covered) {
  std::vector<std::uint16_t> out;
  for (const std::uint16_t c : drawn)
    if (std::binary_search(covered.begin(), covered.end(), static_cast<char32_t>(c))) out.push_back(c);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::pair<std::string, std::string>> LinksOnDisk(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> links;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    if (!it->is_symlink(linkError)) continue;
    const auto target = std::filesystem::read_symlink(it->path(), linkError);
    if (!linkError) links.emplace_back(it->path().filename().string(), target.string());
  }
  std::sort(links.begin(), links.end());
  return links;
}

// Makes the folder hold exactly the links: missing ones made, wrong or
// unwanted ones removed. Only symbolic links are touched.
bool SetLinks(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& wanted,
              std::string* why) {
  std::error_code error;
  if (!core::MakeDirectories(folder, error)) {
    *why = folder + ": " + error.message();
    return false;
  }
  const std::map<std::string, std::string> want(wanted.begin(), wanted.end());
  for (const auto& [name, target] : LinksOnDisk(folder)) {
    const auto found = want.find(name);
    if (found != want.end() && found->second == target) continue;
    std::filesystem::remove(folder + "/" + name, error);
    if (error) {
      *why = folder + "/" + name + ": " + error.message();
      return false;
    }
  }
  for (const auto& [name, target] : wanted) {
    const std::string path = folder + "/" + name;
    std::error_code statError;
    if (std::filesystem::is_symlink(path, statError)) continue;
    std::filesystem::create_symlink(target, path, error);
    if (error) {
      *why = path + ": " + error.message();
      return false;
    }
  }
  return true;
}

std::optional<std::string> ReadWholeText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Under a suite prefix the generated file is read only by a configuration
// that includes it (FONTCONFIG_FILE); without one no program reads it, and
// rebuilding caches would only leave caches of scratch folders in the
// user's cache folder.
bool CachesMatter() {
  const char* prefix = std::getenv("EUDC_SUITE_PREFIX");
  const char* config = std::getenv("FONTCONFIG_FILE");
  return !(prefix && *prefix) || (config && *config);
}

}  // namespace

std::string FontconfigMirrorPath() {
  return core::DirectoryOf(core::ConfigDirectory()) + "/fontconfig/conf.d/" + kMirrorFileName;
}

std::optional<std::vector<std::uint16_t>> DrawnCodePoints(const std::string& eudcPath) {
  EudcFontDocument document;
  if (!document.Open("", eudcPath)) return std::nullopt;
  const auto extents = document.ReadGlyphExtents();
  if (!extents) return std::nullopt;
  std::vector<std::uint16_t> drawn;
  for (const EudcRange& range : kEudcRanges) {
    for (unsigned code = range.firstCode; code <= range.lastCode; ++code) {
      if (!IsEudcCode(static_cast<Code>(code))) continue;
      const std::uint16_t glyphId = document.CodeToGlyphId(static_cast<Code>(code));
      if (glyphId != 0 && glyphId < extents->size() && (*extents)[glyphId].Length() > 0)
        drawn.push_back(Big5ToPua(static_cast<Code>(code)));
    }
  }
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  return drawn;
}

std::string MirrorFamilyName(const std::string& eudcPath) {
  std::string name = eudcPath.substr(eudcPath.rfind('/') + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  char hash[9];
  std::snprintf(hash, sizeof hash, "%08x", Fnv1a(eudcPath));
  return "EUDC Suite " + name + " " + hash;
}

std::string FontconfigLinkFolder() { return core::DataDirectory() + "/fonts"; }

FontconfigMirror BuildFontconfigMirror() {
  FontconfigMirror mirror;
  const std::string folder = FontconfigLinkFolder();
  RulesInput in;
  in.comment =
      "<!-- Written by the EUDC suite from its EUDC links (HKEY_CURRENT_USER\\EUDC\\950);\n"
      "     rewritten whenever a link or a linked file changes. Asking for a font gives\n"
      "     the same font with or without this file: only the drawn EUDC codes come\n"
      "     from the linked files. -->\n";
  auto& files = in.files;
  auto& faceLinks = in.faceLinks;
  for (const auto& [face, path] : ListEudcLinks()) {
    if (path.empty() || path.front() != '/') {
      mirror.problems.push_back(face + ": " + path + " is not an absolute path");
      continue;
    }
    if (!FitsInXml(face) || !FitsInXml(path)) {
      mirror.problems.push_back(face + ": the name or path holds control characters");
      continue;
    }
    auto found = files.find(path);
    if (found == files.end()) {
      auto drawn = DrawnCodePoints(path);
      if (!drawn) {
        mirror.problems.push_back(face + ": " + path + " is not a readable EUDC file");
        continue;
      }
      const std::string link = "eudc-" + HashText(path) + ".tte";
      found = files.emplace(path, LinkedFile{path, link, folder + "/" + link, MirrorFamilyName(path), std::move(*drawn)})
                  .first;
    }
    faceLinks[face] = path;
  }
  if (files.empty()) {
    mirror.text = RulesText(in);
    return mirror;
  }
  const auto defaultLink = faceLinks.find(kSystemDefaultEudcFont);
  const LinkedFile* defaultFile = defaultLink == faceLinks.end() ? nullptr : &files.at(defaultLink->second);

  // The fonts installed now, and which of them draw codes an EUDC file draws.
  std::vector<char32_t> drawnAnywhere;
  for (const auto& [path, file] : files) drawnAnywhere.insert(drawnAnywhere.end(), file.drawn.begin(), file.drawn.end());
  std::sort(drawnAnywhere.begin(), drawnAnywhere.end());
  drawnAnywhere.erase(std::unique(drawnAnywhere.begin(), drawnAnywhere.end()), drawnAnywhere.end());
  auto& yielding = in.yielding;
  auto& otherFamilies = in.otherFamilies;  // installed, without a link of their own
  for (const core::KnownFont& font : core::ListKnownFonts(drawnAnywhere, folder)) {
    if (files.count(font.file)) continue;
    // A font linked under any of its names gives way to those links; any
    // other font to the default file.
    std::vector<std::uint16_t> drawn;
    bool linked = false;
    for (const std::string& family : font.families) {
      const auto link = faceLinks.find(family);
      if (link == faceLinks.end() || link->first == kSystemDefaultEudcFont) {
        otherFamilies.insert(family);
        continue;
      }
      linked = true;
      const auto& codes = files.at(link->second).drawn;
      drawn.insert(drawn.end(), codes.begin(), codes.end());
    }
    if (!linked && defaultFile) drawn = defaultFile->drawn;
    std::sort(drawn.begin(), drawn.end());
    auto yielded = Intersection(drawn, font.covered);
    if (yielded.empty()) continue;
    if (!GlobSafe(font.file) || !FitsInXml(font.file)) {
      mirror.problems.push_back(font.file + ": its name cannot be told to fontconfig; its own glyphs stay");
      continue;
    }
    yielding[{font.file, font.index}] = YieldingFont{
        font.file, "font-" + HashText(font.file) + "-" + BaseName(font.file), font.index, std::move(yielded)};
  }
  for (const auto& [name, path] : faceLinks) otherFamilies.erase(name);

  mirror.folders.push_back(folder);
  std::set<std::pair<std::string, std::string>> links;
  for (const auto& [path, file] : files) links.emplace(file.link, path);
  for (const auto& [key, font] : yielding) links.emplace(font.link, font.file);
  mirror.links.assign(links.begin(), links.end());

  in.folder = folder;
  mirror.text = RulesText(in);
  return mirror;
}

std::optional<std::string> MachineEudcSetConfig(const std::vector<MachineEudcLink>& links, std::string* problem) {
  RulesInput in;
  in.comment =
      "<!-- Installed with an EUDC set of the EUDC suite for every user of this machine.\n"
      "     A user's own EUDC links are read after this file and come first. Asking\n"
      "     for a font gives the same font with or without it: only the drawn EUDC\n"
      "     codes come from the set's files. -->\n";
  for (const MachineEudcLink& link : links) {
    if (link.path.empty() || link.path.front() != '/' || !FitsInXml(link.face) || !FitsInXml(link.path) ||
        link.face.empty()) {
      if (problem) *problem = link.face + ": the name or path cannot be told to fontconfig";
      return std::nullopt;
    }
    in.files.emplace(link.path, LinkedFile{link.path, BaseName(link.path), link.path, MirrorFamilyName(link.path),
                                           link.drawn});
    in.faceLinks[link.face] = link.path;
  }
  // No family is put after the others for the default file: which families
  // there are is not known here, and one put after every pattern's families
  // would be what a pattern naming no installed family gets. With every
  // other font's glyphs at its drawn codes given away, the default file is
  // the one font left for them, which programs fall back to by coverage.
  in.yieldAtScan = true;
  return RulesText(in);
}

namespace {

// Writes the text and the links where they differ from the disk; true when
// anything changed.
bool WriteMirror(const FontconfigMirror& mirror, MirrorUpdate& update) {
  const std::string path = FontconfigMirrorPath();
  const std::optional<std::string> old = ReadWholeText(path);
  const std::string folder = FontconfigLinkFolder();
  const bool textChanged = !old || *old != mirror.text;
  const bool linksChanged = LinksOnDisk(folder) != mirror.links;
  if (!textChanged && !linksChanged) return false;
  std::string why;
  if (linksChanged && !SetLinks(folder, mirror.links, &why)) {
    update.ok = false;
    update.error = why;
    return false;
  }
  if (textChanged) {
    std::error_code error;
    if (!core::MakeDirectories(core::DirectoryOf(path), error)) {
      update.ok = false;
      update.error = path + ": " + error.message();
      return false;
    }
    if (!core::ReplaceFileContents(path, mirror.text)) {
      update.ok = false;
      update.error = path + ": " + std::strerror(errno);
      return false;
    }
  }
  update.written = true;
  return true;
}

}  // namespace

MirrorUpdate UpdateFontconfigMirror() {
  MirrorUpdate update;
  FontconfigMirror mirror = BuildFontconfigMirror();
  update.problems = mirror.problems;
  if (!WriteMirror(mirror, update) || !CachesMatter()) return update;
  // Only the suite's own folder: the folders an older form of the file
  // named are no font folders any more, and their caches go unread.
  const std::string folder = FontconfigLinkFolder();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return update;
  for (int pass = 0; pass < 2; ++pass) {
    std::string why;
    if (!core::RebuildFontCache(folder, &why)) {
      update.ok = false;
      update.error = why;
      return update;
    }
    if (pass == 1) break;
    // The fonts an older file made installed are gone now: the fonts to
    // describe may have changed with them.
    mirror = BuildFontconfigMirror();
    update.problems = mirror.problems;
    MirrorUpdate again;
    if (!WriteMirror(mirror, again)) {
      if (!again.ok) {
        update.ok = false;
        update.error = again.error;
      }
      break;
    }
  }
  return update;
}

bool FontconfigMirrorIsCurrent() {
  const auto onDisk = ReadWholeText(FontconfigMirrorPath());
  if (!onDisk) return false;
  const FontconfigMirror mirror = BuildFontconfigMirror();
  return *onDisk == mirror.text && LinksOnDisk(FontconfigLinkFolder()) == mirror.links;
}

}  // namespace fontstore
