// Big-endian field access over a span of bytes, the only way the font store
// reads or writes TrueType data. A field that does not lie wholly inside the
// span is never touched: reads give nullopt, writes give false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fontstore {

namespace detail {

inline bool FieldFits(std::size_t size, std::size_t offset, std::size_t width) {
  return offset <= size && size - offset >= width;
}

template <typename T>
std::optional<T> GetBigEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (!FieldFits(bytes.size(), offset, sizeof(T))) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value = (value << 8) | bytes[offset + i];
  return static_cast<T>(value);
}

template <typename T>
bool PutBigEndian(std::span<std::uint8_t> bytes, std::size_t offset, T value) {
  if (!FieldFits(bytes.size(), offset, sizeof(T))) return false;
  auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = sizeof(T); i-- > 0;) {
    bytes[offset + i] = static_cast<std::uint8_t>(bits & 0xFF);
    bits >>= 8;
  }
  return true;
}

}  // namespace detail

inline std::optional<std::uint8_t> ReadU8(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return detail::GetBigEndian<std::uint8_t>(bytes, offset);
}
inline std::optional<std::uint16_t> ReadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return detail::GetBigEndian<std::uint16_t>(bytes, offset);
}
inline std::optional<std::int16_t> ReadS16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return detail::GetBigEndian<std::int16_t>(bytes, offset);
}
inline std::optional<std::uint32_t> ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return detail::GetBigEndian<std::uint32_t>(bytes, offset);
}
inline std::optional<std::int32_t> ReadS32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return detail::GetBigEndian<std::int32_t>(bytes, offset);
}

inline bool WriteU8(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value) {
  return detail::PutBigEndian(bytes, offset, value);
}
inline bool WriteU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  return detail::PutBigEndian(bytes, offset, value);
}
inline bool WriteS16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  return detail::PutBigEndian(bytes, offset, value);
}
inline bool WriteU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  return detail::PutBigEndian(bytes, offset, value);
}
inline bool WriteS32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  return detail::PutBigEndian(bytes, offset, value);
}

namespace detail {

// Where a reader or writer stands in its span, and whether every step so far
// has fitted. The first step that would pass the end fails the cursor for
// good and leaves the position where it was.
template <typename Byte>
class Cursor {
 public:
  bool SeekTo(std::size_t offset) {
    if (!ok_ || offset > bytes_.size()) return ok_ = false;
    position_ = offset;
    return true;
  }

  bool Ok() const { return ok_; }
  std::size_t Position() const { return position_; }

 protected:
  Cursor(std::span<Byte> bytes, std::size_t offset)
      : bytes_(bytes), position_(offset), ok_(offset <= bytes.size()) {}

  bool Advance(std::size_t count) {
    if (!ok_ || !FieldFits(bytes_.size(), position_, count)) return ok_ = false;
    position_ += count;
    return true;
  }

  std::span<Byte> bytes_;
  std::size_t position_;
  bool ok_;
};

}  // namespace detail

// Reads fields one after another. The first read that would pass the end
// fails the reader: it and every later read give 0 and the position stays,
// so a parser reads a whole structure and checks Ok() once.
class BigEndianReader : public detail::Cursor<const std::uint8_t> {
 public:
  explicit BigEndianReader(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
      : Cursor(bytes, offset) {}

  std::uint8_t U8() { return Next<std::uint8_t>(); }
  std::uint16_t U16() { return Next<std::uint16_t>(); }
  std::int16_t S16() { return Next<std::int16_t>(); }
  std::uint32_t U32() { return Next<std::uint32_t>(); }
  std::int32_t S32() { return Next<std::int32_t>(); }

  // The next count bytes; empty, and the reader failed, when they are not all there.
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    if (!Advance(count)) return {};
    return bytes_.subspan(position_ - count, count);
  }
  bool Skip(std::size_t count) { return Advance(count); }

  std::size_t Remaining() const { return ok_ ? bytes_.size() - position_ : 0; }

 private:
  template <typename T>
  T Next() {
    if (!Advance(sizeof(T))) return T{};
    return *detail::GetBigEndian<T>(bytes_, position_ - sizeof(T));
  }
};

// Writes fields one after another; fails like BigEndianReader and never
// writes a byte outside its span.
class BigEndianWriter : public detail::Cursor<std::uint8_t> {
 public:
  explicit BigEndianWriter(std::span<std::uint8_t> bytes, std::size_t offset = 0) : Cursor(bytes, offset) {}

  bool U8(std::uint8_t value) { return Put(value); }
  bool U16(std::uint16_t value) { return Put(value); }
  bool S16(std::int16_t value) { return Put(value); }
  bool U32(std::uint32_t value) { return Put(value); }
  bool S32(std::int32_t value) { return Put(value); }
  bool Bytes(std::span<const std::uint8_t> data) {
    const std::size_t at = position_;
    if (!Advance(data.size())) return false;
    for (std::size_t i = 0; i < data.size(); ++i) bytes_[at + i] = data[i];
    return true;
  }

 private:
  template <typename T>
  bool Put(T value) {
    const std::size_t at = position_;
    if (!Advance(sizeof(T))) return false;
    return detail::PutBigEndian(bytes_, at, value);
  }
};

}  // namespace fontstore
