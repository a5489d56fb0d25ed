#include "fontstore/FontconfigMirror.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::string XmlUnescape(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (text.compare(i, std::strlen(entity), entity) == 0) {
          out += c;
          i += std::strlen(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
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
  std::string family;
  std::vector<std::uint16_t> drawn;
  std::vector<std::string> faces;  // the faces linked to it; kSystemDefaultEudcFont among them
};

std::string ScanRule(const LinkedFile& file) {
  return "  <match target=\"scan\">\n"
         "    <test name=\"file\"><string>" +
         XmlText(file.path) +
         "</string></test>\n"
         "    <edit name=\"family\" mode=\"assign\" binding=\"same\"><string>" +
         XmlText(file.family) +
         "</string></edit>\n"
         "    <edit name=\"charset\" mode=\"assign\" binding=\"same\">" +
         CharsetElement(file.drawn) +
         "</edit>\n"
         "  </match>\n";
}

std::string FaceRule(const std::string& face, const std::string& family) {
  return "  <match target=\"pattern\">\n"
         "    <test name=\"family\"><string>" +
         XmlText(face) +
         "</string></test>\n"
         "    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" +
         XmlText(family) +
         "</string></edit>\n"
         "  </match>\n";
}

std::string DefaultRule(const std::vector<std::string>& linkedFaces, const std::string& family) {
  std::string rule = "  <match target=\"pattern\">\n";
  for (const std::string& face : linkedFaces) {
    rule += "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>" + XmlText(face) +
            "</string></test>\n";
  }
  return rule + "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>" +
         XmlText(family) + "</string></edit>\n  </match>\n";
}

std::optional<std::string> ReadWholeText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folders a configuration text of ours names in its <dir> elements.
std::vector<std::string> FoldersOf(const std::string& text) {
  std::vector<std::string> folders;
  const std::string open = "<dir>", close = "</dir>";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
    at += open.size();
    const std::size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    folders.push_back(XmlUnescape(text.substr(at, end - at)));
    at = end;
  }
  return folders;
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

FontconfigMirror BuildFontconfigMirror() {
  FontconfigMirror mirror;
  std::map<std::string, LinkedFile> files;  // by path, so the text does not depend on registry order
  std::vector<std::pair<std::string, std::string>> faceLinks;  // (face, path)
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
      found = files.emplace(path, LinkedFile{path, MirrorFamilyName(path), std::move(*drawn), {}}).first;
    }
    found->second.faces.push_back(face);
    faceLinks.emplace_back(face, path);
  }
  std::sort(faceLinks.begin(), faceLinks.end());

  std::set<std::string> folders;
  for (const auto& [path, file] : files) folders.insert(core::DirectoryOf(path));
  mirror.folders.assign(folders.begin(), folders.end());

  std::string& text = mirror.text;
  text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<!-- Written by the EUDC suite from its EUDC links (HKEY_CURRENT_USER\\EUDC\\950);\n"
      "     rewritten whenever a link or a linked file changes. -->\n"
      "<fontconfig>\n";
  for (const std::string& folder : mirror.folders) text += "  <dir>" + XmlText(folder) + "</dir>\n";
  for (const auto& [path, file] : files) text += ScanRule(file);
  std::vector<std::string> linkedFaces;
  std::string defaultFamily;
  for (const auto& [face, path] : faceLinks) {
    if (face == kSystemDefaultEudcFont) {
      defaultFamily = files.at(path).family;
      continue;
    }
    text += FaceRule(face, files.at(path).family);
    linkedFaces.push_back(face);
  }
  if (!defaultFamily.empty()) text += DefaultRule(linkedFaces, defaultFamily);
  text += "</fontconfig>\n";
  return mirror;
}

MirrorUpdate UpdateFontconfigMirror() {
  MirrorUpdate update;
  FontconfigMirror mirror = BuildFontconfigMirror();
  update.problems = mirror.problems;
  const std::string path = FontconfigMirrorPath();
  const std::optional<std::string> old = ReadWholeText(path);
  if (old && *old == mirror.text) return update;

  std::error_code error;
  if (!core::MakeDirectories(core::DirectoryOf(path), error)) {
    update.ok = false;
    update.error = path + ": " + error.message();
    return update;
  }
  if (!core::ReplaceFileContents(path, mirror.text)) {
    update.ok = false;
    update.error = path + ": " + std::strerror(errno);
    return update;
  }
  update.written = true;
  if (!CachesMatter()) return update;

  std::set<std::string> folders(mirror.folders.begin(), mirror.folders.end());
  if (old) {
    for (const std::string& folder : FoldersOf(*old)) folders.insert(folder);
  }
  for (const std::string& folder : folders) {
    std::string why;
    if (!core::RebuildFontCache(folder, &why) && update.ok) {
      update.ok = false;
      update.error = why;
    }
  }
  return update;
}

bool FontconfigMirrorIsCurrent() {
  const auto onDisk = ReadWholeText(FontconfigMirrorPath());
  return onDisk && *onDisk == BuildFontconfigMirror().text;
}

}  // namespace fontstore
