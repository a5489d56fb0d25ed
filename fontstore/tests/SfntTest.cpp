/*
 * Tests the sfnt helpers: finding and rewriting table records, scanning the table directory from a
 * file or from memory, decoding loca entries, table checksums, assembling a whole font from
 * tables, the binary-search header fields, chunked block reads, writes and moves, and the quick
 * validity check. Each file test builds its bytes in memory (mostly with SfntBytes), writes them
 * with WriteFile, opens them through OpenFile and runs the helper on the open core::File. It then
 * reads the bytes back with FileBytes to check exactly what changed. The in-memory forms of the
 * scan are checked against the file forms on the same bytes.
 */
#include "fontstore/Sfnt.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/SfntAssembly.h"
#include "fontstore/TableLayouts.h"
#include "platform/core/tests/SuiteFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace fontstore;
using Bytes = std::vector<std::uint8_t>;

// Host-order values for one directory record; tag takes a four-character literal plus its
// terminator, and SfntBytes writes the fields big-endian.
struct FixtureRecord {
  char tag[5];
  std::uint32_t checksum;
  std::uint32_t offset;
  std::uint32_t length;
};

// Offsets follow a four-record directory ending at 0x4C (12 + 4 * 16 = 76): OS/2 76..162, cmap
// from 164 (padded), 164 + 44 = 0xD0, 0xD0 + 20 = 0xE4; glyf's length runs far past any fixture
// file, so only directory-level code can pass with it.
const FixtureRecord kRecords[] = {
    {"OS/2", 0x11111111, 0x0000004C, 86},
    {"cmap", 0x22222222, 0x000000A4, 44},
    {"cmap", 0x33333333, 0x000000D0, 20},  // a second record of the same tag
    {"glyf", 0x44444444, 0x000000E4, 0x01020304},
};

// Appends v big-endian, high byte first.
void PutU16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
// High half first, so 0x01020304 becomes 01 02 03 04.
void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, static_cast<std::uint16_t>(v >> 16));
  PutU16(b, static_cast<std::uint16_t>(v));
}

// An offset table claiming numTables records, the given records, then
// tailBytes bytes of table data.
Bytes SfntBytes(std::uint16_t numTables, std::span<const FixtureRecord> records, std::size_t tailBytes = 64) {
  Bytes b;
  // unit is the largest power of two not above numTables and selector its log2; for 4 tables this
  // gives searchRange 64, entrySelector 2, rangeShift 0, and for 9 it gives 128, 3, 16.
  const SearchParameters p = SearchParams(numTables);
  PutU32(b, kSfntVersion);
  PutU16(b, numTables);
  PutU16(b, static_cast<std::uint16_t>(p.unit * 16));
  PutU16(b, static_cast<std::uint16_t>(p.selector));
  PutU16(b, static_cast<std::uint16_t>(numTables * 16 - p.unit * 16));
  // Every given record is written whatever numTables says, so the header can claim fewer or more
  // records than the bytes hold.
  for (const auto& r : records) {
    b.insert(b.end(), r.tag, r.tag + 4);
    PutU32(b, r.checksum);
    PutU32(b, r.offset);
    PutU32(b, r.length);
  }
  // Filler values 0xA0 + i stay below 0x100 for up to 96 bytes (0xA0 + 95 = 0xFF).
  for (std::size_t i = 0; i < tailBytes; ++i) b.push_back(static_cast<std::uint8_t>(0xA0 + i));
  return b;
}

Bytes Pattern(std::size_t size) {
  // Every byte is set by the loop below.
  Bytes b(size);
  // Not periodic in 4096, so a chunk copied to the wrong place shows.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return b;
}

class SfntTest : public ::testing::Test {
 protected:
  // folder_ must stay declared before dir_ and path_, which are initialised from it.
  fixture::TempFolder folder_{"sfnttest"};
  const std::string& dir_ = folder_.Path();
  const std::string path_ = folder_.File("font.tte");

  // Truncating makes each case start from exactly the given bytes, even after a longer earlier
  // fixture.
  void WriteFile(const Bytes& bytes) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Opened read-write with DenyAll; EXPECT rather than ASSERT lets a failed open still return the
  // file object to the caller.
  core::File OpenFile() {
    core::File f;
    EXPECT_TRUE(f.Open(path_, core::FileAccess::ReadWrite, core::FileShare::DenyAll));
    return f;
  }
};

