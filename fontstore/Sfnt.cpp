#include "fontstore/Sfnt.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "fontstore/BigEndian.h"
#include "fontstore/TableLayouts.h"

namespace fontstore {
namespace {

constexpr std::uint64_t kMaxFileOffset = std::numeric_limits<std::int64_t>::max();

std::uint32_t ByteSwap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// The 16 bytes of a record whose numbers are already in file order.
std::array<std::uint8_t, kTableRecordSize> BytesFromRecord(const TableRecord& record) {
  std::array<std::uint8_t, kTableRecordSize> bytes{};
  std::memcpy(bytes.data(), record.tag.data(), 4);
  std::memcpy(bytes.data() + 4, &record.checksum, 4);
  std::memcpy(bytes.data() + 8, &record.offset, 4);
  std::memcpy(bytes.data() + 12, &record.length, 4);
  return bytes;
}

// A record read from its 16 bytes, numbers in host order.
TableRecord RecordFromHostBytes(std::span<const std::uint8_t> bytes) {
  BigEndianReader reader(bytes);
  TableRecord record;
  for (std::uint8_t& b : record.tag) b = reader.U8();
  record.checksum = reader.U32();
  record.offset = reader.U32();
  record.length = reader.U32();
  return record;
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

std::string TagText(const Tag& tag) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t b : tag) {
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      text += static_cast<char>(b);
    } else {
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 0x0F];
    }
  }
  return text;
}

const TableRecord* TableDirectory::Find(const Tag& tag) const {
  for (const TableRecord& record : records) {
    if (record.tag == tag) return &record;
  }
  return nullptr;
}

bool TableDirectory::Holds(const TableRecord& record) const {
  return std::uint64_t{record.offset} + record.length <= fileLength;
}

namespace {

// The one reading of an offset table and its directory: header is the
// offset table's bytes, records as many whole records as the font holds
// (at most numTables).
void ParseDirectory(std::span<const std::uint8_t> header, std::span<const std::uint8_t> records,
                    TableDirectory& directory) {
  directory.numTables = *Read(header, offset_table::numTables);
  const std::size_t whole = records.size() / kTableRecordSize;
  directory.records.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    directory.records.push_back(RecordFromHostBytes(records.subspan(i * kTableRecordSize, kTableRecordSize)));
  }
  directory.status =
      whole < directory.numTables ? TableDirectory::Status::CutOff : TableDirectory::Status::Ok;
}

// How many whole records of numTables lie between the offset table at at
// and the font's end.
std::size_t WholeRecords(std::uint16_t numTables, std::uint64_t fontLength, std::uint64_t at) {
  const std::uint64_t room = (fontLength - at - kOffsetTableSize) / kTableRecordSize;
  return static_cast<std::size_t>(std::min<std::uint64_t>(numTables, room));
}

}  // namespace

TableDirectory ScanTableDirectory(core::File& file, std::uint64_t at) {
  TableDirectory directory;
  const auto length = file.Length();
  if (!length) {
    directory.status = TableDirectory::Status::LengthUnknown;
    return directory;
  }
  directory.fileLength = *length;
  std::array<std::uint8_t, kOffsetTableSize> offsetTable{};
  if (at > directory.fileLength || directory.fileLength - at < kOffsetTableSize ||
      !ReadBlock(file, at, offsetTable)) {
    directory.status = TableDirectory::Status::NoOffsetTable;
    return directory;
  }
  // Only whole records count; the file's end may come before numTables of them.
  const std::size_t whole = WholeRecords(*Read(offsetTable, offset_table::numTables), directory.fileLength, at);
  std::vector<std::uint8_t> bytes(whole * kTableRecordSize);
  if (!ReadBlock(file, at + kOffsetTableSize, bytes)) {
    directory.numTables = *Read(offsetTable, offset_table::numTables);
    directory.status = TableDirectory::Status::ReadError;
    return directory;
  }
  ParseDirectory(offsetTable, bytes, directory);
  return directory;
}

TableDirectory ScanTableDirectory(std::span<const std::uint8_t> font, std::uint64_t at) {
  TableDirectory directory;
  directory.fileLength = font.size();
  if (at > directory.fileLength || directory.fileLength - at < kOffsetTableSize) {
    directory.status = TableDirectory::Status::NoOffsetTable;
    return directory;
  }
  const auto header = font.subspan(static_cast<std::size_t>(at), kOffsetTableSize);
  const std::size_t whole = WholeRecords(*Read(header, offset_table::numTables), directory.fileLength, at);
  ParseDirectory(header, font.subspan(static_cast<std::size_t>(at) + kOffsetTableSize, whole * kTableRecordSize),
                 directory);
  return directory;
}

std::span<const std::uint8_t> TableDirectory::Bytes(std::span<const std::uint8_t> font, const Tag& tag) const {
  const TableRecord* record = Find(tag);
  if (!record || !Holds(*record) || font.size() < fileLength) return {};
  return font.subspan(record->offset, record->length);
}

