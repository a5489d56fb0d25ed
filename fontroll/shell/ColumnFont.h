// The font the status list is shown in. Its lines line up in columns by
// byte count (a double-byte character two bytes, anything else one), so the
// font must draw every character it shows in one or two equal cells: a CJK
// font whose Latin letters are half as wide as its ideographs.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace fontroll {

// The families tried first, in order; after them every installed family that
// covers Traditional Chinese.
QStringList PreferredColumnFamilies();

// Whether text drawn in font occupies exactly one cell per single-byte and
// two per double-byte character of the list's texts.
bool HasDoubleWidthColumns(const QFont& font);

// The first preferred family with double-width columns, at an even pixel
// size near the application font's; the system's fixed-pitch font when no
// installed family qualifies (Latin text still lines up then).
QFont ColumnFont();

}  // namespace fontroll
