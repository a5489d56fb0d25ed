/*
 * Turns the index's sections into one byte string and back. Writer appends fixed-width
 * little-endian integers and length-prefixed text. Reader consumes them, and every read fails
 * rather than run past the end. SerialiseIndex writes a header, then the sections, then an FNV-1a
 * checksum of all preceding bytes. ParseIndex checks the checksum first, then the header, then
 * each section in turn, and refuses any leftover bytes.
 */
#include "shapematch/IndexFile.h"

#include <cstring>

#include "shapematch/Ideographs.h"

namespace shapematch::detail {

namespace {

constexpr char kMagic[8] = {'E', 'U', 'D', 'C', 'S', 'H', 'P', 'X'};
// Raised whenever the features change, so vectors of another kind are never
// compared with new ones.
constexpr std::uint32_t kVersion = 2;
// Packs the four feature constants one per byte, so resizing the zones, directions or picture
// changes the signature and makes old files refused, as long as each constant fits in eight bits.
constexpr std::uint32_t kFeatureSignature =
    (kDirections << 24) | (kCoarseZones << 16) | (kFineZones << 8) | kShapeImageSize;
// Caps on section count and text length, so a damaged header cannot demand a huge allocation.
constexpr std::uint32_t kMaxSections = 4096;
constexpr std::uint32_t kMaxText = 4096;

class Writer {
 public:
  void Bytes(const void* data, std::size_t length) { out_.append(static_cast<const char*>(data), length); }
  template <typename T>
  void Value(T value) {
    unsigned char bytes[sizeof(T)];
    // Going through the unsigned type makes the shifts well defined for signed fields such as the
    // mtime values.
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    Bytes(bytes, sizeof bytes);
  }
  void Text(const std::string& text) {
    Value(static_cast<std::uint32_t>(text.size()));
    Bytes(text.data(), text.size());
  }
  std::string& Result() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Bytes(void* data, std::size_t length) {
    // Compared as a remainder rather than at_ + length, so a huge length cannot wrap around and
    // pass.
    if (length > bytes_.size() - at_) return false;
    std::memcpy(data, bytes_.data() + at_, length);
    at_ += length;
    return true;
  }
  template <typename T>
  bool Value(T& value) {
    unsigned char bytes[sizeof(T)];
    if (!Bytes(bytes, sizeof bytes)) return false;
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bits |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
    value = static_cast<T>(bits);
    return true;
  }
  bool Text(std::string& text) {
    std::uint32_t length = 0;
    if (!Value(length) || length > kMaxText || length > bytes_.size() - at_) return false;
    text.assign(bytes_.data() + at_, length);
    at_ += length;
    return true;
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool ReadSection(Reader& in, ShapeIndex::Section& section) {
  std::uint32_t faceIndex = 0;
  std::uint32_t count = 0;
  if (!in.Text(section.font.path) || section.font.path.empty() || !in.Value(faceIndex) ||
      faceIndex > 0xFFFF || !in.Value(section.size) || !in.Value(section.mtimeSeconds) ||
      !in.Value(section.mtimeNanoseconds) || !in.Value(section.selectionKey) || !in.Text(section.family) ||
      !in.Value(count)) {
    return false;
  }
  section.font.faceIndex = static_cast<int>(faceIndex);
  // Each glyph takes four bytes of code point plus kCoarseLength bytes of vector, so a count
  // larger than the remaining bytes could hold is refused before resizing.
  if (count > in.Left() / (4 + kCoarseLength)) return false;
  section.codePoints.resize(count);
  char32_t previous = 0;
  for (char32_t& codePoint : section.codePoints) {
    std::uint32_t value = 0;
    // previous starts at 0, so this also rejects a zero code point, and it enforces strictly
    // ascending order: 0x4E00 then 0x4E00 fails.
    if (!in.Value(value) || value <= previous || !IsStandardIdeograph(value)) return false;
    codePoint = previous = value;
  }
  section.coarse.resize(count);
  // The vectors are copied as raw bytes, which the size assertion in SerialiseIndex ties to one
  // byte per element.
  return count == 0 || in.Bytes(section.coarse.data(), count * sizeof(CoarseVector));
}

}  // namespace

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string SerialiseIndex(const std::vector<ShapeIndex::Section>& sections) {
  static_assert(sizeof(CoarseVector) == kCoarseLength);
  Writer out;
  out.Bytes(kMagic, sizeof kMagic);
  out.Value(kVersion);
  out.Value(kFeatureSignature);
  out.Value(static_cast<std::uint32_t>(sections.size()));
  for (const auto& section : sections) {
    out.Text(section.font.path);
    out.Value(static_cast<std::uint32_t>(section.font.faceIndex));
    out.Value(section.size);
    out.Value(section.mtimeSeconds);
    out.Value(section.mtimeNanoseconds);
    out.Value(section.selectionKey);
    out.Text(section.family);
    out.Value(static_cast<std::uint32_t>(section.codePoints.size()));
    for (char32_t codePoint : section.codePoints) out.Value(static_cast<std::uint32_t>(codePoint));
    out.Bytes(section.coarse.data(), section.coarse.size() * sizeof(CoarseVector));
  }
  // The checksum is computed over everything written so far and then appended, matching the body
  // that ParseIndex hashes.
  out.Value(Fnv1a(out.Result()));
  return std::move(out.Result());
}

std::optional<std::vector<ShapeIndex::Section>> ParseIndex(std::string_view bytes) {
  // The smallest acceptable input holds at least the magic and the eight checksum bytes.
  if (bytes.size() < sizeof kMagic + 8) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader tail(bytes.substr(body.size()));
  std::uint64_t checksum = 0;
  // The checksum is checked before any field is parsed, so a corrupted body is refused as a whole.
  if (!tail.Value(checksum) || checksum != Fnv1a(body)) return std::nullopt;
  Reader in(body);
  char magic[sizeof kMagic];
  std::uint32_t version = 0;
  std::uint32_t signature = 0;
  std::uint32_t count = 0;
  if (!in.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !in.Value(version) || version != kVersion || !in.Value(signature) || signature != kFeatureSignature ||
      !in.Value(count) || count > kMaxSections) {
    return std::nullopt;
  }
  std::vector<ShapeIndex::Section> sections(count);
  for (auto& section : sections) {
    if (!ReadSection(in, section)) return std::nullopt;
  }
  // Trailing bytes after the declared sections also mean a foreign or damaged file.
  if (in.Left() != 0) return std::nullopt;
  return sections;
}

}  // namespace shapematch::detail