FaceDirectory FindFaceDirectory(core::File& file, std::uint32_t faceIndex) {
  FaceDirectory face;
  // The TTC header, then numFonts 32-bit offsets.
  std::array<std::uint8_t, ttc_header::kSize> header{};
  if (!ReadBlock(file, 0, header) || Read(header, ttc_header::ttcTag) != kCollectionTag) {
    face.faceCount = 1;
    if (faceIndex != 0) face.status = FaceDirectory::Status::NoSuchFace;
    return face;
  }
  face.faceCount = *Read(header, ttc_header::numFonts);
  std::array<std::uint8_t, 4> entry{};
  if (faceIndex >= face.faceCount) {
    face.status = FaceDirectory::Status::NoSuchFace;
  } else if (!ReadBlock(file, header.size() + 4 * std::uint64_t{faceIndex}, entry)) {
    face.status = FaceDirectory::Status::DamagedHeader;
  } else {
    face.offset = *ReadU32(entry, 0);
  }
  return face;
}

std::optional<std::vector<TableRecord>> ReadTableDirectory(core::File& file) {
  TableDirectory directory = ScanTableDirectory(file);
  if (directory.status != TableDirectory::Status::Ok) return std::nullopt;
  for (const TableRecord& record : directory.records) {
    if (!directory.Holds(record)) return std::nullopt;
  }
  return std::move(directory.records);
}

TableRead ReadPaddedTable(core::File& file, const TableRecord& record, std::vector<std::uint8_t>& buffer) {
  try {
    buffer.assign((static_cast<std::size_t>(record.length) + 3) & ~std::size_t{3}, 0);
  } catch (const std::bad_alloc&) {
    return TableRead::OutOfMemory;
  }
  return ReadBlock(file, record.offset, std::span(buffer).first(record.length)) ? TableRead::Ok
                                                                                : TableRead::ReadError;
}

std::optional<TableRecord> FindTableRecord(core::File& file, const Tag& tag) {
  const TableDirectory directory = ScanTableDirectory(file);
  const TableRecord* found = directory.Find(tag);
  if (!found) return std::nullopt;
  TableRecord record = *found;
  SwapTableRecord(record);
  return record;
}

bool UpdateTableRecord(core::File& file, const TableRecord& record) {
  const TableDirectory directory = ScanTableDirectory(file);
  const TableRecord* found = directory.Find(record.tag);
  if (!found) return false;
  const std::uint64_t at =
      kOffsetTableSize + static_cast<std::uint64_t>(found - directory.records.data()) * kTableRecordSize;
  const auto bytes = BytesFromRecord(record);
  return file.Seek(at) && file.Write(bytes.data(), bytes.size());
}

std::size_t LocaEntrySize(std::int16_t indexToLocFormat) { return indexToLocFormat == 0 ? 2 : 4; }

std::optional<std::uint32_t> LocaOffset(std::span<const std::uint8_t> loca, std::int16_t indexToLocFormat,
                                        std::size_t index) {
  if (indexToLocFormat != 0) return ReadU32(loca, 4 * index);
  const auto halved = ReadU16(loca, 2 * index);
  if (!halved) return std::nullopt;
  return 2u * *halved;
}

bool PutLocaOffset(std::span<std::uint8_t> loca, std::int16_t indexToLocFormat, std::size_t index,
                   std::uint32_t offset) {
  if (indexToLocFormat != 0) return WriteU32(loca, 4 * index, offset);
  return WriteU16(loca, 2 * index, static_cast<std::uint16_t>(offset / 2));
}

std::optional<GlyphExtent> LocaExtent(std::span<const std::uint8_t> loca, std::int16_t indexToLocFormat,
                                      std::size_t glyphId) {
  const auto start = LocaOffset(loca, indexToLocFormat, glyphId);
  const auto end = LocaOffset(loca, indexToLocFormat, glyphId + 1);
  if (!start || !end) return std::nullopt;
  return GlyphExtent{*start, *end};
}

std::optional<GlyphExtent> ReadLocaExtent(core::File& file, const TableRecord& loca,
                                          std::int16_t indexToLocFormat, std::uint16_t glyphId) {
  const std::size_t entry = LocaEntrySize(indexToLocFormat);
  const std::uint64_t at = std::uint64_t{glyphId} * entry;
  if (at + 2 * entry > loca.length) return std::nullopt;
  std::array<std::uint8_t, 8> bytes{};
  const std::span<std::uint8_t> pair(bytes.data(), 2 * entry);
  if (!ReadBlock(file, loca.offset + at, pair)) return std::nullopt;
  return LocaExtent(pair, indexToLocFormat, 0);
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

bool MoveFileBlock(core::File& file, std::uint64_t destination, std::uint64_t source, std::uint64_t count) {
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
  return version == kSfntVersion && searchRange == params.unit * 16 && entrySelector == params.selector &&
         numTables * 16 - rangeShift == searchRange;
}

}  // namespace fontstore
