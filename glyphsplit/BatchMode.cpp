/*
 * Runs glyphsplit without its window. The arguments become BatchOptions, and every named face is
 * checked against the face table and the installed library fonts before RunExtraction does any
 * work. The extraction goes through a BatchObserver that gives the same answer to every
 * existing-link question. Each face report becomes one tab-separated line on out, and any outcome
 * other than a clean extraction also writes OutcomeText lines on err. RunBatchMode wraps RunBatch
 * so that a failed write to out cannot end as success.
 */
#include "glyphsplit/BatchMode.h"

#include <filesystem>
#include <optional>

#include "fontstore/EudcCodeSpace.h"
#include "glyphsplit/FaceTable.h"
#include "platform/core/CommandLine.h"

namespace glyphsplit {
namespace {

constexpr char kProgramName[] = "glyphsplit";

// Filled only by ParseArguments. answer stays empty unless --keep or --replace was given, and
// faces holds the positional arguments in the order given.
struct BatchOptions {
  std::string outputFolder;
  std::optional<LinkAnswer> answer;
  std::string faceTable;
  std::vector<std::string> faces;
  bool help = false;
};

// Options and faces; nullopt with why on bad usage.
std::optional<BatchOptions> ParseArguments(const std::vector<std::string>& args, std::string& why) {
  static constexpr core::OptionSpec kOptions[] = {{"--help", false, true}, {"-h", false, true},
                                                  {"--out", true, true},   {"--faces", true, true},
                                                  {"--keep", false, true}, {"--replace", false, true}};
  core::CommandLineRules rules;
  rules.inlineValues = true;
  rules.doubleDashEndsOptions = true;
  core::ArgumentError error;
  const auto parsed = core::ParseCommandLine(args, kOptions, rules, error);
  if (!parsed) {
    // Any parse fault other than a missing value is reported as an unknown option.
    why = error.fault == core::ArgumentFault::MissingValue ? error.argument + " needs a value"
                                                           : "unknown option " + error.argument;
    return std::nullopt;
  }
  // Checked before help, so --help given together with both flags is still bad usage.
  if (parsed->Has("--keep") && parsed->Has("--replace")) {
    why = "--keep and --replace exclude each other";
    return std::nullopt;
  }
  BatchOptions options;
  options.faces = parsed->values;
  options.help = parsed->Has("--help") || parsed->Has("-h");
  options.outputFolder = parsed->Value("--out").value_or(std::string());
  options.faceTable = parsed->Value("--faces").value_or(std::string());
  if (parsed->Has("--keep")) options.answer = LinkAnswer::Keep;
  if (parsed->Has("--replace")) options.answer = LinkAnswer::Replace;
  // Help needs neither --out nor a face, so it returns before those two checks.
  if (options.help) return options;
  if (options.outputFolder.empty()) {
    why = "--out DIR is required";
    return std::nullopt;
  }
  if (options.faces.empty()) {
    why = "name at least one face";
    return std::nullopt;
  }
  return options;
}

// Gives every existing-link question the same answer: the flag the user gave, or Cancel when none
// was given, which stops the run at the first linked face. The other observer calls keep their
// defaults.
class BatchObserver : public ExtractionObserver {
 public:
  explicit BatchObserver(std::optional<LinkAnswer> answer) : answer_(answer) {}
  LinkAnswer AskExistingLink(const std::string&, const std::string&) override {
    return answer_.value_or(LinkAnswer::Cancel);
  }

