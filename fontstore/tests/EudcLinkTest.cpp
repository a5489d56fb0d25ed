/*
 * Exercises the per-user EUDC link values under CurrentUser EUDC\950 and how EudcFontDocument uses
 * them to display a font. The fixture makes sure the key exists and gives each test a temporary
 * directory and prefix scope. RawValue reads a value without going through the link functions, so
 * tests can check its type and presence. SuspensionHeldElsewhere takes the system EUDC suspension
 * from outside, showing that link changes need it and that it is released afterwards.
 */
#include "fontstore/EudcLink.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/tests/FontFixtures.h"
#include "platform/core/EudcSuspension.h"
#include "platform/core/Registry.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

using namespace fontstore;
using Links = std::vector<std::pair<std::string, std::string>>;

class EudcLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureEudcKey()); }

  // Returns nullopt when the key cannot be opened; the tests also rely on an absent value giving
  // an empty optional.
  std::optional<core::RegistryValue> RawValue(const std::string& name) {
    core::RegistryKey key;
    if (!key.Open(core::RegistryRoot::CurrentUser, "EUDC\\950")) return std::nullopt;
    return key.QueryValue(name);
  }
  // EXPECT is used rather than ASSERT because ASSERT cannot return from a function that returns a
  // value. The path is returned even if creation failed.
  std::string CreatedFile() {
    const std::string path = dir_.File("EUDC.tte");
    EXPECT_TRUE(CreateEudcFontFile(path));
    return path;
  }

  store_fixture::TempDir dir_;
  // Declared after dir_ because it is built from dir_.File, and members initialize in declaration
  // order.
  fixture::PrefixScope prefix_{dir_.File("prefix")};
};

TEST_F(EudcLinkTest, LinksAreStringValuesWithTheirTerminatingZero) {
  // A missing link reads as an empty string.
  EXPECT_EQ(ReadEudcLink("標楷體"), "");
  EXPECT_TRUE(WriteEudcLink("標楷體", "/fonts/kai.tte"));
  EXPECT_TRUE(WriteEudcLink(kSystemDefaultEudcFont, "/fonts/EUDC.tte"));
  EXPECT_EQ(ReadEudcLink("標楷體"), "/fonts/kai.tte");
  const auto raw = RawValue("標楷體");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, core::RegistryType::Sz);
  // The stored data includes the terminating zero, so its size is one more than the path's length.
  EXPECT_EQ(raw->data.size(), std::string("/fonts/kai.tte").size() + 1);
  EXPECT_EQ(raw->data.back(), 0);
  EXPECT_EQ(ListEudcLinks(),
            (Links{{"標楷體", "/fonts/kai.tte"}, {kSystemDefaultEudcFont, "/fonts/EUDC.tte"}}));

  EXPECT_TRUE(DeleteEudcLink("標楷體"));
  // Deleting a value that does not exist still reports success.
  EXPECT_TRUE(DeleteEudcLink("not there"));
  EXPECT_EQ(ReadEudcLink("標楷體"), "");
  EXPECT_EQ(ListEudcLinks(), (Links{{kSystemDefaultEudcFont, "/fonts/EUDC.tte"}}));
}

TEST_F(EudcLinkTest, ValuesOfOtherTypesAreNotLinks) {
  core::RegistryKey key;
  ASSERT_TRUE(key.Open(core::RegistryRoot::CurrentUser, "EUDC\\950"));
  // A DWORD under a face name is ignored by both ReadEudcLink and ListEudcLinks.
  ASSERT_TRUE(key.SetDword("細明體", 7));
  EXPECT_EQ(ReadEudcLink("細明體"), "");
  EXPECT_TRUE(ListEudcLinks().empty());
}

TEST_F(EudcLinkTest, SuspendingFailsWhileAnotherProgramHoldsIt) {
  {
    fixture::SuspensionHeldElsewhere other;
    ASSERT_TRUE(other.Held());
    // While another holder has the suspension, disabling fails. Once that scope ends, the same
    // call succeeds and the state can be switched back.
    EXPECT_FALSE(SetSystemEudcEnabled(false));
  }
  EXPECT_TRUE(SetSystemEudcEnabled(false));
  EXPECT_TRUE(core::IsSystemEudcSuspended());
  EXPECT_TRUE(SetSystemEudcEnabled(true));
  EXPECT_FALSE(core::IsSystemEudcSuspended());
}

TEST_F(EudcLinkTest, AFaceDocumentShowsThroughItsOwnLink) {
  EudcFontDocument doc;
  // For an ordinary face, the document displays under its own face name and writes no link value,
  // so LinkActive stays false and Unlink has nothing to remove.
  ASSERT_TRUE(doc.Open("標楷體", CreatedFile()));
  ASSERT_TRUE(doc.LinkForDisplay());
  EXPECT_FALSE(doc.LinkActive());
  EXPECT_EQ(doc.DisplayFaceName(), "標楷體");
  EXPECT_TRUE(ListEudcLinks().empty());
  doc.Unlink();
  EXPECT_TRUE(ListEudcLinks().empty());
}

