#include "shapeout/BatchMode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/core/CommandLine.h"
#include "platform/core/FileReplace.h"
#include "platform/core/GlyphOutlines.h"
#include "platform/core/Utf8.h"
#include "shapeout/Export.h"
#include "suite/BuildSettings.h"

namespace shapeout {
namespace {

constexpr char kProgramName[] = "shapeout";

void PrintHelp(std::ostream& out) {
  out << "usage: " << kProgramName << " --face FACE --text TEXT OUT\n"
      << "\n"
      << "Writes the outlines of TEXT, set in the library font FACE, as a drawing.\n"
      << "The extension of OUT chooses the format: .eps or .ai (Encapsulated\n"
      << "PostScript in Illustrator style), .dxf (AutoCAD DXF), .cgm (binary\n"
      << "Computer Graphics Metafile) or .svg (Scalable Vector Graphics).\n"
      << "\n"
      << "  --face FACE   a Big5 TrueType face whose name begins with \"" << suite::libraryFacePrefix
      << "\"\n"
      << "  --text TEXT   the text in UTF-8; every character needs a Big5 code,\n"
      << "                at most " << kMaxTextBytes << " bytes in Big5; user-defined\n"
      << "                characters (U+E000-U+F848) are drawn from the EUDC file\n"
      << "                linked to the face where drawn there, else from the face\n"
      << "  --help        this text\n"
      << "\n"
      << "Without arguments the program opens its window.\n"
      << "A character whose glyph is damaged in the font is left out of the drawing\n"
      << "and named on standard error, one line each; the others are written.\n"
      << "Exit status: 0 when the file was written, 1 on an error, 2 on bad usage.\n";
}

int UsageError(std::ostream& err, const std::string& message) {
  err << kProgramName << ": " << message << '\n' << "Run '" << kProgramName << " --help' for usage.\n";
  return kExitBadUsage;
}

int Failure(std::ostream& err, const std::string& message) {
  err << kProgramName << ": " << message << '\n';
  return kExitFailure;
}

std::string CodePointText(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  std::string text;
  core::AppendUtf8(text, c);
  return "'" + text + "' (" + hex + ")";
}

// One line for each character whose damaged glyph was left out, then how
// many: the drawing of the others is written all the same.
void ReportLeftOut(std::ostream& err, const std::vector<LeftOutCharacter>& leftOut, const std::string& face) {
  for (const LeftOutCharacter& c : leftOut) {
    const char32_t character = CodeCharacter(c.code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(character));
    std::string text;
    if (character >= 0x20) core::AppendUtf8(text, character);
    err << kProgramName << ": " << hex << ' ' << text << " left out: " << c.reason << '\n';
  }
  if (!leftOut.empty())
    err << kProgramName << ": warning: " << leftOut.size()
        << (leftOut.size() == 1 ? " character" : " characters")
        << " left out of the drawing: " << (leftOut.size() == 1 ? "its glyph is" : "their glyphs are")
        << " damaged in '" << face << "'\n";
}

struct Options {
  std::optional<std::string> face;
  std::optional<std::string> text;
  std::optional<std::string> output;
  bool help = false;
};

// Reads --name VALUE and --name=VALUE; nullopt after reporting bad usage.
std::optional<Options> ParseOptions(std::span<const std::string> args, std::ostream& err, int& status) {
  static constexpr core::OptionSpec kOptions[] = {
      {"--face", true}, {"--text", true}, {"--help", false, true}, {"-h", false, true}};
  core::CommandLineRules rules;
  rules.inlineValues = true;
  rules.doubleDashEndsOptions = true;
  rules.maxValues = 1;
  core::ArgumentError error;
  const auto parsed = core::ParseCommandLine(args, kOptions, rules, error);
  if (!parsed) {
    const std::string& a = error.argument;
    switch (error.fault) {
      case core::ArgumentFault::MissingValue:
        status = UsageError(err, "option '" + a + "' needs a value");
        break;
      case core::ArgumentFault::GivenTwice:
        status = UsageError(err, "option '" + a + "' is given twice");
        break;
      case core::ArgumentFault::TooManyValues: status = UsageError(err, "give one output file"); break;
      default: status = UsageError(err, "unknown option '" + a + "'"); break;
    }
    return std::nullopt;
  }
  Options o;
  o.face = parsed->Value("--face");
  o.text = parsed->Value("--text");
  if (!parsed->values.empty()) o.output = parsed->values.front();
  o.help = parsed->Has("--help") || parsed->Has("-h");
  return o;
}

}  // namespace

int RunBatch(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  int status = kExitBadUsage;
  const std::optional<Options> o = ParseOptions(args, err, status);
  if (!o) return status;
  if (o->help) {
    PrintHelp(out);
    return kExitSuccess;
  }
  if (!o->face) return UsageError(err, "give the face with --face");
  if (!o->text) return UsageError(err, "give the text with --text");
  if (!o->output) return UsageError(err, "give the output file");
  if (!FormatOfPath(*o->output))
    return UsageError(err, "the output file must end in .eps, .ai, .dxf, .cgm or .svg");

  const TextConversion text = ConvertText(*o->text);
  if (text.invalidUtf8) return Failure(err, "the text is not UTF-8");
  if (text.unconvertible)
    return Failure(err, "the character " + CodePointText(*text.unconvertible) + " has no Big5 code");
  if (text.big5.empty()) return Failure(err, "the text is empty");
  if (text.big5.size() > kMaxTextBytes)
    return Failure(err, "the text takes " + std::to_string(text.big5.size()) + " bytes in Big5; at most " +
                            std::to_string(kMaxTextBytes) + " are allowed");
  if (!IsInstalledLibraryFace(*o->face))
    return Failure(err, "'" + *o->face +
                            "' is not an installed face of the font library (a Big5 TrueType face "
                            "whose name begins with \"" +
                            suite::libraryFacePrefix + "\")");
  core::OutlineFontError fontError = core::OutlineFontError::None;
  const std::optional<FontGlyphSource> glyphs = OpenFace(*o->face, &fontError);
  if (!glyphs)
    return Failure(err, "cannot use the face '" + *o->face + "': " + core::OutlineFontErrorText(fontError));

  ExportRequest request;
  request.faceName = *o->face;
  request.big5Text = text.big5;
  request.outputPath = *o->output;
  const ExportResult result = ExportText(*glyphs, request);
  ReportLeftOut(err, result.leftOut, *o->face);
  switch (result.error) {
    case ExportError::None: break;
    case ExportError::NoOutline:
      return Failure(err,
                     "no character of the text has an outline in '" + *o->face + "'; nothing was written");
    case ExportError::CannotWrite:
      return Failure(err, "cannot write " + core::ReplaceFailureText(*o->output, result.systemError));
    default: return Failure(err, "the export failed");
  }
  if (result.truncated)
    err << kProgramName << ": warning: the text is too long for the drawing; only its first "
        << result.charactersWritten << " characters were written\n";
  return kExitSuccess;
}

}  // namespace shapeout
