#include "monocode/BatchMode.h"

#include <iostream>
#include <optional>

#include "fontstore/EudcCodeSpace.h"
#include "monocode/SymbolFont.h"
#include "monocode/SymbolFontWriter.h"
#include "monocode/TextInput.h"
#include "monocode/TranscodeRun.h"
#include "platform/core/CodePage950.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Utf8.h"

namespace monocode {
namespace {

constexpr char kUsage[] =
    "usage: monocode --face FACE --name NAME --file FILE [--wri OUT.wri] [--space-after]\n"
    "                [--distinct] [--space-divisor N] [--rotate] TEXT.txt\n";

constexpr char kHelp[] =
    "Sets a text in a library font as single-byte symbol fonts, as the monocode\n"
    "window does. Every distinct Chinese character of TEXT.txt (UTF-8 or Big5;\n"
    "'-' reads standard input) is copied out of the library face FACE into\n"
    "generated fonts of 95 characters each, faces NAME001, NAME002, ... in the\n"
    "files FILE001.TTF, ... of the fonts folder, which are installed at once.\n"
    "The text rewritten with their codes goes to standard output; the generated\n"
    "fonts, one per line (face, tab, file), to standard error.\n"
    "\n"
    "  --face FACE         the library face (its name begins with the library prefix)\n"
    "  --name NAME         the generated faces' name, cut to 28 bytes of Big5\n"
    "  --file FILE         the generated files' name, cut to 5 bytes of Big5\n"
    "  --wri OUT.wri       also write the text as a Write document\n"
    "  --space-after       a space after every Chinese character\n"
    "  --distinct          every occurrence of a character gets its own code\n"
    "  --space-divisor N   the space is 1024 / N units wide (N = 2, 4, ..., 64; 2)\n"
    "  --rotate            the characters are turned by 90 degrees\n"
    "\n"
    "A character the library font has no glyph for, or whose glyph cannot be\n"
    "copied as it is (damaged, or a composite), keeps its code and is drawn\n"
    "empty; each such character is named on standard error (one warning line\n"
    "each, then their count), and the run still exits 0. A library font that\n"
    "the font-library tools refuse (damaged tables, em values out of range) is\n"
    "refused with the reason before anything is written.\n"
    "\n"
    "Exit status: 0 done, 1 an error (one line on standard error), 2 bad usage.\n";

struct Arguments {
  std::optional<std::string> face, name, file, wri, textPath;
  TranscodeOptions options;
};

std::string CharacterList(const std::vector<char32_t>& characters) {
  std::string list;
  for (char32_t c : characters) {
    if (!list.empty()) list += ' ';
    core::AppendUtf8(list, c);
  }
  return list;
}

// A character as the messages name it: itself and its Big5 code, 一 (A440).
std::string CharacterName(std::uint16_t code) {
  std::string name;
  if (const char32_t c = core::Big5CodeToUnicode(code)) {
    core::AppendUtf8(name, c);
    name += ' ';
  }
  return name + "(" + fontstore::FormatCodeHex(code) + ")";
}

// nullopt and a message on bad usage.
std::optional<Arguments> Parse(const std::vector<std::string>& args, std::string& problem) {
  static constexpr core::OptionSpec kOptions[] = {
      {"--face", true, true},      {"--name", true, true},          {"--file", true, true},
      {"--wri", true, true},       {"--space-divisor", true, true}, {"--space-after", false, true},
      {"--distinct", false, true}, {"--rotate", false, true}};
  core::CommandLineRules rules;
  rules.maxValues = 1;
  core::ArgumentError error;
  const auto parsed = core::ParseCommandLine(args, kOptions, rules, error);
  if (!parsed) {
    switch (error.fault) {
      case core::ArgumentFault::MissingValue: problem = error.argument + " needs a value"; break;
      case core::ArgumentFault::TooManyValues: problem = "only one text file"; break;
      default: problem = "unknown option " + error.argument; break;
    }
    return std::nullopt;
  }
  Arguments a;
  a.face = parsed->Value("--face");
  a.name = parsed->Value("--name");
  a.file = parsed->Value("--file");
  a.wri = parsed->Value("--wri");
  a.options.writeDocument = a.wri.has_value();
  a.options.spaceAfterChinese = parsed->Has("--space-after");
  a.options.distinctRepeats = parsed->Has("--distinct");
  a.options.rotate90 = parsed->Has("--rotate");
  for (const auto& [option, text] : parsed->options) {
    if (option != "--space-divisor") continue;
    int divisor = 0;
    for (char c : text) divisor = (c >= '0' && c <= '9' && divisor < 1000) ? divisor * 10 + (c - '0') : -1;
    if (text.empty() || !IsSpaceDivisor(divisor)) {
      problem = "--space-divisor takes 2, 4, 8, 16, 32 or 64";
      return std::nullopt;
    }
    a.options.spaceDivisor = divisor;
  }
  if (!parsed->values.empty()) a.textPath = parsed->values.front();
  if (!a.face || !a.name || !a.file || !a.textPath) {
    problem = "--face, --name, --file and the text file are required";
    return std::nullopt;
  }
  if (a.face->empty() || a.name->empty() || a.file->empty()) {
    problem = "--face, --name and --file must not be empty";
    return std::nullopt;
  }
  return a;
}

int Batch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      out << kUsage << '\n' << kHelp;
      return kExitSuccess;
    }
  std::string problem;
  const std::optional<Arguments> a = Parse(args, problem);
  if (!a) {
    err << "monocode: " << problem << '\n' << kUsage;
    return kExitUsage;
  }

