#include <gtest/gtest.h>

#include "fontstore/EudcFromLibrary.h"
#include "fontstore/FontFile.h"
#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

TEST(FontFileTest, OpensALibraryFont) {
  fixture::TempFolder folder("fontfile");
  const std::string path = folder.File("lib.ttf");
  ASSERT_TRUE(fixture::WriteBytes(path, fixture::BuildLibraryFont(fixture::FullSetLibraryFont("AR PL Test"))));
  fontstore::FontFile font;
  ASSERT_TRUE(font.Open(path, core::FileAccess::Read, true)) << font.LastErrorDetail();
  EXPECT_NE(font.CodeToGlyphId(fixture::kFullSetCode), 0);
}

}  // namespace
