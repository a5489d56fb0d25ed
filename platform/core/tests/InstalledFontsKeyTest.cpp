#include "platform/core/InstalledFontsKey.h"

#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

// A suite prefix and a font folder of the test's own: fontconfig knows one
// face, "Fixture Ming" (also 測試明體), and the key stores another.
class InstalledFontsKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::FontSpec ming = fixture::BigFiveFace("Fixture Ming");
    ming.families.push_back({0x0404, "測試明體"});
    ASSERT_TRUE(fonts_.Add("ming.ttf", ming));
    ASSERT_TRUE(fonts_.Use());
  }

  std::optional<core::RegistryValue> Query(const std::string& name) {
    core::RegistryKey key;
    if (!key.Open(core::RegistryRoot::LocalMachine, core::kInstalledFontsKeyPath)) return std::nullopt;
    return key.QueryValue(name);
  }

  fixture::TempFolder prefix_{"fontskey"};
  fixture::PrefixScope scope_{prefix_.Path()};
  fixture::FontFolder fonts_{"fontskey-fonts"};
};

TEST_F(InstalledFontsKeyTest, AFaceNotStoredIsAnsweredWithFontconfigsFile) {
  // The hive does not even exist yet: the key still opens and answers.
  for (const std::string name :
       {"Fixture Ming (TrueType)", "測試明體 (TrueType)", "fixture ming (truetype)"}) {
    const auto value = Query(name);
    ASSERT_TRUE(value) << name;
    EXPECT_EQ(value->type, core::RegistryType::Sz);
    EXPECT_EQ(value->AsString(), fonts_.Fonts() + "/ming.ttf") << name;
  }
}

TEST_F(InstalledFontsKeyTest, OnlyTrueTypeNamesOfInstalledFacesAreAnswered) {
  EXPECT_FALSE(Query("Fixture Ming"));
  EXPECT_FALSE(Query("Fixture Ming (Bitmap)"));
  EXPECT_FALSE(Query("No Such Face (TrueType)"));
  EXPECT_FALSE(Query(" (TrueType)"));
}

TEST_F(InstalledFontsKeyTest, StoredValuesWinAndOtherKeysAreUntouched) {
  core::RegistryKey key;
  ASSERT_TRUE(key.Create(core::RegistryRoot::LocalMachine, core::kInstalledFontsKeyPath));
  ASSERT_TRUE(key.SetString("Fixture Ming (TrueType)", "MING.TTF"));
  EXPECT_EQ(key.QueryString("Fixture Ming (TrueType)"), "MING.TTF");

  core::RegistryKey other;
  ASSERT_TRUE(other.Create(core::RegistryRoot::LocalMachine, "SOFTWARE\\Other"));
  EXPECT_FALSE(other.QueryValue("Fixture Ming (TrueType)"));
  core::RegistryKey user;
  EXPECT_FALSE(user.Open(core::RegistryRoot::CurrentUser, core::kInstalledFontsKeyPath));
}

}  // namespace
