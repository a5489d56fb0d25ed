// A good font that the process has no memory to read is reported as out of
// memory, never as damaged: the table the store must hold is made larger
// than the memory the reading process may take.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "fontstore/BigEndian.h"
#include "fontstore/FontFile.h"
#include "fontstore/LibraryFontCheck.h"
#include "fontstore/tests/LibraryFontFixture.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/core/tests/SuiteFixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define FONT_ERROR_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FONT_ERROR_TEST_SANITIZED 1
#endif

namespace {

using fontstore::FontFile;
using fontstore::LibraryFontFault;
using fontstore::StoreError;
using Bytes = std::vector<std::uint8_t>;

// Far more than the reading process may allocate, far less than the 4 GB a
// table length can say.
constexpr std::uint32_t kHugeTable = 0x60000000;    // 1.5 GB
constexpr rlim_t kMemoryAbove = rlim_t{256} << 20;  // what the process may take beyond its size now

// The font with the length of table tag made kHugeTable, and the file made
// long enough (sparse, so it takes no space) for the table to lie inside it.
std::string WithHugeTable(const fixture::TempFolder& folder, const char (&tag)[5]) {
  Bytes font = fixture::BuildLibraryFont(fixture::FullSetLibraryFont("AR PL Memory"));
  const std::uint16_t numTables = fontstore::ReadU16(font, 4).value_or(0);
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < numTables; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(record))) {
      offset = *fontstore::ReadU32(font, record + 8);
      fontstore::WriteU32(font, record + 12, kHugeTable);
    }
  }
  EXPECT_NE(offset, 0u) << tag;
  const std::string path = folder.File(std::string(tag) + ".ttf");
  EXPECT_TRUE(fixture::WriteBytes(path, font));
  EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(offset) + kHugeTable), 0);
  return path;
}

// In a child process: holds the address space to its size now plus
// kMemoryAbove, runs check and exits 0 when check returns an empty string,
// else prints what it returned and exits 1.
[[noreturn]] void RunInLimitedMemory(const std::function<std::string()>& check) {
  long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm || std::fscanf(statm, "%ld", &pages) != 1) std::_Exit(2);
  std::fclose(statm);
  const rlim_t size = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
  const rlimit limit{size + kMemoryAbove, size + kMemoryAbove};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  const std::string wrong = check();
  std::fputs(wrong.c_str(), stderr);
  std::_Exit(wrong.empty() ? 0 : 1);
}

void InLimitedMemory(const std::function<std::string()>& check) {
  EXPECT_EXIT(RunInLimitedMemory(check), ::testing::ExitedWithCode(0), "");
}

std::string Describe(const fontstore::FontError& error) {
  std::ostringstream out;
  out << error;
  return out.str();
}

class OutOfMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef FONT_ERROR_TEST_SANITIZED
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
  }

  fixture::TempFolder folder_{"outofmemory"};
  fixture::PrefixScope prefix_{folder_.File("prefix")};
};

TEST_F(OutOfMemoryTest, ACmapTooLargeForMemoryIsOutOfMemory) {
  const std::string path = WithHugeTable(folder_, "cmap");
  InLimitedMemory([&] {
    FontFile font;
    if (font.Open(path, core::FileAccess::Read, true)) return std::string("opened");
    return font.LastError() == StoreError::OutOfMemory ? std::string() : Describe(font.LastError());
  });
}

TEST_F(OutOfMemoryTest, ALocaTooLargeForMemoryIsOutOfMemory) {
  const std::string path = WithHugeTable(folder_, "loca");
  InLimitedMemory([&] {
    FontFile font;
    if (!font.Open(path, core::FileAccess::Read, true)) return "not opened: " + Describe(font.LastError());
    if (font.ReadAllLoca()) return std::string("loca read");
    return font.LastError() == StoreError::OutOfMemory ? std::string() : Describe(font.LastError());
  });
}

// The font-library tools judge the font by the same error: they refuse it
// for want of memory and say so, not that its tables are damaged.
TEST_F(OutOfMemoryTest, ALibraryFontTooLargeForMemoryIsRefusedForWantOfMemory) {
  const std::string path = WithHugeTable(folder_, "cmap");
  InLimitedMemory([&] {
    const fontstore::LibraryFontVerdict verdict = fontstore::JudgeLibraryFontFile(path);
    if (verdict.fault == LibraryFontFault::OutOfMemory) return std::string();
    return "fault " + std::to_string(static_cast<int>(verdict.fault)) + ": " + verdict.reason;
  });
}

}  // namespace
