#include "monocode/TranscodeRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fontlocate/FontLocate.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FontFile.h"
#include "fontstore/LibraryGlyphCheck.h"
#include "monocode/SymbolFontWriter.h"
#include "monocode/WriteDocument.h"
#include "platform/core/CodePage950.h"
#include "platform/core/Directories.h"
#include "platform/core/FileReplace.h"
#include "platform/core/FontActivation.h"
#include "platform/core/FontCache.h"
#include "suite/BuildSettings.h"

namespace monocode {
namespace {

constexpr int kArialFont = 0;

// The face's file opened as a library font, judged as every font-library
// tool judges it, and of the revision the transcoder requires.
SourceCheck OpenSource(const std::string& face, fontstore::FontFile& font,
                       fontstore::LibraryFontVerdict* usable = nullptr) {
  SourceCheck check;
  const std::optional<std::string> path = fontlocate::LocateFontFile(face);
  if (!path) {
    check.error = RunError::SourceNotFound;
    return check;
  }
  check.path = *path;
  fontstore::LibraryFontVerdict verdict = fontstore::OpenLibraryFont(*path, font);
  if (!verdict.Usable()) {
    check.error = RunError::SourceNotLibrary;
    check.fault = verdict.fault;
    check.problem = verdict.reason;
    return check;
  }
  if (font.FontRevision() != suite::libraryFontRevision) {
    check.error = RunError::SourceNotLibrary;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(font.FontRevision()));
    check.problem = std::string("head.fontRevision is ") + text + ", not the library's";
    font.Close();
    return check;
  }
  if (usable) *usable = std::move(verdict);
  return check;
}

// The EUDC file that shows the face's user-defined characters: its own
// link, else the default one. Every other program draws a code the user has
// drawn there from that file, so the run takes those glyphs from it too.
class LinkedEudcFile {
 public:
  explicit LinkedEudcFile(const std::string& face) {
    std::string path = fontstore::ReadEudcLink(face);
    if (path.empty()) path = fontstore::ReadEudcLink(fontstore::kSystemDefaultEudcFont);
    // A file that cannot be read shows nothing anywhere: the face's glyphs stay.
    if (!path.empty() && !file_.Open(path, core::FileAccess::Read, false)) file_.Close();
  }

  // The drawn glyph of an EUDC code, at the library font's em; nullopt when
  // the code is not drawn there (or the file is unusable).
  std::optional<std::vector<std::uint8_t>> DrawnGlyph(std::uint16_t code, int unitsPerEm) {
    if (!file_.IsOpen() || !fontstore::IsEudcCode(code)) return std::nullopt;
    const std::uint16_t id = file_.CodeToGlyphId(code);
    if (id == 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> data = file_.ReadGlyphData(id);
    if (!data || data->empty()) return std::nullopt;
    if (file_.UnitsPerEm() == unitsPerEm) return data;
    RotatedGlyph scaled = ScaleGlyph(*data, file_.UnitsPerEm(), unitsPerEm);
    if (!scaled.Ok()) return std::nullopt;
    return std::move(scaled.data);
  }

  std::uint16_t MaxPoints() const { return file_.IsOpen() ? file_.MaxPoints() : 0; }
  std::uint16_t MaxContours() const { return file_.IsOpen() ? file_.MaxContours() : 0; }

 private:
  fontstore::FontFile file_;
};

// Where the run stood when a font was begun, to go back there when that
// font cannot be written: its characters must not stay in the text.
struct Checkpoint {
  std::size_t textLength = 0;
  std::optional<WriteDocument> document;
};

class Run {
 public:
  Run(const TranscodeRequest& request, fontstore::FontFile& source, const fontstore::FontEmValues& em,
      TranscodeResult& result)
      : request_(request),
        options_(request.options),
        source_(source),
        em_(em),
        hinting_(ReadLibraryHinting(source)),
        linked_(request.sourceFace),
        result_(result),
        writer_(request.faceName, request.fileName) {}