// FindTableRecord gives the record as stored (big-endian); SwapTableRecord turns it into host
// values and a second swap restores the stored form.
TEST_F(SfntTest, SwapTableRecordTurnsFileOrderIntoValues) {
  WriteFile(SfntBytes(4, kRecords));
  core::File f = OpenFile();
  auto record = FindTableRecord(f, MakeTag("glyf"));
  ASSERT_TRUE(record);
  const TableRecord asRead = *record;
  SwapTableRecord(*record);
  EXPECT_EQ(record->tag, MakeTag("glyf"));
  EXPECT_EQ(record->checksum, 0x44444444u);
  EXPECT_EQ(record->offset, 0xE4u);
  EXPECT_EQ(record->length, 0x01020304u);
  SwapTableRecord(*record);
  EXPECT_EQ(*record, asRead);
}

// The lowercase, uppercase and "cma " cases show tags match byte for byte with no case folding or
// prefix match, and "cmap" yields 0xA4, the first of the two cmap records.
TEST_F(SfntTest, FindTableRecordComparesRawTagBytesAndTakesTheFirst) {
  WriteFile(SfntBytes(4, kRecords));
  core::File f = OpenFile();
  const struct {
    char tag[5];
    std::optional<std::uint32_t> offset;
  } cases[] = {{"OS/2", 0x4C},         {"cmap", 0xA4},         {"glyf", 0xE4},        {"os/2", std::nullopt},
               {"CMAP", std::nullopt}, {"head", std::nullopt}, {"cma ", std::nullopt}};
  for (const auto& c : cases) {
    auto record = FindTableRecord(f, MakeTag(c.tag));
    ASSERT_EQ(record.has_value(), c.offset.has_value()) << c.tag;
    if (!record) continue;
    // Swapped first because the found record is still in file order.
    SwapTableRecord(*record);
    EXPECT_EQ(record->offset, *c.offset) << c.tag;
  }
}

