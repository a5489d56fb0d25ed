// Extraction of the EUDC characters a library font carries into an EUDC file
// of its own, linked to the face: the work behind glyphsplit's run button
// and its batch mode. No Qt here; the window and the batch mode each supply
// an ExtractionObserver for the question and the progress.
//
// What a run guarantees, whatever happens on the way:
//  - the whole run holds one EUDC suspension, released on every path;
//  - the new EUDC file is written beside its target and renamed into place,
//    so a failure leaves what was there before (or nothing);
//  - a face's old link and old EUDC file are touched only after its new
//    file is complete: the link then points at the new file, and the old
//    file is deleted (when the user did not keep it) only after that;
//  - a file the user chose to keep is never written over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fontstore/EudcFromLibrary.h"
#include "fontstore/FontconfigMirror.h"
#include "fontstore/LibraryFontCheck.h"

namespace glyphsplit {

// What the caller does next after one face.
enum class ExtractResult {
  Cancelled = 2,  // the user cancelled at the existing-link question: stop the run
  Handled = 6,    // go on with the next face (see the outcome for what happened)
  NotFound = 7,   // no font file, or one whose name gives no EUDC file name
};

// What exactly happened to one face.
enum class ExtractOutcome {
  Extracted,         // the new file is complete and linked
  FontFileNotFound,  // the face has no TrueType file we can reach
  UnusableFileName,  // the font file's extension is not .ttf (ignoring case)
  Cancelled,
  LibraryFontUnusable,  // missing tables, foreign vendor, unreadable glyphs
  KeptFileInTheWay,     // the file the user keeps is where the new one would go
  WriteFailed,          // the new file could not be written; nothing changed
  LinkFailed,           // the new file is complete but the registry took no link
  OldFileNotDeleted,    // done and linked, but the old file could not be deleted: stop the run
};

// The answers to "the face already has an EUDC file: keep it?".
enum class LinkAnswer {
  Keep,     // Yes: the old file stays on disk
  Replace,  // No: the old file is deleted once the new one is linked
  Cancel,
};

// What the existing-link question is about.
struct ExistingLink {
  std::string face;
  std::string linkedFile;  // the value as stored
  std::string newPath;     // where the new file will be written
  // The linked file lies where the new file goes: keeping it leaves the
  // face unprocessed.
  bool keepLeavesFaceUndone = false;
};

class ExtractionObserver {
 public:
  virtual ~ExtractionObserver() = default;
  // The run holds the suspension and is about to extract faceCount faces.
  virtual void RunStarted(std::size_t faceCount) { (void)faceCount; }
  // The run is over; called before the suspension is released.
  virtual void RunEnded() {}
  // The face already has a link to linkedFile (the value as stored).
  virtual LinkAnswer AskExistingLink(const std::string& face, const std::string& linkedFile) = 0;
  // The same question with all the run knows about it; observers that can
  // say more than the face and the file answer here.
  virtual LinkAnswer AskAboutExistingLink(const ExistingLink& link) {
    return AskExistingLink(link.face, link.linkedFile);
  }
  // The face's new file is being made: show its name, reset the face's bar,
  // step the run's bar.
  virtual void FaceStarted(const std::string& face) { (void)face; }
  // One more of the kLeadBytesPerFace lead bytes is done.
  virtual void LeadByteDone() {}
};

struct ExtractionReport {
  std::string face;
  ExtractResult result = ExtractResult::NotFound;
  ExtractOutcome outcome = ExtractOutcome::FontFileNotFound;
  std::string fontPath;  // the library font's file, when found
  std::string newPath;   // the new EUDC file, when one was named
  std::string oldPath;   // the file of the link the face had, when it had one
  std::string detail;    // what the system said, for failures
  // Why the library font was refused (LibraryFontUnusable); detail has the particulars.
  fontstore::LibraryFontFault libraryFault = fontstore::LibraryFontFault::None;
  std::size_t glyphsCopied = 0;  // EUDC glyphs (glyph 0 not counted)
  // Glyphs left out of the new file because they could not be copied as
  // they are (damaged, composite); code 0 is the missing-glyph box.
  struct SkippedGlyph {
    std::uint16_t code = 0;
    std::string reason;
  };
  std::vector<SkippedGlyph> glyphsSkipped;
  bool oldFileKept = false;       // the user kept the linked file
  bool oldFileAtNewPath = false;  // the linked file lay where the new one went