  void Convert() {
    const std::string& text = request_.big5Text;
    for (std::size_t pos = 0; pos < text.size();) {
      const auto lead = static_cast<std::uint8_t>(text[pos]);
      if (lead < 0x80) {
        ++pos;
        if (!Put(lead, kArialFont)) return;
        continue;
      }
      if (pos + 1 >= text.size()) break;  // a lead byte without its trail byte
      const auto trail = static_cast<std::uint8_t>(text[pos + 1]);
      pos += 2;
      const std::optional<std::size_t> index = AssignmentIndex(lead, trail);
      if (!index) continue;
      CodeAssignment& entry = assignments_[*index];
      if (options_.distinctRepeats || entry.font == 0) {
        const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
        if (!Assign(code, entry)) return;
      }
      if (!Put(static_cast<std::uint8_t>(entry.code), entry.font)) return;
      if (options_.spaceAfterChinese && !Put(' ', entry.font)) return;
      if (writer_.IsFull() && !Finish()) return;
    }
  }

  void End() {
    if (writer_.IsOpen()) {
      if (writer_.CharacterCount() == 0) {
        writer_.DiscardSymbolFont();
        if (document_) document_->DocDropLastFont();
      } else {
        Finish();
      }
    }
    // The document takes its place only once the fonts it names are
    // installed, and the fonts are installed only once the document waits
    // whole beside its place: a document that cannot be written (a full
    // disk) leaves the older fonts, and fonts that cannot be installed the
    // older document.
    bool fontsTried = false;
    if (document_ && result_.error == RunError::None) {
      if (document_->DocFinish([&] {
            fontsTried = true;
            return InstallFonts();
          })) {
        result_.documentWritten = true;
      } else if (!fontsTried) {
        Fail(RunError::DocumentNotWritten, document_->Path() + ": " + std::strerror(errno));
      }
    }
    if (!fontsTried) {
      if (result_.error == RunError::None)
        InstallFonts();
      else
        DropFonts();
    }
    result_.uninstalled = writer_.Uninstalled();
    // Deleted fonts that were not written anew are forgotten in one reload.
    std::vector<std::string> gone;
    for (const UninstallResult& old : result_.uninstalled)
      if (old.fileDeleted && std::none_of(result_.fonts.begin(), result_.fonts.end(),
                                          [&](const GeneratedFont& f) { return f.path == old.deletedFile; }))
        gone.push_back(old.deletedFile);
    core::DeactivateFontFiles(gone);
    if (request_.rebuildFontCache && (!result_.fonts.empty() || !result_.uninstalled.empty()))
      core::RebuildFontCache(core::FontsDirectory());
  }

  // The fonts of a run are installed together when it succeeded, and not at
  // all when it failed: the older fonts of the same names stay then, and the
  // text keeps only what names no font of this run.
  bool InstallFonts() {
    const InstallResult installed = writer_.InstallFonts();
    if (installed.Ok()) return true;
    std::string detail = installed.path;
    if (installed.systemError) detail += std::string(": ") + std::strerror(installed.systemError);
    Fail(RunError::FontNotWritten, detail);
    // Values set and some files renamed: those fonts stand, and are named.
    if (installed.error == InstallError::RegistryFailed) DropFonts();
    return false;
  }

  void DropFonts() {
    writer_.DiscardFinishedFonts();
    result_.fonts.clear();
    if (firstFontTextLength_) result_.text.resize(*firstFontTextLength_);
  }

  bool BeginDocument() {
    if (!options_.writeDocument) return true;
    document_.emplace();
    return document_->DocBegin(request_.documentPath);
  }

 private:
  bool Put(std::uint8_t byte, int font) {
    if (document_ && !document_->DocPutByte(byte, font)) {
      Fail(RunError::DocumentFull, {});
      return false;
    }
    result_.text += static_cast<char>(byte);
    return true;
  }

