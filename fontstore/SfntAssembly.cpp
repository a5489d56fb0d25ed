#include "fontstore/SfntAssembly.h"

#include <algorithm>

#include "fontstore/BigEndian.h"

namespace fontstore {
namespace {

std::size_t Padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

bool IsGlyf(const SfntTable& table) { return table.tag == MakeTag("glyf"); }

std::size_t Footprint(const SfntTable& table) {
  return IsGlyf(table) ? table.bytes.size() : Padded(table.bytes.size());
}

}  // namespace

std::vector<std::uint8_t> AssembleSfnt(std::span<const SfntTable> tables) {
  const std::size_t directoryEnd = kOffsetTableSize + kTableRecordSize * tables.size();
  std::size_t size = directoryEnd;
  for (const SfntTable& t : tables) size += Footprint(t);
  std::vector<std::uint8_t> file(size, 0);

  std::vector<TableRecord> records;
  std::size_t position = directoryEnd;
  for (const SfntTable& t : tables) {
    std::copy(t.bytes.begin(), t.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(position));
    records.push_back({t.tag, IsGlyf(t) ? 0u : TableChecksum(t.bytes, t.bytes.size()),
                       static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(t.bytes.size())});
    position += Footprint(t);
  }
  std::sort(records.begin(), records.end(),
            [](const TableRecord& a, const TableRecord& b) { return a.tag < b.tag; });

  const int numTables = static_cast<int>(tables.size());
  const SearchParameters params = SearchParams(numTables);
  BigEndianWriter out(file);
  out.U32(kSfntVersion);
  out.U16(static_cast<std::uint16_t>(numTables));
  out.U16(static_cast<std::uint16_t>(params.unit * 16));
  out.U16(static_cast<std::uint16_t>(params.selector));
  out.U16(static_cast<std::uint16_t>(numTables * 16 - params.unit * 16));
  for (const TableRecord& r : records) {
    out.Bytes(r.tag);
    out.U32(r.checksum);
    out.U32(r.offset);
    out.U32(r.length);
  }
  return file;
}

}  // namespace fontstore