  // Whether the run goes on after this face.
  bool StopsRun() const {
    return outcome == ExtractOutcome::Cancelled || outcome == ExtractOutcome::OldFileNotDeleted;
  }
};

// The lead bytes swept for EUDC codes: 0x81-0xA0, 0xC6-0xC8, 0xFA-0xFE.
inline constexpr int kLeadBytesPerFace = 40;
std::vector<std::uint8_t> SweptLeadBytes();

// The glyph id of an EUDC code in the new file (2 + its PUA index); 0 for
// a code that is not an EUDC code.
std::uint16_t EudcFileGlyphId(std::uint16_t code);

// The copies that move every EUDC character of the library font into the
// new file: glyph 0 first, then the codes of the swept lead bytes in code
// order. leadByteEnds (when given) receives, for each lead byte, how many
// copies come before the end of its codes.
std::vector<fontstore::GlyphCopy> EudcGlyphCopies(const fontstore::FontFile& library,
                                                  std::vector<std::size_t>* leadByteEnds = nullptr);

// The EUDC file name of a font file: its name with the extension .ttf
// (ignoring case) replaced by .tte in the same case ("ABC.TTF" -> "ABC.TTE",
// "abc.ttf" -> "abc.tte"); nullopt for any other extension.
std::optional<std::string> EudcFileNameFor(const std::string& fontPath);

// outputFolder (made absolute) joined with the name.
std::string JoinOutputPath(const std::string& outputFolder, const std::string& name);

// One face: finds its font file, asks about a link it has, builds the new
// file in outputFolder and links it. Call it inside a run's suspension.
ExtractionReport ExtractLibraryFont(ExtractionObserver& observer, const std::string& face,
                                    const std::string& outputFolder);

struct RunReport {
  bool suspended = false;               // false: the suspension could not be had, nothing was done
  std::error_code suspensionError;      // why not: another program holds it, or the lock file's error
  std::vector<ExtractionReport> faces;  // in order; faces after a stop have none
  fontstore::MirrorUpdate fontconfig;   // the links as other programs see them, rewritten after the run
};

// The faces one after another inside one EUDC suspension, stopping after a
// face whose report StopsRun.
RunReport RunExtraction(ExtractionObserver& observer, const std::vector<std::string>& faces,
                        const std::string& outputFolder);

// What stopped a run before it began, for messages: another EUDC tool
// running, or why the suspension's lock file could not be opened (a
// read-only folder, say).
std::string SuspensionFailureText(const std::error_code& error);

// The faces of the table installed as library fonts: TrueType, Big5, and
// named with the library face prefix. One flag per entry of faces.
std::vector<bool> InstalledLibraryFaces(const std::vector<std::string>& faces);

// Why a face of the table cannot be extracted, before any run.
enum class FaceProblem {
  NotInstalled,      // no Big5 TrueType font of that name
  FontFileNotFound,  // installed, but its file cannot be reached
  NotTtfFile,        // the file is not a .ttf (a collection, .ttc, say): no EUDC file name
  ForeignVendor,     // OS/2 names another maker (vendorId)
  Unreadable,        // the suite refuses the font (fault and reason say why)
};

struct FaceCheck {
  std::vector<FaceProblem> problems;                                      // empty: the face can be extracted
  std::string fontPath;                                                   // the font file, when found
  std::string vendorId;                                                   // OS/2 achVendID, for ForeignVendor
  fontstore::LibraryFontFault fault = fontstore::LibraryFontFault::None;  // for Unreadable
  std::string reason;                                                     // for Unreadable, in English
  bool CanExtract() const { return problems.empty(); }
};

// Each face as a run would find it: installed, its file named .ttf, and a
// library font the suite accepts (fontstore::OpenLibraryFont, the judgement
// a run makes too). One check per entry of faces.
std::vector<FaceCheck> CheckLibraryFaces(const std::vector<std::string>& faces);

}  // namespace glyphsplit
