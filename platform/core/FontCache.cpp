#include "platform/core/FontCache.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace core {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

bool RebuildFontCache(const std::string& folder, std::string* error) {
  // An argument vector, never a shell: the folder name is the user's and may
  // hold any character.
  std::string program = "fc-cache";
  std::string force = "-f";
  std::string folderArgument = folder;
  std::vector<char*> argv{program.data(), force.data(), folderArgument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // fc-cache says nothing useful on success; keep the caller's terminal clean.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    SetError(error, "fc-cache: " + std::string(std::strerror(spawned)));
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      SetError(error, "fc-cache: " + std::string(std::strerror(errno)));
      return false;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    SetError(error, "fc-cache could not rebuild the cache of " + folder);
    return false;
  }
  return true;
}

}  // namespace core
