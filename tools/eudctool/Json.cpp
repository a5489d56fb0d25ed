#include "tools/eudctool/Json.h"

#include <cstdint>

#include "platform/core/Utf8.h"

namespace eudctool::json {

Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

namespace {

// A Parser is used for one Run only. position_ and error_ are never reset.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  ParseResult Run() {
    ParseResult result;
    SkipSpace();
    // Only the first value is parsed, and anything after it except whitespace is an error. For
    // example, "1 2" fails at the 2.
    if (!ParseValue(result.value, 0)) {
      result.error = error_;
      return result;
    }
    SkipSpace();
    if (position_ < text_.size()) {
      Fail("unexpected text after the JSON value");
      result.error = error_;
      return result;
    }
    result.ok = true;
    return result;
  }

 private:
  bool Fail(std::string_view message) {
    // A nested failure has already set error_. Keeping it means the innermost, most precise
    // message and position win as the calls return.
    if (!error_.empty()) return false;
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < position_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
        ++column;
      }
    }
    error_ =
        "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + std::string(message);
    return false;
  }

  bool AtEnd() const { return position_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }

  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++position_;
  }

  bool ParseValue(Value& value, int depth) {
    // Depth starts at 0 and goes up by one per array or object. Values at depths 0 through
    // kMaxDepth are accepted, and the next level is refused before recursing.
    if (depth > kMaxDepth) return Fail("the JSON is nested too deeply");
    if (AtEnd()) return Fail("the JSON ends where a value was expected");
    switch (Peek()) {
      case '{': return ParseObject(value, depth);
      case '[': return ParseArray(value, depth);
      case '"': value.kind = Value::Kind::String; return ParseString(value.text);
      case 't': return ParseLiteral("true", value, Value::Kind::Bool, true);
      case 'f': return ParseLiteral("false", value, Value::Kind::Bool, false);
      case 'n': return ParseLiteral("null", value, Value::Kind::Null, false);
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return ParseNumber(value);
        return Fail(std::string("unexpected character '") + Peek() + "'");
    }
  }

  bool ParseLiteral(std::string_view word, Value& value, Value::Kind kind, bool boolean) {
    // Matches the whole word only. "tru" or "nul" at the end of the input fails here, because
    // substr returns a shorter view.
    if (text_.substr(position_, word.size()) != word)
      return Fail("unknown word; expected " + std::string(word));
    position_ += word.size();
    value.kind = kind;
    value.boolean = boolean;
    return true;
  }

  bool Digits() {
    const std::size_t start = position_;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++position_;
    return position_ > start;
  }

  bool ParseNumber(Value& value) {
    const std::size_t start = position_;
    if (Peek() == '-') ++position_;
    // A single 0 may stand alone or before a fraction or exponent. "0.5" and "-0" pass, while "01"
    // fails. Peek returns '\0' at the end, so these checks never read past the text.
    if (Peek() == '0') {
      ++position_;
      if (Peek() >= '0' && Peek() <= '9') return Fail("a number must not start with 0");
    } else if (!Digits()) {
      return Fail("a number needs digits");
    }
    if (Peek() == '.') {
      ++position_;
      if (!Digits()) return Fail("a number needs digits after the decimal point");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++position_;
      if (Peek() == '+' || Peek() == '-') ++position_;
      if (!Digits()) return Fail("a number needs digits in its exponent");
    }
    value.kind = Value::Kind::Number;
    // The literal is kept as written, for example "-12.5e+3". Converting it to a number is left to
    // whoever reads the Value.
    value.text = std::string(text_.substr(start, position_ - start));
    return true;
  }

  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool Hex4(std::uint32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexValue(Peek());
      if (digit < 0) return Fail("\\u needs four hexadecimal digits");
      unit = (unit << 4) | static_cast<std::uint32_t>(digit);
      ++position_;
    }
    return true;
  }

  bool ParseString(std::string& out) {
    ++position_;  // the opening quote
    out.clear();
    while (true) {
      if (AtEnd()) return Fail("a string is not closed");
      const auto c = static_cast<unsigned char>(Peek());
      if (c == '"') {
        ++position_;
        return true;
      }
      if (c < 0x20) return Fail("a control character must be escaped inside a string");
      if (c == '\\') {
        ++position_;
        // A backslash as the last byte reads '\0' here. That lands in the unknown-escape case,
        // which steps position back to the end of the text.
        const char e = Peek();
        ++position_;
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            std::uint32_t unit = 0;
            if (!Hex4(unit)) return false;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail("a lone low surrogate in a \\u escape");
            if (unit >= 0xD800 && unit <= 0xDBFF) {
              std::uint32_t low = 0;
              // Peek matching a backslash proves position_ < size, so substr(position_ + 1, 1) is
              // in range.
              if (Peek() != '\\' || text_.substr(position_ + 1, 1) != "u") {
                return Fail("a high surrogate must be followed by a low one");
              }
              position_ += 2;
              if (!Hex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF) return Fail("a high surrogate must be followed by a low one");
              // Combines the pair into one code point. For example, D83D followed by DE00 gives
              // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
              unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            core::AppendUtf8(out, unit);
            break;
          }
          // Stepping back makes the reported column point at the unknown escape letter, not past
          // it.
          default: --position_; return Fail("unknown escape in a string");
        }
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++position_;
        continue;
      }
      // Multi-byte characters are copied unchanged after DecodeUtf8 confirms them. A length of 0
      // is how it reports an invalid sequence.
      const std::size_t length = core::DecodeUtf8(text_, position_).length;
      if (length == 0) return Fail("a string holds bytes that are not UTF-8");
      out.append(text_.substr(position_, length));
      position_ += length;
    }
  }

  bool ParseArray(Value& value, int depth) {
    ++position_;
    value.kind = Value::Kind::Array;
    SkipSpace();
    // At the end of the input Peek gives '\0', so the loop below runs and ParseValue reports where
    // the value was expected. "[1,]" likewise fails at the ']' as an unexpected character.
    if (Peek() == ']') {
      ++position_;
      return true;
    }
    while (true) {
      SkipSpace();
      Value item;
      if (!ParseValue(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      SkipSpace();
      if (Peek() == ',') {
        ++position_;
        continue;
      }
      if (Peek() == ']') {
        ++position_;
        return true;
      }
      return Fail(AtEnd() ? "an array is not closed" : "expected ',' or ']' in an array");
    }
  }

  bool ParseObject(Value& value, int depth) {
    ++position_;
    value.kind = Value::Kind::Object;
    SkipSpace();
    if (Peek() == '}') {
      ++position_;
      return true;
    }
    while (true) {
      SkipSpace();
      if (Peek() != '"')
        return Fail(AtEnd() ? "an object is not closed" : "expected a member name in quotes");
      const std::size_t nameStart = position_;
      std::string name;
      if (!ParseString(name)) return false;
      // Duplicate names are refused, which keeps members unique for Find. The check is a linear
      // search per member. position_ is moved back so the error points at the repeated name's
      // opening quote.
      if (value.Find(name)) {
        position_ = nameStart;
        return Fail("the member \"" + name + "\" appears twice");
      }
      SkipSpace();
      if (Peek() != ':') return Fail("expected ':' after a member name");
      ++position_;
      SkipSpace();
      Value member;
      if (!ParseValue(member, depth + 1)) return false;
      value.members.emplace_back(std::move(name), std::move(member));
      SkipSpace();
      if (Peek() == ',') {
        ++position_;
        continue;
      }
      if (Peek() == '}') {
        ++position_;
        return true;
      }
      return Fail(AtEnd() ? "an object is not closed" : "expected ',' or '}' in an object");
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::string error_;
};

}  // namespace

const Value* Value::Find(std::string_view name) const {
  // Linear search in input order. The parser guarantees at most one match.
  for (const auto& [key, member] : members) {
    if (key == name) return &member;
  }
  return nullptr;
}

ParseResult Parse(std::string_view text) { return Parser(text).Run(); }

std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace eudctool::json
