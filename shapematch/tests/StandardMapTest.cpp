// The map of drawn characters to standard ones: a choice appends or replaces
// exactly its own line, and a file that cannot be one is left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/tests/SuiteFixture.h"
#include "shapematch/StandardMap.h"

namespace {

namespace fs = std::filesystem;
using shapematch::StoreMapping;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StandardMapTest, AppendsANewCodeAndReplacesAKnownOneKeepingEveryOtherLine) {
  fixture::TempFolder folder("standardmaptest");
  const std::string path = folder.File("data/eudc-suite/standard-map.tsv");
  std::string error;
  ASSERT_TRUE(StoreMapping(path, 0xE000, 0x2A6D6, error)) << error;
  EXPECT_EQ(Read(path), "U+E000\tU+2A6D6\n");
  {
    std::ofstream(path, std::ios::app) << "# names of places\nU+E005\tU+20BB7";  // no line end
  }
  ASSERT_TRUE(StoreMapping(path, 0xE001, 0x20000, error)) << error;
  ASSERT_TRUE(StoreMapping(path, 0xE000, 0x3400, error)) << error;
  EXPECT_EQ(Read(path), "U+E000\tU+3400\n# names of places\nU+E005\tU+20BB7\nU+E001\tU+20000\n");
}

TEST(StandardMapTest, SomethingElseInTheWayIsLeftAsItIs) {
  fixture::TempFolder folder("standardmaptest");
  const std::string path = folder.File("standard-map.tsv");
  fs::create_directory(path);
  std::string error;
  EXPECT_FALSE(StoreMapping(path, 0xE000, 0x2A6D6, error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"standard-map.tsv"});
}

TEST(StandardMapTest, TheMapLivesInTheSuiteDataFolder) {
  fixture::TempFolder folder("standardmaptest");
  fixture::PrefixScope prefix(folder.File("prefix"));
  EXPECT_EQ(shapematch::DefaultMapPath(), folder.File("prefix") + "/data/standard-map.tsv");
}

}  // namespace
