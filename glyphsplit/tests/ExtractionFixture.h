// What glyphsplit's tests share: a suite prefix and a font folder of their
// own (with their own fontconfig), library fonts built in code and
// registered as installed, an output folder, and a face table file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fontstore/tests/LibraryFontFixture.h"
#include "glyphsplit/Extraction.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace gstest {

using Bytes = std::vector<std::uint8_t>;

// A library font spec of one face with the given EUDC codes (and 一, a
// common character outside the EUDC areas).
fixture::LibraryFontSpec LibraryFace(const std::string& face, const std::vector<std::uint16_t>& eudcCodes,
                                     unsigned seed = 1);

class Environment {
 public:
  Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // Writes the font as file into the fonts folder, registers its first
  // family as installed with that file, and lets fontconfig see it. The
  // font file's path.
  std::string AddFont(const std::string& file, const fixture::LibraryFontSpec& spec);
  // Registers a file that lies elsewhere (a real font, say) under face.
  bool AddExistingFont(const std::string& face, const std::string& path);

  std::string Root() const { return root_.Path(); }
  std::string Output() const { return output_; }
  std::string FontsFolder() const { return fonts_.Fonts(); }
  // A face table file of one group holding the faces, for the programs.
  std::string WriteFaceTable(const std::vector<std::string>& faces) const;

 private:
  fixture::TempFolder root_;
  fixture::PrefixScope prefix_;
  fixture::FontFolder fonts_;
  std::string output_;
};

Bytes ReadBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);

// Answers the existing-link question with one answer and records the
// calls, the faces started and the lead-byte steps.
class RecordingObserver : public glyphsplit::ExtractionObserver {
 public:
  explicit RecordingObserver(glyphsplit::LinkAnswer answer = glyphsplit::LinkAnswer::Cancel)
      : answer_(answer) {}
  glyphsplit::LinkAnswer AskExistingLink(const std::string& face, const std::string& linkedFile) override;
  void FaceStarted(const std::string& face) override { started.push_back(face); }
  void LeadByteDone() override { ++leadSteps; }
  void RunStarted(std::size_t) override { ++runsStarted; }
  void RunEnded() override { ++runsEnded; }

  std::vector<std::pair<std::string, std::string>> questions;
  std::vector<std::string> started;
  int leadSteps = 0;
  int runsStarted = 0;
  int runsEnded = 0;
  // Called inside the question, while the run holds the suspension.
  std::function<void()> duringQuestion;

 private:
  glyphsplit::LinkAnswer answer_;
};

}  // namespace gstest
