// Mirroring registered readings into the input methods people type with on
// Linux, so that a character registered under ㄘㄜˋ can be typed with that
// reading everywhere on the desktop, not only inside the suite:
//
//   注音  -> libchewing's user phrases (read by fcitx5-chewing and
//           ibus-chewing), added through libchewing's own C API. The library
//           is loaded at run time, so the suite runs where it is missing.
//   倉頡  -> the user database of ibus-table's Cangjie 5 table, an SQLite
//           file written only when its schema is exactly the one ibus-table
//           1.x keeps, inside one transaction.
//
// Every target is optional: a missing library, table or user folder skips
// that target with a one-line note. A user database that is not what we
// expect (another schema, a damaged file, one locked by another program) is
// left exactly as it was and the report says why. Exporting the same
// reading again adds nothing.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/InputMethods.h"

namespace core {

// One reading of a character in one of the suite's table input methods.
struct RegisteredReading {
  const InputMethod* method = nullptr;
  std::string reading;  // the method's radicals, as the suite's dictionaries hold it
  char32_t character = 0;
};

// Every word in the suite's dictionaries, method by method (in the order of
// TableInputMethods), each in file order. A dictionary that cannot be read
// adds one line to problems (when given) and no words.
std::vector<RegisteredReading> AllRegisteredReadings(std::vector<std::string>* problems = nullptr);

// --- Forms the targets take a reading in ---

// A 注音 reading as libchewing's user phrase API takes it: the symbols in
// initial, medial, final, tone order, tone 1 without a mark. Empty when the
// reading is not one 注音 syllable.
std::string ChewingBopomofo(std::string_view reading);

// A 倉頡 reading as ibus-table's tabkeys: one lower-case letter per radical
// (日 a ... 卜 y, 重 z). Empty when a radical has no key or the reading is
// longer than Cangjie 5's five keys.
std::string CangjieTabKeys(std::string_view reading);

// --- Targets ---

// Where libchewing is and where it keeps a user's phrases.
struct ChewingTarget {
  std::string library;       // the name dlopen is given
  std::string systemData;    // the folder of dictionary.dat
  std::string userDatabase;  // chewing.sqlite3

  // $CHEWING_USER_PATH/chewing.sqlite3 when that is set, else
  // ~/.chewing/chewing.sqlite3, as libchewing itself decides; the system
  // data from $CHEWING_PATH or Debian's /usr/share/libchewing.
  static ChewingTarget FromEnvironment();
};

// Where ibus-table keeps the Cangjie 5 table and the user's rows for it.
struct CangjieTarget {
  std::string systemTable;   // cangjie5.db of the ibus-table-cangjie5 package
  std::string userDatabase;  // cangjie5-user.db; cangjie5.cache sits beside it

  // <data home>/ibus-table/tables/cangjie5-user.db, with the data home
  // chosen as ibus-table chooses it: $IBUS_TABLE_DATA_HOME, else
  // $XDG_DATA_HOME, else ~/.local/share, each only when that folder exists.
  static CangjieTarget FromEnvironment();
};

enum class ExportStatus {
  Done,     // the target holds every reading it can take
  Skipped,  // the target is not installed or not set up for this user
  Failed,   // the target is there but was left untouched (or partly written, see note)
};

struct ExportReport {
  std::string target;  // "libchewing (注音)", "ibus-table cangjie5 (倉頡)"
  ExportStatus status = ExportStatus::Skipped;
  std::size_t added = 0;     // readings written now
  std::size_t present = 0;   // readings the target had already
  std::size_t unusable = 0;  // readings the target has no form for
  std::string note;          // why it was skipped or failed; what else to know

  // One line for people: the target, the counts or why nothing was done.
  std::string Line() const;
};

// A reading in the form one target types it, with its character (UTF-8).
struct TargetReading {
  std::string keys;
  std::string character;
};

// The readings of the method with this id, each in the target's form; a
// reading convert cannot express (empty result) is counted in
// report.unusable and left out.
std::vector<TargetReading> ReadingsInTargetForm(std::span<const RegisteredReading> readings,
                                                std::string_view methodId,
                                                std::string (*convert)(std::string_view reading),
                                                ExportReport& report);

// Each exporter takes the readings of its own method and ignores the rest.
ExportReport ExportToChewing(std::span<const RegisteredReading> readings, const ChewingTarget& target);
ExportReport ExportToCangjie(std::span<const RegisteredReading> readings, const CangjieTarget& target);

// Both targets from the environment, 注音 first.
std::vector<ExportReport> ExportReadings(std::span<const RegisteredReading> readings);

// One reading just registered, to the target of its method (the report of a
// method without a target says so as a skip).
ExportReport ExportReading(const RegisteredReading& reading);

}  // namespace core
