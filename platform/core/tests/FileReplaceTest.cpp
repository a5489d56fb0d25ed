#include "platform/core/FileReplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <csignal>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/tests/FontFixture.h"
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

// Only regular files are replaced: anything else in the way stays what it
// is, and the message names it.
TEST(FileReplaceTest, ADeviceAFifoOrAFolderIsRefusedAndStaysWhatItIs) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
    mode_t type;
    const char* kind;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, S_IFDIR, "a folder"},
      {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, S_IFIFO, "a FIFO"},
      // Behind a link, so a replacement that went wrong would only replace the
      // link; not as root, whom a faulty run would let change /dev/null itself
      // (the device case below stands in there).
      {"a link to /dev/null",
       [](const std::string& p) { return ::geteuid() != 0 && ::symlink("/dev/null", p.c_str()) == 0; },
       S_IFCHR, "a character device"},
      {"a character device",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; }, S_IFCHR,
       "a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempFolder folder{"replace"};
    const std::string path = folder.File("drawing.svg");
    if (!c.make(path)) {
      std::printf("skipped %s: it cannot be made here (%s)\n", c.name, std::strerror(errno));
      continue;
    }
    errno = 0;
    EXPECT_FALSE(core::ReplaceFileContents(path, "bytes"));
    const int error = errno;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    EXPECT_EQ(core::ReplaceFailureText(path, error),
              path + " is " + c.kind + ", not a regular file; nothing was written");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
  }
}

// Names up to the file system's limit are written: the temporary's name is
// shortened, never the target's. 中 is three bytes, so some lengths cut into
// a character.
TEST(FileReplaceTest, NamesUpToTheLimitAreWrittenAndTheirTemporariesTakenAway) {
  for (const std::size_t length : {240u, 244u, 245u, 250u, 254u, 255u}) {
    SCOPED_TRACE(length);
    fixture::TempFolder folder{"replace"};
    std::string name;
    while (name.size() + 3 <= length - 4) name += "中";
    name += std::string(length - 4 - name.size(), 'x') + ".svg";
    ASSERT_EQ(name.size(), length);
    const std::string path = folder.File(name);
    ASSERT_TRUE(core::ReplaceFileContents(path, "one")) << std::strerror(errno);
    ASSERT_TRUE(core::ReplaceFileContents(path, "two")) << std::strerror(errno);
    EXPECT_EQ(ReadAll(path), "two");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});

    // A temporary a dead writer left is found by its (shortened) stem.
    const std::string stem = core::TemporaryStem(path, 11);
    EXPECT_LE(stem.size() - folder.Path().size() - 1 + 11, 255u);
    fixture::WriteText(stem + ".tmp-a1B2c3", "left over");
    core::RemoveLeftoverTemporaries(path);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
  }
}

// Written in pieces, the file appears whole at the commit and not before;
// the last look sees the complete contents through the name it is given.
TEST(FileReplaceTest, AStreamedFileTakesItsPlaceWholeAtTheCommit) {
  fixture::TempFolder folder{"replace"};
  const std::string path = folder.File("drawing.dxf");
  fixture::WriteText(path, "old");
  core::ReplacingWriter writer(path);
  ASSERT_TRUE(writer.Open());
  std::string expected;
  for (int piece = 0; piece < 50; ++piece) {
    const std::string bytes(70000 + piece, static_cast<char>('a' + piece % 26));
    ASSERT_TRUE(writer.Write(bytes));
    expected += bytes;
  }
  EXPECT_EQ(ReadAll(path), "old");
  std::string seen;
  ASSERT_TRUE(writer.Commit([&](const std::string& temporary) {
    seen = ReadAll(temporary);
    return true;
  }));
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_TRUE(seen == expected);
  EXPECT_TRUE(ReadAll(path) == expected);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"drawing.dxf"});
}

TEST(FileReplaceTest, AFailureSticksAndAnUncommittedWriterLeavesNothing) {
  fixture::TempFolder folder{"replace"};
  const std::string sub = folder.File("sub");
  fs::create_directory(sub);
  core::ReplacingWriter intoFolder(sub);
  EXPECT_FALSE(intoFolder.Open());
  EXPECT_FALSE(intoFolder.Write("text"));
  EXPECT_FALSE(intoFolder.Commit());
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(fs::is_directory(sub));

  const std::string path = folder.File("doc.txt");
  fixture::WriteText(path, "kept");
  {
    core::ReplacingWriter abandoned(path);
    ASSERT_TRUE(abandoned.Open());
    ASSERT_TRUE(abandoned.Write(std::string(1 << 20, 'x')));
  }
  EXPECT_EQ(ReadAll(path), "kept");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc.txt", "sub"}));
}

// A writer killed in the middle of a large file leaves the old file and
// nothing else: no temporary that fontconfig or the user would find.
TEST(FileReplaceTest, AWriterKilledHalfwayLeavesNothingBehind) {
  fixture::TempFolder folder{"replace"};
  const std::string path = folder.File("big.dxf");
  fixture::WriteText(path, "old drawing");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    core::ReplacingWriter writer(path);
    if (!writer.Open() || !writer.Write(std::string(8 << 20, 'x'))) ::_exit(1);
    (void)!::write(ready[1], "r", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(ReadAll(path), "old drawing");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"big.dxf"});
}

// What a dead writer left (named, nobody holds its lock, past the moment
// between creating and locking) goes with the next write of the same file;
// a live writer's temporary, a fresh one and other names stay.
TEST(FileReplaceTest, TheNextWriteTakesAwayOnlyDeadWritersTemporaries) {
  struct Case {
    const char* name;
    bool held;
    bool old;
    bool removed;
  };
  const Case cases[] = {
      {"doc.txt.tmp-dEAd01", false, true, true},
      {"doc.txt.tmp-Live01", true, true, false},
      {"doc.txt.tmp-Young1", false, false, false},
      {"doc.txt.tmp-toolong", false, true, false},
      {"other.txt.tmp-dEAd02", false, true, false},
  };
  fixture::TempFolder folder{"replace"};
  const std::string path = folder.File("doc.txt");
  std::vector<int> held;
  for (const Case& c : cases) {
    const std::string file = folder.File(c.name);
    fixture::WriteText(file, "temporary");
    if (c.old) {
      const struct timespec times[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    if (c.held) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      held.push_back(fd);
    }
  }
  ASSERT_TRUE(core::ReplaceFileContents(path, "new"));
  for (const int fd : held) ::close(fd);
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(folder.File(c.name)), !c.removed) << c.name;
  }
  EXPECT_EQ(ReadAll(path), "new");
}

TEST(FileReplaceTest, DirectoryOf) {
  EXPECT_EQ(core::DirectoryOf("a.txt"), ".");
  EXPECT_EQ(core::DirectoryOf("/a.txt"), "/");
  EXPECT_EQ(core::DirectoryOf("/x/y/a.txt"), "/x/y");
}

}  // namespace
