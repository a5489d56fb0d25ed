/*
 * Runs a program through posix_spawnp, with standard input from /dev/null and output and errors
 * written to files in the run folder. It waits for the program to end, then reads both files into
 * the result and deletes them.
 */
#include "platform/core/tests/ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace fixture {

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& folder) {
  ProgramRun run;
  // An empty argv returns status -1 and no output.
  if (argv.empty()) return run;
  // The scratch folder lives until return, so the files can still be read after the child exits.
  std::optional<TempFolder> scratch;
  if (folder.empty()) scratch.emplace("program");
  const std::string& where = folder.empty() ? scratch->Path() : folder;
  const std::string outFile = where + "/.program-out", errFile = where + "/.program-err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Relative paths in argv resolve inside the folder.
  posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    // Status stays -1 if the spawn or the wait fails, or if the child ends by a signal.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  run.out = ReadText(outFile);
  run.err = ReadText(errFile);
  unlink(outFile.c_str());
  unlink(errFile.c_str());
  return run;
}

}  // namespace fixture