  // Gives the character the next slot of the open font (beginning one when
  // none is open) and records it in entry.
  bool Assign(std::uint16_t code, CodeAssignment& entry) {
    if (!writer_.IsOpen()) {
      checkpoint_.textLength = result_.text.size();
      if (!firstFontTextLength_) firstFontTextLength_ = result_.text.size();
      checkpoint_.document = document_;
      if (!writer_.BeginSymbolFont(fontNumber_, std::max(source_.MaxPoints(), linked_.MaxPoints()),
                                   std::max(source_.MaxContours(), linked_.MaxContours()),
                                   options_.spaceDivisor, hinting_)) {
        Fail(RunError::FontNotCreated, writer_.FileName());
        return false;
      }
      openFontNumber_ = document_ ? document_->DocAddFont(Big5Name(writer_.FaceName())) : fontNumber_;
    }
    std::vector<std::uint8_t> glyph;
    std::optional<std::string> problem;
    if (auto drawn = linked_.DrawnGlyph(code, source_.UnitsPerEm())) {
      glyph = std::move(*drawn);
    } else if (const std::uint16_t id = source_.CodeToGlyphId(code)) {
      if (auto data = source_.ReadGlyphData(id)) {
        // A glyph the suite would not copy into an EUDC file is not copied
        // here either: the character is drawn empty, and named.
        problem = fontstore::LibraryGlyphProblem(*data, em_);
        if (!problem) glyph = std::move(*data);
      } else {
        problem = source_.LastError().detail;
      }
    }
    const SymbolFontContent::Added added = writer_.AddGlyph(glyph, options_.rotate90);
    if (added.refusal) problem = RefusalText(*added.refusal);
    if (problem)
      NoteRefused(code, std::move(*problem));
    else if (glyph.empty())
      NoteMissing(code);
    entry = {static_cast<std::uint16_t>(openFontNumber_), added.code};
    return true;
  }

  static std::string RefusalText(RotateRefusal refusal) {
    switch (refusal) {
      case RotateRefusal::CompositeGlyph:
        return "a composite glyph (its components are other glyphs of the library font)";
      case RotateRefusal::Malformed:
        return "the glyph data cannot be turned: a count, a flag or a coordinate lies outside it";
      case RotateRefusal::OutOfRange: return "a turned coordinate does not fit 16 bits";
    }
    return {};
  }

  // Each character is named once, however often it is given a code.
  void NoteRefused(std::uint16_t code, std::string reason) {
    if (std::none_of(result_.refused.begin(), result_.refused.end(),
                     [&](const RefusedGlyph& r) { return r.code == code; }))
      result_.refused.push_back({code, std::move(reason)});
  }
  void NoteMissing(std::uint16_t code) {
    if (std::find(result_.missing.begin(), result_.missing.end(), code) == result_.missing.end())
      result_.missing.push_back(code);
  }

  bool Finish() {
    const int characters = writer_.CharacterCount();
    const InstallResult installed = writer_.FinishSymbolFont();
    if (!installed.Ok()) {
      // Back to where this font began: no text may name a font that is not there.
      result_.text.resize(checkpoint_.textLength);
      document_ = checkpoint_.document;
      std::string detail = installed.path;
      if (installed.systemError) detail += std::string(": ") + std::strerror(installed.systemError);
      Fail(RunError::FontNotWritten, detail);
      return false;
    }
    result_.fonts.push_back({writer_.FaceName(), installed.path, characters});
    ++fontNumber_;
    return true;
  }

  void Fail(RunError error, std::string detail) {
    result_.error = error;
    result_.errorDetail = std::move(detail);
  }

  // The font table of a Write document holds code page 950 names.
  static std::string Big5Name(const std::string& utf8) { return core::Utf8ToBig5(utf8); }

