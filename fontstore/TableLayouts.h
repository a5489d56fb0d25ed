// The layouts of the TrueType structures the suite reads and writes, each
// field once, named as the TrueType specification names it, with the size of
// the fixed part. Fields are read and written through the bounds-checked
// big-endian access of BigEndian.h: a field that does not lie inside the
// bytes is never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "fontstore/BigEndian.h"

namespace fontstore {

// A field of type T at a fixed offset of its structure.
template <typename T>
struct Field {
  std::size_t offset;
};

template <typename T>
std::optional<T> Read(std::span<const std::uint8_t> bytes, Field<T> field) {
  return detail::GetBigEndian<T>(bytes, field.offset);
}

template <typename T>
bool Write(std::span<std::uint8_t> bytes, Field<T> field, T value) {
  return detail::PutBigEndian(bytes, field.offset, value);
}

// A zero-filled table of the given length, written field by field; the
// plain offsets are for the variable parts (name records, cmap subtables,
// metric arrays).
class TableWriter {
 public:
  explicit TableWriter(std::size_t length) : bytes_(length, 0) {}
  template <typename T>
  TableWriter& Set(Field<T> field, std::type_identity_t<T> v) {
    Write<T>(bytes_, field, v);
    return *this;
  }
  // A field of a structure that starts at base (a record of an array, a
  // subtable).
  template <typename T>
  TableWriter& Set(std::size_t base, Field<T> field, std::type_identity_t<T> v) {
    return Set(Field<T>{base + field.offset}, v);
  }
  TableWriter& U8(std::size_t at, std::uint8_t v) { return Set(Field<std::uint8_t>{at}, v); }
  TableWriter& U16(std::size_t at, std::uint16_t v) { return Set(Field<std::uint16_t>{at}, v); }
  TableWriter& S16(std::size_t at, std::int16_t v) { return Set(Field<std::int16_t>{at}, v); }
  TableWriter& U32(std::size_t at, std::uint32_t v) { return Set(Field<std::uint32_t>{at}, v); }
  // Bytes copied in at at, as far as they fit.
  TableWriter& Bytes(std::size_t at, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size() && at + i < bytes_.size(); ++i) bytes_[at + i] = bytes[i];
    return *this;
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The offset table at the start of a font (or of a face of a collection).
namespace offset_table {
inline constexpr Field<std::uint32_t> sfntVersion{0};
inline constexpr Field<std::uint16_t> numTables{4};
inline constexpr Field<std::uint16_t> searchRange{6};
inline constexpr Field<std::uint16_t> entrySelector{8};
inline constexpr Field<std::uint16_t> rangeShift{10};
}  // namespace offset_table

// The header of a TrueType collection; the offsets of its faces' offset
// tables follow it, one uint32 each.
namespace ttc_header {
inline constexpr Field<std::uint32_t> ttcTag{0};
inline constexpr Field<std::uint32_t> version{4};
inline constexpr Field<std::uint32_t> numFonts{8};
inline constexpr std::size_t kSize = 12;
}  // namespace ttc_header

namespace head {
inline constexpr Field<std::uint32_t> version{0};
inline constexpr Field<std::uint32_t> fontRevision{4};
inline constexpr Field<std::uint32_t> checkSumAdjustment{8};
inline constexpr Field<std::uint32_t> magicNumber{12};
inline constexpr Field<std::uint16_t> flags{16};
inline constexpr Field<std::uint16_t> unitsPerEm{18};
inline constexpr std::size_t created = 20;   // LONGDATETIME, 8 bytes
inline constexpr std::size_t modified = 28;  // LONGDATETIME, 8 bytes
inline constexpr Field<std::int16_t> xMin{36};
inline constexpr Field<std::int16_t> yMin{38};
inline constexpr Field<std::int16_t> xMax{40};
inline constexpr Field<std::int16_t> yMax{42};
inline constexpr Field<std::uint16_t> macStyle{44};
inline constexpr Field<std::uint16_t> lowestRecPPEM{46};
inline constexpr Field<std::int16_t> fontDirectionHint{48};
inline constexpr Field<std::int16_t> indexToLocFormat{50};
inline constexpr Field<std::int16_t> glyphDataFormat{52};
inline constexpr std::size_t kSize = 54;
inline constexpr std::uint32_t kMagicNumber = 0x5F0F3CF5;
}  // namespace head

// hhea and vhea share one layout; vhea's names differ (vertTypoAscender …)
// but not its offsets.
namespace hhea {
inline constexpr Field<std::uint32_t> version{0};
inline constexpr Field<std::int16_t> ascender{4};
inline constexpr Field<std::int16_t> descender{6};
inline constexpr Field<std::int16_t> lineGap{8};
inline constexpr Field<std::uint16_t> advanceWidthMax{10};
inline constexpr Field<std::int16_t> minLeftSideBearing{12};
inline constexpr Field<std::int16_t> minRightSideBearing{14};
inline constexpr Field<std::int16_t> xMaxExtent{16};
inline constexpr Field<std::int16_t> caretSlopeRise{18};
inline constexpr Field<std::int16_t> caretSlopeRun{20};
inline constexpr Field<std::int16_t> caretOffset{22};
inline constexpr Field<std::int16_t> metricDataFormat{32};
inline constexpr Field<std::uint16_t> numberOfHMetrics{34};
inline constexpr std::size_t kSize = 36;
}  // namespace hhea

namespace vhea {
inline constexpr Field<std::int16_t> caretSlopeRise = hhea::caretSlopeRise;
inline constexpr Field<std::int16_t> caretSlopeRun = hhea::caretSlopeRun;
inline constexpr Field<std::uint16_t> numOfLongVerMetrics{34};
inline constexpr std::size_t kSize = hhea::kSize;
}  // namespace vhea

// maxp version 1.0.
namespace maxp {
inline constexpr Field<std::uint32_t> version{0};
inline constexpr Field<std::uint16_t> numGlyphs{4};
inline constexpr Field<std::uint16_t> maxPoints{6};
inline constexpr Field<std::uint16_t> maxContours{8};
inline constexpr Field<std::uint16_t> maxCompositePoints{10};
inline constexpr Field<std::uint16_t> maxCompositeContours{12};
inline constexpr Field<std::uint16_t> maxZones{14};
inline constexpr Field<std::uint16_t> maxTwilightPoints{16};
inline constexpr Field<std::uint16_t> maxStorage{18};
inline constexpr Field<std::uint16_t> maxFunctionDefs{20};
inline constexpr Field<std::uint16_t> maxInstructionDefs{22};
inline constexpr Field<std::uint16_t> maxStackElements{24};
inline constexpr Field<std::uint16_t> maxSizeOfInstructions{26};
inline constexpr Field<std::uint16_t> maxComponentElements{28};
inline constexpr Field<std::uint16_t> maxComponentDepth{30};
inline constexpr std::size_t kSize = 32;
}  // namespace maxp

// OS/2: version 0's fields, then what versions 1 to 4 add.
namespace os2 {
inline constexpr Field<std::uint16_t> version{0};
inline constexpr Field<std::int16_t> xAvgCharWidth{2};
inline constexpr Field<std::uint16_t> usWeightClass{4};
inline constexpr Field<std::uint16_t> usWidthClass{6};
inline constexpr Field<std::uint16_t> fsType{8};
inline constexpr Field<std::int16_t> ySubscriptXSize{10};
inline constexpr Field<std::int16_t> ySubscriptYSize{12};
inline constexpr Field<std::int16_t> ySubscriptXOffset{14};
inline constexpr Field<std::int16_t> ySubscriptYOffset{16};
inline constexpr Field<std::int16_t> ySuperscriptXSize{18};
inline constexpr Field<std::int16_t> ySuperscriptYSize{20};
inline constexpr Field<std::int16_t> ySuperscriptXOffset{22};
inline constexpr Field<std::int16_t> ySuperscriptYOffset{24};
inline constexpr Field<std::int16_t> yStrikeoutSize{26};
inline constexpr Field<std::int16_t> yStrikeoutPosition{28};
inline constexpr Field<std::int16_t> sFamilyClass{30};
inline constexpr std::size_t panose = 32;  // 10 bytes
inline constexpr Field<std::uint32_t> ulUnicodeRange1{42};
inline constexpr Field<std::uint32_t> ulUnicodeRange2{46};
inline constexpr Field<std::uint32_t> ulUnicodeRange3{50};
inline constexpr Field<std::uint32_t> ulUnicodeRange4{54};
inline constexpr std::size_t achVendID = 58;  // 4 bytes
inline constexpr Field<std::uint16_t> fsSelection{62};
inline constexpr Field<std::uint16_t> usFirstCharIndex{64};
inline constexpr Field<std::uint16_t> usLastCharIndex{66};
inline constexpr Field<std::int16_t> sTypoAscender{68};
inline constexpr Field<std::int16_t> sTypoDescender{70};
inline constexpr Field<std::int16_t> sTypoLineGap{72};
inline constexpr Field<std::uint16_t> usWinAscent{74};
inline constexpr Field<std::uint16_t> usWinDescent{76};
inline constexpr std::size_t kVersion0Size = 78;
// Version 1 and later.
inline constexpr Field<std::uint32_t> ulCodePageRange1{78};
inline constexpr Field<std::uint32_t> ulCodePageRange2{82};
// Version 2 and later.
inline constexpr Field<std::int16_t> sxHeight{86};
inline constexpr Field<std::int16_t> sCapHeight{88};
inline constexpr Field<std::uint16_t> usDefaultChar{90};
inline constexpr Field<std::uint16_t> usBreakChar{92};
inline constexpr Field<std::uint16_t> usMaxContext{94};
inline constexpr std::size_t kVersion4Size = 96;
}  // namespace os2

// post version 3.0 (no glyph names).
namespace post {
inline constexpr Field<std::uint32_t> version{0};
inline constexpr Field<std::int32_t> italicAngle{4};
inline constexpr Field<std::int16_t> underlinePosition{8};
inline constexpr Field<std::int16_t> underlineThickness{10};
inline constexpr Field<std::uint32_t> isFixedPitch{12};
inline constexpr Field<std::uint32_t> minMemType42{16};
inline constexpr Field<std::uint32_t> maxMemType42{20};
inline constexpr Field<std::uint32_t> minMemType1{24};
inline constexpr Field<std::uint32_t> maxMemType1{28};
inline constexpr std::size_t kSize = 32;
}  // namespace post

// The cmap header; its encoding records follow, 8 bytes each.
namespace cmap {
inline constexpr Field<std::uint16_t> version{0};
inline constexpr Field<std::uint16_t> numTables{2};
inline constexpr std::size_t kSize = 4;
}  // namespace cmap

// An encoding record of cmap; they follow its header.
namespace encoding_record {
inline constexpr Field<std::uint16_t> platformID{0};
inline constexpr Field<std::uint16_t> encodingID{2};
inline constexpr Field<std::uint32_t> subtableOffset{4};
inline constexpr std::size_t kSize = 8;
}  // namespace encoding_record

// The fixed start of a cmap format 4 subtable; endCode[segCountX2 / 2],
// reservedPad, startCode, idDelta and idRangeOffset follow.
namespace cmap_format4 {
inline constexpr Field<std::uint16_t> format{0};
inline constexpr Field<std::uint16_t> length{2};
inline constexpr Field<std::uint16_t> language{4};
inline constexpr Field<std::uint16_t> segCountX2{6};
inline constexpr Field<std::uint16_t> searchRange{8};
inline constexpr Field<std::uint16_t> entrySelector{10};
inline constexpr Field<std::uint16_t> rangeShift{12};
inline constexpr std::size_t kHeaderSize = 14;
}  // namespace cmap_format4

// The name table's header (format 0); its name records follow, then the
// strings from storageOffset on.
namespace name {
inline constexpr Field<std::uint16_t> version{0};
inline constexpr Field<std::uint16_t> count{2};
inline constexpr Field<std::uint16_t> storageOffset{4};
inline constexpr std::size_t kSize = 6;
}  // namespace name

namespace name_record {
inline constexpr Field<std::uint16_t> platformID{0};
inline constexpr Field<std::uint16_t> encodingID{2};
inline constexpr Field<std::uint16_t> languageID{4};
inline constexpr Field<std::uint16_t> nameID{6};
inline constexpr Field<std::uint16_t> length{8};
inline constexpr Field<std::uint16_t> stringOffset{10};
inline constexpr std::size_t kSize = 12;
}  // namespace name_record

// One longHorMetric / longVerMetric record of hmtx and vmtx; record i lies
// at i * kSize.
namespace long_metric {
inline constexpr Field<std::uint16_t> advance{0};
inline constexpr Field<std::int16_t> sideBearing{2};
inline constexpr std::size_t kSize = 4;
}  // namespace long_metric

// The header of a glyph in glyf; a simple glyph's endPtsOfContours follow it.
namespace glyph_header {
inline constexpr Field<std::int16_t> numberOfContours{0};
inline constexpr Field<std::int16_t> xMin{2};
inline constexpr Field<std::int16_t> yMin{4};
inline constexpr Field<std::int16_t> xMax{6};
inline constexpr Field<std::int16_t> yMax{8};
inline constexpr std::size_t kSize = 10;
// endPtsOfContours[i] of a simple glyph.
constexpr Field<std::uint16_t> EndPtOfContour(std::size_t i) { return {kSize + 2 * i}; }
// instructionLength of a simple glyph of that many contours; its
// instructions follow it.
constexpr Field<std::uint16_t> InstructionLength(std::size_t numberOfContours) {
  return {kSize + 2 * numberOfContours};
}
}  // namespace glyph_header

}  // namespace fontstore
