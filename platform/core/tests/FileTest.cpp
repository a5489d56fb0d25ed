#include "platform/core/File.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using core::File;
using core::FileAccess;
using core::FileShare;

class FileTest : public ::testing::Test {
 protected:
  fixture::TempFolder folder_{"filetest"};
  const std::string& dir_ = folder_.Path();
  const std::string path_ = folder_.File("data.bin");

  // Runs fn in a forked child and returns its exit status: a second process
  // sees our locks exactly as another copy of a program would.
  template <typename Fn>
  int InChild(Fn fn) {
    pid_t pid = fork();
    if (pid == 0) _exit(fn() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }
};

TEST_F(FileTest, CreateWriteSeekReadLength) {
  File f;
  ASSERT_TRUE(f.Open(path_, FileAccess::CreateReadWrite, FileShare::DenyAll));
  const std::string text = "hello, font";
  ASSERT_TRUE(f.Write(text.data(), text.size()));
  EXPECT_EQ(f.Length().value(), text.size());
  ASSERT_TRUE(f.Seek(7));
  EXPECT_EQ(f.Position().value(), 7u);
  char buf[16] = {};
  auto n = f.Read(buf, sizeof buf);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(*n, 4u);  // a short read at the end is not an error
  EXPECT_EQ(std::string(buf, 4), "font");
  ASSERT_TRUE(f.Seek(7));
  EXPECT_FALSE(f.ReadExact(buf, 5));
  EXPECT_EQ(f.LastError().code, core::FileError::EndOfFile);

  ASSERT_TRUE(f.SetLength(100));
  EXPECT_EQ(f.Length().value(), 100u);
  ASSERT_TRUE(f.SetLength(5));
  EXPECT_EQ(f.Length().value(), 5u);
}

TEST_F(FileTest, CreateTruncatesAnExistingFile) {
  {
    File f;
    ASSERT_TRUE(f.Open(path_, FileAccess::CreateReadWrite, FileShare::DenyNone));
    ASSERT_TRUE(f.Write("0123456789", 10));
  }
  File f;
  ASSERT_TRUE(f.Open(path_, FileAccess::CreateReadWrite, FileShare::DenyNone));
  EXPECT_EQ(f.Length().value(), 0u);
}

TEST_F(FileTest, OpenErrorsAreValues) {
  File f;
  EXPECT_FALSE(f.Open(dir_ + "/missing", FileAccess::Read, FileShare::DenyNone));
  EXPECT_EQ(f.LastError().code, ENOENT);
  EXPECT_FALSE(f.LastError().Text().empty());
  EXPECT_FALSE(f.Open(dir_, FileAccess::Read, FileShare::DenyNone));
  EXPECT_FALSE(f.IsOpen());
  char c;
  EXPECT_FALSE(f.Read(&c, 1).has_value());
  EXPECT_FALSE(f.Write(&c, 1));
}

// What a second process may do while the first holds the file open.
struct ShareCase {
  const char* name;
  FileAccess firstAccess;
  FileShare firstShare;
  FileAccess secondAccess;
  FileShare secondShare;
  bool secondMayOpen;
};

class FileShareTest : public FileTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(FileShareTest, SecondProcessMeetsTheShareMode) {
  const ShareCase& c = GetParam();
  {
    File create;
    ASSERT_TRUE(create.Open(path_, FileAccess::CreateReadWrite, FileShare::DenyNone));
    ASSERT_TRUE(create.Write("abcd", 4));
  }
  File first;
  ASSERT_TRUE(first.Open(path_, c.firstAccess, c.firstShare));
  int status = InChild([&] {
    File second;
    bool opened = second.Open(path_, c.secondAccess, c.secondShare);
    if (!opened && !second.LastError().IsSharingViolation()) return false;
    return opened == c.secondMayOpen;
  });
  EXPECT_EQ(status, 0);
  // The same rules hold inside one process.
  File second;
  EXPECT_EQ(second.Open(path_, c.secondAccess, c.secondShare), c.secondMayOpen);
  first.Close();
  second.Close();
  // Once the first holder closes, everything may open again.
  EXPECT_EQ(InChild([&] {
              File again;
              return again.Open(path_, c.secondAccess, c.secondShare);
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FileShareTest,
    ::testing::Values(ShareCase{"ReadersShareADenyWriteFile", FileAccess::Read, FileShare::DenyWrite,
                                FileAccess::Read, FileShare::DenyWrite, true},
                      ShareCase{"DenyWriteBlocksAnExclusiveWriter", FileAccess::Read, FileShare::DenyWrite,
                                FileAccess::ReadWrite, FileShare::DenyAll, false},
                      ShareCase{"DenyWriteBlocksAnyWriter", FileAccess::Read, FileShare::DenyWrite,
                                FileAccess::ReadWrite, FileShare::DenyNone, false},
                      ShareCase{"DenyWriteBlocksTruncation", FileAccess::Read, FileShare::DenyWrite,
                                FileAccess::CreateReadWrite, FileShare::DenyNone, false},
                      ShareCase{"DenyAllBlocksAReader", FileAccess::ReadWrite, FileShare::DenyAll,
                                FileAccess::Read, FileShare::DenyNone, false},
                      ShareCase{"DenyAllBlocksAReaderThatDeniesWrite", FileAccess::ReadWrite,
                                FileShare::DenyAll, FileAccess::Read, FileShare::DenyWrite, false},
                      ShareCase{"AnOpenReaderBlocksDenyAll", FileAccess::Read, FileShare::DenyNone,
                                FileAccess::ReadWrite, FileShare::DenyAll, false},
                      ShareCase{"AnOpenWriterBlocksDenyWrite", FileAccess::ReadWrite, FileShare::DenyNone,
                                FileAccess::Read, FileShare::DenyWrite, false},
                      ShareCase{"DenyNoneLetsAWriterIn", FileAccess::Read, FileShare::DenyNone,
                                FileAccess::ReadWrite, FileShare::DenyNone, true},
                      ShareCase{"DenyNoneLetsADenyWriteReaderIn", FileAccess::Read, FileShare::DenyNone,
                                FileAccess::Read, FileShare::DenyWrite, true}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

TEST_F(FileTest, RefusedCreateLeavesTheContentsAlone) {
  {
    File create;
    ASSERT_TRUE(create.Open(path_, FileAccess::CreateReadWrite, FileShare::DenyNone));
    ASSERT_TRUE(create.Write("keep", 4));
  }
  File reader;
  ASSERT_TRUE(reader.Open(path_, FileAccess::Read, FileShare::DenyWrite));
  File writer;
  EXPECT_FALSE(writer.Open(path_, FileAccess::CreateReadWrite, FileShare::DenyNone));
  EXPECT_EQ(reader.Length().value(), 4u);
}

}  // namespace
