/*
 * Checks the suspension of system EUDC through a lock file beside the registry folder. While
 * another process holds it, suspending fails at once with resource_unavailable_try_again.
 * Suspensions within one process nest by depth, and a killed holder releases the lock. Peer is a
 * forked child driven over two pipes, so a test can make a second process suspend or resume and
 * read back the result. The fixture gives each test its own prefix, and TearDown resumes until
 * nothing is suspended, so one test's lock never outlives it.
 */
#include "platform/core/EudcSuspension.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;

// Another copy of a suite program, run as a forked child that suspends and
// resumes on command. It is forked while this process holds nothing, so it
// shares no lock with us.
class Peer {
 public:
  // toChild carries one-byte commands and toParent one-byte replies. 'S' answers whether
  // suspending worked, 'R' resumes, and any other command answers '1'.
  Peer() {
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      // Each side closes the pipe ends it does not use, so the child's read sees end of file once
      // the parent closes out_, and the loop ends.
      close(toChild[1]);
      close(toParent[0]);
      char command;
      while (read(toChild[0], &command, 1) == 1) {
        char reply = '1';
        if (command == 'S')
          reply = core::SuspendSystemEudc() ? '1' : '0';
        else if (command == 'R')
          core::ResumeSystemEudc();
        if (write(toParent[1], &reply, 1) != 1) break;
      }
      // The child calls _exit so it runs none of the exit handlers or static destructors it shares
      // with the test process.
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    out_ = toChild[1];
    in_ = toParent[0];
  }
  // Closing the pipes ends the child's loop, and the kill covers a child that is still running.
  // Kill sets pid_ to -1, so a peer that was already killed is not signalled again.
  ~Peer() {
    close(out_);
    close(in_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Suspend() { return Ask('S'); }
  void Resume() { Ask('R'); }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Blocks until the child replies, so each command has finished when this returns. A broken pipe
  // counts as false.
  bool Ask(char command) {
    char reply = 0;
    if (write(out_, &command, 1) != 1 || read(in_, &reply, 1) != 1) return false;
    return reply == '1';
  }
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
};

class EudcSuspensionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (core::IsSystemEudcSuspended()) core::ResumeSystemEudc();
  }
  fixture::TempFolder folder_{"eudcsuspend"};
  const std::string& dir_ = folder_.Path();
  // Declared after dir_, which it reads while being initialized.
  fixture::PrefixScope prefix_{dir_ + "/prefix"};
};

TEST_F(EudcSuspensionTest, LockFileSitsBesideTheRegistry) {
  EXPECT_EQ(core::EudcSuspensionLockPath(), dir_ + "/prefix/config/registry/EnableEUDC.lock");
  ASSERT_TRUE(core::SuspendSystemEudc());
  EXPECT_TRUE(fs::exists(core::EudcSuspensionLockPath()));
  core::ResumeSystemEudc();
}

TEST_F(EudcSuspensionTest, AnotherHolderMakesSuspendingFailAtOnceUntilItResumes) {
  Peer other;
  ASSERT_TRUE(other.Suspend());
  std::error_code error;
  EXPECT_FALSE(core::SuspendSystemEudc(error));
  EXPECT_EQ(error, std::make_error_code(std::errc::resource_unavailable_try_again));
  EXPECT_FALSE(core::IsSystemEudcSuspended());

  other.Resume();
  ASSERT_TRUE(core::SuspendSystemEudc(error));
  EXPECT_FALSE(error);
  EXPECT_FALSE(other.Suspend()) << "now we hold it";
  core::ResumeSystemEudc();
  EXPECT_TRUE(other.Suspend());
  other.Resume();
}

TEST_F(EudcSuspensionTest, AKilledHolderReleasesTheSuspension) {
  Peer other;
  ASSERT_TRUE(other.Suspend());
  EXPECT_FALSE(core::SuspendSystemEudc());
  other.Kill();
  EXPECT_TRUE(core::SuspendSystemEudc());
  core::ResumeSystemEudc();
}

TEST_F(EudcSuspensionTest, SuspensionsNestWithinOneProcess) {
  Peer other;
  ASSERT_TRUE(core::SuspendSystemEudc());
  ASSERT_TRUE(core::SuspendSystemEudc()) << "a process never locks itself out";
  EXPECT_EQ(core::SystemEudcSuspensionDepth(), 2);
  core::ResumeSystemEudc();
  EXPECT_TRUE(core::IsSystemEudcSuspended());
  EXPECT_FALSE(other.Suspend()) << "still held after the inner resume";
  core::ResumeSystemEudc();
  EXPECT_FALSE(core::IsSystemEudcSuspended());
  core::ResumeSystemEudc();  // one resume too many is harmless
  EXPECT_EQ(core::SystemEudcSuspensionDepth(), 0);
  EXPECT_TRUE(other.Suspend());
  other.Resume();
}

TEST_F(EudcSuspensionTest, GuardHoldsForItsScope) {
  Peer other;
  // A third process that only checks, after the refused guard is destroyed, that other's lock is
  // still held.
  Peer observer;
  {
    core::EudcSuspension suspension;
    ASSERT_TRUE(suspension.Held());
    EXPECT_FALSE(other.Suspend());
    {
      core::EudcSuspension inner;
      EXPECT_TRUE(inner.Held());
    }
    EXPECT_FALSE(other.Suspend());
  }
  EXPECT_FALSE(core::IsSystemEudcSuspended());
  ASSERT_TRUE(other.Suspend());
  {
    core::EudcSuspension refused;
    EXPECT_FALSE(refused.Held());
    EXPECT_EQ(refused.Error(), std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  EXPECT_FALSE(observer.Suspend()) << "a refused guard must not release the other's lock";
  other.Resume();

  core::EudcSuspension early;
  ASSERT_TRUE(early.Held());
  early.Release();
  EXPECT_FALSE(core::IsSystemEudcSuspended());
}

TEST_F(EudcSuspensionTest, AnUnusableRegistryFolderIsAnErrorOfItsOwn) {
  fs::create_directories(dir_ + "/prefix");
  std::ofstream(dir_ + "/prefix/config") << "a file where the config folder belongs";
  std::error_code error;
  EXPECT_FALSE(core::SuspendSystemEudc(error));
  EXPECT_TRUE(error);
  EXPECT_NE(error, std::make_error_code(std::errc::resource_unavailable_try_again));
  EXPECT_FALSE(core::IsSystemEudcSuspended());
}

}  // namespace
