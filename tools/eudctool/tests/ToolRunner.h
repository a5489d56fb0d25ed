// What the eudctool tests share: the built eudctool run as a user runs it,
// in a fresh folder of the test's own, with what it printed and how it
// exited; with UseOwnPrefix, the suite's folders (registry, suspension lock)
// inside that folder too.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace tool_fixture {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ToolTest : public ::testing::Test {
 protected:
  void TearDown() override { prefix_.reset(); }

  // EUDC_SUITE_PREFIX points at <folder>/prefix until the test ends.
  void UseOwnPrefix() { prefix_.emplace(dir_ + "/prefix"); }

  // Output goes to files rather than pipes, so a long listing cannot block;
  // with stdoutPath the output goes there and is not read back.
  Result Run(const std::vector<std::string>& args, const char* stdoutPath = nullptr) {
    const std::string outPath = stdoutPath ? stdoutPath : dir_ + "/out";
    const std::string errPath = dir_ + "/err";
    std::vector<std::string> copies(args);
    std::string program = EUDCTOOL_PATH;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0) _exit(127);
      dup2(out, 1);
      dup2(err, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!stdoutPath) r.out = fixture::ReadText(outPath);
    r.err = fixture::ReadText(errPath);
    return r;
  }

  fixture::TempFolder folder_{"eudctooltest"};
  const std::string& dir_ = folder_.Path();

 private:
  std::optional<fixture::PrefixScope> prefix_;
};

}  // namespace tool_fixture
