// Why reading or writing a font failed: the kind for the caller to act on
// and for each program to word at its edge, and a detail line in English
// for the record. Every part of the store that reads or writes a font
// reports a FontError. The numbers 1-7 are the codes the editor has always
// had.
#pragma once

#include <iosfwd>
#include <string>

namespace fontstore {

enum class StoreError {
  None = 0,
  CannotSuspend = 1,    // another program holds the EUDC suspension
  OutOfMemory = 2,      // an allocation failed; the font itself may be sound
  CannotOpenRead = 3,   // missing, not a regular file, no permission, held by another copy
  CannotOpenWrite = 4,  // as CannotOpenRead, for writing (or the folder refuses the copy a save is built in)
  MissingTable = 5,     // a required table is absent (a library font's also when it lies outside the file)
  GlyfNotLast = 6,      // a table lies behind glyf, so glyph data cannot grow in place
  CodeNotDefined = 7,   // the code is not in the file's cmap
  DamagedFile = 8,      // a table, offset, count or glyph lies outside its data, or a value cannot be right
  GlyphTooLarge = 9,    // the outline cannot be stored in the file's glyph format
  WriteFailed = 10,     // a write failed; the file keeps what it held before
  NotAFont = 11,        // no TrueType offset table and directory, or no such face in a collection
  NoUsableCmap = 12,    // no (3,4) or (3,1) cmap subtable of format 2 or 4
  ForeignVendor = 13,   // the library's vendor was required and OS/2.achVendID names another
  ReadFailed = 14,      // the device refused a read after the file was opened
};

struct FontError {
  StoreError kind = StoreError::None;
  std::string detail;  // what exactly was wrong; empty for None

  bool Failed() const { return kind != StoreError::None; }
  friend bool operator==(const FontError& error, StoreError kind) { return error.kind == kind; }
};

// The Traditional Chinese message of a kind (UTF-8), as every program words
// it; empty for None.
std::string StoreErrorText(StoreError kind);

// For test failure messages: the kind's name and the detail.
std::ostream& operator<<(std::ostream& out, StoreError kind);
std::ostream& operator<<(std::ostream& out, const FontError& error);

}  // namespace fontstore
