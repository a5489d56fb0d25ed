// What LibreOffice reads in a document migrate rewrote: the standard
// characters where the private-use ones were, in a document it still opens.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Utf8.h"
#include "platform/core/tests/Interop.h"
#include "tools/eudctool/tests/MigrateFixture.h"
#include "tools/eudctool/tests/ToolRunner.h"

namespace {

using fixture::ReadText;
using fixture::WriteText;
using tool_fixture::Contains;

// Appends the UTF-8 form of one code point.
std::string U8(char32_t c) {
  std::string s;
  core::AppendUtf8(s, c);
  return s;
}

// ToolTest supplies dir_ and Run; this test needs no setup of its own.
class MigrateInteropTest : public tool_fixture::ToolTest {};

TEST_F(MigrateInteropTest, LibreOfficeReadsTheStandardCharactersOfTheRewrittenDocument) {
  // U+E000 appears in plain text and inside a span, U+E001 as a numeric character reference, and
  // U+E005 stays unmapped. The result covers each way a character can reach the document's text.
  const std::string body = "<text:p>王" + U8(0xE000) + "明</text:p><text:p>林&#xE001;" + U8(0xE005) +
                           "<text:span>" + U8(0xE000) + "</text:span></text:p>";
  WriteText(dir_ + "/names.odt", migrate_fixture::Zip(migrate_fixture::TextDocument(body)));
  WriteText(dir_ + "/map.tsv", "U+E000\tU+2A6D6\nU+E001\tU+4E00\n");
  const tool_fixture::Result r =
      Run({"migrate", "--map", dir_ + "/map.tsv", dir_ + "/names.odt", dir_ + "/migrated.odt"});
  ASSERT_EQ(r.status, 0) << r.err;

  interop::Sandbox sandbox("migrate");
  const std::string folder = sandbox.Folder("text");
  // One conversion handles both documents. Each text output takes its input's name with .txt,
  // which is why names.txt and migrated.txt are read back.
  const interop::Outcome converted = interop::ConvertWithLibreOffice(
      sandbox, {dir_ + "/names.odt", dir_ + "/migrated.odt"}, "txt:Text (encoded):UTF8", folder);
  ASSERT_TRUE(converted.Ok()) << converted.Report();
  const std::string before = ReadText(folder + "/names.txt");
  const std::string after = ReadText(folder + "/migrated.txt");
  // The original reads with its private-use characters, so the comparison
  // sees the text at all.
  EXPECT_TRUE(Contains(before, "王" + U8(0xE000) + "明")) << before;
  EXPECT_TRUE(Contains(after, "王\xF0\xAA\x9B\x96明")) << after;
  // The reference has become 一, U+E005 is kept, and the span's content is replaced. The span adds
  // no characters between them in the text.
  EXPECT_TRUE(Contains(after, "林一" + U8(0xE005) + "\xF0\xAA\x9B\x96")) << after;
  EXPECT_FALSE(Contains(after, U8(0xE000))) << after;
}

// A document as LibreOffice itself writes it (its parts, their order and
// headers), rewritten and read back.
TEST_F(MigrateInteropTest, LibreOfficeReadsItsOwnDocumentRewritten) {
  interop::Sandbox sandbox("migrate-own");
  WriteText(dir_ + "/names.txt", "王" + U8(0xE000) + "明\n林" + U8(0xE001) + "\n");
  // LibreOffice turns the text file into names.odt in dir_, with the parts, order and headers it
  // writes itself.
  const interop::Outcome written =
      interop::ConvertWithLibreOffice(sandbox, {dir_ + "/names.txt"}, "odt:writer8", dir_);
  ASSERT_TRUE(written.Ok()) << written.Report();
  WriteText(dir_ + "/map.tsv", "U+E000\tU+2A6D6\nU+E001\tU+4E00\n");
  const tool_fixture::Result r =
      Run({"migrate", "--map", dir_ + "/map.tsv", dir_ + "/names.odt", dir_ + "/migrated.odt"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Two replaced: the one U+E000 and the one U+E001 in the text.
  EXPECT_TRUE(Contains(r.out, "replaced 2 characters")) << r.out;

  const std::string folder = sandbox.Folder("text");
  const interop::Outcome converted =
      interop::ConvertWithLibreOffice(sandbox, {dir_ + "/migrated.odt"}, "txt:Text (encoded):UTF8", folder);
  ASSERT_TRUE(converted.Ok()) << converted.Report();
  const std::string after = ReadText(folder + "/migrated.txt");
  EXPECT_TRUE(Contains(after, "王\xF0\xAA\x9B\x96明")) << after;
  EXPECT_TRUE(Contains(after, "林一")) << after;
}

}  // namespace
