/*
 * Copies the EUDC characters of a library font into a separate EUDC file and links that file to
 * the face. RunExtraction holds one EUDC suspension around the whole run and calls
 * ExtractLibraryFont for each face, stopping at a report that StopsRun, then rewrites the
 * fontconfig mirror. For each face, ExtractLibraryFont judges the font and names the new file
 * before asking about an existing link. It then builds the copy list with EudcGlyphCopies, writes
 * the file, links it and reads the link back, and only after that deletes a replaced old file.
 */
#include "glyphsplit/Extraction.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "fontlocate/FontLocate.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcLink.h"
#include "platform/core/EudcSuspension.h"
#include "platform/core/Fonts.h"
#include "platform/core/Posix.h"
#include "suite/BuildSettings.h"

namespace glyphsplit {
namespace {

namespace fs = std::filesystem;

// An inclusive range of lead bytes. The three blocks hold 32, 3 and 5 bytes, which makes the 40 of
// kLeadBytesPerFace.
struct LeadBlock {
  std::uint8_t first;
  std::uint8_t last;
};
constexpr LeadBlock kLeadBlocks[] = {{0x81, 0xA0}, {0xC6, 0xC8}, {0xFA, 0xFE}};
// 191 trail bytes per lead byte, so 7640 codes are tried for each face.
constexpr std::uint8_t kFirstTrail = 0x40;
constexpr std::uint8_t kLastTrail = 0xFE;

ExtractionReport& Finish(ExtractionReport& report, ExtractResult result, ExtractOutcome outcome,
                         std::string detail = {}) {
  report.result = result;
  report.outcome = outcome;
  report.detail = std::move(detail);
  return report;
}

// Whether two paths name the same file: by identity when both exist,
// otherwise by their spelling.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

// Deletes the file the user gave up; false with why when it cannot.
bool DeleteOldFile(const std::string& path, std::string& why) {
  // symlink_status looks at the link itself, so a symlink is removed as a link and a dangling one
  // still counts as existing.
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) {
    why = "no such file";
    return false;
  }
  if (fs::is_directory(status)) {
    why = "a folder, not a file";
    return false;
  }
  if (!fs::remove(path, ec)) {
    why = ec ? ec.message() : "no such file";
    return false;
  }
  return true;
}

std::string BuildFailureText(const fontstore::EudcBuildResult& result) {
  switch (result.error) {
    case fontstore::EudcBuildError::OutOfMemory: return "out of memory";
    case fontstore::EudcBuildError::LibraryUnreadable:
      return "the library font cannot be read: " + result.detail;
    case fontstore::EudcBuildError::LibraryRefused:
      return "the library font cannot be used: " + result.detail;
    case fontstore::EudcBuildError::BadTarget: return "a glyph has no place in the new file";
    default: return result.detail;
  }
}

// Steps the face's bar as the copies of each lead byte are done.
class LeadByteStepper {
 public:
  LeadByteStepper(ExtractionObserver& observer, std::vector<std::size_t> ends)
      : observer_(observer), ends_(std::move(ends)) {}
  // ends_ holds cumulative copy counts, one per lead byte, so one progress report can step the bar
  // several times. With ends {1, 1, 4}, Reached(3) steps twice and Reached(4) steps once more.
  void Reached(std::size_t done) {
    while (stepped_ < ends_.size() && ends_[stepped_] <= done) {
      ++stepped_;
      observer_.LeadByteDone();
    }
  }
  // The largest size_t passes every end, so each face ends with one LeadByteDone per lead byte,
  // even if the builder's progress stopped short.
  void Complete() { Reached(static_cast<std::size_t>(-1)); }

