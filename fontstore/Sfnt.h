// Table-level primitives for TrueType files on disk: the table directory,
// table checksums, the offset table's search parameters, loca entries,
// chunked block transfers and block moves inside an open file. Nothing here
// keeps state; every function works on the file it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/File.h"

namespace fontstore {

// A table tag as the four raw bytes of the file.
using Tag = std::array<std::uint8_t, 4>;

constexpr Tag MakeTag(const char (&text)[5]) {
  return {static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]),
          static_cast<std::uint8_t>(text[2]), static_cast<std::uint8_t>(text[3])};
}

inline constexpr std::uint32_t kSfntVersion = 0x00010000;
inline constexpr std::size_t kOffsetTableSize = 12;
inline constexpr std::size_t kTableRecordSize = 16;
inline constexpr std::size_t kChunkSize = 4096;  // every block transfer goes in chunks of this size

// One record of the table directory. As read from the file (and as written
// back) checksum, offset and length are in file byte order; SwapTableRecord
// turns them into host order for use, and back again before writing.
struct TableRecord {
  Tag tag{};
  std::uint32_t checksum = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool operator==(const TableRecord&) const = default;
};

// Converts checksum, offset and length between file and host byte order in
// place; the tag stays. Applying it twice restores the record.
void SwapTableRecord(TableRecord& record);

// The tag as text: printable ASCII as it stands, every other byte (and the
// backslash) as \xHH, so a damaged tag never puts raw bytes into a message.
std::string TagText(const Tag& tag);

// The table directory as far as the file holds it. Everything that reads a
// directory goes through ScanTableDirectory, so the offset table, numTables
// and the file's end are interpreted the same way everywhere.
struct TableDirectory {
  enum class Status {
    Ok,             // all numTables records were read
    LengthUnknown,  // the file's length cannot be found
    NoOffsetTable,  // the file is shorter than the offset table (or it cannot be read)
    CutOff,         // the file ends inside the directory; records holds the whole ones before
    ReadError       // a device error while reading the records
  };
  Status status = Status::Ok;
  std::uint64_t fileLength = 0;
  std::uint16_t numTables = 0;       // as the offset table says
  std::vector<TableRecord> records;  // host order, in file order

  // The first record with the tag, as FindTableRecord finds it.
  const TableRecord* Find(const Tag& tag) const;
  // Whether the table's bytes lie wholly inside the file.
  bool Holds(const TableRecord& record) const;
  // The bytes of the first table with the tag in the font held in memory
  // that this directory was read from; empty when there is no such table or
  // it does not lie inside the font.
  std::span<const std::uint8_t> Bytes(std::span<const std::uint8_t> font, const Tag& tag) const;
};

// at is where the offset table starts: 0 for a font file, the member's
// offset for a face of a collection (FindFaceDirectory).
TableDirectory ScanTableDirectory(core::File& file, std::uint64_t at = 0);
// The same for a font held in memory (fileLength is font's size; the
// status is never LengthUnknown or ReadError).
TableDirectory ScanTableDirectory(std::span<const std::uint8_t> font, std::uint64_t at = 0);

// A TrueType collection ('ttcf') holds several faces, each with its own
// offset table and directory; their table offsets count from the start of
// the file, so a face once located reads like a font file of its own.
inline constexpr std::uint32_t kCollectionTag = 0x74746366;  // 'ttcf'

// Where face faceIndex's offset table lies in the file.
struct FaceDirectory {
  enum class Status {
    Ok,            // offset is where the face's offset table should be
    NoSuchFace,    // faceIndex is not below faceCount
    DamagedHeader  // the face's entry of the offset array cannot be read (the file ends first)
  };
  Status status = Status::Ok;
  std::uint64_t offset = 0;
  std::uint32_t faceCount = 0;  // 1 for a file that is not a collection
};

// A file that does not begin with a whole TTC header is one face at offset
// 0; in a collection the offset comes from the face's entry. Whether an
// offset table lies there is ScanTableDirectory's to judge.
FaceDirectory FindFaceDirectory(core::File& file, std::uint32_t faceIndex);

// The whole directory (host order), nullopt unless every one of numTables
// records could be read and every table lies inside the file.
std::optional<std::vector<TableRecord>> ReadTableDirectory(core::File& file);

// Outcome of ReadPaddedTable.
enum class TableRead { Ok, OutOfMemory, ReadError };

// Reads the table (record in host order) into buffer, zero-filled to a
// length rounded up to 4 so TableChecksum sees zero pad bytes whatever lies
// between the tables in the file. Callers check first that the table lies
// inside the file (TableDirectory::Holds); a table that does not gives ReadError.
TableRead ReadPaddedTable(core::File& file, const TableRecord& record, std::vector<std::uint8_t>& buffer);

