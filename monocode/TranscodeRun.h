// The transcoding run: every distinct Chinese character of a text is copied
// out of a library font into a generated symbol font, where it sits at a
// single-byte code (95 characters per font, NAME001, NAME002, ...); the text
// is rewritten with those codes and, on request, written as a Write
// document whose runs carry the fonts that hold their characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontstore/LibraryFontCheck.h"
#include "monocode/CodeAssignment.h"
#include "monocode/FontInstall.h"
#include "monocode/GlyphRotation.h"

namespace monocode {

// Kept between runs of one program session.
struct TranscodeOptions {
  bool writeDocument = false;
  bool spaceAfterChinese = false;
  bool distinctRepeats = false;
  int spaceDivisor = 2;  // the space is 1024 / spaceDivisor units wide
  bool rotate90 = false;
};

struct TranscodeRequest {
  TranscodeOptions options;
  std::string sourceFace;    // the library face (UTF-8)
  std::string faceName;      // the generated fonts' face names begin with it (UTF-8, cut)
  std::string fileName;      // their file names begin with it (UTF-8, cut)
  std::string big5Text;      // code page 950, CR LF line ends (ToRunText)
  std::string documentPath;  // the .wri when options.writeDocument
  // Rebuild the fonts folder's fontconfig cache at the end, so that other
  // programs see the new fonts. fc-cache takes two seconds whatever it does
  // (it waits out the file system's time stamp resolution).
  bool rebuildFontCache = true;
};

enum class RunError {
  None,
  BadNames,          // a name is empty or the file name could leave the fonts folder
  SourceNotFound,    // the face is not installed as TrueType
  SourceNotLibrary,  // its file is not a library font (vendor, revision, tables)
  DocumentPath,      // the document cannot be created there
  FontNotCreated,    // a generated font could not be begun; the run stopped there
  FontNotWritten,    // a generated font could not be written or installed; stopped there
  DocumentFull,      // the document's formatting pages are full; the run stopped there
  DocumentNotWritten,
};

struct GeneratedFont {
  std::string faceName;
  std::string path;
  int characters = 0;
};

// A character whose library glyph could not be copied as it is (damaged,
// composite, or refused by the rotation): it keeps its code, drawn empty.
struct RefusedGlyph {
  std::uint16_t code = 0;
  std::string reason;  // English, one line
  bool operator==(const RefusedGlyph&) const = default;
};

struct TranscodeResult {
  RunError error = RunError::None;
  std::string errorDetail;  // a path, a face, a system message
  // SourceNotLibrary: why the source font was refused (the judgement every
  // font-library tool makes), and its words in English.
  fontstore::LibraryFontFault sourceFault = fontstore::LibraryFontFault::None;
  std::string sourceProblem;
  std::string text;  // the converted text (CR LF line ends)
  std::vector<GeneratedFont> fonts;
  std::vector<UninstallResult> uninstalled;  // older fonts of the same names
  // Characters drawn empty in the generated fonts, each named once in the
  // order of the text: codes the library font has no glyph for, and glyphs
  // that could not be copied.
  std::vector<std::uint16_t> missing;
  std::vector<RefusedGlyph> refused;
  bool documentWritten = false;
  // Whether anything was converted (a failure before the loop gives nothing).
  bool converted = false;
};

TranscodeResult TranscodeRun(const TranscodeRequest& request);

// The checks TranscodeRun makes before it changes anything, for a caller
// that asks the user one step at a time: the window checks the face before
// it asks for the names, and the document's path before it starts the run.

// None, SourceNotFound (detail: the face) or SourceNotLibrary (detail: its file).
RunError CheckSourceFace(const std::string& face, std::string* detail = nullptr);

// The same with the reason a source font is refused.
struct SourceCheck {
  RunError error = RunError::None;
  std::string path;                                                       // the face's file, when found
  fontstore::LibraryFontFault fault = fontstore::LibraryFontFault::None;  // None for a wrong revision
  std::string problem;                                                    // English, for SourceNotLibrary
};
SourceCheck CheckSource(const std::string& face);

enum class DocumentPathProblem {
  None,
  IsFolder,     // the path names a folder (or ends in '/')
  NotAFile,     // a device, pipe or socket is there: it is never replaced
  NoFolder,     // the folder is missing or is not a folder
  NotWritable,  // the folder takes no new file (read-only, /proc, ...)
};
struct DocumentPathCheck {
  DocumentPathProblem problem = DocumentPathProblem::None;
  int systemError = 0;  // errno of the failed step, when there was one
  bool Ok() const { return problem == DocumentPathProblem::None; }
};
// Whether a Write document can be written at path, found out by creating
// (and removing) a file beside it, as the document's own write will.
DocumentPathCheck CheckDocumentPath(const std::string& path);
// One line in English: what is wrong with the path.
std::string DocumentPathText(const std::string& path, const DocumentPathCheck& check);

// One line in English for the command line.
std::string RunErrorText(const TranscodeResult& result);

}  // namespace monocode
