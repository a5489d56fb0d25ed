#include "tools/eudctool/CodeCommands.h"
#include "tools/eudctool/Command.h"

namespace eudctool {
namespace {

const Command kCommands[] = {
    {"code", "HEX",
     "show what an EUDC code maps to, or why a code is not one",
     "HEX is a Big5 code as exactly four hexadecimal digits, such as FA40.\n"
     "For an EUDC code prints its PUA code point, its range (0 FA40 - FEFE,\n"
     "1 8E40 - A0FE, 2 8140 - 8DFE, 3 C6A1 - C8FE), the row and column of its\n"
     "cell in the range's code table and its glyph id in the EUDC files the\n"
     "suite creates. A code that is not an EUDC code is an error (exit status 1)\n"
     "whose message says why.",
     RunCode},
    {"codes", "",
     "list every EUDC code with its PUA code point and code table cell",
     "Prints one line per EUDC code in ascending code order, 6217 lines, with\n"
     "the tab-separated fields: code, PUA code point (both four upper-case\n"
     "hexadecimal digits), range index, grid row, grid column (decimal).",
     RunCodes},
};

}  // namespace

std::span<const Command> AllCommands() { return kCommands; }

}  // namespace eudctool