  std::string error, bytes;
  const TextFileProblem reading = ReadTextFile(*a->textPath, bytes, error);
  if (reading == TextFileProblem::NotReadable) {
    err << "monocode: " << error << '\n';
    return kExitFailure;
  }
  const LoadedText loaded = AppendTextFile({}, bytes);
  if (reading == TextFileProblem::TooLong || loaded.truncated) {
    err << "monocode: " << *a->textPath << " holds more than " << kMaxTextCharacters << " characters\n";
    return kExitFailure;
  }
  const RunText runText = ToRunText(loaded.text);
  std::vector<char32_t> unconvertible = runText.unconvertible;
  TranscodeRequest request;
  request.options = a->options;
  request.sourceFace = *a->face;
  request.faceName = CutName(*a->name, kMaxFaceNameBytes, &unconvertible);
  request.fileName = CutName(*a->file, kMaxFileNameBytes, &unconvertible);
  request.big5Text = runText.big5;
  request.documentPath = a->wri.value_or(std::string());
  if (!unconvertible.empty()) {
    err << "monocode: characters without a Big5 code: " << CharacterList(unconvertible) << '\n';
    return kExitFailure;
  }

  const TranscodeResult result = TranscodeRun(request);
  for (const UninstallResult& old : result.uninstalled)
    if (!old.keptFile.empty())
      err << "monocode: note: kept " << old.keptFile << ", which is not a font generated here\n";
  for (const GeneratedFont& font : result.fonts) err << font.faceName << '\t' << font.path << '\n';
  if (result.error != RunError::None) {
    err << "monocode: " << RunErrorText(result) << '\n';
    return kExitFailure;
  }
  // The fonts stand; the characters drawn empty in them are named, never
  // left out silently.
  for (const RefusedGlyph& refused : result.refused)
    err << "monocode: warning: " << CharacterName(refused.code)
        << " drawn empty, its glyph not copied: " << refused.reason << '\n';
  for (const std::uint16_t code : result.missing)
    err << "monocode: warning: " << CharacterName(code)
        << " drawn empty, the library font has no glyph for it\n";
  if (!result.refused.empty() || !result.missing.empty())
    err << "monocode: warning: " << result.refused.size() + result.missing.size()
        << " characters drawn empty (" << result.refused.size() << " glyphs not copied, "
        << result.missing.size() << " not in the font)\n";
  out << ToPlainText(result.text);
  return kExitSuccess;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = Batch(args, out, err);
  // A full disk or a closed pipe must not pass for success.
  if (!out.flush()) {
    err << "monocode: cannot write the output\n";
    if (status == kExitSuccess) status = kExitFailure;
  }
  return status;
}

}  // namespace monocode
