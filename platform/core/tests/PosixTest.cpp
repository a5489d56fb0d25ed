/*
 * Tests the POSIX helpers on real files in temporary folders: capped whole-file reads, the three
 * existence checks, reading through an open descriptor, exclusive locks, and removal of leftover
 * replacement temporaries.
 */
#include "platform/core/Posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FileReplace.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using core::WholeFile;

TEST(PosixTest, WholeFilesAreReadUpToTheCapAndOtherThingsAreRefused) {
  fixture::TempFolder folder{"posix"};
  fixture::WriteText(folder.File("ten"), "0123456789");
  ::chmod(folder.File("ten").c_str(), 0640);
  fs::create_directory(folder.File("folder"));
  // A FIFO with no writer, whose open for reading would block; the case checks that it is refused
  // instead.
  ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0600), 0);
  // A cap equal to the size passes, while one byte less fails with EFBIG; each failure leaves the
  // bytes empty.
  const struct {
    const char* name;
    std::size_t cap;
    WholeFile::Status status;
    int error;
  } cases[] = {
      {"ten", 10, WholeFile::Status::Ok, 0},
      {"ten", 9, WholeFile::Status::TooLarge, EFBIG},
      {"missing", 10, WholeFile::Status::Missing, ENOENT},
      {"folder", 10, WholeFile::Status::NotARegularFile, EISDIR},
      {"pipe", 10, WholeFile::Status::NotARegularFile, EINVAL},  // refused, not waited on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WholeFile file = core::ReadWholeFile(folder.File(c.name), c.cap);
    EXPECT_EQ(file.status, c.status);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(file.bytes, c.status == WholeFile::Status::Ok ? "0123456789" : "");
    if (c.status == WholeFile::Status::Ok) {
      EXPECT_EQ(file.mode, 0640u);
    }
  }
}

// The three senses of "is there": reachable, a regular file, any entry.
TEST(PosixTest, WhatIsAtAPathInEachSense) {
  fixture::TempFolder folder("posix-exists");
  // The dangling link names an entry never created.
  const std::string file = folder.File("file"), dangling = folder.File("dangling"), toFile = folder.File("link");
  ASSERT_TRUE(fixture::WriteText(file, "x"));
  ASSERT_EQ(symlink(folder.File("nowhere").c_str(), dangling.c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), toFile.c_str()), 0);
  struct Case {
    std::string path;
    bool exists, regular, entry;
  };
  // A link to a file counts in all three senses, a folder is reachable but not regular, and a
  // dangling link is only an entry.
  const Case cases[] = {
      {file, true, true, true},
      {toFile, true, true, true},
      {folder.Path(), true, false, true},
      {dangling, false, false, true},
      {folder.File("absent"), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(core::PathExists(c.path), c.exists);
    EXPECT_EQ(core::IsRegularFile(c.path), c.regular);
    EXPECT_EQ(core::EntryExists(c.path), c.entry);
  }
}

TEST(PosixTest, AnOpenFileIsReadFromItsStartAndKeepsItsPosition) {
  fixture::TempFolder folder{"posix"};
  fixture::WriteText(folder.File("f"), "abcdef");
  core::UniqueFd fd(::open(folder.File("f").c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(fd.Valid());
  // Position 4 shows that the whole-file read starts at 0 and then restores the position.
  ASSERT_EQ(::lseek(fd.Get(), 4, SEEK_SET), 4);
  EXPECT_EQ(core::ReadWholeFile(fd.Get(), 100).bytes, "abcdef");
  EXPECT_EQ(::lseek(fd.Get(), 0, SEEK_CUR), 4);
  // Writes at the restored position 4, turning ef into XY.
  ASSERT_TRUE(core::WriteAll(fd.Get(), "XY"));
  EXPECT_EQ(fixture::ReadText(folder.File("f")), "abcdXY");
}

TEST(PosixTest, AnExclusiveLockShutsOutOtherOpensUntilItsOwnerCloses) {
  fixture::TempFolder folder{"posix"};
  const std::string path = folder.File("lock");
  core::UniqueFd first(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  // Two separate opens, so a lock taken through first conflicts with second.
  core::UniqueFd second(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(first.Valid() && second.Valid());
  ASSERT_TRUE(core::LockExclusive(first.Get()));
  errno = 0;
  // With false, the attempt fails at once with EWOULDBLOCK instead of waiting.
  EXPECT_FALSE(core::LockExclusive(second.Get(), false));
  EXPECT_EQ(errno, EWOULDBLOCK);
  // Closing the owner's descriptor releases the lock.
  first.Reset();
  EXPECT_TRUE(core::LockExclusive(second.Get(), false));
}

TEST(FileReplaceTest, OnlyTheTemporariesOfTheTargetAreTakenAway) {
  fixture::TempFolder folder{"replace"};
  // Only the target name followed by .tmp- and six characters is removed. The bare .tmp, the
  // five-character suffix, the extra .x and the other target's temporary all stay.
  const char* names[] = {"hive.reg",        "hive.reg.tmp",  "hive.reg.tmp-a1B2c3",  "hive.reg.tmp-a1B2c",
                         "hive.reg.backup", "hive.reg.lock", "other.reg.tmp-a1B2c3", "hive.reg.tmp-a1B2c3.x",
                         "hive.reg.damaged"};
  for (const char* name : names) fixture::WriteText(folder.File(name), "x");
  core::RemoveLeftoverTemporaries(folder.File("hive.reg"));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"hive.reg", "hive.reg.backup", "hive.reg.damaged",
                                                      "hive.reg.lock", "hive.reg.tmp-a1B2c",
                                                      "hive.reg.tmp-a1B2c3.x", "other.reg.tmp-a1B2c3"}));
}

}  // namespace