 private:
  ExtractionObserver& observer_;
  std::vector<std::size_t> ends_;
  std::size_t stepped_ = 0;
};

// The EUDC code whose glyph in the new file is glyphId; 0 for glyph 0.
std::uint16_t EudcCodeOfGlyph(std::uint16_t glyphId) {
  std::uint16_t found = 0;
  fontstore::ForEachEudcCode([&](std::uint16_t code) {
    if (found == 0 && EudcFileGlyphId(code) == glyphId) found = code;
  });
  return found;
}

}  // namespace

std::vector<std::uint8_t> SweptLeadBytes() {
  std::vector<std::uint8_t> leads;
  for (const LeadBlock& block : kLeadBlocks) {
    for (int lead = block.first; lead <= block.last; ++lead) leads.push_back(static_cast<std::uint8_t>(lead));
  }
  return leads;
}

std::uint16_t EudcFileGlyphId(std::uint16_t code) {
  const std::uint16_t pua = fontstore::Big5ToPua(code);
  return pua == 0 ? 0 : fontstore::GlyphIdOfPua(pua);
}

std::vector<fontstore::GlyphCopy> EudcGlyphCopies(const fontstore::FontFile& library,
                                                  std::vector<std::size_t>* leadByteEnds) {
  // Glyph 0 is copied to glyph 0 first, so the list is never empty; glyphsCopied later subtracts
  // one for it.
  std::vector<fontstore::GlyphCopy> copies{{0, 0}};
  copies.reserve(fontstore::kDerivedGlyphCount);
  if (leadByteEnds) leadByteEnds->clear();
  for (const std::uint8_t lead : SweptLeadBytes()) {
    for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      const std::uint16_t source = library.CodeToGlyphId(code);
      if (source == 0) continue;
      // The new file maps exactly the EUDC codes; everything else stays out.
      const std::uint16_t target = EudcFileGlyphId(code);
      if (target != 0) copies.push_back({source, target});
    }
    // Pushed even when the lead byte added no copies, so there is one end per swept lead byte.
    if (leadByteEnds) leadByteEnds->push_back(copies.size());
  }
  return copies;
}

std::optional<std::string> EudcFileNameFor(const std::string& fontPath) {
  // Only the name after the last slash is used. The extension must be exactly three letters after
  // a dot that is not the first character, so ".ttf" and "Ming.ttc" give nullopt. The last letter
  // alone sets the case of the new one: "Ming.tTF" gives "Ming.tTE".
  const std::size_t slash = fontPath.rfind('/');
  const std::string name = slash == std::string::npos ? fontPath : fontPath.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return std::nullopt;
  const char t1 = name[dot + 1], t2 = name[dot + 2], f = name[dot + 3];
  if ((t1 != 'T' && t1 != 't') || (t2 != 'T' && t2 != 't') || (f != 'F' && f != 'f')) return std::nullopt;
  return name.substr(0, dot + 3) + (f == 'F' ? 'E' : 'e');
}

std::string JoinOutputPath(const std::string& outputFolder, const std::string& name) {
  std::error_code ec;
  // An empty folder means the working folder. If absolute fails, the folder is used as given.
  fs::path folder = fs::absolute(outputFolder.empty() ? fs::path(".") : fs::path(outputFolder), ec);
  if (ec) folder = outputFolder;
  return (folder.lexically_normal() / name).string();
}