TEST_F(EudcLinkTest, TheDefaultFileIsShownUnderTheDisplayFaceOnlyWhileLinked) {
  const std::string path = CreatedFile();
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  // The default file is linked under kDisplayFaceName with the document's path, and the suspension
  // taken for the change is released before LinkForDisplay returns.
  ASSERT_TRUE(doc.LinkForDisplay());
  EXPECT_TRUE(doc.LinkActive());
  EXPECT_EQ(doc.DisplayFaceName(), kDisplayFaceName);
  EXPECT_EQ(ReadEudcLink(kDisplayFaceName), path);
  EXPECT_FALSE(core::IsSystemEudcSuspended());  // resumed right after the change
  doc.Unlink();
  EXPECT_FALSE(doc.LinkActive());
  // No display-face value existed before, so Unlink removes the value entirely.
  EXPECT_FALSE(RawValue(kDisplayFaceName));
}

// A registry that cannot be written (its hive replaced by a folder) is no
// link: the document says so instead of counting the link as made, and the
// writers report it.
TEST_F(EudcLinkTest, ALinkTheRegistryRefusesIsReportedNotCountedAsMade) {
  const std::string path = CreatedFile();
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, path));
  const std::string hive = core::RegistryHivePath(core::RegistryRoot::CurrentUser);
  // With the hive file replaced by a directory, every registry write fails. The failure reaches
  // LastError with a detail naming the registry, and the suspension is not left on.
  std::filesystem::remove(hive);
  std::filesystem::create_directory(hive);
  EXPECT_FALSE(WriteEudcLink("標楷體", path));
  EXPECT_FALSE(DeleteEudcLink("標楷體"));
  EXPECT_FALSE(doc.LinkForDisplay());
  EXPECT_FALSE(doc.LinkActive());
  EXPECT_NE(doc.LastError().detail.find("registry"), std::string::npos) << doc.LastError().detail;
  EXPECT_FALSE(core::IsSystemEudcSuspended());
  // Removes the directory put in the hive's place.
  std::filesystem::remove(hive);
}

TEST_F(EudcLinkTest, AnExistingDisplayFaceLinkIsPutBackUnchanged) {
  // LinkForDisplay saves an earlier display-face link, and Unlink writes it back.
  EXPECT_TRUE(WriteEudcLink(kDisplayFaceName, "/fonts/ming-eudc.tte"));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, CreatedFile()));
  ASSERT_TRUE(doc.LinkForDisplay());
  EXPECT_EQ(ReadEudcLink(kDisplayFaceName), doc.FilePath());
  doc.Unlink();
  EXPECT_EQ(ReadEudcLink(kDisplayFaceName), "/fonts/ming-eudc.tte");
}

TEST_F(EudcLinkTest, ADisplayFaceValueOfAnotherTypeCountsAsAbsent) {
  core::RegistryKey key;
  ASSERT_TRUE(key.Open(core::RegistryRoot::CurrentUser, "EUDC\\950"));
  // A non-string value counts as no earlier link, so Unlink deletes the value instead of restoring
  // the DWORD.
  ASSERT_TRUE(key.SetDword(kDisplayFaceName, 1));
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, CreatedFile()));
  ASSERT_TRUE(doc.LinkForDisplay());
  doc.Unlink();
  EXPECT_FALSE(RawValue(kDisplayFaceName));
}

TEST_F(EudcLinkTest, NoLinkChangesWhileAnotherProgramHoldsTheSuspension) {
  EudcFontDocument doc;
  ASSERT_TRUE(doc.Open(kSystemDefaultEudcFont, CreatedFile()));
  {
    fixture::SuspensionHeldElsewhere other;
    ASSERT_TRUE(other.Held());
    // When the suspension is held elsewhere, LinkForDisplay fails with CannotSuspend and leaves
    // the registry untouched.
    EXPECT_FALSE(doc.LinkForDisplay());
    EXPECT_EQ(doc.LastError(), StoreError::CannotSuspend);
    EXPECT_FALSE(doc.LinkActive());
    EXPECT_FALSE(RawValue(kDisplayFaceName));
  }
  // Unlink after a link made while nobody else held it, but with the
  // suspension taken meanwhile: nothing is restored, the link ends anyway.
  ASSERT_TRUE(doc.LinkForDisplay());
  {
    fixture::SuspensionHeldElsewhere other;
    ASSERT_TRUE(other.Held());
    // Unlink cannot change the registry while the suspension is held, so the value still holds the
    // file path even though the document already counts the link as ended.
    doc.Unlink();
    EXPECT_FALSE(doc.LinkActive());
    EXPECT_EQ(ReadEudcLink(kDisplayFaceName), doc.FilePath());
  }
}

}  // namespace
