#include "fontstore/Sfnt.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "fontstore/BigEndian.h"

namespace fontstore {
namespace {

constexpr std::uint64_t kMaxFileOffset = std::numeric_limits<std::int64_t>::max();

std::uint32_t ByteSwap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// A record's bytes as they stand in the file, numbers left in file order.
TableRecord RecordFromBytes(const std::array<std::uint8_t, kTableRecordSize>& bytes) {
  TableRecord record;
  std::memcpy(record.tag.data(), bytes.data(), 4);
  std::memcpy(&record.checksum, bytes.data() + 4, 4);
  std::memcpy(&record.offset, bytes.data() + 8, 4);
  std::memcpy(&record.length, bytes.data() + 12, 4);
  return record;
}

std::array<std::uint8_t, kTableRecordSize> BytesFromRecord(const TableRecord& record) {
  std::array<std::uint8_t, kTableRecordSize> bytes{};
  std::memcpy(bytes.data(), record.tag.data(), 4);
  std::memcpy(bytes.data() + 4, &record.checksum, 4);
  std::memcpy(bytes.data() + 8, &record.offset, 4);
  std::memcpy(bytes.data() + 12, &record.length, 4);
  return bytes;
}

bool ReadAll(core::File& file, std::span<std::uint8_t> bytes) {
  const auto n = file.Read(bytes.data(), bytes.size());
  return n && *n == bytes.size();
}

struct DirectoryEntry {
  TableRecord record;            // file order
  std::uint64_t recordOffset;    // where its 16 bytes lie in the file
};

// Reads the directory record by record up to numTables of them; a record
// that cannot be read whole ends the scan.
std::optional<DirectoryEntry> ScanDirectory(core::File& file, const Tag& tag) {
  std::array<std::uint8_t, kOffsetTableSize> offsetTable{};
  if (!file.Seek(0) || !ReadAll(file, offsetTable)) return std::nullopt;
  const std::uint16_t numTables = ReadU16(offsetTable, 4).value_or(0);
  std::array<std::uint8_t, kTableRecordSize> bytes{};
  for (std::uint16_t i = 0; i < numTables; ++i) {
    if (!ReadAll(file, bytes)) return std::nullopt;
    if (std::equal(tag.begin(), tag.end(), bytes.begin())) {
      return DirectoryEntry{RecordFromBytes(bytes), kOffsetTableSize + std::uint64_t{i} * kTableRecordSize};
    }
  }
  return std::nullopt;
}

// Both ends of a block must stay addressable by the file.
bool BlockFits(std::uint64_t offset, std::uint64_t count) {
  return offset <= kMaxFileOffset && count <= kMaxFileOffset - offset;
}

}  // namespace

void SwapTableRecord(TableRecord& record) {
  if constexpr (std::endian::native == std::endian::little) {
    record.checksum = ByteSwap32(record.checksum);
    record.offset = ByteSwap32(record.offset);
    record.length = ByteSwap32(record.length);
  }
}

std::optional<TableRecord> FindTableRecord(core::File& file, const Tag& tag) {
  auto entry = ScanDirectory(file, tag);
  if (!entry) return std::nullopt;
  return entry->record;
}

bool UpdateTableRecord(core::File& file, const TableRecord& record) {
  const auto entry = ScanDirectory(file, record.tag);
  if (!entry) return false;
  const auto bytes = BytesFromRecord(record);
  return file.Seek(entry->recordOffset) && file.Write(bytes.data(), bytes.size());
}

std::uint32_t TableChecksum(std::span<const std::uint8_t> buffer, std::size_t length) {
  const std::size_t words = length / 4 + (length % 4 != 0 ? 1 : 0);
  std::uint32_t sum = 0;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint32_t word = 0;
    for (std::size_t b = 0; b < 4; ++b) {
      const std::size_t at = w * 4 + b;
      word = (word << 8) | (at < buffer.size() ? buffer[at] : 0u);
    }
    sum += word;
  }
  return sum;
}

SearchParameters SearchParams(int n) {
  if (n <= 0) return {};
  SearchParameters params{1, 0};
  while (params.unit <= n / 2) {
    params.unit *= 2;
    ++params.selector;
  }
  return params;
}

bool ReadBlock(core::File& file, std::uint64_t offset, std::span<std::uint8_t> block) {
  if (!file.Seek(offset)) return false;
  for (std::size_t done = 0; done < block.size();) {
    const std::size_t n = std::min(kChunkSize, block.size() - done);
    if (!file.ReadExact(block.data() + done, n)) return false;
    done += n;
  }
  return true;
}

bool WriteBlock(core::File& file, std::uint64_t offset, std::span<const std::uint8_t> block) {
  if (!file.Seek(offset)) return false;
  for (std::size_t done = 0; done < block.size();) {
    const std::size_t n = std::min(kChunkSize, block.size() - done);
    if (!file.Write(block.data() + done, n)) return false;
    done += n;
  }
  return true;
}

std::uint64_t BlockMove::ChunkCount() const {
  if (destination == source) return 0;
  return count / kChunkSize + (count % kChunkSize != 0 ? 1 : 0);
}

BlockChunk BlockMove::Chunk(std::uint64_t step) const {
  const std::uint64_t index = source < destination ? ChunkCount() - 1 - step : step;
  const std::uint64_t start = index * kChunkSize;
  return {start, std::min<std::uint64_t>(kChunkSize, count - start)};
}

bool MoveFileBlock(core::File& file, std::uint64_t destination, std::uint64_t source,
                   std::uint64_t count) {
  const BlockMove move{destination, source, count};
  if (move.ChunkCount() == 0) return true;
  if (!BlockFits(source, count) || !BlockFits(destination, count)) return false;
  // A source running past the end would be found only part way through a
  // move toward the start, after earlier chunks had overwritten data.
  const auto length = file.Length();
  if (!length || source + count > *length) return false;

  std::array<std::uint8_t, kChunkSize> buffer;
  for (std::uint64_t step = 0; step < move.ChunkCount(); ++step) {
    const BlockChunk chunk = move.Chunk(step);
    const std::span<std::uint8_t> bytes(buffer.data(), static_cast<std::size_t>(chunk.length));
    if (!ReadBlock(file, source + chunk.start, bytes)) return false;
    if (!WriteBlock(file, destination + chunk.start, bytes)) return false;
  }
  return true;
}

bool IsValidFontFile(const std::string& path) {
  core::File file;
  if (!file.Open(path, core::FileAccess::Read, core::FileShare::DenyWrite)) return false;
  std::array<std::uint8_t, kOffsetTableSize> bytes{};
  if (!file.ReadExact(bytes.data(), bytes.size())) return false;
  BigEndianReader offsetTable(bytes);
  const std::uint32_t version = offsetTable.U32();
  const int numTables = offsetTable.U16();
  const int searchRange = offsetTable.U16();
  const int entrySelector = offsetTable.U16();
  const int rangeShift = offsetTable.U16();
  const SearchParameters params = SearchParams(numTables);
  return version == kSfntVersion && searchRange == params.unit * 16 &&
         entrySelector == params.selector && numTables * 16 - rangeShift == searchRange;
}

}  // namespace fontstore