// What the directory says and where the file ends both limit the scan; a
// record that is not there as a whole is not found and not updated.
TEST_F(SfntTest, ScanStopsAtNumTablesAndAtTheEndOfTheFile) {
  // 28 bytes: the 12-byte offset table SfntBytes writes plus record 0.
  const std::size_t afterRecord0 = kOffsetTableSize + kTableRecordSize;
  const struct {
    const char* name;
    std::uint16_t numTables;
    std::size_t fileSize;  // 0: the whole fixture
    bool found[4];         // for the tags OS/2, cmap, (cmap), glyf
  } cases[] = {
      {"complete", 4, 0, {true, true, true, true}},
      {"numTables 0", 0, 0, {false, false, false, false}},
      {"numTables 2", 2, 0, {true, true, true, false}},
      {"numTables beyond the file", 9, afterRecord0 + 3 * kTableRecordSize, {true, true, true, true}},
      {"cut in record 1", 4, afterRecord0 + 8, {true, false, false, false}},
      {"cut in record 3", 4, afterRecord0 + 2 * kTableRecordSize + 15, {true, true, true, false}},
      {"cut after the offset table", 4, kOffsetTableSize, {false, false, false, false}},
      {"cut in the offset table", 4, 11, {false, false, false, false}},
      {"empty file", 4, 1, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = SfntBytes(c.numTables, kRecords);
    // A fileSize of 1 stands for an empty file, since 0 already means the whole fixture.
    if (c.fileSize != 0) bytes.resize(c.fileSize == 1 ? 0 : c.fileSize);
    WriteFile(bytes);
    core::File f = OpenFile();
    for (int i = 0; i < 4; ++i) {
      // Looking up "cmap" always returns record 1, so record 2 has no lookup of its own to test.
      if (i == 2) continue;  // the duplicate tag is never reached through its own tag
      const Tag tag = MakeTag(kRecords[i].tag);
      EXPECT_EQ(FindTableRecord(f, tag).has_value(), c.found[i]) << kRecords[i].tag;

      // A failed update must leave every byte as it was; a successful one overwrites the first
      // record of the tag, which keeps its tag, so later lookups still find it.
      const Bytes before = FileBytes();
      TableRecord replacement{tag, 1, 2, 3};
      EXPECT_EQ(UpdateTableRecord(f, replacement), c.found[i]) << kRecords[i].tag;
      if (!c.found[i]) {
        EXPECT_EQ(FileBytes(), before) << kRecords[i].tag;
      }
    }
    // Neither a scan nor an update changes the file's length.
    EXPECT_EQ(f.Length().value(), bytes.size());
  }
}

TEST_F(SfntTest, UpdateTableRecordRewritesOnlyTheFirstRecordOfTheTag) {
  const Bytes before = SfntBytes(4, kRecords);
  WriteFile(before);
  core::File f = OpenFile();

  auto record = FindTableRecord(f, MakeTag("cmap"));
  ASSERT_TRUE(record);
  // Edited in host order, then swapped back, because UpdateTableRecord takes the record in file
  // order.
  SwapTableRecord(*record);
  record->checksum = 0xCAFEF00D;
  record->length = 46;
  TableRecord fileOrder = *record;
  SwapTableRecord(fileOrder);
  ASSERT_TRUE(UpdateTableRecord(f, fileOrder));

  // Only record 1's checksum (+4) and length (+12) change; the second cmap record after it stays
  // as it was.
  Bytes expected = before;
  const std::size_t at = kOffsetTableSize + kTableRecordSize;  // record 1
  WriteU32(expected, at + 4, 0xCAFEF00D);
  WriteU32(expected, at + 12, 46);
  EXPECT_EQ(FileBytes(), expected);

  auto reread = FindTableRecord(f, MakeTag("cmap"));
  ASSERT_TRUE(reread);
  EXPECT_EQ(*reread, fileOrder);
}

// The directory reader gives the records as values and says why it stopped;
// the strict form takes only a whole directory whose tables all lie inside.
TEST_F(SfntTest, TheDirectoryIsReadAsFarAsTheFileHoldsIt) {
  // 76 bytes of directory, 64 of table data: the last table ends exactly at the end.
  const FixtureRecord inside[] = {
      {"OS/2", 1, 76, 20}, {"cmap", 2, 96, 16}, {"cmap", 3, 112, 8}, {"glyf", 4, 120, 20}};
  // glyf at 120 with length 21 ends at 141, one byte past the 140-byte file; the directory itself
  // is still whole.
  const FixtureRecord pastTheEnd[] = {
      {"OS/2", 1, 76, 20}, {"cmap", 2, 96, 16}, {"cmap", 3, 112, 8}, {"glyf", 4, 120, 21}};
  using Status = TableDirectory::Status;
  // status describes the directory alone, so the past-the-end case is still Ok; only Holds and the
  // strict reader look at where the tables lie.
  const struct {
    const char* name;
    std::span<const FixtureRecord> records;
    std::size_t fileSize;  // 0: the whole fixture
    Status status;
    std::size_t wholeRecords;
    bool strict;  // ReadTableDirectory takes it
  } cases[] = {
      {"complete", inside, 0, Status::Ok, 4, true},
      {"a table one byte past the end", pastTheEnd, 0, Status::Ok, 4, false},
      {"cut in record 3", inside, kOffsetTableSize + 3 * kTableRecordSize + 15, Status::CutOff, 3, false},
      {"cut after the offset table", inside, kOffsetTableSize, Status::CutOff, 0, false},
      {"cut in the offset table", inside, 11, Status::NoOffsetTable, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = SfntBytes(4, c.records);
    if (c.fileSize != 0) bytes.resize(c.fileSize);
    WriteFile(bytes);
    core::File f = OpenFile();
    const TableDirectory directory = ScanTableDirectory(f);
    EXPECT_EQ(directory.status, c.status);
    // fileLength is the real size, also for cut files.
    EXPECT_EQ(directory.fileLength, bytes.size());
    ASSERT_EQ(directory.records.size(), c.wholeRecords);
    for (std::size_t i = 0; i < c.wholeRecords; ++i) {
      const TableRecord expected{MakeTag(c.records[i].tag), c.records[i].checksum, c.records[i].offset,
                                 c.records[i].length};
      EXPECT_EQ(directory.records[i], expected) << i;
    }
    // With a whole directory, Find gives the first cmap record, the second cmap (112 + 8 = 120)
    // lies inside, and whether glyf lies inside decides the strict result.
    if (c.wholeRecords == 4) {
      EXPECT_EQ(directory.Find(MakeTag("cmap")), &directory.records[1]);
      EXPECT_EQ(directory.Find(MakeTag("head")), nullptr);
      EXPECT_TRUE(directory.Holds(directory.records[2]));
      EXPECT_EQ(directory.Holds(directory.records[3]), c.strict);
    }
    // The same font held in memory reads the same, and so does a face that
    // starts further into the bytes.
    Bytes atTwenty(20, 0xEE);
    // 20 bytes of 0xEE in front; scanning from 20 must give the same records, with offsets as
    // stored, and fileLength the size of the whole buffer.
    atTwenty.insert(atTwenty.end(), bytes.begin(), bytes.end());
    for (const auto& [font, at] : {std::pair<const Bytes&, std::uint64_t>{bytes, 0}, {atTwenty, 20}}) {
      const TableDirectory inMemory = ScanTableDirectory(std::span<const std::uint8_t>(font), at);
      EXPECT_EQ(inMemory.status, directory.status) << at;
      EXPECT_EQ(inMemory.numTables, directory.numTables) << at;
      EXPECT_EQ(inMemory.fileLength, font.size()) << at;
      EXPECT_EQ(inMemory.records, directory.records) << at;
    }
    const TableDirectory inMemory = ScanTableDirectory(std::span<const std::uint8_t>(bytes));
    if (c.wholeRecords == 4) {
      // Bytes returns a view into the buffer at the first cmap's offset, not a copy.
      const auto cmap = inMemory.Bytes(bytes, MakeTag("cmap"));
      EXPECT_EQ(cmap.data(), bytes.data() + 96);  // the first cmap
      EXPECT_EQ(cmap.size(), 16u);
      // A table running past the end gives an empty view rather than a shortened one.
      EXPECT_EQ(inMemory.Bytes(bytes, MakeTag("glyf")).size(), c.strict ? 20u : 0u);  // not past the end
      EXPECT_TRUE(inMemory.Bytes(bytes, MakeTag("head")).empty());
    }
    // The strict reader yields the records only when the directory is whole and every table lies
    // inside the file.
    const auto strict = ReadTableDirectory(f);
    ASSERT_EQ(strict.has_value(), c.strict);
    if (strict) {
      EXPECT_EQ(*strict, directory.records);
    }
  }
}

TEST_F(SfntTest, APaddedTableReadsZerosBeyondItsLength) {
  const FixtureRecord records[] = {{"OS/2", 1, 76, 5}, {"glyf", 2, 130, 11}};
  // 12 + 2 * 16 = 44 bytes of directory plus 96 bytes of tail end the file at 140, and glyf at 130
  // + 11 reaches 141.
  WriteFile(SfntBytes(2, records, 96));  // the file ends at 140
  core::File f = OpenFile();
  const auto directory = ReadTableDirectory(f);
  ASSERT_FALSE(directory.has_value());  // glyf runs one byte past the end
  Bytes table(3, 0xEE);
  // The table is padded to a multiple of four: length 5 reads 8 bytes, replacing the three 0xEE
  // bytes the buffer held.
  ASSERT_EQ(ReadPaddedTable(f, TableRecord{MakeTag("OS/2"), 0, 76, 5}, table), TableRead::Ok);
  const Bytes file = FileBytes();
  EXPECT_EQ(table, (Bytes{file[76], file[77], file[78], file[79], file[80], 0, 0, 0}));
  // Padded to 12, glyf would need bytes up to 142, and even its raw 11 bytes pass the end, so the
  // read fails.
  EXPECT_EQ(ReadPaddedTable(f, TableRecord{MakeTag("glyf"), 0, 130, 11}, table), TableRead::ReadError);
}

// Printable ASCII stands as is, space and '~' included, while the backslash is escaped as \x5C so
// an escape in the text cannot be mistaken for a tag byte; 0x00, 0x7F and 0xF9 become uppercase
// \xHH.
TEST(TagTextTest, PrintableBytesStandAndOthersAreEscaped) {
  const struct {
    Tag tag;
    const char* text;
  } cases[] = {
      {MakeTag("OS/2"), "OS/2"},
      {MakeTag("cvt "), "cvt "},
      {{0xF9, 'a', 0x00, 0x7F}, "\\xF9a\\x00\\x7F"},
      {{'a', '\\', 'b', '~'}, "a\\x5Cb~"},
  };
  for (const auto& c : cases) EXPECT_EQ(TagText(c.tag), c.text);
}

// Short entries hold half the offset; every entry read or written lies
// inside loca, and a pair read from the file stays inside loca's record.
TEST_F(SfntTest, LocaEntriesDecodeInBothFormats) {
  // Short entries 0x0000, 0x0014 and 0x8000 are doubled to 0, 40 and 65536; the long table holds
  // the same offsets directly.
  const Bytes shortLoca{0x00, 0x00, 0x00, 0x14, 0x80, 0x00};  // 0, 40, 65536
  const Bytes longLoca{0, 0, 0, 0, 0, 0, 0, 40, 0, 1, 0, 0};
  for (const auto& [format, loca] : {std::pair<std::int16_t, Bytes>{0, shortLoca}, {1, longLoca}}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(LocaEntrySize(format), format == 0 ? 2u : 4u);
    EXPECT_EQ(LocaOffset(loca, format, 1), 40u);
    EXPECT_EQ(LocaOffset(loca, format, 2), 65536u);
    // Both tables hold three entries, so index 3 is out of range.
    EXPECT_FALSE(LocaOffset(loca, format, 3));
    // An extent needs entries i and i + 1, so index 2, the last entry, has none.
    EXPECT_EQ(LocaExtent(loca, format, 1), (GlyphExtent{40, 65536}));
    EXPECT_FALSE(LocaExtent(loca, format, 2));

    Bytes changed = loca;
    // In the short format 1000 is stored as 500; reading doubles it back, and the neighbouring
    // entry is untouched.
    ASSERT_TRUE(PutLocaOffset(changed, format, 1, 1000));
    EXPECT_EQ(LocaOffset(changed, format, 1), 1000u);
    EXPECT_EQ(LocaOffset(changed, format, 2), 65536u);
    EXPECT_FALSE(PutLocaOffset(changed, format, 3, 0));

    // loca as a table of a file, with a byte after it that is not loca's.
    Bytes file(10, 0x55);
    for (const std::uint8_t b : loca) file.push_back(b);
    file.push_back(0x77);
    WriteFile(file);
    core::File f = OpenFile();
    const TableRecord record{MakeTag("loca"), 0, 10, static_cast<std::uint32_t>(loca.size())};
    EXPECT_EQ(ReadLocaExtent(f, record, format, 0), (GlyphExtent{0, 40}));
    EXPECT_EQ(ReadLocaExtent(f, record, format, 1), (GlyphExtent{40, 65536}));
    EXPECT_FALSE(ReadLocaExtent(f, record, format, 2));
  }
  // LiesIn(n) needs start <= end and end <= n, so an extent ending exactly at n fits and an
  // inverted one never does.
  EXPECT_TRUE((GlyphExtent{40, 40}).LiesIn(40));
  EXPECT_FALSE((GlyphExtent{40, 41}).LiesIn(40));
  EXPECT_FALSE((GlyphExtent{41, 40}).LiesIn(100));
}

TEST(TableChecksumTest, SumsBigEndianWordsOverThePaddedLength) {
  const struct {
    Bytes buffer;
    std::size_t length;
    std::uint32_t sum;
  } cases[] = {
      {{0x00, 0x01, 0x00, 0x00}, 4, 0x00010000},
      {{0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x00, 0x00}, 5, 0x06020304},
      {{0x01, 0x02, 0x03, 0x04, 0x05}, 5, 0x06020304},                    // pad bytes missing from the buffer
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02}, 8, 0x00000001},  // modulo 2^32
      {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 4, 0x01020304},  // beyond length: ignored
      {{0x01, 0x02}, 0, 0},
      {{}, 12, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TableChecksum(c.buffer, c.length), c.sum) << "length " << c.length;
  }
}

