// One export from start to end, for the window and the batch mode alike:
// the file's extension picks the format, the text path is built from the
// face, the file's bytes are made in memory and replace the target whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shapeout/TextPath.h"
#include "shapeout/Writers.h"

namespace shapeout {

enum class ExportFormat { Eps, Dxf, Cgm, Svg };

// The format of a file name's extension (the part after the name's last
// dot), compared without regard to case: EPS and AI are both EPS.
std::optional<ExportFormat> FormatOfPath(const std::string& path);

// The file's bytes for a text path.
std::string DrawingBytes(ExportFormat format, const TextPath& path, const DrawingInfo& info);

// Writes the drawing over target, crash-safe: a failed or killed write
// leaves the target as it was and nothing beside it. The DXF drawing is
// streamed, and written (when given) sees each of its pieces once the piece
// is in the file. False with errno set.
bool WriteDrawingFile(ExportFormat format, const TextPath& path, const DrawingInfo& info,
                      const std::string& target, const ByteSink& written = {});

// The longest text the exporter takes, in Big5 bytes.
inline constexpr std::size_t kMaxTextBytes = 256;

enum class ExportError {
  None,
  UnknownFormat,  // the extension names no format
  EmptyText,
  TextTooLong,      // over kMaxTextBytes
  FaceUnavailable,  // the face cannot be found or read
  NoOutline,        // no character of the text has an outline in the face
  CannotWrite,      // the file could not be written; the target is untouched
};

struct ExportRequest {
  std::string faceName;
  std::string big5Text;
  std::string outputPath;
  int pointSizeTenths = 360;  // the size the font dialog reports
};

struct ExportResult {
  ExportError error = ExportError::None;
  int systemError = 0;  // errno of a failed write
  // What stands at the output path when it is no regular file ("a folder",
  // "a FIFO", ... as core::NonRegularKind names it); empty otherwise.
  std::string targetKind;
  bool truncated = false;                 // characters were left out at the end of a long text
  std::vector<LeftOutCharacter> leftOut;  // characters not drawn for their damaged glyphs
  std::size_t charactersWritten = 0;
  bool Ok() const { return error == ExportError::None; }
};

ExportResult ExportText(const ExportRequest& request);
// The same with the glyphs given.
ExportResult ExportText(const GlyphSource& glyphs, const ExportRequest& request);

// The installed faces of the font library: TrueType faces carrying Big5
// whose name begins with the library's face-name prefix, sorted.
std::vector<std::string> LibraryFaceNames();
bool IsLibraryFaceName(const std::string& faceName);
// Whether faceName is one of LibraryFaceNames, found without listing every
// installed font (which opens each font file once per process).
bool IsInstalledLibraryFace(const std::string& faceName);

}  // namespace shapeout

namespace shapeout {

// Text typed or given in UTF-8, in code page 950 for the path; the Private
// Use Area characters U+E000-U+F848 become their Big5 EUDC codes.
struct TextConversion {
  std::string big5;
  std::optional<char32_t> unconvertible;  // the first character without a Big5 code
  bool invalidUtf8 = false;
  bool Ok() const { return !unconvertible && !invalidUtf8; }
};
TextConversion ConvertText(std::string_view utf8);

}  // namespace shapeout
