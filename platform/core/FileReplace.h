// Writing a whole file so that a crash or a full disk at any moment leaves
// either the old file (or none) or the complete new one: the bytes go into a
// temporary file beside the target, are pushed to the disk and renamed over
// it, and the folder is synced so the rename itself survives.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace core {

// Replaces (or creates) path with exactly bytes. mode 0 keeps the target's
// permissions when it exists and uses 0666 less the umask otherwise. False
// when any step fails, with errno set; the target is untouched then and no
// temporary file is left behind.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode = 0);

// The folder part of a path ("." for a bare name, "/" for a file in the root).
std::string DirectoryOf(const std::string& path);

}  // namespace core
