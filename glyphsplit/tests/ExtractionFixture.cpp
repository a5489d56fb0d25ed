/*
 * Sets up the surroundings each glyphsplit test works in, plus small file helpers. An Environment
 * makes a temporary root with an output folder and a font folder of its own. It writes library
 * fonts built from specs into that folder, or links existing fonts into it, registers each one as
 * installed under its face, and refreshes the folder after each addition. RecordingObserver stands
 * in for the user during an extraction: it gives one fixed answer and records what the run
 * reports.
 */
#include "glyphsplit/tests/ExtractionFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fontstore/EudcLink.h"

namespace gstest {

fixture::LibraryFontSpec LibraryFace(const std::string& face, const std::vector<std::uint16_t>& eudcCodes,
                                     unsigned seed) {
  // Starts from the full-set spec and replaces its family list with one entry, so AddFont
  // registers exactly this face.
  fixture::LibraryFontSpec spec = fixture::FullSetLibraryFont(face);
  spec.families = {{0x0409, face}};
  fixture::AddEudcGlyphs(spec, eudcCodes, seed);
  return spec;
}

Environment::Environment()
    : root_("glyphsplit"),
      prefix_(root_.File("prefix")),
      fonts_("glyphsplit-fonts"),
      output_(root_.File("out")) {
  std::filesystem::create_directories(output_);
  fontstore::EnsureEudcKey();
  fonts_.Use();
}

std::string Environment::AddFont(const std::string& file, const fixture::LibraryFontSpec& spec) {
  const std::string path = fonts_.Fonts() + "/" + file;
  fixture::WriteBytes(path, fixture::BuildLibraryFont(spec));
  // Registers the first family's name; a spec from LibraryFace has exactly one.
  fixture::RegisterInstalledFont(spec.families.front().second, path);
  fonts_.Use();
  return path;
}

bool Environment::AddExistingFont(const std::string& face, const std::string& path) {
  std::error_code ec;
  const std::string link = fonts_.Fonts() + "/" + std::filesystem::path(path).filename().string();
  // Registration is tried only if the link was made; a file of the same name already in the fonts
  // folder makes create_symlink fail, and then the call returns false.
  std::filesystem::create_symlink(path, link, ec);
  return !ec && fixture::RegisterInstalledFont(face, path) && fonts_.Use();
}

std::string Environment::WriteFaceTable(const std::vector<std::string>& faces) const {
  std::string text = "[第一集]\n";
  for (const std::string& face : faces) text += face + "\n";
  const std::string path = root_.File("faces.txt");
  fixture::WriteText(path, text);
  return path;
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) { return fixture::WriteBytes(path, bytes); }

glyphsplit::LinkAnswer RecordingObserver::AskExistingLink(const std::string& face,
                                                          const std::string& linkedFile) {
  // The question is recorded before duringQuestion runs, so the hook already sees it counted.
  questions.emplace_back(face, linkedFile);
  if (duringQuestion) duringQuestion();
  return answer_;
}

}  // namespace gstest
