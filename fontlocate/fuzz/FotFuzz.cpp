// A .FOT file from anywhere: the stored target is read within the file and
// comes back as a path without a terminator inside it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fontlocate/FontLocate.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzzcheck::WriteScratchFile("face.fot", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string target = fontlocate::ReadFotTarget(path);
  fuzzcheck::Require(target.find('\0') == std::string::npos, "a target holds no terminator");
  fuzzcheck::Require(target.empty() || target.front() == '/', "a target is an absolute path");
  return 0;
}
