// Whether a library font can be used at all by the font-library tools: one
// judgement for the status list, the extractor and the transcoder, so that
// no tool shows a font as usable that another then refuses.
//
// A font is usable when it opens with every table the tools read (and the
// library's vendor), when the EUDC file made from it would open in the
// editor (its em values within what the editor takes), and when its loca
// and glyph 0 can be read. A single damaged glyph does not make the font
// unusable: each tool leaves such a glyph out and names it
// (LibraryGlyphProblem, with the em values the verdict gives).
#pragma once

#include <string>
#include <string_view>

#include "fontstore/FontFile.h"
#include "fontstore/GlyphCodec.h"

namespace fontstore {

enum class LibraryFontFault {
  None,
  CannotOpen,     // not there, not a regular file, no permission, held by another copy
  NotAFont,       // no TrueType offset table and directory
  ForeignVendor,  // OS/2 names another maker (vendorId)
  DamagedTables,  // a table the tools read is missing, too short or holds impossible values; no usable cmap
  NotEditable,    // the EUDC file made from it would not open in the editor (em values out of range)
  GlyphsUnreadable,  // loca or glyf cannot be read
  OutOfMemory,       // the check ran out of memory; nothing is known of the font
};

struct LibraryFontVerdict {
  LibraryFontFault fault = LibraryFontFault::None;
  std::string reason;    // one line in English; empty when usable
  std::string vendorId;  // OS/2 achVendID as read (for ForeignVendor)
  FontEmValues em;       // the em values its glyphs are judged against, when usable
  bool Usable() const { return fault == LibraryFontFault::None; }
};

// Opens path as a library font (reading, writing denied to others, every
// table, the library's vendor) and judges it. A usable font stays open in
// library for the caller; a refused one is closed.
LibraryFontVerdict OpenLibraryFont(const std::string& path, FontFile& library);

// The same for a caller that only wants the verdict; the file is closed again.
LibraryFontVerdict JudgeLibraryFontFile(const std::string& path);

// What is wrong, as the programs' windows say it (Traditional Chinese,
// UTF-8): one wording of each fault for every tool. Empty for None.
std::string_view LibraryFontFaultText(LibraryFontFault fault);

}  // namespace fontstore
