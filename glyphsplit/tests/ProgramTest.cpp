// The glyphsplit program as a script and a user start it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "fontstore/EudcLink.h"
#include "glyphsplit/tests/ExtractionFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFace[] = "AR PL Test Big5";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the program with the arguments and environment assignments in front.
Outcome RunProgram(const fixture::TempFolder& folder, const std::vector<std::string>& args,
                   const std::string& environment = "") {
  std::string command = environment + " " + Quoted(GLYPHSPLIT_PATH);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted(folder.File("stdout")) + " 2>" + Quoted(folder.File("stderr")) + " </dev/null";
  Outcome outcome;
  const int raw = std::system(command.c_str());
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = fixture::ReadText(folder.File("stdout"));
  outcome.err = fixture::ReadText(folder.File("stderr"));
  return outcome;
}

TEST(ProgramTest, BatchModeExtractsWithTheFaceTableItIsGiven) {
  gstest::Environment env;
  env.AddFont("test.ttf", gstest::LibraryFace(kFace, {0xFA40, 0xC8FE}));
  const std::string table = env.WriteFaceTable({kFace});
  fixture::TempFolder io("glyphsplit-io");

  Outcome result = RunProgram(io, {"--out", env.Output(), kFace}, "GLYPHSPLIT_FACE_TABLE=" + Quoted(table));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, std::string(kFace) + "\t6\t" + env.Output() + "/test.tte\n");
  EXPECT_EQ(fontstore::ReadEudcLink(kFace), env.Output() + "/test.tte");

  // The face table beside the program (the build tree's) lists no test face.
  result = RunProgram(io, {"--out", env.Output(), "--replace", kFace}, "GLYPHSPLIT_FACE_TABLE=");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("is not in the face table"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("faces.txt"), std::string::npos) << result.err;
}

TEST(ProgramTest, HelpUsageAndAMissingDisplay) {
  fixture::TempFolder io("glyphsplit-io");
  Outcome result = RunProgram(io, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("usage: glyphsplit"), std::string::npos);

  result = RunProgram(io, {"--keep", "AR PL X"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--out DIR is required"), std::string::npos);

  result = RunProgram(io, {}, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out.empty());
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_NE(result.err.find("needs a display"), std::string::npos);
}

}  // namespace
