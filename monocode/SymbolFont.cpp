#include "monocode/SymbolFont.h"

#include <algorithm>
#include <array>

#include "fontstore/BigEndian.h"
#include "fontstore/FontFile.h"
#include "fontstore/Sfnt.h"
#include "fontstore/SfntAssembly.h"
#include "fontstore/TableLayouts.h"
#include "monocode/resources/NvSymCmap.h"
#include "platform/core/File.h"
#include "platform/core/Utf8.h"
#include "suite/BuildSettings.h"

namespace monocode {
namespace {

using fontstore::MakeTag;
using fontstore::Tag;

constexpr std::int16_t kAscender = 820;
constexpr std::int16_t kDescender = -204;
constexpr std::uint32_t kGeneratedFontRevision = 0x00011000;
constexpr char kVersionString[] = "1 January, 1993;1.00, initial release";

// The missing-glyph box: two rectangles, header box 0, -204, 1024, 820.
constexpr std::uint8_t kBoxGlyph[40] = {0x00, 0x02, 0x00, 0x00, 0xFF, 0x34, 0x04, 0x00, 0x03, 0x34,
                                        0x00, 0x03, 0x00, 0x07, 0x00, 0x00, 0x17, 0x11, 0x21, 0x11,
                                        0x27, 0x11, 0x21, 0x11, 0x20, 0x03, 0xC0, 0x30, 0xFC, 0xA0,
                                        0xAC, 0x03, 0xC0, 0xFC, 0x40, 0x30, 0x03, 0x60, 0xFC, 0xA0};

// SCANTYPE and SCANCTRL with dropout control on at every size.
constexpr std::uint8_t kPrep[7] = {0xB9, 0x01, 0xFF, 0x00, 0x00, 0x8D, 0x85};

// The tables every generated font has, in directory (tag) order; the
// library's hinting adds cvt, fpgm and gasp (its prep replaces ours).
constexpr Tag kDirectoryOrder[] = {MakeTag("OS/2"), MakeTag("cmap"), MakeTag("glyf"), MakeTag("head"),
                                   MakeTag("hhea"), MakeTag("hmtx"), MakeTag("loca"), MakeTag("maxp"),
                                   MakeTag("name"), MakeTag("post"), MakeTag("prep")};
constexpr int kTableCount = 11;
constexpr Tag kHintingTags[] = {MakeTag("cvt "), MakeTag("fpgm"), MakeTag("gasp")};
// Hinting tables far larger than any font program are not taken.
constexpr std::uint32_t kMaxHintingTable = 1u << 20;
// maxp's maxZones ... maxSizeOfInstructions, the limits a glyph program runs in.
constexpr fontstore::Field<std::uint16_t> kMaxpLimits[] = {fontstore::maxp::maxZones,
                                                           fontstore::maxp::maxTwilightPoints,
                                                           fontstore::maxp::maxStorage,
                                                           fontstore::maxp::maxFunctionDefs,
                                                           fontstore::maxp::maxInstructionDefs,
                                                           fontstore::maxp::maxStackElements,
                                                           fontstore::maxp::maxSizeOfInstructions};

std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    core::Utf8Char c = core::DecodeUtf8(utf8, pos);
    char32_t cp = c.length ? c.codePoint : U'\uFFFD';
    pos += c.length ? c.length : core::InvalidUtf8Length(utf8, pos);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::vector<std::uint8_t> Os2Table() {
  namespace os2 = fontstore::os2;
  fontstore::TableWriter t(os2::kVersion0Size);
  t.Set(os2::version, 0).Set(os2::xAvgCharWidth, 1024).Set(os2::usWeightClass, 400);
  t.Set(os2::usWidthClass, 5).Set(os2::fsType, 0);
  t.Set(os2::ySubscriptXSize, 512).Set(os2::ySubscriptYSize, 512);
  t.Set(os2::ySubscriptXOffset, 0).Set(os2::ySubscriptYOffset, 0);
  t.Set(os2::ySuperscriptXSize, 512).Set(os2::ySuperscriptYSize, 512);
  t.Set(os2::ySuperscriptXOffset, 0).Set(os2::ySuperscriptYOffset, 512);
  t.Set(os2::yStrikeoutSize, 51).Set(os2::yStrikeoutPosition, 260).Set(os2::sFamilyClass, 0x0C00);
  t.U8(os2::panose, 5);  // bFamilyType pictorial, the rest 0
  for (std::size_t i = 0; i < 4; ++i)
    t.U8(os2::achVendID + i, static_cast<std::uint8_t>(suite::libraryVendorId[i]));
  t.Set(os2::fsSelection, 0x0040);  // regular
  t.Set(os2::usFirstCharIndex, 0xF020).Set(os2::usLastCharIndex, 0xF0FF);
  t.Set(os2::sTypoAscender, kAscender).Set(os2::sTypoDescender, kDescender).Set(os2::sTypoLineGap, 0);
  t.Set(os2::usWinAscent, 820).Set(os2::usWinDescent, 204);
  return t.Take();
}

std::vector<std::uint8_t> HeadTable() {
  namespace head = fontstore::head;
  fontstore::TableWriter t(head::kSize);
  t.Set(head::version, 0x00010000).Set(head::fontRevision, kGeneratedFontRevision);
  t.Set(head::checkSumAdjustment, 0).Set(head::magicNumber, head::kMagicNumber);
  t.Set(head::flags, 3).Set(head::unitsPerEm, kSymbolUnitsPerEm);  // created, modified 0
  t.Set(head::xMin, 0).Set(head::yMin, kDescender).Set(head::xMax, 1024).Set(head::yMax, kAscender);
  t.Set(head::macStyle, 0).Set(head::lowestRecPPEM, 12).Set(head::fontDirectionHint, 1);
  t.Set(head::indexToLocFormat, 1).Set(head::glyphDataFormat, 0);
  return t.Take();
}

std::vector<std::uint8_t> HheaTable() {
  namespace hhea = fontstore::hhea;
  fontstore::TableWriter t(hhea::kSize);
  t.Set(hhea::version, 0x00010000).Set(hhea::ascender, kAscender).Set(hhea::descender, kDescender);
  t.Set(hhea::lineGap, 0).Set(hhea::advanceWidthMax, 1024);
  t.Set(hhea::minLeftSideBearing, 0).Set(hhea::minRightSideBearing, 0).Set(hhea::xMaxExtent, 1024);
  t.Set(hhea::caretSlopeRise, 1).Set(hhea::caretSlopeRun, 0);  // vertical
  t.Set(hhea::metricDataFormat, 0).Set(hhea::numberOfHMetrics, kSymbolGlyphCount);
  return t.Take();
}

// Without the library's hinting: one zone, a stack of 256, no functions,
// and room for the longest glyph program the font holds.
std::array<std::uint16_t, 7> OwnMaxpLimits(std::uint16_t longestInstructions) {
  return {1, 0, 0, 0, 0, 256, longestInstructions};
}

std::vector<std::uint8_t> MaxpTable(std::uint16_t maxPoints, std::uint16_t maxContours,
                                    const std::array<std::uint16_t, 7>& limits) {
  namespace maxp = fontstore::maxp;
  fontstore::TableWriter t(maxp::kSize);
  t.Set(maxp::version, 0x00010000).Set(maxp::numGlyphs, kSymbolGlyphCount);
  t.Set(maxp::maxPoints, maxPoints).Set(maxp::maxContours, maxContours);
  t.Set(maxp::maxCompositePoints, 0).Set(maxp::maxCompositeContours, 0);
  for (std::size_t i = 0; i < limits.size(); ++i) t.Set(kMaxpLimits[i], limits[i]);
  t.Set(maxp::maxComponentElements, 1).Set(maxp::maxComponentDepth, 1);
  return t.Take();
}

// The length of a simple glyph's instructions; 0 for anything else.
std::uint16_t InstructionLength(std::span<const std::uint8_t> glyph) {
  namespace glyph_header = fontstore::glyph_header;
  const std::int16_t contours = fontstore::Read(glyph, glyph_header::numberOfContours).value_or(0);
  if (contours <= 0) return 0;
  return fontstore::Read(glyph, glyph_header::InstructionLength(static_cast<std::size_t>(contours)))
      .value_or(0);
}

std::optional<std::vector<std::uint8_t>> ReadWholeTable(fontstore::FontFile& font, const Tag& tag) {
  std::optional<fontstore::TableRecord> record = fontstore::FindTableRecord(font.File(), tag);
  if (!record) return std::vector<std::uint8_t>{};
  fontstore::SwapTableRecord(*record);  // found in file order
  if (record->length > kMaxHintingTable || std::uint64_t{record->offset} + record->length > font.FileLength())
    return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (fontstore::ReadPaddedTable(font.File(), *record, bytes) != fontstore::TableRead::Ok)
    return std::nullopt;
  bytes.resize(record->length);
  return bytes;
}

std::vector<std::uint8_t> PostTable() {
  namespace post = fontstore::post;
  fontstore::TableWriter t(post::kSize);
  t.Set(post::version, 0x00030000).Set(post::italicAngle, 0);
  t.Set(post::underlinePosition, -110).Set(post::underlineThickness, 50).Set(post::isFixedPitch, 0);
  t.Set(post::minMemType42, 100000).Set(post::maxMemType42, 1000000);
  t.Set(post::minMemType1, 100000).Set(post::maxMemType1, 1000000);
  return t.Take();
}

std::vector<std::uint8_t> NameTable(const std::string& faceName) {
  const std::u16string face = Utf16(faceName);
  const std::u16string strings[8] = {
      Utf16(suite::fontNoticeString),   face, u"Regular", face, face, Utf16(kVersionString), face,
      Utf16(suite::fontTrademarkString)};
  std::vector<fontstore::NameString> names;
  for (std::uint16_t id = 0; id < 8; ++id) names.push_back({id, strings[id]});
  return fontstore::BuildNameTable(3, 0, 0x0409, names);
}

std::vector<std::uint8_t> HmtxTable(int spaceDivisor, const std::vector<std::int16_t>& leftSideBearings) {
  namespace long_metric = fontstore::long_metric;
  fontstore::TableWriter t(long_metric::kSize * kSymbolGlyphCount);
  for (int slot = 0; slot < kSymbolGlyphCount; ++slot) {
    const std::size_t at = long_metric::kSize * static_cast<std::size_t>(slot);
    t.Set(at, long_metric::advance,
          static_cast<std::uint16_t>(slot == kSpaceSlot ? kSymbolUnitsPerEm / spaceDivisor
                                                        : kSymbolUnitsPerEm));
    t.Set(at, long_metric::sideBearing,
          slot < static_cast<int>(leftSideBearings.size()) ? leftSideBearings[slot] : std::int16_t{0});
  }
  return t.Take();
}

// xMin of glyph data, 0 for an empty glyph.
std::int16_t GlyphXMin(std::span<const std::uint8_t> glyph) {
  return fontstore::Read(glyph, fontstore::glyph_header::xMin).value_or(0);
}

}  // namespace

bool IsSpaceDivisor(int divisor) {
  return std::find(std::begin(kSpaceDivisors), std::end(kSpaceDivisors), divisor) != std::end(kSpaceDivisors);
}

std::optional<LibraryHinting> ReadLibraryHinting(fontstore::FontFile& library) {
  LibraryHinting hinting;
  std::optional<std::vector<std::uint8_t>> tables[4];
  const Tag tags[4] = {MakeTag("fpgm"), MakeTag("cvt "), MakeTag("prep"), MakeTag("gasp")};
  for (int i = 0; i < 4; ++i)
    if (!(tables[i] = ReadWholeTable(library, tags[i]))) return std::nullopt;
  if (tables[0]->empty()) return std::nullopt;
  hinting.fpgm = std::move(*tables[0]);
  hinting.cvt = std::move(*tables[1]);
  hinting.prep = std::move(*tables[2]);
  hinting.gasp = std::move(*tables[3]);
  const fontstore::TableRecord& maxp = library.Records().maxp;
  std::vector<std::uint8_t> bytes;
  if (maxp.length < fontstore::maxp::kSize ||
      std::uint64_t{maxp.offset} + maxp.length > library.FileLength() ||
      fontstore::ReadPaddedTable(library.File(), maxp, bytes) != fontstore::TableRead::Ok)
    return std::nullopt;
  static_assert(std::size(kMaxpLimits) == std::tuple_size_v<decltype(hinting.maxpLimits)>);
  for (std::size_t i = 0; i < hinting.maxpLimits.size(); ++i)
    hinting.maxpLimits[i] = fontstore::Read(bytes, kMaxpLimits[i]).value_or(0);
  return hinting;
}

SymbolFontContent::SymbolFontContent(std::string faceName, std::uint16_t maxPoints, std::uint16_t maxContours,
                                     int spaceDivisor, std::optional<LibraryHinting> hinting)
    : faceName_(std::move(faceName)),
      maxPoints_(maxPoints),
      maxContours_(maxContours),
      spaceDivisor_(IsSpaceDivisor(spaceDivisor) ? spaceDivisor : 2),
      hinting_(std::move(hinting)),
      glyf_(std::begin(kBoxGlyph), std::end(kBoxGlyph)),
      loca_{0, sizeof kBoxGlyph, sizeof kBoxGlyph},
      leftSideBearings_(kFirstCharacterSlot, 0) {}

SymbolFontContent::Added SymbolFontContent::AddGlyph(std::span<const std::uint8_t> glyph, bool rotate90) {
  Added added;
  added.code = static_cast<std::uint8_t>(nextSlot_ + kSlotCodeOffset);
  const std::size_t start = glyf_.size();
  if (fontstore::Read(glyph, fontstore::glyph_header::numberOfContours).value_or(0) < 0) {
    // Its components would name glyphs of the library font, not ours.
    added.refusal = RotateRefusal::CompositeGlyph;
  } else if (rotate90 && !glyph.empty()) {
    RotatedGlyph turned = RotateGlyph90(glyph);
    if (turned.Ok()) glyf_.insert(glyf_.end(), turned.data.begin(), turned.data.end());
    added.refusal = turned.refusal;
  } else {
    glyf_.insert(glyf_.end(), glyph.begin(), glyph.end());
    longestInstructions_ = std::max(longestInstructions_, InstructionLength(glyph));
  }
  ++nextSlot_;
  loca_.push_back(static_cast<std::uint32_t>(glyf_.size()));
  leftSideBearings_.push_back(GlyphXMin(std::span(glyf_).subspan(start)));
  return added;
}

std::vector<std::uint8_t> SymbolFontContent::FileBytes() const {
  std::vector<std::uint8_t> loca(fontstore::LocaEntrySize(1) * (kSymbolGlyphCount + 1));
  for (std::size_t i = 0; i <= kSymbolGlyphCount; ++i)
    fontstore::PutLocaOffset(loca, 1, i, i < loca_.size() ? loca_[i] : loca_.back());
  const auto cmap = NvSymCmap();
  std::array<std::uint16_t, 7> limits = OwnMaxpLimits(longestInstructions_);
  if (hinting_) {
    limits = hinting_->maxpLimits;
    limits[6] = std::max(limits[6], longestInstructions_);
  }
  std::vector<std::uint8_t> prep(std::begin(kPrep), std::end(kPrep));
  if (hinting_ && !hinting_->prep.empty()) prep = hinting_->prep;
  // File order.
  std::vector<fontstore::SfntTable> tables = {
      {MakeTag("OS/2"), Os2Table()},  {MakeTag("head"), HeadTable()},
      {MakeTag("hhea"), HheaTable()}, {MakeTag("maxp"), MaxpTable(maxPoints_, maxContours_, limits)},
      {MakeTag("post"), PostTable()}, {MakeTag("prep"), std::move(prep)},
  };
  if (hinting_) {
    tables.push_back({MakeTag("fpgm"), hinting_->fpgm});
    if (!hinting_->cvt.empty()) tables.push_back({MakeTag("cvt "), hinting_->cvt});
    if (!hinting_->gasp.empty()) tables.push_back({MakeTag("gasp"), hinting_->gasp});
  }
  tables.push_back({MakeTag("name"), NameTable(faceName_)});
  tables.push_back({MakeTag("cmap"), std::vector<std::uint8_t>(cmap.begin(), cmap.end())});
  tables.push_back({MakeTag("hmtx"), HmtxTable(spaceDivisor_, leftSideBearings_)});
  tables.push_back({MakeTag("loca"), loca});
  tables.push_back({MakeTag("glyf"), glyf_});

  return fontstore::AssembleSfnt(tables, fontstore::kCompleteLayout);
}

bool IsGeneratedSymbolFont(std::span<const std::uint8_t> bytes) {
  if (fontstore::Read(bytes, fontstore::offset_table::sfntVersion) != fontstore::kSfntVersion) return false;
  const fontstore::TableDirectory directory = fontstore::ScanTableDirectory(bytes);
  const std::size_t count = directory.numTables;
  if (directory.status != fontstore::TableDirectory::Status::Ok || count < kTableCount ||
      count > kTableCount + std::size(kHintingTags))
    return false;
  // Our tables and any of the hinting ones, in tag order, each once.
  std::vector<Tag> ours;
  for (std::size_t i = 0; i < count; ++i) {
    const Tag& tag = directory.records[i].tag;
    if (i > 0 && !(directory.records[i - 1].tag < tag)) return false;
    if (std::find(std::begin(kHintingTags), std::end(kHintingTags), tag) == std::end(kHintingTags))
      ours.push_back(tag);
  }
  if (!std::equal(ours.begin(), ours.end(), std::begin(kDirectoryOrder), std::end(kDirectoryOrder)))
    return false;
  const auto cmap = NvSymCmap();
  const fontstore::TableRecord* cmapRecord = directory.Find(MakeTag("cmap"));
  if (cmapRecord->length != cmap.size() || cmapRecord->offset > bytes.size() ||
      bytes.size() - cmapRecord->offset < cmap.size())
    return false;
  // Fonts written before the format 4 length was set carry 0 there.
  const auto written = bytes.subspan(cmapRecord->offset, cmap.size());
  const std::size_t lengthAt = kNvSymCmapFormat4LengthAt;
  const std::optional<std::uint16_t> length = fontstore::ReadU16(written, lengthAt);
  if (length != kNvSymCmapFormat4Length && length != 0) return false;
  if (!std::equal(cmap.begin(), cmap.begin() + lengthAt, written.begin()) ||
      !std::equal(cmap.begin() + lengthAt + 2, cmap.end(), written.begin() + lengthAt + 2))
    return false;
  const std::uint32_t maxpAt = directory.Find(MakeTag("maxp"))->offset;
  return maxpAt <= bytes.size() &&
         fontstore::Read(bytes.subspan(maxpAt), fontstore::maxp::numGlyphs) == kSymbolGlyphCount;
}

bool IsGeneratedSymbolFontFile(const std::string& path) {
  core::File file;
  if (!file.Open(path, core::FileAccess::Read, core::FileShare::DenyWrite)) return false;
  auto length = file.Length();
  // Far beyond the largest font we write.
  if (!length || *length > (1u << 24)) return false;
  std::vector<std::uint8_t> bytes(*length);
  if (!file.ReadExact(bytes.data(), bytes.size())) return false;
  return IsGeneratedSymbolFont(bytes);
}

}  // namespace monocode
