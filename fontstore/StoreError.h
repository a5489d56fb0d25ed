// Why an operation of the font store failed. The numbers 1-7 are those the
// editor has always shown; each has a message string the window displays.
#pragma once

#include <string>

namespace fontstore {

enum class StoreError {
  None = 0,
  CannotSuspend = 1,    // another program holds the EUDC suspension (string 221)
  OutOfMemory = 2,      // string 216
  CannotOpenRead = 3,   // string 288
  CannotOpenWrite = 4,  // string 289
  MissingTable = 5,     // string 290
  GlyfNotLast = 6,      // string 291
  CodeNotDefined = 7,   // string 292
  DamagedFile = 8,      // a table, offset, count or glyph lies outside its data (string 293)
  GlyphTooLarge = 9,    // the outline cannot be stored in the file's glyph format (string 294)
  WriteFailed = 10,     // the save could not be completed; the file is unchanged (string 295)
};

// The string number the editor shows for an error.
int StoreErrorStringId(StoreError error);

// The Traditional Chinese message of an error, UTF-8.
std::string StoreErrorText(StoreError error);

}  // namespace fontstore
