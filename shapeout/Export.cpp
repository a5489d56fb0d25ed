#include "shapeout/Export.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "fontstore/EudcCodeSpace.h"
#include "platform/core/CodePage950.h"
#include "platform/core/FileReplace.h"
#include "platform/core/Fonts.h"
#include "platform/core/Utf8.h"
#include "suite/BuildSettings.h"

namespace shapeout {

std::optional<ExportFormat> FormatOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == "EPS" || extension == "AI") return ExportFormat::Eps;
  if (extension == "DXF") return ExportFormat::Dxf;
  if (extension == "CGM") return ExportFormat::Cgm;
  if (extension == "SVG") return ExportFormat::Svg;
  return std::nullopt;
}

std::string DrawingBytes(ExportFormat format, const TextPath& path, const DrawingInfo& info) {
  switch (format) {
    case ExportFormat::Eps: return WriteEps(path, info);
    case ExportFormat::Dxf: return WriteDxf(path, info);
    case ExportFormat::Cgm: return WriteCgm(path, info);
    case ExportFormat::Svg: return WriteSvg(path, info);
  }
  return {};
}

bool WriteDrawingFile(ExportFormat format, const TextPath& path, const DrawingInfo& info,
                      const std::string& target, const ByteSink& written) {
  if (format != ExportFormat::Dxf) return core::ReplaceFileContents(target, DrawingBytes(format, path, info));
  // The DXF of a long text runs to tens of megabytes: it goes to the disk
  // piece by piece as it is made.
  int error = 0;
  {
    core::ReplacingWriter file(target);
    const bool ok =
        file.Open() &&
        WriteDxf(path, info,
                 [&](std::string_view piece) { return file.Write(piece) && (!written || written(piece)); }) &&
        file.Commit();
    if (ok) return true;
    error = errno;
  }
  errno = error;  // what the abandoned temporary's removal did is no news
  return false;
}

ExportResult ExportText(const GlyphSource& glyphs, const ExportRequest& request) {
  ExportResult result;
  const auto format = FormatOfPath(request.outputPath);
  if (!format) {
    result.error = ExportError::UnknownFormat;
    return result;
  }
  if (request.big5Text.empty()) {
    result.error = ExportError::EmptyText;
    return result;
  }
  if (request.big5Text.size() > kMaxTextBytes) {
    result.error = ExportError::TextTooLong;
    return result;
  }
  const TextPath laidOut = LayOutText(glyphs, request.big5Text);
  result.leftOut = laidOut.leftOut;
  if (laidOut.nodes.empty()) {
    result.error = ExportError::NoOutline;
    return result;
  }
  result.truncated = laidOut.truncated;
  result.charactersWritten = laidOut.characters.size();
  DrawingInfo info;
  info.textBytes = request.big5Text.size();
  info.pointSizeTenths = request.pointSizeTenths;
  info.titleUtf8 = core::Big5ToUtf8(request.big5Text);
  if (!WriteDrawingFile(*format, laidOut, info, request.outputPath)) {
    result.error = ExportError::CannotWrite;
    result.systemError = errno;
    result.targetKind = core::NonRegularKind(request.outputPath);
  }
  return result;
}

ExportResult ExportText(const ExportRequest& request) {
  ExportResult result;
  if (!FormatOfPath(request.outputPath)) {
    result.error = ExportError::UnknownFormat;
    return result;
  }
  if (request.big5Text.empty()) {
    result.error = ExportError::EmptyText;
    return result;
  }
  const std::optional<FontGlyphSource> glyphs = OpenFace(request.faceName);
  if (!glyphs) {
    result.error = ExportError::FaceUnavailable;
    return result;
  }
  return ExportText(*glyphs, request);
}

bool IsLibraryFaceName(const std::string& faceName) { return faceName.starts_with(suite::libraryFacePrefix); }

bool IsInstalledLibraryFace(const std::string& faceName) {
  if (!IsLibraryFaceName(faceName)) return false;
  const auto file = core::FindFaceFile(faceName);
  return file && core::FontFileCharset(file->path, file->faceIndex) == core::kChineseBig5Charset;
}

std::vector<std::string> LibraryFaceNames() {
  std::vector<std::string> names;
  for (const std::string& name : core::FaceNamesWithCharset(core::kChineseBig5Charset))
    if (IsLibraryFaceName(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace shapeout

namespace shapeout {

TextConversion ConvertText(std::string_view utf8) {
  TextConversion result;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const core::Utf8Char c = core::DecodeUtf8(utf8, pos);
    if (c.length == 0) {
      result.invalidUtf8 = true;
      return result;
    }
    // User-defined characters are typed at their Private Use Area code points.
    std::uint16_t code = fontstore::PuaToBig5(c.codePoint);
    if (code == 0) code = core::UnicodeToBig5Code(c.codePoint);
    if (code == 0) {
      result.unconvertible = c.codePoint;
      return result;
    }
    result.big5 += core::Big5CodeBytes(code);
    pos += c.length;
  }
  return result;
}

}  // namespace shapeout