  const TranscodeRequest& request_;
  const TranscodeOptions& options_;
  fontstore::FontFile& source_;
  const fontstore::FontEmValues em_;  // what its glyphs are judged against
  // The library's hinting, for the glyph programs its glyphs bring along.
  std::optional<LibraryHinting> hinting_;
  LinkedEudcFile linked_;
  TranscodeResult& result_;
  SymbolFontWriter writer_;
  CodeAssignmentTable assignments_;
  std::optional<WriteDocument> document_;
  Checkpoint checkpoint_;
  std::optional<std::size_t> firstFontTextLength_;
  int fontNumber_ = 1;
  int openFontNumber_ = 0;
};

}  // namespace

TranscodeResult TranscodeRun(const TranscodeRequest& request) {
  TranscodeResult result;
  if (request.faceName.empty() || !IsSafeFileBase(request.fileName)) {
    result.error = RunError::BadNames;
    return result;
  }
  fontstore::FontFile source;
  fontstore::LibraryFontVerdict verdict;
  const SourceCheck check = OpenSource(request.sourceFace, source, &verdict);
  if (check.error != RunError::None) {
    result.error = check.error;
    result.errorDetail = check.error == RunError::SourceNotFound ? request.sourceFace : check.path;
    result.sourceFault = check.fault;
    result.sourceProblem = check.problem;
    return result;
  }
  const FontInstallLock lock;
  if (lock.Held()) core::DeactivateFontFiles(RepairGeneratedFonts());
  // The document is written last, after the fonts are installed: a path it
  // cannot be written to has to stop the run before the first font.
  if (request.options.writeDocument) {
    const DocumentPathCheck check = CheckDocumentPath(request.documentPath);
    if (!check.Ok()) {
      result.error = RunError::DocumentPath;
      result.errorDetail = DocumentPathText(request.documentPath, check);
      return result;
    }
  }
  Run run(request, source, verdict.em, result);
  if (!run.BeginDocument()) {
    result.error = RunError::DocumentPath;
    result.errorDetail = request.documentPath + ": " + std::strerror(errno);
    return result;
  }
  result.errorDetail.clear();
  result.converted = true;
  run.Convert();
  run.End();
  return result;
}

SourceCheck CheckSource(const std::string& face) {
  fontstore::FontFile source;
  return OpenSource(face, source);
}

RunError CheckSourceFace(const std::string& face, std::string* detail) {
  const SourceCheck check = CheckSource(face);
  if (detail)
    *detail = check.error == RunError::None             ? std::string()
              : check.error == RunError::SourceNotFound ? face
                                                        : check.path;
  return check.error;
}

DocumentPathCheck CheckDocumentPath(const std::string& path) {
  using enum DocumentPathProblem;
  if (path.empty() || path.back() == '/') return {IsFolder, EISDIR};
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {IsFolder, EISDIR};
    // Renaming a finished document over /dev/null or a pipe would put a
    // file where the system needs a device.
    if (!S_ISREG(info.st_mode)) return {NotAFile, 0};
  }
  const std::string folder = core::DirectoryOf(path);
  if (::stat(folder.c_str(), &info) != 0) return {NoFolder, errno};
  if (!S_ISDIR(info.st_mode)) return {NoFolder, ENOTDIR};
  // The document goes into a temporary beside its target first; whether the
  // folder takes one is known only by trying (permissions say nothing for
  // root, nor for /proc or a read-only mount).
  std::string pattern = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return {NotWritable, errno};
  ::close(fd);
  ::unlink(pattern.c_str());
  return {};
}

std::string DocumentPathText(const std::string& path, const DocumentPathCheck& check) {
  if (check.problem == DocumentPathProblem::NotAFile) return path + ": not a regular file";
  return path + ": " + std::strerror(check.systemError);
}

std::string RunErrorText(const TranscodeResult& result) {
  const std::string& d = result.errorDetail;
  switch (result.error) {
    case RunError::None: return {};
    case RunError::BadNames:
      return "the face name must not be empty, and the file name must be a plain name (no '/', '\\' or "
             "control characters)";
    case RunError::SourceNotFound: return "no TrueType font of the face '" + d + "' is installed";
    case RunError::SourceNotLibrary:
      return d + " is not a usable font of the library" +
             (result.sourceProblem.empty() ? std::string() : ": " + result.sourceProblem);
    case RunError::DocumentPath: return "cannot create the document " + d;
    case RunError::FontNotCreated:
      return "cannot create the font file " + d +
             " (a file that is not a generated font is in the way); nothing was installed";
    case RunError::FontNotWritten: return "cannot write or install the font " + d + "; nothing was installed";
    case RunError::DocumentFull: return "the document's formatting pages are full; the run stopped there";
    case RunError::DocumentNotWritten: return "cannot write the document " + d;
  }
  return {};
}

}  // namespace monocode
