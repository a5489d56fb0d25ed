/*
 * Starts a program with posix_spawn, with its standard output and standard error sent into one
 * pipe. It reads that pipe to its end and then reaps the child for its exit code. The child's
 * environment is the parent's, altered by MergedEnvironment. Pointers builds the null-terminated
 * char* arrays that posix_spawn takes; these point into string vectors that stay alive across the
 * call.
 */
#include "desktop/tests/Subprocess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace desktop_tests {
namespace {

// Copies each parent entry whose name is not in changes, then appends each change that has a
// non-empty value. So {"X": ""} removes X, and {"X": "1"} replaces any X with X=1.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (!changes.contains(name)) merged.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) merged.push_back(name + "=" + value);
  }
  return merged;
}

// The pointers refer into the strings' buffers, so the vector must not be changed or destroyed
// while they are used.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& environment) {
  RunResult result;
  if (argv.empty()) return result;
  int pipeFds[2];
  // A failure here leaves exitCode at -1 and output empty.
  if (pipe(pipeFds) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the read end is closed and the write end is copied onto descriptors 1 and 2 and
  // then closed. The child therefore holds only those two copies.
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  std::vector<std::string> args = argv;
  std::vector<std::string> env = MergedEnvironment(environment);
  std::vector<char*> argPointers = Pointers(args);
  std::vector<char*> envPointers = Pointers(env);
  pid_t pid = 0;
  // args[0] is used as a path as it stands, with no PATH search, so an empty or bare name fails to
  // start.
  const int spawned =
      posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end so that read sees end of file once every process holding the
  // pipe as stdout or stderr has closed it.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    result.output = "cannot start " + argv[0] + ": " + std::strerror(spawned);
    return result;
  }

  // Reads until end of file, retrying reads interrupted by a signal. Any other error stops the
  // loop and keeps the output gathered so far.
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  // waitpid is retried on EINTR. A child ended by a signal leaves exitCode at -1.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace desktop_tests