 private:
  std::optional<LinkAnswer> answer_;
};

// The outcomes that leave a new EUDC file on disk, so its path fills the third column of the
// output line. Every other outcome leaves that column empty.
bool HasNewFile(const ExtractionReport& report) {
  return report.outcome == ExtractOutcome::Extracted || report.outcome == ExtractOutcome::LinkFailed ||
         report.outcome == ExtractOutcome::OldFileNotDeleted;
}

}  // namespace

// No arguments opens the window, and so does exactly --faces FILE or --faces=FILE on its own. Any
// other list is batch mode, --help included. For example, --faces a.txt --out d is batch mode
// because it has four arguments.
bool WantsBatchMode(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  if (args.size() == 2 && args[0] == "--faces") return false;
  if (args.size() == 1 && args[0].starts_with("--faces=")) return false;
  return true;
}

// Returns the first value found: --faces x.txt gives x.txt, and --faces=x.txt gives what follows
// the 8 characters of --faces=. A --faces with nothing after it is passed over and the search goes
// on.
std::string FaceTableOption(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--faces" && i + 1 < args.size()) return args[i + 1];
    if (args[i].starts_with("--faces=")) return args[i].substr(8);
  }
  return {};
}

std::string UsageText() {
  return "usage: glyphsplit [--faces FILE]\n"
         "       glyphsplit --out DIR [--keep | --replace] [--faces FILE] FACE...\n"
         "\n"
         "Without arguments glyphsplit opens its window. With --out it extracts the\n"
         "EUDC characters of the named library faces into DIR, one FILE.tte per face,\n"
         "and links each new file to its face.\n"
         "\n"
         "  --out DIR     the folder the new EUDC files are written to\n"
         "  --keep        a face that already has an EUDC file keeps that file\n"
         "  --replace     a face's old EUDC file is deleted once the new one is linked\n"
         "                (without either, a face that has a link stops the run)\n"
         "  --faces FILE  the library face table to use (default: $GLYPHSPLIT_FACE_TABLE,\n"
         "                <data folder>/glyphsplit/faces.txt, or the installed faces.txt)\n"
         "  --help        this text\n"
         "\n"
         "Each FACE must be listed in the face table and installed. One line per face:\n"
         "FACE<TAB>RESULT<TAB>NEW FILE, RESULT 6 when the face was handled, 7 when its\n"
         "font file was not found or is not a .ttf file, 2 when the run stopped at it.\n"
         "A glyph that cannot be copied as it is (damaged, or a composite) is left out\n"
         "and named on standard error; the face's other characters are extracted.\n"
         "Exit status 0 when every face was extracted and linked, 1 otherwise, 2 on\n"
         "bad usage.\n";
}

// Only the outcomes that carry system text append detail in parentheses. A value outside the
// switch gives the face name alone.
std::string OutcomeText(const ExtractionReport& report) {
  const std::string& face = report.face;
  const std::string detail = report.detail.empty() ? "" : " (" + report.detail + ")";
  switch (report.outcome) {
    case ExtractOutcome::Extracted:
      // Extracted can also name skipped glyphs, which is why RunBatch prints this as a warning
      // rather than as a failure.
      return face + ": " + std::to_string(report.glyphsCopied) + " EUDC characters extracted into " +
             report.newPath +
             (report.glyphsSkipped.empty()
                  ? std::string()
                  : ", " + std::to_string(report.glyphsSkipped.size()) + " left out (damaged or composite)");
    case ExtractOutcome::FontFileNotFound: return face + ": no TrueType file found for the face";
    case ExtractOutcome::UnusableFileName:
      return face + ": " + report.fontPath + " is not a .ttf file; no EUDC file name can be made from it";
    case ExtractOutcome::Cancelled:
      return face + " is already linked to " + report.oldPath +
             "; give --keep or --replace to say what becomes of that file";
    case ExtractOutcome::LibraryFontUnusable:
      return face + ": " + report.fontPath + " is not a usable library font" + detail;
    case ExtractOutcome::KeptFileInTheWay:
      return face + ": the kept EUDC file " + report.oldPath +
             " is where the new file would go; nothing done (choose another output folder)";
    case ExtractOutcome::WriteFailed:
      return face + ": cannot write " + report.newPath + detail + "; nothing changed";
    case ExtractOutcome::LinkFailed:
      return face + ": " + report.newPath + " was written but the registry took no link to it";
    case ExtractOutcome::OldFileNotDeleted:
      return face + ": linked to " + report.newPath + ", but the old EUDC file " + report.oldPath +
             " cannot be deleted" + detail;
  }
  return face;
}

