// The installed reference fonts the matcher tests draw on. They are build
// dependencies (make test installs them): a missing one fails the test with
// the package to install, never skips it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "shapematch/ReferenceFonts.h"

namespace shapematch_fixture {

// 𠮷, an Extension B character both the CNS 11643 Sung and Hanazono B draw.
inline constexpr char32_t kExtensionBCharacter = 0x20BB7;

// The font of a reference family at its Debian path; the test fails when it
// is missing.
inline shapematch::ReferenceFont RequireFont(std::string_view family) {
  for (const auto& f : shapematch::ReferenceFamilies()) {
    if (f.family != family) continue;
    struct stat st {};
    EXPECT_EQ(stat(std::string(f.debianPath).c_str(), &st), 0)
        << f.debianPath << " is missing: install " << f.package << " (make test installs it)";
    return {std::string(f.debianPath), 0};
  }
  ADD_FAILURE() << family << " is no reference family";
  return {};
}

}  // namespace shapematch_fixture
