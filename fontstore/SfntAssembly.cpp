/*
 * Lays out whole TrueType files in memory and builds format 0 name tables. AssembleSfnt sizes the
 * file from each table's footprint, then copies the tables in behind the directory while noting
 * their checksums and offsets. It writes the offset table and the tag-sorted directory, and only
 * then sets head.checkSumAdjustment, because the directory's bytes count in the file's sum.
 */
#include "fontstore/SfntAssembly.h"

#include <algorithm>
#include <optional>

#include "fontstore/BigEndian.h"
#include "fontstore/TableLayouts.h"

namespace fontstore {
namespace {

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
std::size_t Padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

bool ByTag(const SfntTable* a, const SfntTable* b) { return a->tag < b->tag; }

}  // namespace

std::vector<std::uint8_t> AssembleSfnt(std::span<const SfntTable> tables, const SfntLayout& layout) {
  std::vector<const SfntTable*> fileOrder;
  for (const SfntTable& t : tables) fileOrder.push_back(&t);
  // Stable, so tables that share a tag keep the caller's order.
  if (layout.tableOrder == SfntLayout::TableOrder::ByTag)
    std::stable_sort(fileOrder.begin(), fileOrder.end(), ByTag);

  const std::size_t directoryEnd = kOffsetTableSize + kTableRecordSize * tables.size();
  // Every table but the last takes its padded length; the last one is padded only with
  // padLastTable.
  const auto footprint = [&](std::size_t i) {
    const std::size_t length = fileOrder[i]->bytes.size();
    return layout.padLastTable || i + 1 < fileOrder.size() ? Padded(length) : length;
  };
  std::size_t size = directoryEnd;
  for (std::size_t i = 0; i < fileOrder.size(); ++i) size += footprint(i);
  // Zero-filled, so every pad byte between and after the tables is already 0.
  std::vector<std::uint8_t> file(size, 0);

  std::vector<TableRecord> records;
  std::size_t position = directoryEnd;
  std::optional<std::size_t> headAt;
  for (std::size_t i = 0; i < fileOrder.size(); ++i) {
    const SfntTable& t = *fileOrder[i];
    std::copy(t.bytes.begin(), t.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(position));
    const auto bytes = std::span(file).subspan(position, t.bytes.size());
    // Only the first head is adjusted. Its field is zeroed before its checksum is taken, so head's
    // directory checksum counts the adjustment as 0.
    if (t.tag == MakeTag("head") && !headAt && layout.setCheckSumAdjustment &&
        Write(bytes, head::checkSumAdjustment, 0u)) {
      headAt = position;
    }
    const bool unsummed = layout.zeroGlyfChecksum && t.tag == MakeTag("glyf");
    // Summed over the unpadded length; TableChecksum counts the missing bytes of the last word as
    // zero, which matches the zero pad.
    records.push_back({t.tag, unsummed ? 0u : TableChecksum(bytes, bytes.size()),
                       static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(t.bytes.size())});
    position += footprint(i);
  }
  // The directory is in ascending tag order whatever order the bytes have, and each offset still
  // names the table's real position.
  std::stable_sort(records.begin(), records.end(),
                   [](const TableRecord& a, const TableRecord& b) { return a.tag < b.tag; });

  const auto numTables = static_cast<std::uint16_t>(tables.size());
  // For 10 tables: unit 8, selector 3, searchRange 128, rangeShift 160 - 128 = 32.
  const SearchParameters params = SearchParams(numTables);
  const auto searchRange = static_cast<std::uint16_t>(params.unit * 16);
  Write(std::span(file), offset_table::sfntVersion, kSfntVersion);
  Write(std::span(file), offset_table::numTables, numTables);
  Write(std::span(file), offset_table::searchRange, searchRange);
  Write(std::span(file), offset_table::entrySelector, static_cast<std::uint16_t>(params.selector));
  Write(std::span(file), offset_table::rangeShift, static_cast<std::uint16_t>(numTables * 16 - searchRange));
  BigEndianWriter out(file, kOffsetTableSize);
  for (const TableRecord& r : records) {
    out.Bytes(r.tag);
    out.U32(r.checksum);
    out.U32(r.offset);
    out.U32(r.length);
  }

  // Summed over the finished file, directory included, with the adjustment still 0, so afterwards
  // the file sums to 0xB1B0AFBA modulo 2^32.
  if (headAt) {
    Write(std::span(file).subspan(*headAt), head::checkSumAdjustment,
          0xB1B0AFBAu - TableChecksum(file, file.size()));
  }
  return file;
}

std::vector<std::uint8_t> BuildNameTable(std::uint16_t platformID, std::uint16_t encodingID,
                                         std::uint16_t languageID, std::span<const NameString> strings) {
  // The strings start right after the header and the records, and their offsets count from there.
  const std::size_t storage = name::kSize + name_record::kSize * strings.size();
  std::size_t length = storage;
  for (const NameString& s : strings) length += 2 * s.text.size();
  TableWriter table(length);
  table.Set(name::version, 0).Set(name::count, static_cast<std::uint16_t>(strings.size()));
  table.Set(name::storageOffset, static_cast<std::uint16_t>(storage));
  std::size_t at = 0;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const std::size_t record = name::kSize + name_record::kSize * i;
    table.Set(record, name_record::platformID, platformID).Set(record, name_record::encodingID, encodingID);
    table.Set(record, name_record::languageID, languageID)
        .Set(record, name_record::nameID, strings[i].nameID);
    table.Set(record, name_record::length, static_cast<std::uint16_t>(2 * strings[i].text.size()));
    // A running offset from the storage start: strings of 3 and 5 units get offsets 0 and 6 and
    // lengths 6 and 10.
    table.Set(record, name_record::stringOffset, static_cast<std::uint16_t>(at));
    for (const char16_t unit : strings[i].text) {
      table.U16(storage + at, unit);
      at += 2;
    }
  }
  return table.Take();
}

}  // namespace fontstore
