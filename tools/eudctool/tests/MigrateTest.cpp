// The map, the text rewrite, the XML part rewrite and the document rewrite
// of eudctool migrate, on fixtures made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Utf8.h"
#include "tools/eudctool/MigrateDocument.h"
#include "tools/eudctool/MigrateMap.h"
#include "tools/eudctool/MigrateText.h"
#include "tools/eudctool/MigrateXml.h"
#include "tools/eudctool/tests/MigrateFixture.h"

namespace eudctool {
namespace {

using migrate_fixture::Part;

std::string U8(char32_t c) {
  std::string s;
  core::AppendUtf8(s, c);
  return s;
}

// True when part occurs anywhere in text.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// U+E000 and U+E001 are EUDC codes, U+F0000 a plane 15 code.
MigrationMap TestMap() {
  // The map covers two EUDC codes and one plane 15 code. If parsing fails, the EXPECT reports it
  // and an empty map is returned, so the tests fail on their checks instead of reading an empty
  // optional.
  std::string error;
  auto map = MigrationMap::Parse("U+E000\tU+2A6D6\nU+E001\tU+4E00\nU+F0000\tU+20000\n", error);
  EXPECT_TRUE(map) << error;
  return map.value_or(MigrationMap{});
}

// ---- the map ------------------------------------------------------------------

struct MapCase {
  const char* text;
  std::size_t mappings;  // when it parses
  const char* error;     // part of the message when it does not, else null
};

TEST(MigrationMapTest, ParsesGoodFilesAndNamesTheLineOfABadOne) {
  // The accepted forms are a byte-order mark, CRLF, blank and indented comment lines, lower-case
  // hex, a third column, and the same mapping twice, which counts once. Refused are a source that
  // is not private-use, targets that are private-use, surrogate, U+0000 or U+FFFE, and codes past
  // U+10FFFF or written with eight digits. Error lines count comments and blanks, so the "#
  // header" case fails on the third line.
  const MapCase cases[] = {
      {"U+E000\tU+2A6D6\n", 1, nullptr},
      {"\xEF\xBB\xBF# from\tto\r\n\r\nU+E000\tU+2A6D6\r\n  # note\nU+e001\tU+4e00\tsimilarity 0.93\n", 2,
       nullptr},
      {"U+E000\tU+2A6D6\nU+E000\tU+2A6D6\n", 1, nullptr},   // the same mapping twice
      {"U+F0000\tU+20000\nU+10FFFD\tU+31350", 2, nullptr},  // planes 15 and 16, no final line end
      {"", 0, nullptr},
      {"U+E000\tU+2A6D6\nU+E001 U+4E00\n", 0, "line 2:"},
      {"U+E000\n", 0, "line 1:"},
      {"U+E00G\tU+4E00\n", 0, "line 1:"},
      {"E000\tU+4E00\n", 0, "line 1:"},
      {"U+E000\tU+110000\n", 0, "line 1:"},
      {"U+E000\tU+0010FFFF\n", 0, "line 1:"},
      {"# header\n\nU+4E00\tU+2A6D6\n", 0, "line 3: U+4E00 is not a private-use"},
      {"U+F849\tU+20000\nU+E000\tU+F8FF\n", 0, "line 2: U+F8FF cannot replace"},
      {"U+E000\tU+DB40\n", 0, "line 1: U+DB40 cannot replace"},
      {"U+E000\tU+0000\n", 0, "line 1: U+0000 cannot replace"},
      {"U+E000\tU+FFFE\n", 0, "line 1: U+FFFE cannot replace"},
      {"U+E000\tU+2A6D6\n\nU+E000\tU+4E00\n", 0, "line 3: U+E000 is mapped to U+2A6D6 on line 1"},
  };
  for (const MapCase& c : cases) {
    std::string error;
    const auto map = MigrationMap::Parse(c.text, error);
    if (c.error == nullptr) {
      ASSERT_TRUE(map) << c.text << ": " << error;
      EXPECT_EQ(map->Size(), c.mappings) << c.text;
    } else {
      EXPECT_FALSE(map) << c.text;
      EXPECT_TRUE(Contains(error, c.error)) << c.text << ": " << error;
    }
  }
  std::string error;
  // The second case is parsed again to check lookups. Its lower-case U+e001 source maps to U+4E00.
  const auto map = MigrationMap::Parse(cases[1].text, error);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->Target(0xE001), U'\u4E00');
  // Target gives 0 for a code point that has no mapping.
  EXPECT_EQ(map->Target(0xE002), 0u);
}

// ---- text ---------------------------------------------------------------------

TEST(MigrateTextTest, ReplacesMappedCharactersAndKeepsAndCountsTheRest) {
  const MigrationMap map = TestMap();
  const std::string bom = "\xEF\xBB\xBF";
  // The text mixes mapped codes from the BMP and plane 15 with unmapped private-use codes,
  // including U+F8FF, around a byte-order mark and CRLF line ends. All of them must keep their
  // place.
  const std::string text = bom + "王" + U8(0xE000) + "明\r\n" + U8(0xE005) + U8(0xE001) + U8(0xE000) + "\n" +
                           U8(0xF0000) + U8(0xF848) + U8(0xE005) + U8(0xF8FF) + "\xEF\xBF\xBD" + "end";
  MigrationTally tally;
  const std::string out = MigrateUtf8(text, map, tally);
  EXPECT_EQ(out, bom + "王\xF0\xAA\x9B\x96明\r\n" + U8(0xE005) + "一\xF0\xAA\x9B\x96\n\xF0\xA0\x80\x80" +
                     U8(0xF848) + U8(0xE005) + U8(0xF8FF) + "\xEF\xBF\xBD" + "end");
  // U+E000 appears twice, and U+E001 and U+F0000 once each, for 4 replaced. U+E005 appears twice,
  // and U+F848 and U+F8FF once each, for 4 unmapped.
  EXPECT_EQ(tally.replaced, (std::map<char32_t, std::size_t>{{0xE000, 2}, {0xE001, 1}, {0xF0000, 1}}));
  EXPECT_EQ(tally.unmapped, (std::map<char32_t, std::size_t>{{0xE005, 2}, {0xF848, 1}, {0xF8FF, 1}}));
  EXPECT_EQ(tally.ReplacedCount(), 4u);
  EXPECT_EQ(tally.UnmappedCount(), 4u);
}

TEST(MigrateTextTest, FindsTheFirstByteThatIsNotUtf8) {
  const struct {
    std::string text;
    std::optional<std::size_t> offset;
  } cases[] = {
      {"plain " + U8(0xE000) + U8(0x2A6D6), std::nullopt},
      {"ab\xC3", 2},                 // cut short at the end
      {"abc\x80", 3},                // a lone continuation byte
      {"a\xC0\xAF", 1},              // overlong
      {"ab\xED\xA0\x80", 2},         // a surrogate
      {"\xF4\x90\x80\x80", 0},       // past U+10FFFF
      {U8(0xE000) + "\xEE\x80", 3},  // a private-use character cut short
      {"\xFF\xFE"
       "a\0b",
       0},  // UTF-16
  };
  // The result is the offset where the first bad sequence starts, or nullopt for valid text.
  // U8(0xE000) is 3 bytes, so the cut character after it starts at 3.
  for (const auto& c : cases) EXPECT_EQ(FindInvalidUtf8(c.text), c.offset) << c.text;
}

// ---- XML parts ------------------------------------------------------------------

TEST(MigrateXmlTest, ChangesOnlyTheCharactersWhereverTextCanHoldThem) {
  const MigrationMap map = TestMap();
  const std::string pua = U8(0xE000);
  const std::string std = "\xF0\xAA\x9B\x96";
  // a is placed in a comment, a processing instruction, an attribute, text and CDATA; b goes in a
  // second attribute. The BOM, single quotes and odd spacing test that everything but the
  // characters comes back byte for byte.
  const auto xml = [](const std::string& a, const std::string& b) {
    return "\xEF\xBB\xBF<?xml version='1.0'  encoding='utf-8'?>\n<!-- " + a + " -->\n<?note " + a +
           "?>\n<r  xmlns:t = 'urn:t' t:n = '" + a + " &#xe001; &amp; &#57344;' >" + a +
           "<t:p>&#xE000;&#57345;&lt;<![CDATA[" + a + " &#xE000; ]]></t:p><e a=\"" + b + "\"/></r >\n";
  };
  MigrationTally tally;
  std::string error;
  const auto out = MigrateXmlPart(xml(pua, U8(0xE005)), map, tally, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(*out, "\xEF\xBB\xBF<?xml version='1.0'  encoding='utf-8'?>\n<!-- " + std + " -->\n<?note " + std +
                      "?>\n<r  xmlns:t = 'urn:t' t:n = '" + std + " &#x4E00; &amp; &#173782;' >" + std +
                      "<t:p>&#x2A6D6;&#19968;&lt;<![CDATA[" + std + " &#xE000; ]]></t:p><e a=\"" +
                      U8(0xE005) + "\"/></r >\n");
  // U+E000 is counted 7 times: in the comment, the PI, the attribute, &#57344; (57344 is 0xE000),
  // the text, &#xE000; in t:p, and the CDATA. The &#xE000; inside the CDATA is literal text and
  // stays. A reference keeps its base: &#57345; becomes &#19968; and &#xe001; becomes &#x4E00;.
  EXPECT_EQ(tally.replaced, (std::map<char32_t, std::size_t>{{0xE000, 7}, {0xE001, 2}}));
  EXPECT_EQ(tally.unmapped, (std::map<char32_t, std::size_t>{{0xE005, 1}}));
}

// A private-use character may stand for a markup character: in text and
// attribute values it becomes a reference; where none can stand (a comment
// that would hold --) the part is refused rather than broken.
TEST(MigrateXmlTest, WritesMarkupCharactersAsReferences) {
  std::string error;
  // Every target is a markup character: <, " and -.
  const auto map = MigrationMap::Parse("U+E002\tU+003C\nU+E003\tU+0022\nU+E004\tU+002D\n", error);
  ASSERT_TRUE(map) << error;
  MigrationTally tally;
  const auto out =
      MigrateXmlPart("<r a=\"" + U8(0xE003) + "\">" + U8(0xE002) + "&amp;</r>", *map, tally, error);
  ASSERT_TRUE(out) << error;
  // The quote in the attribute and the < in text become decimal references, so the markup still
  // parses.
  EXPECT_EQ(*out, "<r a=\"&#34;\">&#60;&amp;</r>");
  // Two mapped hyphens in a comment would form --, which a comment cannot contain and no reference
  // can express there, so the whole part is refused.
  EXPECT_FALSE(MigrateXmlPart("<r><!-- " + U8(0xE004) + U8(0xE004) + " --></r>", *map, tally, error));
  EXPECT_TRUE(Contains(error, "does not read back")) << error;
}

TEST(MigrateXmlTest, RefusesWhatItCannotRewriteSafely) {
  const MigrationMap map = TestMap();
  // Refused here are a mismatched tag, an undeclared entity, a duplicate attribute two newlines
  // down, a DOCTYPE, a non-UTF-8 encoding declaration, a raw \xE9 after "<r>caf" (3 + 3 = offset
  // 6), and empty input.
  const struct {
    std::string xml;
    const char* error;
  } cases[] = {
      {"<r>" + U8(0xE000) + "</s>", "line 1"},
      {"<r>" + U8(0xE000) + "&undeclared;</r>", "line 1"},
      {"<r>\n\n<a b='1' b='2'/></r>", "line 3"},
      {"<!DOCTYPE r [<!ENTITY e '&#xE000;'>]><r>&e;</r>", "document type"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><r>x</r>", "ISO-8859-1"},
      {"<r>caf\xE9</r>", "not UTF-8: invalid byte at offset 6"},
      {"", "empty"},
  };
  for (const auto& c : cases) {
    MigrationTally tally;
    std::string error;
    EXPECT_FALSE(MigrateXmlPart(c.xml, map, tally, error)) << c.xml;
    EXPECT_TRUE(Contains(error, c.error)) << c.xml << ": " << error;
    // A refused part leaves nothing counted as replaced.
    EXPECT_EQ(tally.ReplacedCount(), 0u) << c.xml;
  }
}

TEST(MigrateXmlTest, GivesBackAPartWithoutPrivateUseCharactersAsItWas) {
  // The encoding is labelled utf8, the references are to non-private code points, and the CDATA
  // holds markup characters. With no private-use character present, the part must come back
  // identical.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf8\"?>\n<r a='&#x4E00;'>&#65;<![CDATA[<>]]></r>";
  MigrationTally tally;
  std::string error;
  EXPECT_EQ(MigrateXmlPart(xml, TestMap(), tally, error), xml) << error;
}

// ---- documents ---------------------------------------------------------------------

TEST(MigrateDocumentTest, RewritesTheTextOfTheXmlPartsAndCarriesTheRestOverAsStored) {
  const std::string pua = U8(0xE000);
  std::vector<Part> parts = migrate_fixture::TextDocument(
      "<text:p>" + pua + U8(0xE005) + "</text:p><text:p text:style-name='&#xE001;'>x</text:p>");
  // settings.xml changes but is stored, so the rewritten part must keep the stored method.
  parts.push_back({"settings.xml", "<?xml version=\"1.0\"?><s>" + pua + "</s>", true});  // stored
  // This part is not XML, so its bytes are carried over even though they contain U+E000.
  parts.push_back({"Thumbnails/thumbnail.png", "PNG" + pua, true});                      // no XML: kept
  const std::string before = migrate_fixture::Zip(parts);
  const auto beforeParts = migrate_fixture::Unzip(before);
  ASSERT_TRUE(beforeParts);

  MigrationTally tally;
  std::string error;
  const auto result = MigrateOpenDocument(before, TestMap(), tally, error);
  ASSERT_TRUE(result) << error;
  EXPECT_EQ(result->mediaType, migrate_fixture::kOdtType);
  // Only parts whose content changed are listed. meta.xml, styles.xml and the manifest are left
  // out.
  EXPECT_EQ(result->changedParts, (std::vector<std::string>{"content.xml", "settings.xml"}));
  EXPECT_EQ(tally.replaced, (std::map<char32_t, std::size_t>{{0xE000, 2}, {0xE001, 1}}));
  EXPECT_EQ(tally.unmapped, (std::map<char32_t, std::size_t>{{0xE005, 1}}));

  const auto after = migrate_fixture::Unzip(result->bytes);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->size(), beforeParts->size());
  EXPECT_EQ(after->front().name, "mimetype");
  EXPECT_EQ(after->front().method, ZIP_CM_STORE);
  // A local header has a 30-byte fixed part before the name, so the first entry's name starts at
  // byte 30.
  EXPECT_EQ(result->bytes.substr(30, 8), "mimetype");  // the first local header's name
  for (std::size_t i = 0; i < after->size(); ++i) {
    const auto& was = (*beforeParts)[i];
    const auto& now = (*after)[i];
    EXPECT_EQ(now.name, was.name);
    EXPECT_EQ(now.method, was.method) << now.name;
    if (now.name == "content.xml") {
      EXPECT_EQ(now.data,
                migrate_fixture::Paragraphs("<text:p>\xF0\xAA\x9B\x96" + U8(0xE005) +
                                            "</text:p><text:p text:style-name='&#x4E00;'>x</text:p>"));
    } else if (now.name == "settings.xml") {
      EXPECT_EQ(now.data, "<?xml version=\"1.0\"?><s>\xF0\xAA\x9B\x96</s>");
    } else {
      // Every part except the two changed ones must be copied as stored, without recompressing.
      EXPECT_EQ(now.raw, was.raw) << now.name;  // the stored bytes themselves
    }
  }
}

// Every header of the new archive agrees with its central directory entry
// (the parts before the first change included), and mimetype opens it
// without an extra field, as readers that look for it at offset 30 need.
TEST(MigrateDocumentTest, WritesHeadersThatAgreeWithTheCentralDirectory) {
  // The changed part last, after everything a writer could leave as it was.
  std::vector<Part> parts = migrate_fixture::TextDocument("<text:p>" + U8(0xE000) + "</text:p>");
  // Moves content.xml, at index 1, to the end and keeps mimetype first. The order becomes
  // mimetype, styles, meta, picture, manifest, content.
  std::rotate(parts.begin() + 1, parts.begin() + 2, parts.end());
  // Every header carries the UTF-8 name flag. Parts copied before the changed one must keep their
  // local flag in step with the central one.
  const std::string before = migrate_fixture::WithUtf8NameFlags(migrate_fixture::Zip(parts));
  ASSERT_EQ(migrate_fixture::ReadHeaders(before).size(), 6u);
  MigrationTally tally;
  std::string error;
  const auto result = MigrateOpenDocument(before, TestMap(), tally, error);
  ASSERT_TRUE(result) << error;
  const auto headers = migrate_fixture::ReadHeaders(result->bytes);
  ASSERT_EQ(headers.size(), 6u);
  EXPECT_EQ(headers.front().name, "mimetype");
  EXPECT_EQ(headers.front().localOffset, 0u);
  EXPECT_EQ(headers.front().localExtraLength, 0u);
  // Only bit 11 is compared between the two headers.
  for (const auto& h : headers) EXPECT_EQ(h.localFlags & 0x0800, h.centralFlags & 0x0800) << h.name;
}

TEST(MigrateDocumentTest, GivesBackTheSameBytesWhenNothingIsReplaced) {
  const std::string before =
      migrate_fixture::Zip(migrate_fixture::TextDocument("<text:p>" + U8(0xE005) + "</text:p>"));
  MigrationTally tally;
  std::string error;
  const auto result = MigrateOpenDocument(before, TestMap(), tally, error);
  ASSERT_TRUE(result) << error;
  // Only an unmapped character is present, so the exact input bytes come back.
  EXPECT_EQ(result->bytes, before);
  EXPECT_TRUE(result->changedParts.empty());
  EXPECT_EQ(tally.UnmappedCount(), 1u);
}

// A document damaged by hand: the first occurrence of what is replaced by with.
std::string Damaged(std::string bytes, const std::string& what, const std::string& with) {
  // A missing what is reported through EXPECT_NE, and the bytes are then returned unchanged.
  const std::size_t at = bytes.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) bytes.replace(at, what.size(), with);
  return bytes;
}

TEST(MigrateDocumentTest, RefusesDamagedOrForeignArchives) {
  const std::string pua = U8(0xE000);
  auto document = [&](std::vector<Part> parts) { return migrate_fixture::Zip(parts); };
  std::vector<Part> good = migrate_fixture::TextDocument("<text:p>" + pua + "</text:p>");
  const std::string goodBytes = document(good);
  // A stored part whose bytes no longer match its checksum.
  std::vector<Part> withStoredPicture = good;
  // A stored picture shows its signature as raw bytes in the archive. Damaged can then change a
  // byte there, and the CRC no longer matches.
  withStoredPicture[4].stored = true;
  std::vector<Part> badXml = good;
  badXml[3].data = "<office:document-meta><b></office:document-meta>";
  // Dropping the first entry leaves no mimetype at all.
  std::vector<Part> noMimetype(good.begin() + 1, good.end());
  std::vector<Part> spreadsheet = good;
  // Any OpenDocument media type is accepted, as the "spreadsheet" case shows.
  spreadsheet[0].data = "application/vnd.oasis.opendocument.spreadsheet";
  std::vector<Part> epub = good;
  epub[0].data = "application/epub+zip";
  std::vector<Part> encrypted = good;
  // A manifest entry carrying encryption-data makes the document count as password-protected.
  encrypted[5].data.insert(encrypted[5].data.find("</manifest:manifest>"),
                           "<manifest:file-entry manifest:full-path=\"x\"><manifest:encryption-data/>"
                           "</manifest:file-entry>");

  // The "empty zip" case is a bare 22-byte end record, its signature followed by 18 zero bytes,
  // with no entries.
  const struct {
    const char* label;
    std::string bytes;
    const char* error;  // null: accepted
  } cases[] = {
      {"good", goodBytes, nullptr},
      {"spreadsheet", document(spreadsheet), nullptr},
      {"cut short", goodBytes.substr(0, goodBytes.size() - 30), "damaged zip"},
      {"central directory gone", goodBytes.substr(0, goodBytes.find("PK\x01\x02")), "damaged zip"},
      {"checksum", Damaged(document(withStoredPicture), "\x89PNG", "\x89PNH"), "Pictures/dot.png: CRC"},
      {"XML part", document(badXml), "meta.xml: line 1"},
      {"no mimetype first", document(noMimetype), "not an OpenDocument"},
      {"another kind of zip", document(epub), "not an OpenDocument"},
      {"empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "empty zip"},
      {"password", document(encrypted), "password"},
  };
  for (const auto& c : cases) {
    MigrationTally tally;
    std::string error;
    const auto result = MigrateOpenDocument(c.bytes, TestMap(), tally, error);
    if (c.error == nullptr) {
      EXPECT_TRUE(result) << c.label << ": " << error;
      continue;
    }
    EXPECT_FALSE(result) << c.label;
    EXPECT_TRUE(Contains(error, c.error)) << c.label << ": " << error;
    // A refused document leaves nothing counted as replaced.
    EXPECT_EQ(tally.ReplacedCount(), 0u) << c.label;
  }
}

TEST(MigrateDocumentTest, RefusesADocumentThatUnpacksPastTheLimit) {
  std::vector<Part> parts = migrate_fixture::TextDocument("<text:p>" + U8(0xE000) + "</text:p>");
  // 4u << 20 is 4194304 bytes of zeros. Together with the other parts that falls between the 2 MiB
  // and 5 MiB limits set below, while the archive stays under 64 KiB.
  parts.push_back({"Pictures/zeros.bmp", std::string(4u << 20, '\0')});  // deflates to a few KB
  const std::string bytes = migrate_fixture::Zip(parts);
  ASSERT_LT(bytes.size(), 64u << 10);
  DocumentLimits limits;
  limits.unpackedBytes = 2u << 20;
  MigrationTally tally;
  std::string error;
  EXPECT_FALSE(MigrateOpenDocument(bytes, TestMap(), tally, error, limits));
  EXPECT_TRUE(Contains(error, "unpacks to more than 2 MiB")) << error;
  limits.unpackedBytes = 5u << 20;
  EXPECT_TRUE(MigrateOpenDocument(bytes, TestMap(), tally, error, limits)) << error;
  // An XML part is held in memory, so it has a limit of its own.
  limits.xmlPartBytes = 300;
  EXPECT_FALSE(MigrateOpenDocument(bytes, TestMap(), tally, error, limits));
  EXPECT_TRUE(Contains(error, "content.xml: larger than 300 bytes")) << error;
}

}  // namespace
}  // namespace eudctool