// The first directory record with this tag, in file order. nullopt when no
// record of the first numTables has it, and when the offset table or the
// directory ends early or cannot be read.
std::optional<TableRecord> FindTableRecord(core::File& file, const Tag& tag);

// Overwrites the first directory record with the tag of record (given in
// file order) with record's 16 bytes. False when there is no such record (as
// FindTableRecord) or the write fails; nothing else of the file changes.
bool UpdateTableRecord(core::File& file, const TableRecord& record);

// Sum modulo 2^32 of the big-endian 32-bit words over length rounded up to a
// multiple of 4. Callers zero the pad bytes; bytes missing from a shorter
// span count as zero.
std::uint32_t TableChecksum(std::span<const std::uint8_t> buffer, std::size_t length);

// The largest power of two not above n (unit) and its base-2 logarithm
// (selector); both 0 for n <= 0. searchRange = unit * 16,
// entrySelector = selector, rangeShift = n * 16 - searchRange.
struct SearchParameters {
  int unit = 0;
  int selector = 0;
  bool operator==(const SearchParameters&) const = default;
};
SearchParameters SearchParams(int n);

// Where a glyph's data lies inside glyf.
struct GlyphExtent {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t Length() const { return end - start; }
  // start <= end <= glyfLength: the extent can be read from glyf.
  bool LiesIn(std::uint32_t glyfLength) const { return start <= end && end <= glyfLength; }
  bool operator==(const GlyphExtent&) const = default;
};

// loca entries: head.indexToLocFormat 0 stores each offset halved in 16
// bits, 1 stores it whole in 32 bits. Offsets given and taken here are
// always the real byte offsets into glyf.
std::size_t LocaEntrySize(std::int16_t indexToLocFormat);
// Entry index of a loca table in memory; nullopt when it lies outside loca.
std::optional<std::uint32_t> LocaOffset(std::span<const std::uint8_t> loca, std::int16_t indexToLocFormat,
                                        std::size_t index);
// Stores offset as entry index (halved for short entries); false when the
// entry lies outside loca.
bool PutLocaOffset(std::span<std::uint8_t> loca, std::int16_t indexToLocFormat, std::size_t index,
                   std::uint32_t offset);
// Entries glyphId and glyphId + 1 of a loca table in memory; nullopt when
// they lie outside loca. The extent is not checked against glyf (LiesIn).
std::optional<GlyphExtent> LocaExtent(std::span<const std::uint8_t> loca, std::int16_t indexToLocFormat,
                                      std::size_t glyphId);
// The same pair read from the file through loca's record (host order);
// nullopt when the pair lies outside the table or cannot be read.
std::optional<GlyphExtent> ReadLocaExtent(core::File& file, const TableRecord& loca,
                                          std::int16_t indexToLocFormat, std::uint16_t glyphId);

// Seek to offset and read (write) block.size() bytes in chunks of at most
// kChunkSize. An empty block only seeks. False on a device error or when the
// file ends before the block does.
bool ReadBlock(core::File& file, std::uint64_t offset, std::span<std::uint8_t> block);
bool WriteBlock(core::File& file, std::uint64_t offset, std::span<const std::uint8_t> block);

// The bytes [start, start + length) of a moved block that one step copies.
struct BlockChunk {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  bool operator==(const BlockChunk&) const = default;
};

// The order in which a block of count bytes is moved from source to
// destination: chunk i covers bytes i * kChunkSize up to
// min(count, (i + 1) * kChunkSize). Moving toward the end of the file copies
// the last chunk first, moving toward the start the first chunk first, so an
// overlapping move never overwrites bytes it has still to read.
struct BlockMove {
  std::uint64_t destination = 0;
  std::uint64_t source = 0;
  std::uint64_t count = 0;

  std::uint64_t ChunkCount() const;            // 0 when nothing moves
  BlockChunk Chunk(std::uint64_t step) const;  // the chunk copied at step 0, 1, ...
};

// Moves count bytes inside the file from source to destination (they may
// overlap) following BlockMove. The file length is left alone: callers grow
// the file before a move toward the end and shrink it after one toward the
// start. False when the source block does not lie inside the file (nothing
// is changed then) or on a device error.
bool MoveFileBlock(core::File& file, std::uint64_t destination, std::uint64_t source, std::uint64_t count);

// True when the file can be opened for reading (writing denied to others)
// and its 12-byte offset table holds version 0x00010000 and the search
// parameters that belong to its numTables. Nothing beyond is examined.
bool IsValidFontFile(const std::string& path);

}  // namespace fontstore
