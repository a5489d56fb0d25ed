/*
 * Applies a migration map to single code points and to UTF-8 byte strings, and records in a
 * MigrationTally how often each private-use code point was replaced or left unmapped. MigrateUtf8
 * and the XML part rewriter both go through AppendMigratedUtf8. It copies runs of bytes that
 * cannot start a private-use character as they stand, and decodes only the remaining characters,
 * handing each one to MigrateCharacter.
 */
#include "tools/eudctool/MigrateText.h"

#include "platform/core/Utf8.h"

namespace eudctool {
namespace {

// Adds up the per-code-point counts of one tally map; an empty map gives 0.
std::size_t Sum(const std::map<char32_t, std::size_t>& counts) {
  std::size_t total = 0;
  for (const auto& [code, count] : counts) total += count;
  return total;
}

}  // namespace

std::size_t MigrationTally::ReplacedCount() const { return Sum(replaced); }
std::size_t MigrationTally::UnmappedCount() const { return Sum(unmapped); }

// A private-use code point lands in exactly one of the two maps: under replaced when Target gives
// a nonzero character, otherwise under unmapped. Any other character passes through uncounted.
char32_t MigrateCharacter(char32_t codePoint, const MigrationMap& map, MigrationTally& tally) {
  if (!IsPrivateUse(codePoint)) return codePoint;
  if (const char32_t target = map.Target(codePoint)) {
    ++tally.replaced[codePoint];
    return target;
  }
  ++tally.unmapped[codePoint];
  return codePoint;
}

std::optional<std::size_t> FindInvalidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // An ASCII byte is always a whole character, so only multi-byte leads go to the decoder; a
    // zero decoded length marks the offset returned.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const core::Utf8Char c = core::DecodeUtf8(text, pos);
    if (c.length == 0) return pos;
    pos += c.length;
  }
  return std::nullopt;
}

std::string MigrateUtf8(std::string_view text, const MigrationMap& map, MigrationTally& tally) {
  std::string out;
  // The extra eighth leaves room for replacements that grow, e.g. a 3-byte U+E000 becoming a
  // 4-byte supplementary character.
  out.reserve(text.size() + text.size() / 8);
  AppendMigratedUtf8(out, text, map, tally);
  return out;
}

void AppendMigratedUtf8(std::string& out, std::string_view text, const MigrationMap& map,
                        MigrationTally& tally, bool escapeMarkup) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Private-use characters take 3 bytes (lead EE or EF) or 4 (lead F3 or
    // F4); everything else is copied as it stands.
    std::size_t run = pos;
    // Continuation bytes are 80-BF, so these four values only ever appear as leads. They also lead
    // some characters that are not private-use, e.g. U+F900 (EF A4 80), and MigrateCharacter hands
    // those back unchanged.
    while (run < text.size()) {
      const auto lead = static_cast<unsigned char>(text[run]);
      if (lead == 0xEE || lead == 0xEF || lead == 0xF3 || lead == 0xF4) break;
      ++run;
    }
    out.append(text.substr(pos, run - pos));
    pos = run;
    if (pos == text.size()) break;
    const core::Utf8Char c = core::DecodeUtf8(text, pos);
    if (c.length == 0) {  // not for valid text; kept rather than lost
      out.push_back(text[pos++]);
      continue;
    }
    const char32_t result = MigrateCharacter(c.codePoint, map, tally);
    // An unchanged character keeps its original bytes instead of being re-encoded.
    if (result == c.codePoint) {
      out.append(text.substr(pos, c.length));
    } else if (escapeMarkup && result < 0x80 &&
               std::string_view("<&>\"'").find(static_cast<char>(result)) != std::string_view::npos) {
      // E.g. a private-use character mapped to '<' (0x3C) is written as &#60;, so it cannot open a
      // tag.
      out.append("&#" + std::to_string(static_cast<unsigned>(result)) + ";");
    } else {
      core::AppendUtf8(out, result);
    }
    pos += c.length;
  }
}

}  // namespace eudctool
