/*
 * Gives fuzz targets one temporary folder per process, which is made on first use, set as the
 * suite prefix and removed at exit, and writes named scratch files into it.
 */
#include "fuzz/FuzzCheck.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fuzzcheck {

const std::string& ScratchFolder() {
  // Never destroyed: the clean-up at exit runs after static destructors.
  static const std::string& folder = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/suite-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    ::setenv("EUDC_SUITE_PREFIX", (pattern + "/prefix").c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return pattern;
  }());
  return folder;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, so a failed flush also fails Require.
  out.close();
  Require(static_cast<bool>(out), "the scratch file can be written");
  return path;
}

}  // namespace fuzzcheck
