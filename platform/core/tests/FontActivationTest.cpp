#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/core/FontActivation.h"
#include "platform/core/Fonts.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

// Fonts kept in a folder the configuration does not scan, as the fonts
// folder of a suite prefix is.
struct Folders {
  fixture::FontFolder scanned{"activation"};
  fixture::TempFolder elsewhere{"activation-files"};
  Folders() { EXPECT_TRUE(scanned.Use()); }
  std::string Write(const std::string& family) const {
    const std::string path = elsewhere.File(family + ".ttf");
    EXPECT_TRUE(fixture::WriteBytes(path, fixture::BuildTrueTypeFont(fixture::BigFiveFace(family))));
    return path;
  }
};

TEST(FontActivation, AnActivatedFileIsSeenAtOnce) {
  Folders setup;
  const std::string path = setup.Write("Activated One");
  EXPECT_FALSE(core::IsFaceInstalled("Activated One"));
  ASSERT_TRUE(core::ActivateFontFile(path));
  EXPECT_TRUE(core::IsFaceInstalled("Activated One"));
  const auto found = core::FindFaceFile("Activated One");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, path);
}

TEST(FontActivation, DeactivatingForgetsOnlyThatFile) {
  Folders setup;
  const std::string gone = setup.Write("Gone Face");
  const std::string kept = setup.Write("Kept Face");
  ASSERT_TRUE(core::ActivateFontFile(gone));
  ASSERT_TRUE(core::ActivateFontFile(kept));
  ASSERT_EQ(unlink(gone.c_str()), 0);
  ASSERT_TRUE(core::DeactivateFontFile(gone));
  EXPECT_FALSE(core::IsFaceInstalled("Gone Face"));
  EXPECT_TRUE(core::IsFaceInstalled("Kept Face"));
}

TEST(FontActivation, AFileThatIsNoFontIsRefused) {
  Folders setup;
  const std::string path = setup.elsewhere.File("not-a-font.ttf");
  ASSERT_TRUE(fixture::WriteText(path, "plain text"));
  EXPECT_FALSE(core::ActivateFontFile(path));
}

}  // namespace
