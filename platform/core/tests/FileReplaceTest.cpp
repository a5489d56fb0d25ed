#include "platform/core/FileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(FileReplaceTest, CreatesThenReplacesKeepingPermissionsAndLeavingNoTemporary) {
  fixture::TempFolder folder{"replace"};
  const std::string path = folder.File("doc.bin");
  ASSERT_TRUE(core::ReplaceFileContents(path, std::string("first\0bytes", 11)));
  EXPECT_EQ(ReadAll(path), std::string("first\0bytes", 11));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(core::ReplaceFileContents(path, "second"));
  EXPECT_EQ(ReadAll(path), "second");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(FileReplaceTest, AFolderThatIsNotThereFailsAndCreatesNothing) {
  fixture::TempFolder folder{"replace"};
  const std::string path = folder.File("missing/doc.bin");
  errno = 0;
  EXPECT_FALSE(core::ReplaceFileContents(path, "text"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fs::exists(path));
}

TEST(FileReplaceTest, ATargetThatIsAFolderIsLeftAloneAndNoTemporaryRemains) {
  fixture::TempFolder folder{"replace"};
  const std::string path = folder.File("sub");
  fs::create_directory(path);
  EXPECT_FALSE(core::ReplaceFileContents(path, "text"));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(FileReplaceTest, DirectoryOf) {
  EXPECT_EQ(core::DirectoryOf("a.txt"), ".");
  EXPECT_EQ(core::DirectoryOf("/a.txt"), "/");
  EXPECT_EQ(core::DirectoryOf("/x/y/a.txt"), "/x/y");
}

}  // namespace
