// The programs' user-visible texts, kept in tables keyed by the resource
// numbers the programs use everywhere (string 216, command 32786, ...). Each
// program registers its table once at start-up.
#pragma once

#include <QString>

#include <span>

namespace ui {

struct StringEntry {
  int id;
  const char* text;  // UTF-8
};

// Adds a table; later registrations win for the same number.
void RegisterStrings(std::span<const StringEntry> table);

// The text of a string number, or an empty string when there is none.
QString LoadString(int id);

// A command string holds the status-bar prompt, a line break and the tool
// tip; these return the two halves (the whole text when there is no break).
QString CommandPrompt(int id);
QString CommandToolTip(int id);

// Replaces the printf-style %s (or %1) of a string by the argument.
QString FormatString(int id, const QString& argument);

}  // namespace ui