// What each layout choice does to the file, read back through the directory.
TEST(AssembleSfntTest, TheLayoutDecidesOrderPaddingGlyfsChecksumAndTheAdjustment) {
  // checkSumAdjustment is preset so a layout that leaves it alone shows 0x12345678 in the output.
  Bytes head(head::kSize, 0x11);
  WriteU32(head, head::checkSumAdjustment.offset, 0x12345678);
  // Tables are passed out of tag order, with maxp first, so the layout's table order is visible in
  // the file.
  const SfntTable tables[] = {{MakeTag("maxp"), Bytes(6, 0x22)},
                              {MakeTag("head"), head},
                              {MakeTag("cmap"), Bytes(5, 0x33)},
                              {MakeTag("glyf"), Bytes(7, 0x44)}};
  constexpr SfntLayout kByTagNoAdjustment{SfntLayout::TableOrder::ByTag, true, false, false};
  const struct {
    const char* name;
    SfntLayout layout;
    const char* first;  // the table that follows the directory
  } cases[] = {{"EUDC file", kEudcFileLayout, "maxp"},
               {"complete", kCompleteLayout, "maxp"},
               {"by tag", kByTagNoAdjustment, "cmap"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = AssembleSfnt(tables, c.layout);
    const TableDirectory directory = ScanTableDirectory(std::span<const std::uint8_t>(file));
    ASSERT_EQ(directory.status, TableDirectory::Status::Ok);
    ASSERT_EQ(directory.records.size(), 4u);
    // For four tables: searchRange 4 * 16 = 64, entrySelector 2, rangeShift 0.
    EXPECT_EQ(Read(file, offset_table::searchRange), 64);
    EXPECT_EQ(Read(file, offset_table::entrySelector), 2);
    EXPECT_EQ(Read(file, offset_table::rangeShift), 0);
    // The directory is sorted by tag in every layout; only the table data order differs.
    for (std::size_t i = 0; i + 1 < 4; ++i) EXPECT_LT(directory.records[i].tag, directory.records[i + 1].tag);
    const std::size_t directoryEnd = kOffsetTableSize + 4 * kTableRecordSize;
    // The cast turns the literal's pointer back into a five-char array reference for MakeTag.
    EXPECT_EQ(directory.Find(MakeTag(*reinterpret_cast<const char(*)[5]>(c.first)))->offset, directoryEnd);
    for (const TableRecord& r : directory.records) {
      // Each table starts on a four-byte boundary.
      EXPECT_EQ(r.offset % 4, 0u) << TagText(r.tag);
      ASSERT_TRUE(directory.Holds(r)) << TagText(r.tag);
    }
    // The last table in the file ends it, padded or not.
    const TableRecord& last =
        *std::max_element(directory.records.begin(), directory.records.end(),
                          [](const TableRecord& a, const TableRecord& b) { return a.offset < b.offset; });
    // (length + 3) & ~3 rounds up to a multiple of four, e.g. 5 becomes 8 and 8 stays 8.
    EXPECT_EQ(file.size(), last.offset + (c.layout.padLastTable ? (last.length + 3) & ~3u : last.length));
    const TableRecord& glyf = *directory.Find(MakeTag("glyf"));
    const auto bytes = [&](const char(&tag)[5]) { return directory.Bytes(file, MakeTag(tag)); };
    EXPECT_EQ(glyf.checksum, c.layout.zeroGlyfChecksum ? 0u : TableChecksum(bytes("glyf"), 7));
    EXPECT_EQ(directory.Find(MakeTag("cmap"))->checksum, TableChecksum(bytes("cmap"), 5));
    const auto written = bytes("head");
    if (c.layout.setCheckSumAdjustment) {
      // With checkSumAdjustment set, the whole file sums to 0xB1B0AFBA, as the OpenType head table
      // defines.
      EXPECT_EQ(TableChecksum(file, file.size()), 0xB1B0AFBAu);
      Bytes unadjusted(written.begin(), written.end());
      WriteU32(unadjusted, head::checkSumAdjustment.offset, 0);
      // head's record checksum is taken with checkSumAdjustment zeroed, as the adjustment is
      // written after that sum.
      EXPECT_EQ(directory.Find(MakeTag("head"))->checksum, TableChecksum(unadjusted, unadjusted.size()));
    } else {
      EXPECT_EQ(Read(written, head::checkSumAdjustment), 0x12345678u);
      // Without adjustment, head is written unchanged and its checksum covers the original bytes.
      EXPECT_EQ(directory.Find(MakeTag("head"))->checksum, TableChecksum(head, head.size()));
    }
  }
}

// Zero and negative counts give {0, 0}; 15 gives 8 = 2^3, and the largest int gives 2^30.
TEST(SearchParamsTest, LargestPowerOfTwoNotAboveN) {
  const struct {
    int n;
    SearchParameters expected;
  } cases[] = {
      {-5, {0, 0}}, {0, {0, 0}},   {1, {1, 0}},   {2, {2, 1}},          {3, {2, 1}},
      {15, {8, 3}}, {16, {16, 4}}, {17, {16, 4}}, {65535, {32768, 15}}, {2147483647, {1073741824, 30}}};
  for (const auto& c : cases) EXPECT_EQ(SearchParams(c.n), c.expected) << "n " << c.n;
}

TEST_F(SfntTest, BlocksCrossChunksAndStopAtTheEndOfTheFile) {
  // 12000 zero bytes; the 10000-byte pattern at offset 5 crosses several 4096-byte chunk
  // boundaries.
  WriteFile(Bytes(12000, 0));
  core::File f = OpenFile();
  const Bytes data = Pattern(10000);
  ASSERT_TRUE(WriteBlock(f, 5, data));

  Bytes back(10000);
  ASSERT_TRUE(ReadBlock(f, 5, back));
  EXPECT_EQ(back, data);

  Bytes tooLong(7000);
  // 5001 + 7000 = 12001 reaches one byte past the end, so the read fails.
  EXPECT_FALSE(ReadBlock(f, 5001, tooLong));

  // An empty read or write only moves the position; writing nothing at 12001 does not grow the
  // file.
  ASSERT_TRUE(ReadBlock(f, 777, {}));
  EXPECT_EQ(f.Position().value(), 777u);
  ASSERT_TRUE(WriteBlock(f, 12000 + 1, {}));
  EXPECT_EQ(f.Length().value(), 12000u);  // an empty write only seeks
}

// When the destination lies after the source, chunks run from the end of the block backward, so
// overlapping source bytes are read before they are overwritten; toward the start they run
// forward. Chunk offsets are relative to the block, with 4096-byte chunks and a shorter last one
// (10000 - 8192 = 1808). An unmoved block or a zero count gives no chunks.
TEST(BlockMoveTest, ChunkOrderDependsOnDirection) {
  const struct {
    BlockMove move;
    std::vector<BlockChunk> chunks;
  } cases[] = {
      {{300, 100, 10000}, {{8192, 1808}, {4096, 4096}, {0, 4096}}},
      {{100, 300, 10000}, {{0, 4096}, {4096, 4096}, {8192, 1808}}},
      {{0, 4096, 8192}, {{0, 4096}, {4096, 4096}}},
      {{1, 0, 4096}, {{0, 4096}}},
      {{1, 0, 1}, {{0, 1}}},
      {{5, 5, 10000}, {}},
      {{100, 300, 0}, {}},
  };
  for (const auto& c : cases) {
    std::vector<BlockChunk> chunks;
    for (std::uint64_t step = 0; step < c.move.ChunkCount(); ++step) chunks.push_back(c.move.Chunk(step));
    EXPECT_EQ(chunks, c.chunks) << c.move.destination << " <- " << c.move.source << " x " << c.move.count;
  }
}

TEST_F(SfntTest, MoveFileBlockKeepsTheBlockIntactInBothDirections) {
  const Bytes original = Pattern(20000);
  const struct {
    std::uint64_t destination, source, count;
  } cases[] = {
      {300, 100, 10000}, {100, 300, 10000}, {101, 100, 12000}, {100, 101, 12000}, {4096, 0, 12288},
      {0, 4096, 12288},  {15000, 0, 5000},  {0, 15000, 5000},  {7, 7, 5000},      {50, 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.destination) + " <- " + std::to_string(c.source) + " x " +
                 std::to_string(c.count));
    WriteFile(original);
    {
      // The scope closes the file before FileBytes reads it back.
      core::File f = OpenFile();
      ASSERT_TRUE(MoveFileBlock(f, c.destination, c.source, c.count));
    }
    // Expected result is a copy taken from the unchanged original, so overlaps must behave as if
    // the whole source were read first.
    Bytes expected = original;
    std::copy(original.begin() + static_cast<std::ptrdiff_t>(c.source),
              original.begin() + static_cast<std::ptrdiff_t>(c.source + c.count),
              expected.begin() + static_cast<std::ptrdiff_t>(c.destination));
    EXPECT_EQ(FileBytes(), expected);
  }
}

