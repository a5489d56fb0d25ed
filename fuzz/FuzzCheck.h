// What the fuzz targets share: a broken promise stops the run with a report
// (libFuzzer keeps the input that did it), and a scratch folder of the
// process's own for readers that take a path.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzzcheck {

// Aborts with the message when a reader breaks its own promise.
inline void Require(bool condition, const char* promise) {
  if (condition) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// A folder of this process's own under the temporary folder, also set as
// the suite prefix so that registry and lock files land inside it.
const std::string& ScratchFolder();

// Writes the bytes to <scratch>/<name> and returns the path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

}  // namespace fuzzcheck