namespace {

// Usage, the face table, the installed faces and the output folder are all checked before
// RunExtraction. A bad name or folder therefore ends with status 1 before any file or link is
// touched.
int RunBatch(const std::vector<std::string>& args, const std::string& programFolder, std::ostream& out,
             std::ostream& err) {
  std::string why;
  const std::optional<BatchOptions> options = ParseArguments(args, why);
  if (!options) {
    err << kProgramName << ": " << why << "\n" << UsageText();
    return kExitBadUsage;
  }
  if (options->help) {
    out << UsageText();
    return kExitSuccess;
  }
  const auto fail = [&err](const std::string& message) {
    err << kProgramName << ": " << message << '\n';
    return kExitFailure;
  };

  const std::optional<std::string> tablePath = FindFaceTable(options->faceTable, programFolder, why);
  if (!tablePath) return fail(why);
  const std::optional<FaceTable> table = LoadFaceTable(*tablePath, why);
  if (!table) return fail(why);
  const std::vector<bool> installed = InstalledLibraryFaces(options->faces);
  // Every face is checked before the first extraction, so one unknown or uninstalled face stops
  // the whole run instead of leaving it half done.
  for (std::size_t i = 0; i < options->faces.size(); ++i) {
    const std::string& face = options->faces[i];
    if (!table->IndexOf(face)) return fail(face + " is not in the face table " + *tablePath);
    if (!installed[i]) return fail(face + " is not installed as a Big5 TrueType library font");
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(options->outputFolder, ec)) {
    return fail(options->outputFolder + " is not a folder");
  }

  BatchObserver observer(options->answer);
  const RunReport run = RunExtraction(observer, options->faces, options->outputFolder);
  if (!run.suspended) {
    return fail("cannot suspend EUDC processing: " + SuspensionFailureText(run.suspensionError));
  }
  // Starts false when the run stopped early, because faces after a stop get no report. For
  // example, three faces with a Cancel at the second give two reports and exit status 1, even
  // though the first face was extracted.
  bool allExtracted = run.faces.size() == options->faces.size();
  for (const ExtractionReport& report : run.faces) {
    // The result's enum value is printed as is, giving the 2, 6 or 7 that the usage text
    // describes.
    out << report.face << '\t' << static_cast<int>(report.result) << '\t'
        << (HasNewFile(report) ? report.newPath : std::string()) << '\n';
    if (report.outcome != ExtractOutcome::Extracted) {
      allExtracted = false;
      err << kProgramName << ": " << OutcomeText(report) << '\n';
    } else if (!report.glyphsSkipped.empty()) {
      // The face is linked; the characters it lacks are named, never lost silently.
      for (const ExtractionReport::SkippedGlyph& skipped : report.glyphsSkipped) {
        // Code 0 is glyph 0, the missing-glyph box, which has no EUDC code of its own.
        err << kProgramName << ": warning: " << report.face << ": "
            << (skipped.code == 0 ? std::string("the missing-glyph box")
                                  : "code " + fontstore::FormatCodeHex(skipped.code))
            << " left out: " << skipped.reason << '\n';
      }
      err << kProgramName << ": warning: " << OutcomeText(report) << '\n';
    }
  }
  // The links stand whatever fontconfig makes of them; say why other programs
  // may not show the characters yet.
  if (!run.fontconfig.ok) {
    err << kProgramName << ": warning: other programs do not see the new links yet: " << run.fontconfig.error
        << '\n';
  }
  return allExtracted ? kExitSuccess : kExitFailure;
}

}  // namespace

// A failed flush turns status 0 into 1, but a bad-usage 2 stays as it is.
int RunBatchMode(const std::vector<std::string>& args, const std::string& programFolder, std::ostream& out,
                 std::ostream& err) {
  int status = RunBatch(args, programFolder, out, err);
  // A full disk or a closed pipe must not pass for success.
  if (!out.flush()) {
    err << kProgramName << ": cannot write the output\n";
    if (status == kExitSuccess) status = kExitFailure;
  }
  return status;
}

}  // namespace glyphsplit
