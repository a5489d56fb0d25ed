// eudctool migrate, run as a user runs it: text and documents rewritten into
// a new file, and everything it refuses leaving OUT as it was (or absent)
// and IN untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"
#include "tools/eudctool/tests/MigrateFixture.h"
#include "tools/eudctool/tests/ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using fixture::ReadText;
using fixture::WriteText;
using tool_fixture::Contains;
using tool_fixture::Result;

// Appends the UTF-8 form of one code point, for building inputs that hold private-use characters.
std::string U8(char32_t c) {
  std::string s;
  core::AppendUtf8(s, c);
  return s;
}

// The map has a header comment line and two mappings: U+E000 to U+2A6D6 and U+E001 to U+4E00. Any
// other private-use character is left unmapped.
const std::string kMap = "# drawn\tstandard\nU+E000\tU+2A6D6\nU+E001\tU+4E00\n";

// Every test works in dir_ on these three paths. SetUp writes the map before each test; some tests
// overwrite it.
class MigrateCommandTest : public tool_fixture::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    map_ = dir_ + "/map.tsv";
    in_ = dir_ + "/in";
    out_ = dir_ + "/out.result";
    WriteText(map_, kMap);
  }
  std::string map_;
  std::string in_;
  std::string out_;
};

TEST_F(MigrateCommandTest, RewritesTextIntoOutAndSaysWhatItReplacedAndLeft) {
  // The input starts with a byte-order mark. It holds U+E000 twice and U+E001 once, which makes 3
  // replaced, and U+E005 twice and U+F848 once, which makes 3 left.
  const std::string text = "\xEF\xBB\xBF" + U8(0xE000) + "先生\n" + U8(0xE005) + U8(0xE001) + U8(0xE005) +
                           U8(0xF848) + U8(0xE000) + "\n";
  WriteText(in_, text);
  const Result r = Run({"migrate", "--map", map_, in_, out_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadText(out_), "\xEF\xBB\xBF\xF0\xAA\x9B\x96先生\n" + U8(0xE005) + "一" + U8(0xE005) +
                                U8(0xF848) + "\xF0\xAA\x9B\x96\n");
  // IN must stay byte for byte as it was, even after a successful run.
  EXPECT_EQ(ReadText(in_), text);
  // The report gives the totals, then one line per applied mapping with its count, then the
  // unmapped code points with their counts.
  EXPECT_EQ(r.out,
            "replaced 3 characters, left 3 private-use characters unmapped\n"
            "  U+E000 -> U+2A6D6: 2\n"
            "  U+E001 -> U+4E00: 1\n"
            "unmapped: U+E005 (2) U+F848 (1)\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(MigrateCommandTest, RewritesTheTextOfADocumentAndKeepsItsOtherParts) {
  // U+E000 sits in the content and U+E001 is the title in meta.xml. Both parts change, so 2
  // characters are replaced and two parts are named.
  const std::string before =
      migrate_fixture::Zip(migrate_fixture::TextDocument("<text:p>" + U8(0xE000) + "</text:p>", U8(0xE001)));
  WriteText(in_, before);
  const Result r = Run({"migrate", "--map", map_, in_, out_ + ".odt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "replaced 2 characters, left 0 private-use characters unmapped\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "parts rewritten: content.xml meta.xml\n")) << r.out;
  EXPECT_EQ(ReadText(in_), before);
  const auto parts = migrate_fixture::Unzip(ReadText(out_ + ".odt"));
  const auto old = migrate_fixture::Unzip(before);
  ASSERT_TRUE(parts && old);
  ASSERT_EQ(parts->size(), old->size());
  // mimetype stays the first part and stays stored without compression, as in the input built by
  // TextDocument.
  EXPECT_EQ(parts->front().name, "mimetype");
  EXPECT_EQ(parts->front().method, ZIP_CM_STORE);
  EXPECT_EQ(migrate_fixture::Find(*parts, "content.xml")->data,
            migrate_fixture::Paragraphs("<text:p>\xF0\xAA\x9B\x96</text:p>"));
  EXPECT_EQ(migrate_fixture::Find(*parts, "meta.xml")->data, migrate_fixture::Meta("一"));
  // Parts with no mapped character must keep their stored bytes as they were, compared through raw
  // rather than unpacked data.
  for (const char* name : {"mimetype", "styles.xml", "Pictures/dot.png", "META-INF/manifest.xml"}) {
    EXPECT_EQ(migrate_fixture::Find(*parts, name)->raw, migrate_fixture::Find(*old, name)->raw) << name;
  }
}

// A signed document still gets its characters, with a word that the
// signatures no longer hold; one where nothing changes keeps them whole.
TEST_F(MigrateCommandTest, SaysWhenTheDocumentsSignaturesNoLongerMatch) {
  // With U+E000 the content changes and a warning is expected. With the unmapped U+E005 nothing
  // changes, so OUT must equal IN byte for byte and there is no warning.
  for (const bool changes : {true, false}) {
    auto parts = migrate_fixture::TextDocument("<text:p>" + U8(changes ? 0xE000 : 0xE005) + "</text:p>");
    parts.push_back({"META-INF/documentsignatures.xml", "<?xml version=\"1.0\"?><signatures/>"});
    const std::string before = migrate_fixture::Zip(parts);
    WriteText(in_, before);
    const Result r = Run({"migrate", "--map", map_, in_, out_});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Contains(r.err, "digital signatures no longer match"), changes) << r.err;
    EXPECT_EQ(ReadText(out_) == before, !changes);
  }
}

// Each refusal, with OUT absent and with OUT an existing file: exit status
// 1, the message, OUT as it was and IN untouched.
TEST_F(MigrateCommandTest, RefusesBadInputAndWritesNothing) {
  const std::string odt =
      migrate_fixture::Zip(migrate_fixture::TextDocument("<text:p>" + U8(0xE000) + "</text:p>"));
  // The closing tag does not match the opening one, so the XML part is not well-formed.
  std::vector<migrate_fixture::Part> badXml =
      migrate_fixture::TextDocument("<text:p>" + U8(0xE000) + "</text:q>");
  // The added mapping is the map's fourth line counting the header; its target U+E003 is
  // private-use, so it cannot replace. In the invalid UTF-8 case, U+E000 takes 3 bytes and "ab"
  // takes 2, so the cut sequence starting with \xC3 begins at offset 5.
  const struct {
    const char* label;
    std::string map;
    std::string in;
    const char* error;
  } cases[] = {
      {"bad map line", kMap + "U+E002\tU+E003\n", "x" + U8(0xE000), "map.tsv: line 4: U+E003 cannot replace"},
      {"invalid UTF-8", "" + kMap, U8(0xE000) + "ab\xC3(",
       "not UTF-8 text (nor an OpenDocument file): invalid byte at offset 5"},
      {"UTF-16", kMap, std::string("\xFF\xFE\x00\xE0\n\x00", 6), "UTF-16 text; convert it to UTF-8 first"},
      {"damaged zip", kMap, odt.substr(0, odt.size() / 2), "damaged zip"},
      {"damaged XML", kMap, migrate_fixture::Zip(badXml), "content.xml: line"},
  };
  for (const auto& c : cases) {
    // Each refusal runs twice. When OUT was absent it must stay absent; when OUT already existed
    // it must keep its content.
    for (bool outExists : {false, true}) {
      WriteText(map_, c.map);
      WriteText(in_, c.in);
      // Clear OUT first, so an earlier iteration cannot decide what this one finds.
      fs::remove(out_);
      if (outExists) WriteText(out_, "the user's own file\n");
      const Result r = Run({"migrate", "--map", map_, in_, out_});
      EXPECT_EQ(r.status, 1) << c.label;
      EXPECT_TRUE(Contains(r.err, c.error)) << c.label << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.label;
      EXPECT_EQ(ReadText(in_), c.in) << c.label;
      if (outExists) {
        EXPECT_EQ(ReadText(out_), "the user's own file\n") << c.label;
      } else {
        EXPECT_FALSE(fs::exists(out_)) << c.label;
      }
      // No temporary left behind either.
      std::vector<std::string> names{"err", "in", "map.tsv", "out"};
      // out.result appears only in the run where the test wrote it itself, not as anything migrate
      // left.
      if (outExists) names.push_back("out.result");
      EXPECT_EQ(folder_.Names(), names) << c.label;
    }
  }
}

// OUT naming IN under any name is refused before anything is read.
TEST_F(MigrateCommandTest, NeverWritesOverIn) {
  // Four paths reach IN: IN itself, a hard link, a symbolic link, and a path through sub/.. that
  // resolves back to it.
  const std::string text = U8(0xE000) + "\n";
  WriteText(in_, text);
  // sub must exist so that sub/../in resolves, and so that the last run can give OUT as a folder.
  fs::create_directory(dir_ + "/sub");
  fs::create_hard_link(in_, dir_ + "/hard");
  fs::create_symlink(in_, dir_ + "/soft");
  for (const std::string& out : {in_, dir_ + "/hard", dir_ + "/soft", dir_ + "/sub/../in"}) {
    const Result r = Run({"migrate", "--map", map_, in_, out});
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_TRUE(Contains(r.err, "is the input file itself")) << out << ": " << r.err;
    EXPECT_EQ(ReadText(in_), text) << out;
    // The symbolic link must not have been replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir_ + "/soft"));
  }
  // OUT naming a folder is refused with its own message, and the folder is kept.
  const Result r = Run({"migrate", "--map", map_, in_, dir_ + "/sub"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "is a folder")) << r.err;
  EXPECT_TRUE(fs::is_directory(dir_ + "/sub"));
}

TEST_F(MigrateCommandTest, BadUsageExitsWithTwoAndWritesNothing) {
  WriteText(in_, "x\n");
  // The runs are, in order: no --map, no OUT, a third path, an unknown option, "-" as IN, and
  // --map with no value.
  const std::vector<std::vector<std::string>> runs{
      {"migrate", in_, out_},
      {"migrate", "--map", map_, in_},
      {"migrate", "--map", map_, in_, out_, dir_ + "/third"},
      {"migrate", "--map", map_, "--force", in_, out_},
      {"migrate", "--map", map_, "-", out_},
      {"migrate", "--map"},
  };
  for (const auto& args : runs) {
    const Result r = Run(args);
    // The argument count tells the failing run apart in the failure message.
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_FALSE(fs::exists(out_));
    EXPECT_FALSE(fs::exists(dir_ + "/third"));
  }
}

}  // namespace
