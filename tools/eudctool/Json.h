// The little JSON the tool reads and writes: a strict parser (RFC 8259, no
// extensions) that says where malformed input goes wrong, and the quoting of
// strings for output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eudctool::json {

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // a number's literal as written, or a string's contents (UTF-8)
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;  // in input order, names unique

  // Defined where Value is complete: clang with libstdc++ 12 cannot build the
  // implicit ones for a vector of pairs holding the type itself.
  Value();
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  bool Is(Kind k) const { return kind == k; }
  // The member of an object, or null when there is none.
  const Value* Find(std::string_view name) const;
};

struct ParseResult {
  bool ok = false;
  Value value;
  std::string error;  // "line L, column C: what is wrong"
};

// Nesting deeper than this is refused rather than recursed into.
inline constexpr int kMaxDepth = 64;

ParseResult Parse(std::string_view text);

// A JSON string literal of UTF-8 text: quotes, escapes for '"', '\' and
// control characters.
std::string Quote(std::string_view text);

}  // namespace eudctool::json
