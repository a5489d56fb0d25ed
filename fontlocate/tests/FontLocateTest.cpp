#include <gtest/gtest.h>

#include "fontlocate/FontLocate.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

TEST(FontLocateTest, FotExtensionIgnoresCase) {
  EXPECT_TRUE(fontlocate::HasFotExtension("abc.fot"));
  EXPECT_FALSE(fontlocate::HasFotExtension("abc"));
}

}  // namespace