// A block running past the end of the file is refused before anything is
// written, also toward the start where the first chunks would already have
// been copied when the short read came.
TEST_F(SfntTest, MoveFileBlockRefusesASourcePastTheEnd) {
  const Bytes original = Pattern(9000);
  const struct {
    std::uint64_t destination, source, count;
  } cases[] = {{0, 100, 8901}, {2000, 100, 8901}, {0, 9000, 1}, {0, ~0ull - 10, 100}};
  WriteFile(original);
  core::File f = OpenFile();
  for (const auto& c : cases) {
    EXPECT_FALSE(MoveFileBlock(f, c.destination, c.source, c.count)) << c.source << " x " << c.count;
  }
  // A destination whose end overflows is refused too, and after all the cases not one byte has
  // changed.
  EXPECT_FALSE(MoveFileBlock(f, ~0ull - 10, 0, 100));
  EXPECT_EQ(FileBytes(), original);
}

TEST_F(SfntTest, IsValidFontFileChecksTheOffsetTable) {
  const struct {
    const char* name;
    std::uint32_t version;
    std::uint16_t numTables, searchRange, entrySelector, rangeShift;
    std::size_t fileSize;
    bool valid;
  } cases[] = {
      {"15 tables", 0x00010000, 15, 128, 3, 112, 12, true},
      {"rangeShift wrong", 0x00010000, 15, 128, 3, 128, 12, false},
      {"searchRange wrong", 0x00010000, 15, 256, 3, 112, 12, false},
      {"entrySelector wrong", 0x00010000, 15, 128, 4, 112, 12, false},
      {"version 'true'", 0x74727565, 15, 128, 3, 112, 12, false},
      {"16 tables", 0x00010000, 16, 256, 4, 0, 40, true},
      {"no tables", 0x00010000, 0, 0, 0, 0, 12, true},
      {"11 bytes", 0x00010000, 15, 128, 3, 112, 11, false},
  };
  for (const auto& c : cases) {
    Bytes bytes;
    PutU32(bytes, c.version);
    PutU16(bytes, c.numTables);
    PutU16(bytes, c.searchRange);
    PutU16(bytes, c.entrySelector);
    PutU16(bytes, c.rangeShift);
    bytes.resize(c.fileSize);
    WriteFile(bytes);
    EXPECT_EQ(IsValidFontFile(path_), c.valid) << c.name;
  }
  // A missing path and a folder both count as invalid.
  EXPECT_FALSE(IsValidFontFile(dir_ + "/missing.tte"));
  EXPECT_FALSE(IsValidFontFile(dir_));
}

TEST_F(SfntTest, IsValidFontFileIsFalseWhileAnotherOpenDeniesReading) {
  WriteFile(SfntBytes(4, kRecords));
  ASSERT_TRUE(IsValidFontFile(path_));
  core::File holder;
  // While this handle denies all sharing, the check cannot read the file and reports it invalid;
  // once closed, the same file is valid again.
  ASSERT_TRUE(holder.Open(path_, core::FileAccess::ReadWrite, core::FileShare::DenyAll));
  EXPECT_FALSE(IsValidFontFile(path_));
  holder.Close();
  EXPECT_TRUE(IsValidFontFile(path_));
}

}  // namespace
