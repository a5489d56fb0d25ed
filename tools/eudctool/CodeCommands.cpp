/*
 * Implements the code and codes commands. RunCode checks one argument for the exact four-hex-digit
 * form, parses it, finds its EUDC range and prints its PUA code point, range, grid cell and glyph
 * id. For a code outside the ranges it prints a reason built by the helpers instead. RunCodes
 * walks every EUDC code and prints the same facts for each as one tab-separated line.
 */
#include "tools/eudctool/CodeCommands.h"

#include <cctype>
#include <string>

#include "fontstore/EudcCodeSpace.h"
#include "tools/eudctool/Arguments.h"

namespace eudctool {
namespace {

using fontstore::Code;

// ParseCodeHex turns any text into some code, so the tool insists on the
// exact form before handing it over.
bool IsFourHexDigits(std::string_view text) {
  if (text.size() != 4) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// FormatCodeHex writes four digits, and substr(2) keeps the last two, so a trail byte of 0x3F
// gives "003F" and then "3F".
std::string Hex2(unsigned value) { return fontstore::FormatCodeHex(static_cast<Code>(value)).substr(2); }

std::string RangeList() {
  std::string list;
  for (const auto& range : fontstore::kEudcRanges) {
    if (!list.empty()) list += ", ";
    list += range.label;
  }
  return list;
}

// Why a well-formed code is not an EUDC code.
std::string NotEudcReason(Code code) {
  const std::string text = fontstore::FormatCodeHex(code);
  // The trail is the low byte: FA3F has trail 3F, which is outside 40-7E and A1-FE, so the message
  // names the trail byte.
  const unsigned trail = code & 0xFF;
  if (!fontstore::IsValidTrailByte(static_cast<std::uint8_t>(trail))) {
    return text + " is not an EUDC code: its trail byte " + Hex2(trail) + " is not in 40-7E or A1-FE";
  }
  // The trail byte is valid here, so the code lies outside every range: A440 has trail 40 but
  // matches no range in the list.
  return text + " is not an EUDC code: it lies outside the EUDC ranges " + RangeList();
}

}  // namespace

int RunCode(const Invocation& inv) {
  const auto a = ParseArguments(inv);
  if (!a) return kExitBadUsage;
  // No options are declared, so any option has already been refused as unknown; this leaves
  // exactly one value to check.
  if (a->values.size() != 1) return inv.BadUsage("code takes exactly one code");
  const std::string& text = a->values[0];
  if (!IsFourHexDigits(text)) {
    return inv.UserError("'" + text + "' is not a code: give exactly four hexadecimal digits");
  }
  // Parsing is safe to rely on only after the exact-form check, since ParseCodeHex yields some
  // code for any text.
  const Code code = fontstore::ParseCodeHex(text);
  const auto rangeIndex = fontstore::EudcRangeIndex(code);
  // EudcRangeIndex gives nullopt for a code outside every range, and that code is reported as a
  // user error, not bad usage.
  if (!rangeIndex) return inv.UserError(NotEudcReason(code));

  const std::uint16_t pua = fontstore::Big5ToPua(code);
  const fontstore::GridCell cell = fontstore::GridCellOfCode(code, *rangeIndex);
  inv.out << "code:     " << fontstore::FormatCodeHex(code) << '\n'
          << "pua:      U+" << fontstore::FormatCodeHex(pua) << '\n'
          << "range:    " << *rangeIndex << " (" << fontstore::kEudcRanges[*rangeIndex].label << ")\n"
          << "row:      " << cell.row << '\n'
          << "column:   " << cell.column << '\n'
          << "glyph id: " << fontstore::GlyphIdOfPua(pua) << '\n';
  return kExitSuccess;
}

int RunCodes(const Invocation& inv) {
  // The arguments are checked directly, without ParseArguments, so any argument is refused with
  // this message, whether it is a value, "-" or an option.
  if (!inv.args.empty()) return inv.BadUsage("codes takes no arguments");
  fontstore::ForEachEudcCode([&](Code code) {
    // The dereference is unchecked, so it relies on every code that ForEachEudcCode yields lying
    // in some EUDC range.
    const int rangeIndex = *fontstore::EudcRangeIndex(code);
    const fontstore::GridCell cell = fontstore::GridCellOfCode(code, rangeIndex);
    inv.out << fontstore::FormatCodeHex(code) << '\t' << fontstore::FormatCodeHex(fontstore::Big5ToPua(code))
            << '\t' << rangeIndex << '\t' << cell.row << '\t' << cell.column << '\n';
  });
  return kExitSuccess;
}

}  // namespace eudctool
