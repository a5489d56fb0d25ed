/*
 * Tests the face table reader. ParseFaceTable turns text into titled groups of face names,
 * LoadFaceTable reads that text from a file, and FindFaceTable picks which file to read. Faces()
 * flattens the groups in order and IndexOf gives a face's position in that flat list. FaceLabel
 * drops the library prefix for display. Each failure returns an empty result and fills the error
 * string.
 */
#include "glyphsplit/FaceTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Directories.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"
#include "suite/BuildSettings.h"

namespace glyphsplit {
namespace {

// Sets an environment variable for the scope's lifetime.
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const std::string& value) : name_(name) {
    // Copies the old value before setenv, because the pointer from getenv may not survive the
    // change.
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentScope() {
    // Puts back the saved value, or removes the variable if it was unset before, so later tests
    // see the original environment.
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(FaceTableTest, TheInstalledDefaultListsTheDebianLibraryFacesInTwoGroups) {
  std::string error;
  // Reads the default table from the source tree, the same file that is installed.
  const auto table = LoadFaceTable(GLYPHSPLIT_SOURCE_FACE_TABLE, error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->groups.size(), 2u);
  EXPECT_EQ(table->groups[0].title, "第一集");
  EXPECT_EQ(table->groups[1].title, "第二集");
  const std::vector<std::string> faces = table->Faces();
  ASSERT_GE(faces.size(), 2u);
  EXPECT_EQ(faces[0], "AR PL Mingti2L Big5");
  EXPECT_EQ(faces[1], "AR PL KaitiM Big5");
  // IndexOf counts across groups from zero, so the first face after the two checked above is 2.
  EXPECT_EQ(table->IndexOf("AR PL UMing TW"), 2u);
  for (const std::string& face : faces) EXPECT_TRUE(face.starts_with(suite::libraryFacePrefix)) << face;
}

TEST(FaceTableTest, GroupsFacesCommentsAndBlankLines) {
  const std::string text =
      "\xEF\xBB\xBF# a library\r\n"
      "[ 第一集 ]\r\n"
      "  AR PL One  \r\n"
      "\r\n"
      "# not a face\n"
      "AR PL Two\n"
      "[Other]\n"
      "Some Face\n";
  std::string error;
  const auto table = ParseFaceTable(text, error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->groups.size(), 2u);
  EXPECT_EQ(table->groups[0].title, "第一集");
  // Shows that surrounding spaces and CR line ends are trimmed, and that blank and # lines are
  // skipped without ending the group.
  EXPECT_EQ(table->groups[0].faces, (std::vector<std::string>{"AR PL One", "AR PL Two"}));
  EXPECT_EQ(table->groups[1].title, "Other");
  EXPECT_EQ(table->Faces(), (std::vector<std::string>{"AR PL One", "AR PL Two", "Some Face"}));
  EXPECT_EQ(table->IndexOf("Some Face"), 2u);
  // Matching is case-sensitive: "one" against "One" finds nothing.
  EXPECT_FALSE(table->IndexOf("AR PL one"));
}

TEST(FaceTableTest, RefusesTablesThatCannotBeMeant) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"AR PL One\n[第一集]\n", "line 1: a face before the first group header"},
      {"[第一集]\nAR PL One\n\nAR PL One\n", "line 4: \"AR PL One\" is listed twice"},
      {"[第一集\nAR PL One\n", "line 1: a group header ends with ']'"},
      {"[ ]\nAR PL One\n", "line 1: the group has no title"},
      {"# nothing\n[第一集]\n", "the face table lists no face"},
      {"", "the face table lists no face"},
      {"[第一集]\nAR PL \xB2\xC4\n", "the face table is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFaceTable(c.text, error)) << c.text;
    // The check uses starts_with, so the message may carry more text after the expected part.
    EXPECT_TRUE(error.starts_with(c.error)) << c.text << " gave: " << error;
  }
}

// A table that cannot be read says why, with its path, and nothing is loaded.
TEST(FaceTableTest, AFileThatIsNoTableSaysWhy) {
  fixture::TempFolder folder("facetable");
  const std::string big = folder.File("big.txt");
  // The file holds 4 + 1,048,576 bytes: a valid header followed by 1 MiB of comment, rejected for
  // size alone.
  ASSERT_TRUE(fixture::WriteText(big, "[g]\n" + std::string(std::size_t{1} << 20, '#')));
  struct Case {
    std::string path;
    std::string error;
  };
  // A directory path gets the same message as an absent file.
  const Case cases[] = {
      {folder.File("absent.txt"), folder.File("absent.txt") + ": no such file"},
      {folder.Path(), folder.Path() + ": no such file"},
      {big, big + ": too large for a face table"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadFaceTable(c.path, error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
}

TEST(FaceTableTest, IsFoundFirstWhereTheUserSaysThenInTheUsualPlaces) {
  fixture::TempFolder folder("facetable");
  fixture::PrefixScope prefix(folder.File("prefix"));
  const std::string program = folder.File("bin");
  std::filesystem::create_directories(program);
  const std::string beside = program + "/faces.txt";
  const std::string own = core::DataDirectory() + "/glyphsplit/faces.txt";
  const std::string named = folder.File("named.txt");
  // Clears any value from the caller's environment so only the steps below set it.
  unsetenv(kFaceTableVariable);

  std::string error;
  // When nothing is found, the error lists the searched paths, including the one beside the
  // program and the data-directory one.
  EXPECT_FALSE(FindFaceTable("", program, error));
  EXPECT_NE(error.find(beside), std::string::npos) << error;
  EXPECT_NE(error.find(own), std::string::npos) << error;

  fixture::WriteText(beside, "[g]\nA\n");
  EXPECT_EQ(FindFaceTable("", program, error), beside);
  std::filesystem::create_directories(std::filesystem::path(own).parent_path());
  fixture::WriteText(own, "[g]\nB\n");
  // When both files exist, the data-directory file wins over the one beside the program.
  EXPECT_EQ(FindFaceTable("", program, error), own);

  {
    EnvironmentScope variable(kFaceTableVariable, named);
    // A file the user names must be there: no quiet fall-back to another list.
    EXPECT_FALSE(FindFaceTable("", program, error));
    fixture::WriteText(named, "[g]\nC\n");
    EXPECT_EQ(FindFaceTable("", program, error), named);
    // An explicit path that does not exist fails rather than falling back to the variable.
    EXPECT_FALSE(FindFaceTable(folder.File("missing.txt"), program, error));
    // An explicit path overrides the environment variable.
    EXPECT_EQ(FindFaceTable(beside, program, error), beside);
  }

  // Installed: <prefix>/bin/glyphsplit finds <prefix>/share/eudc-suite/glyphsplit/faces.txt.
  std::filesystem::remove(beside);
  std::filesystem::remove(own);
  const std::string installed = folder.File("share/eudc-suite/glyphsplit/faces.txt");
  std::filesystem::create_directories(std::filesystem::path(installed).parent_path());
  fixture::WriteText(installed, "[g]\nD\n");
  // The share path is found relative to the program folder's parent, since folder/bin leads to
  // folder/share.
  EXPECT_EQ(FindFaceTable("", program, error), installed);
}

TEST(FaceTableTest, LabelsLeaveOutTheLibraryPrefix) {
  const std::string prefix = suite::libraryFacePrefix;
  EXPECT_EQ(FaceLabel(prefix + " Mingti2L Big5"), "Mingti2L Big5");
  // The prefix is removed even without a following space.
  EXPECT_EQ(FaceLabel(prefix + "X"), "X");
  EXPECT_EQ(FaceLabel("Other Face"), "Other Face");
  // The bare prefix is returned whole rather than as an empty label.
  EXPECT_EQ(FaceLabel(prefix), prefix);
}

}  // namespace
}  // namespace glyphsplit
