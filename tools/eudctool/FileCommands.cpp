/*
 * Implements the create, info, list, get, put and delete commands on one EUDC font file. Each
 * command parses its arguments, checks how many plain values were given, and turns a failure at
 * any step into a user error carrying the store's failure text. Create writes a fresh file while
 * system EUDC is suspended. The other commands open the file through EudcFontDocument with the
 * system default face before reading or writing it. Put and delete then call
 * MirrorLinksAfterChange so the fontconfig file follows the saved glyph, and info also walks the
 * raw table directory to report each table's checksum.
 */
#include "tools/eudctool/FileCommands.h"

#include <filesystem>
#include <iomanip>
#include <sstream>
#include <vector>

#include "fontstore/BigEndian.h"
#include "fontstore/EudcCodeSpace.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/GlyphCodec.h"
#include "fontstore/Sfnt.h"
#include "tools/eudctool/Arguments.h"
#include "tools/eudctool/FontconfigCommand.h"
#include "tools/eudctool/OutlineFormats.h"
#include "tools/eudctool/ToolSupport.h"

namespace eudctool {
namespace {

namespace fs = std::filesystem;
using fontstore::Code;
using fontstore::EudcFontDocument;

// Upper bound on the outline file that put reads: 64 << 20 is 67108864 bytes (64 MiB).
constexpr std::size_t kMaxOutlineFileSize = 64u << 20;

// Opens the file under the system default face. On failure it stores the user-error exit code in
// status and returns false, so callers can simply return status.
bool OpenDocument(const Invocation& inv, EudcFontDocument& doc, const std::string& path, int& status) {
  if (doc.Open(fontstore::kSystemDefaultEudcFont, path)) return true;
  status = inv.UserError(path + ": " + StoreFailureText(doc));
  return false;
}

// Returns an empty optional when the text is not a code, with status already set to the user-error
// exit code. Callers must check the optional before using status.
std::optional<Code> CodeArgument(const Invocation& inv, const std::string& text, int& status) {
  const auto code = ParseCodeArgument(text);
  if (!code) status = inv.UserError("'" + text + "' is not a code: give exactly four hexadecimal digits");
  return code;
}

// Whether the table's checksum matches, for a table that lies inside the file.
std::string ChecksumState(core::File& file, const fontstore::TableRecord& record) {
  // Only TableRead::Ok goes on to a checksum. The sum covers record.length bytes of the table that
  // ReadPaddedTable fills.
  std::vector<std::uint8_t> table;
  if (fontstore::ReadPaddedTable(file, record, table) != fontstore::TableRead::Ok) return "unreadable";
  if (fontstore::TableChecksum(table, record.length) == record.checksum) return "ok";
  // A mismatch on glyf is reported as "not kept" or "out of date" rather than "wrong". Saving
  // glyphs in place never refreshes this checksum.
  if (record.tag == fontstore::MakeTag("glyf")) {
    // Glyphs are saved in place, so EUDC files keep no checksum of them.
    return record.checksum == 0 ? "not kept (0, as in every EUDC file: glyphs are saved in place)"
                                : "out of date (saving glyphs in place does not update it)";
  }
  return "wrong";
}

// The directory as the file holds it, each table's checksum checked.
void DescribeTables(const std::string& path, std::ostream& out) {
  // If the file cannot be opened for reading, the table section is left out silently. Info has
  // already printed its status line by then.
  core::File file;
  if (!file.Open(path, core::FileAccess::Read, core::FileShare::DenyWrite)) return;
  const fontstore::TableDirectory directory = fontstore::ScanTableDirectory(file);
  if (directory.status == fontstore::TableDirectory::Status::NoOffsetTable) {
    out << "tables:      none (the file is shorter than an offset table)\n";
    return;
  }
  out << "tables:      " << directory.numTables << "\n";
  out << "  tag      offset    length  checksum\n";
  for (const fontstore::TableRecord& record : directory.records) {
    // A record whose offset and length run past the file is never read. It is labelled instead of
    // checksummed.
    const std::string state =
        directory.Holds(record) ? ChecksumState(file, record) : "past the end of the file";
    out << "  " << std::left << std::setw(4) << fontstore::TagText(record.tag) << std::right << std::setw(11)
        << record.offset << std::setw(10) << record.length << "  " << state << "\n";
  }
  // The directory declared more tables than the file could hold. Only the records that fit were
  // scanned.
  if (directory.records.size() < directory.numTables) {
    out << "  (the directory ends after " << directory.records.size() << " records)\n";
  }
}

// Any encodingId other than 1 is described as direct Big5. For example, (3,1) prints "(3,1) format
// N, codes through their PUA code points".
std::string CmapDescription(const fontstore::CmapSubtableChoice& cmap) {
  std::string text = "(" + std::to_string(cmap.platformId) + "," + std::to_string(cmap.encodingId) +
                     ") format " + std::to_string(cmap.format);
  text += cmap.encodingId == 1 ? ", codes through their PUA code points" : ", Big5 codes directly";
  return text;
}

}  // namespace

int RunCreate(const Invocation& inv) {
  const auto parsed = ParseArguments(inv, {{"--force", false, true}});
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  if (a.values.size() != 1) return inv.BadUsage("create takes one file");
  const std::string& path = a.values[0];
  std::error_code ec;
  // An error from exists leaves ec set and is treated as "not there". A directory is refused even
  // with --force.
  if (fs::exists(path, ec)) {
    if (fs::is_directory(path, ec)) return inv.UserError(path + " is a folder");
    if (!a.Has("--force")) return inv.UserError(path + " already exists; give --force to replace it");
  }
  // The file may be linked: it is replaced only while nobody else changes EUDC files.
  if (!fontstore::SetSystemEudcEnabled(false)) {
    return inv.UserError(fontstore::StoreErrorText(fontstore::StoreError::CannotSuspend));
  }
  const bool created = fontstore::CreateEudcFontFile(path);
  fontstore::SetSystemEudcEnabled(true);
  if (!created) return inv.UserError(CreateFailedText(path));
  // file_size uses the error_code overload, so a failed size query does not throw.
  inv.out << "created " << path << " (" << fontstore::kEudcFileGlyphCount << " glyphs, "
          << fs::file_size(path, ec) << " bytes)\n";
  return kExitSuccess;
}

int RunInfo(const Invocation& inv) {
  const auto parsed = ParseArguments(inv);
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  if (a.values.size() != 1) return inv.BadUsage("info takes one file");
  const std::string& path = a.values[0];

  EudcFontDocument doc;
  // The result is kept rather than returned early, so a damaged file still gets its size, status
  // and table directory printed before the error.
  const bool valid = doc.Open(fontstore::kSystemDefaultEudcFont, path);
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  inv.out << "file:        " << path;
  if (!ec) inv.out << " (" << size << " bytes)";
  inv.out << "\n";
  const std::string failure = StoreFailureText(doc);
  inv.out << "status:      "
          << (valid ? "valid" : "error " + std::to_string(static_cast<int>(doc.LastError().kind)) + ": " + failure)
          << "\n";
  DescribeTables(path, inv.out);
  // Em, glyph count and cmap details come from the parsed document, so they are shown only for a
  // valid file.
  if (!valid) return inv.UserError(path + ": " + failure);

  const outline::EmGeometry g = doc.Geometry();
  const fontstore::FontEmValues& em = doc.EmValues();
  inv.out << "unitsPerEm:  " << doc.UnitsPerEm() << " (emScale " << g.emScale << ")\n"
          << "em box:      left " << em.emLeft << ", bottom " << em.emBottom << ", right " << em.emRight
          << ", top " << em.emTop << " (font units)\n"
          << "numGlyphs:   " << doc.NumGlyphs() << "\n"
          << "loca:        " << (doc.IndexToLocFormat() == 0 ? "short" : "long") << " offsets\n"
          << "cmap:        " << CmapDescription(doc.CmapInUse()) << "\n";
  const auto extents = doc.ReadGlyphExtents();
  if (!extents) return inv.UserError(path + ": " + StoreFailureText(doc));
  int withData = 0;
  fontstore::ForEachEudcCode([&](Code code) {
    const std::uint16_t id = doc.CodeToGlyphId(code);
    // A code counts only if cmap maps it to a nonzero glyph id that lies inside the extents and
    // whose data length is positive. Glyph id 0 is what an unmapped code yields.
    if (id != 0 && id < extents->size() && (*extents)[id].Length() > 0) ++withData;
  });
  inv.out << "glyph data:  " << withData << " of " << fontstore::kEudcCodeCount << " EUDC codes\n";
  return kExitSuccess;
}

int RunList(const Invocation& inv) {
  const auto parsed = ParseArguments(inv);
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  if (a.values.size() != 1) return inv.BadUsage("list takes one file");
  int status = kExitSuccess;
  EudcFontDocument doc;
  if (!OpenDocument(inv, doc, a.values[0], status)) return status;
  const auto extents = doc.ReadGlyphExtents();
  if (!extents) return inv.UserError(a.values[0] + ": " + StoreFailureText(doc));
  // Prints one tab-separated line per code that has data: hex code, glyph id and byte length, in
  // ForEachEudcCode order. The filter matches the glyph-data count in info.
  fontstore::ForEachEudcCode([&](Code code) {
    const std::uint16_t id = doc.CodeToGlyphId(code);
    if (id == 0 || id >= extents->size() || (*extents)[id].Length() == 0) return;
    inv.out << fontstore::FormatCodeHex(code) << '\t' << id << '\t' << (*extents)[id].Length() << '\n';
  });
  return kExitSuccess;
}

int RunGet(const Invocation& inv) {
  const auto parsed = ParseArguments(inv, {{"--json", false, true}, {"--svg", false, true}});
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  // The two switches exclude each other. Giving both leaves two options, which is bad usage.
  if (a.options.size() > 1) return inv.BadUsage("give at most one of --json and --svg");
  if (a.values.size() != 2) return inv.BadUsage("get takes a file and a code");
  int status = kExitSuccess;
  const auto code = CodeArgument(inv, a.values[1], status);
  if (!code) return status;
  EudcFontDocument doc;
  if (!OpenDocument(inv, doc, a.values[0], status)) return status;
  outline::GlyphOutline glyph;
  if (!doc.ReadGlyph(*code, glyph)) {
    return inv.UserError(fontstore::FormatCodeHex(*code) + ": " + StoreFailureText(doc));
  }
  const outline::EmGeometry g = doc.Geometry();
  // Without a switch, the text form is printed, and it also shows the code's glyph id.
  if (a.Has("--json"))
    inv.out << OutlineToJson(*code, g, glyph);
  else if (a.Has("--svg"))
    inv.out << OutlineToSvg(g, glyph);
  else
    inv.out << OutlineToText(*code, doc.CodeToGlyphId(*code), g, glyph);
  return kExitSuccess;
}

int RunPut(const Invocation& inv) {
  // "-" (standard input) counts as a value, not an option.
  const auto arguments = ParseArguments(inv);
  if (!arguments) return kExitBadUsage;
  const Arguments& a = *arguments;
  if (a.values.size() != 3) return inv.BadUsage("put takes a file, a code and an outline file");
  int status = kExitSuccess;
  const auto code = CodeArgument(inv, a.values[1], status);
  if (!code) return status;
  std::string error;
  // The outline file is read before the font is opened, so a missing or oversized input fails
  // without touching the font.
  const auto text = ReadTextFile(a.values[2], kMaxOutlineFileSize, error);
  if (!text) return inv.UserError(error);
  EudcFontDocument doc;
  if (!OpenDocument(inv, doc, a.values[0], status)) return status;
  // The JSON is checked against this font's em geometry, which is why parsing waits until the
  // document is open.
  ParsedOutline parsed = ParseOutlineJson(*text, doc.Geometry());
  if (!parsed.ok) return inv.UserError(a.values[2] + ": " + parsed.error);
  if (!doc.WriteGlyph(*code, parsed.glyph)) {
    return inv.UserError(fontstore::FormatCodeHex(*code) + ": " + StoreFailureText(doc));
  }
  // The counts are reported by encoding the same glyph with the same em values again. WriteGlyph
  // does not hand back what it wrote.
  const fontstore::EncodedGlyph written = fontstore::EncodeGlyph(parsed.glyph, doc.EmValues());
  inv.out << fontstore::FormatCodeHex(*code) << ": saved " << written.contours << " contours, "
          << written.points << " points, " << written.data.size() << " bytes\n";
  MirrorLinksAfterChange(inv);
  return kExitSuccess;
}

int RunDelete(const Invocation& inv) {
  const auto parsed = ParseArguments(inv);
  if (!parsed) return kExitBadUsage;
  const Arguments& a = *parsed;
  if (a.values.size() != 2) return inv.BadUsage("delete takes a file and a code");
  int status = kExitSuccess;
  const auto code = CodeArgument(inv, a.values[1], status);
  if (!code) return status;
  EudcFontDocument doc;
  if (!OpenDocument(inv, doc, a.values[0], status)) return status;
  // An outline attached with no contours is written over the code's glyph. The code then has no
  // glyph data, so list and info no longer count it.
  outline::GlyphOutline empty;
  empty.AttachOutline({});
  if (!doc.WriteGlyph(*code, empty)) {
    return inv.UserError(fontstore::FormatCodeHex(*code) + ": " + StoreFailureText(doc));
  }
  inv.out << fontstore::FormatCodeHex(*code) << ": deleted\n";
  MirrorLinksAfterChange(inv);
  return kExitSuccess;
}

}  // namespace eudctool