ExtractionReport ExtractLibraryFont(ExtractionObserver& observer, const std::string& face,
                                    const std::string& outputFolder) {
  ExtractionReport report;
  report.face = face;

  const std::optional<std::string> fontPath = fontlocate::LocateFontFile(face);
  if (!fontPath) return Finish(report, ExtractResult::NotFound, ExtractOutcome::FontFileNotFound);
  report.fontPath = *fontPath;

  // Named before the question, so a face that cannot be extracted keeps its
  // link and file untouched.
  const std::optional<std::string> newName = EudcFileNameFor(*fontPath);
  if (!newName) return Finish(report, ExtractResult::NotFound, ExtractOutcome::UnusableFileName);
  report.newPath = JoinOutputPath(outputFolder, *newName);

  // The font is judged before the question: a face that cannot be
  // extracted asks nothing and changes nothing.
  fontstore::FontFile library;
  const fontstore::LibraryFontVerdict verdict = fontstore::OpenLibraryFont(*fontPath, library);
  if (!verdict.Usable()) {
    report.libraryFault = verdict.fault;
    return Finish(report, ExtractResult::Handled, ExtractOutcome::LibraryFontUnusable, verdict.reason);
  }

  const std::string linked = fontstore::ReadEudcLink(face);
  std::optional<LinkAnswer> answer;
  bool oldIsNewPath = false;
  if (!linked.empty()) {
    // This resolved path is the one compared with the new path and, on Replace, deleted.
    report.oldPath = fontlocate::ResolveInFontsDir(linked);
    oldIsNewPath = SameFile(report.oldPath, report.newPath);
    answer = observer.AskAboutExistingLink(
        {face, linked, report.newPath, oldIsNewPath && core::EntryExists(report.oldPath)});
    if (*answer == LinkAnswer::Cancel)
      return Finish(report, ExtractResult::Cancelled, ExtractOutcome::Cancelled);
    report.oldFileKept = *answer == LinkAnswer::Keep;
    report.oldFileAtNewPath = oldIsNewPath;
  }
  // Keeping a file that sits at the new path would mean writing over it, so the face stops here
  // with nothing changed. With Replace in the same case, the new file simply takes that path.
  if (answer == LinkAnswer::Keep && oldIsNewPath && core::EntryExists(report.oldPath)) {
    return Finish(report, ExtractResult::Handled, ExtractOutcome::KeptFileInTheWay);
  }

  observer.FaceStarted(face);
  std::vector<std::size_t> leadByteEnds;
  const std::vector<fontstore::GlyphCopy> copies = EudcGlyphCopies(library, &leadByteEnds);
  LeadByteStepper stepper(observer, std::move(leadByteEnds));
  const fontstore::EudcBuildResult built = fontstore::WriteEudcFromLibrary(
      library, copies, report.newPath, [&stepper](std::size_t done, std::size_t) { stepper.Reached(done); });
  stepper.Complete();
  library.Close();
  if (!built.Ok()) {
    // Read and refusal errors come from the library font, so they report LibraryFontUnusable with
    // a fault, as the earlier judgement does. Every other build error is WriteFailed.
    const bool libraryFault = built.error == fontstore::EudcBuildError::LibraryUnreadable ||
                              built.error == fontstore::EudcBuildError::LibraryRefused;
    if (libraryFault) {
      report.libraryFault = built.error == fontstore::EudcBuildError::LibraryRefused
                                ? fontstore::LibraryFontFault::NotEditable
                                : fontstore::LibraryFontFault::GlyphsUnreadable;
    }
    return Finish(report, ExtractResult::Handled,
                  libraryFault ? ExtractOutcome::LibraryFontUnusable : ExtractOutcome::WriteFailed,
                  BuildFailureText(built));
  }
  for (const fontstore::SkippedGlyph& skipped : built.skipped) {
    report.glyphsSkipped.push_back({EudcCodeOfGlyph(skipped.targetId), skipped.reason});
  }
  const bool glyphZeroSkipped = !built.skipped.empty() && built.skipped.front().targetId == 0;
  // Glyph 0 is left out of the count, and counts as skipped only when it heads the skipped list.
  // With 101 copies and skips for glyph 0 and two codes, 101 - 1 - (3 - 1) gives 98.
  report.glyphsCopied = copies.size() - 1 - (built.skipped.size() - (glyphZeroSkipped ? 1 : 0));

  // Reading the link back means a write that reports success but stores another value still counts
  // as LinkFailed. In that case the old file is left alone.
  if (!fontstore::WriteEudcLink(face, report.newPath) || fontstore::ReadEudcLink(face) != report.newPath) {
    return Finish(report, ExtractResult::Handled, ExtractOutcome::LinkFailed);
  }
  // With the new file linked, the old one may go; when both had the same
  // path the new file has already taken its place.
  if (answer == LinkAnswer::Replace && !oldIsNewPath) {
    std::string why;
    if (!DeleteOldFile(report.oldPath, why)) {
      return Finish(report, ExtractResult::Handled, ExtractOutcome::OldFileNotDeleted, why);
    }
  }
  return Finish(report, ExtractResult::Handled, ExtractOutcome::Extracted);
}

