/*
 * Holds eudctool's command table: one row per command, giving its name, argument synopsis,
 * one-line summary, longer help text and handler. AllCommands exposes the rows to the rest of the
 * tool. The migrate, webfont, package and readings handlers do not do their work in this program;
 * CarryForward.cpp makes them hand the run to the eudctool-carry companion. Each help text
 * describes what its handler does, so a change to a handler's behaviour needs the matching change
 * to its row's text.
 */
#include "tools/eudctool/CodeCommands.h"
#include "tools/eudctool/Command.h"
#include "tools/eudctool/FileCommands.h"
#include "tools/eudctool/FontconfigCommand.h"
#include "tools/eudctool/LinkCommands.h"
#include "tools/eudctool/MatchCommand.h"
#include "tools/eudctool/MigrateCommand.h"
#include "tools/eudctool/PackageCommand.h"
#include "tools/eudctool/ReadingCommands.h"
#include "tools/eudctool/TraceCommand.h"
#include "tools/eudctool/WebfontCommand.h"

namespace eudctool {
namespace {

// The details texts fit together: "codes" prints 6217 lines, one per EUDC code, and "create"
// writes 6219 glyphs, which are those 6217 plus the missing-glyph box and the empty glyph. Each
// row's fields follow Command's order: name, usage, summary, details, then the handler that an
// Invocation reaches through its command reference.
const Command kCommands[] = {
    {"code", "HEX", "show what an EUDC code maps to, or why a code is not one",
     "HEX is a Big5 code as exactly four hexadecimal digits, such as FA40.\n"
     "For an EUDC code prints its PUA code point, its range (0 FA40 - FEFE,\n"
     "1 8E40 - A0FE, 2 8140 - 8DFE, 3 C6A1 - C8FE), the row and column of its\n"
     "cell in the range's code table and its glyph id in the EUDC files the\n"
     "suite creates. A code that is not an EUDC code is an error (exit status 1)\n"
     "whose message says why.",
     RunCode},
    {"codes", "", "list every EUDC code with its PUA code point and code table cell",
     "Prints one line per EUDC code in ascending code order, 6217 lines, with\n"
     "the tab-separated fields: code, PUA code point (both four upper-case\n"
     "hexadecimal digits), range index, grid row, grid column (decimal).",
     RunCodes},
    {"create", "FILE [--force]", "create a new, empty EUDC font file",
     "Writes a TrueType font of 6219 glyphs: the missing-glyph box, an empty\n"
     "glyph and one empty glyph for every EUDC code, in PUA order. An existing\n"
     "FILE is replaced only with --force. The file is written beside FILE and\n"
     "renamed into place, so a failure leaves FILE as it was; it is done while\n"
     "holding the EUDC suspension, as FILE may be linked.",
     RunCreate},
    {"info", "FILE", "check an EUDC font file and show its tables and em",
     "Prints whether the file opens for editing (or the error that refuses it),\n"
     "every table of its directory with offset, length and whether the stored\n"
     "checksum is right, then unitsPerEm, the em box, numGlyphs, the loca\n"
     "format, the cmap subtable codes go through and how many EUDC codes have\n"
     "glyph data. A file that does not open exits with status 1.",
     RunInfo},
    {"list", "FILE", "list the EUDC codes that have glyph data",
     "One line per EUDC code with glyph data, in ascending code order, with the\n"
     "tab-separated fields: code, glyph id, length of the glyph data in bytes.",
     RunList},
    {"get", "FILE CODE [--json | --svg]", "show the outline of a code",
     "Reads the glyph of CODE (four hexadecimal digits) in working units: font\n"
     "units times the em scale (1 for unitsPerEm 1024 and above, else\n"
     "1024 / unitsPerEm). Without an option it lists the points; --json writes\n"
     "{\"code\": \"FA40\", \"unitsPerEm\": 1024, \"emScale\": 1, \"contours\":\n"
     "[[[x, y, on], ...], ...]} with x and y exact decimals (1/65536) and on 1\n"
     "for a node, 0 for a control point; --svg draws it on its canvas.",
     RunGet},
    {"put", "FILE CODE OUTLINE.json", "save an outline as the glyph of a code",
     "Reads an outline in the JSON form of 'get --json' (only \"contours\" is\n"
     "required; \"unitsPerEm\" and \"emScale\", when given, must match FILE;\n"
     "\"-\" reads standard input) and saves it as the glyph of CODE: contour\n"
     "directions are corrected, contours outside the em box are dropped, and\n"
     "the file is rebuilt beside itself and renamed into place while holding\n"
     "the EUDC suspension, so it holds the old glyph or the new one whatever\n"
     "happens. Malformed JSON is refused and nothing changes.",
     RunPut},
    {"delete", "FILE CODE", "remove the glyph of a code",
     "Saves the empty glyph for CODE, as 'put' with no contours would.", RunDelete},
    {"trace", "IMAGE [--svg OUT.svg] [--into FILE.tte --code CODE] [--exact]",
     "trace a one-bit BMP or PCX scan into an outline",
     "Traces the ink of IMAGE (a one-bit .bmp or .pcx, as the editor's image\n"
     "window loads it) into closed curves, as its trace command does. Without\n"
     "an option it only reports what was traced. --svg writes the traced\n"
     "outline over the image's pixel grid (\"-\" writes it to standard output);\n"
     "--into with --code saves it as the glyph of CODE in the EUDC file,\n"
     "converted as Copy and Paste would: centred in the em box, its larger side\n"
     "1000/1024 of the em, y upward, every cubic curve as two quadratic ones.\n"
     "The glyph is saved as 'put' saves one (directions corrected, the file\n"
     "rebuilt beside itself while holding the EUDC suspension). An image that\n"
     "does not load, traces to nothing, or a glyph that cannot be saved is an\n"
     "error (exit status 1) and nothing is written. --exact traces as the\n"
     "image window's 精確描邊 does: along the sides of the ink's pixels, so the\n"
     "outline encloses the ink instead of running half a pixel inside it (thin\n"
     "strokes keep their width; specks of two pixels or fewer are left out).\n"
     "Scans named by their codes\n"
     "become a font in one loop:\n"
     "  for f in scans/*.bmp; do\n"
     "    eudctool trace \"$f\" --into my.tte --code \"$(basename \"$f\" .bmp)\"\n"
     "  done",
     RunTrace},
    {"links", "", "list the links of font faces to EUDC files",
     "One line per link in HKEY_CURRENT_USER\\EUDC\\950 of the suite's registry:\n"
     "the face (SystemDefaultEUDCFont for the default EUDC file), a tab, the\n"
     "file's path.\n"
     "Then one line per link of an EUDC set installed for every user of the\n"
     "machine (eudctool package), with a third field 'system:SET'; these are\n"
     "read-only here, and a user's own link of the same face comes first.",
     RunLinks},
    {"link", "FACE FILE", "link a font face to an EUDC file",
     "Makes FILE (its full path) the EUDC file of FACE; the face\n"
     "SystemDefaultEUDCFont names the default EUDC file. A FILE that does not\n"
     "exist is created empty, as the association dialog does; an existing one\n"
     "must be a TrueType file. Done while holding the EUDC suspension; when\n"
     "another program holds it, nothing changes.",
     RunLink},
    {"unlink", "FACE", "remove the EUDC link of a font face",
     "Deletes the link of FACE (SystemDefaultEUDCFont for the default EUDC\n"
     "file) while holding the EUDC suspension. The EUDC file stays on disk.",
     RunUnlink},
    {"readings", "[export | import FILE]",
     "list the registered input-method readings, or mirror them into the desktop's input methods",
     "Without an argument prints every word of the suite's input-method\n"
     "dictionaries, one line each: METHOD, READING, CHARACTER, tab-separated.\n"
     "'export' writes them into the input methods present for this user:\n"
     "注音 readings into libchewing's user phrases ($CHEWING_USER_PATH or\n"
     "~/.chewing), 倉頡 readings into ibus-table's Cangjie 5 user database\n"
     "(<data home>/ibus-table/tables/cangjie5-user.db). It prints one line per\n"
     "target with what was added and what was there already; a target that is\n"
     "not installed is skipped with a note. A user database of another layout,\n"
     "damaged or locked by another program is left untouched and the run exits\n"
     "with status 1. Exporting again adds nothing twice.\n"
     "'import FILE' registers the readings of FILE (METHOD, READING, CHARACTER\n"
     "lines, tab-separated, as an EUDC set's package installs them) in the\n"
     "suite's dictionaries; a reading registered already is not added again.",
     RunReadings},
    {"fontconfig", "[--check | --update]",
     "show the fontconfig file that lets other programs draw linked characters",
     "Every desktop program finds its glyphs through fontconfig. The suite keeps\n"
     "a fontconfig file of its own in step with the links: each linked EUDC\n"
     "file becomes a family of its own covering exactly its drawn codes, put in\n"
     "front of the face it is linked to (the default EUDC file in front of every\n"
     "face without a link of its own). Commands that change a link or a linked\n"
     "file rewrite it and rebuild fontconfig's cache of the file's folder.\n"
     "Without an option prints the file as it would be written now; --check\n"
     "says whether the written file is up to date (exit status 1 when not);\n"
     "--update writes it. The file is\n"
     "$XDG_CONFIG_HOME/fontconfig/conf.d/60-eudc-suite.conf, which fontconfig\n"
     "reads for the user (under EUDC_SUITE_PREFIX=P: P/fontconfig/conf.d/).",
     RunFontconfig},
    {"webfont", "(FILE | --face FACE | --default) --out DIR [--family NAME]",
     "write a web font of the drawn characters, with its CSS and a page showing them",
     "Reads the EUDC file (FILE, the file linked to FACE, or the default EUDC\n"
     "file) and writes into the folder DIR: NAME.woff2, an OpenType font of the\n"
     "drawn glyphs only, compressed as WOFF 2.0; NAME.css, an @font-face rule\n"
     "for family NAME whose unicode-range lists exactly the drawn code points\n"
     "(font-display: swap); and index.html, every drawn character with its\n"
     "Big5 code and code point, set in that family. NAME (default EUDC) is 1\n"
     "to 63 ASCII letters, digits, spaces, - and _. Each file is written\n"
     "beside and renamed into place; a folder or device in the way is refused.\n"
     "Damaged glyphs are left out and named on standard error.",
     RunWebfont},
    {"match", "CODE [--file F | --face FACE] [--top N] [--map-line]",
     "list the standard ideographs nearest in shape to a drawn character",
     "Compares the glyph of CODE (in F, the file linked to FACE, or the default\n"
     "EUDC file) with every standard ideograph of the reference fonts (any\n"
     "Unicode CJK block, Extensions A to H included) and prints the N nearest\n"
     "(default 10), best first, one a line: code point, similarity (0 to 1)\n"
     "and the font it was compared in, separated by tabs:\n"
     "  U+2A6D6<TAB>0.934<TAB>TW-Sung-Ext-B\n"
     "--map-line prints the best instead as a line of the map that\n"
     "'eudctool migrate --map' reads (the private-use code point, a tab, the\n"
     "standard one):\n"
     "  eudctool match FA40 --map-line >> map.tsv\n"
     "The reference fonts are the packages fonts-cns11643-sung,\n"
     "fonts-cns11643-kai, fonts-babelstone-han and fonts-hanazono (or the files\n"
     "EUDC_SUITE_REFERENCE_FONTS names, separated by ':'). Their shapes are\n"
     "indexed once, with progress on standard error, and kept in\n"
     "$XDG_CACHE_HOME/eudc-suite/shape-index.bin (~/.cache/eudc-suite); a font\n"
     "that changes is indexed again. An undrawn code, a code that is not an\n"
     "EUDC code and no reference font installed are errors (exit status 1).",
     RunMatch},
    {"migrate", "--map MAP.tsv IN OUT",
     "replace mapped private-use characters of a text or document by standard ones",
     "Writes OUT: IN with each private-use character that MAP names replaced by\n"
     "its standard character. MAP has one mapping a line, the private-use code\n"
     "point, a tab and the standard one (U+E000<TAB>U+2A6D6, as 'match\n"
     "--map-line' writes it); further tab-separated fields are left aside,\n"
     "blank lines and lines starting with # are skipped. IN is UTF-8 text (a\n"
     "byte order mark and line ends are kept) or an OpenDocument file (.odt,\n"
     ".ods, .odp, .odg, recognised by its content): the text of its XML parts\n"
     "is rewritten, every other part is carried over byte for byte. Private-use\n"
     "characters MAP does not name are kept; the summary counts what was\n"
     "replaced, per mapping, and names the codes left. A bad MAP line, text\n"
     "that is not UTF-8 (the offset of the first bad byte is given), a damaged\n"
     "archive or XML part, IN over 256 MiB, a document that unpacks past\n"
     "1 GiB or holds an XML part over 32 MiB is an error (exit status 1) and\n"
     "nothing is written. OUT is written beside and renamed into place, and is\n"
     "never IN itself, under any name.",
     RunMigrate},
    {"package", "--name NAME --version V [--default FILE.tte] [--face FACE=FILE.tte]... [--readings] --out DIR",
     "build a Debian package that installs EUDC files for every user of a machine",
     "Writes DIR/NAME_V_all.deb (V without its epoch), which installs for every\n"
     "user of a machine: the EUDC files under /usr/share/fonts/eudc-suite/NAME/\n"
     "(--default for the default EUDC file, --face FACE=FILE.tte for a face,\n"
     "as often as needed), a fontconfig file that links them as 'link' does\n"
     "for one user (/etc/fonts/conf.d/45-eudc-suite-NAME.conf; a user's own\n"
     "links come first), and /usr/share/eudc-suite/sets/NAME/ with the set's\n"
     "version and links. With --readings it also holds the registered readings\n"
     "of the set's characters, which charsmith imports into each user's input\n"
     "methods on its first start after the set is installed or upgraded\n"
     "('readings import FILE' does the same by hand). Installing, upgrading and\n"
     "removing the package rebuild fontconfig's caches. NAME is a Debian\n"
     "package name (lower-case letters, digits, + - .), V a Debian version\n"
     "([EPOCH:]UPSTREAM[-REVISION]); anything else is refused and nothing is\n"
     "written. Needs dpkg-deb.",
     RunPackage},
};

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run. Its length
// comes from the array itself, so a new row shows up here with no other change.
std::span<const Command> AllCommands() { return kCommands; }

}  // namespace eudctool