RunReport RunExtraction(ExtractionObserver& observer, const std::vector<std::string>& faces,
                        const std::string& outputFolder) {
  RunReport run;
  core::EudcSuspension suspension;
  // Without the suspension nothing is done, and the observer gets no call, not even RunStarted.
  if (!suspension.Held()) {
    run.suspensionError = suspension.Error();
    return run;
  }
  run.suspended = true;
  fontstore::EnsureEudcKey();
  observer.RunStarted(faces.size());
  for (const std::string& face : faces) {
    run.faces.push_back(ExtractLibraryFont(observer, face, outputFolder));
    // The stopping report is kept, so run.faces ends with the face that stopped the run.
    if (run.faces.back().StopsRun()) break;
  }
  // Runs after a stop too, so links already made reach the mirror. RunEnded comes before the
  // suspension goes out of scope.
  run.fontconfig = fontstore::UpdateFontconfigMirror();
  observer.RunEnded();
  return run;
}

std::string SuspensionFailureText(const std::error_code& error) {
  if (error == std::errc::resource_unavailable_try_again) {
    return "another EUDC tool is running; close it and try again";
  }
  return "the EUDC lock file " + core::EudcSuspensionLockPath() + " cannot be opened: " + error.message();
}

std::vector<bool> InstalledLibraryFaces(const std::vector<std::string>& faces) {
  const std::string_view prefix = suite::libraryFacePrefix;
  std::set<std::string, std::less<>> installed;
  for (const core::FontFace& font : core::EnumerateTrueTypeFaces()) {
    if (font.charSet == core::kChineseBig5Charset && font.faceName.starts_with(prefix)) {
      installed.insert(font.faceName);
    }
  }
  std::vector<bool> flags;
  flags.reserve(faces.size());
  // Matched by exact name, so flags[i] answers faces[i].
  for (const std::string& face : faces) flags.push_back(installed.contains(face));
  return flags;
}

std::vector<FaceCheck> CheckLibraryFaces(const std::vector<std::string>& faces) {
  const std::vector<bool> installed = InstalledLibraryFaces(faces);
  std::vector<FaceCheck> checks(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    FaceCheck& check = checks[i];
    if (!installed[i]) {
      check.problems.push_back(FaceProblem::NotInstalled);
      continue;
    }
    const std::optional<std::string> fontPath = fontlocate::LocateFontFile(faces[i]);
    if (!fontPath) {
      check.problems.push_back(FaceProblem::FontFileNotFound);
      continue;
    }
    check.fontPath = *fontPath;
    // A bad extension does not end the check. The font is still judged, so one face can report
    // both problems.
    if (!EudcFileNameFor(*fontPath)) check.problems.push_back(FaceProblem::NotTtfFile);
    const fontstore::LibraryFontVerdict verdict = fontstore::JudgeLibraryFontFile(*fontPath);
    // ForeignVendor is kept apart from the other faults so the vendor id can be shown. fault and
    // reason are copied for every judged face.
    if (verdict.fault == fontstore::LibraryFontFault::ForeignVendor) {
      check.problems.push_back(FaceProblem::ForeignVendor);
      check.vendorId = verdict.vendorId;
    } else if (!verdict.Usable()) {
      check.problems.push_back(FaceProblem::Unreadable);
    }
    check.fault = verdict.fault;
    check.reason = verdict.reason;
  }
  return checks;
}

}  // namespace glyphsplit
