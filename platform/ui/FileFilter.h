// File dialog filters: the string tables keep them in the pair form
// "description|pattern|...||"; Qt wants "description (patterns);;...".
#pragma once

#include <QString>

namespace ui {

// "Eudc Font (*.tte)|*.tte||" becomes "Eudc Font (*.tte)": each description
// is followed by its own patterns in parentheses (replacing any it showed),
// with ';' between patterns turned into a space. Qt reads the patterns from
// the parentheses, so a description keeps the ones it shows only where the
// dialog matches file names as dialogMatching says and they are the same
// patterns then: "(*.BMP)" stays for a dialog that ignores case.
QString QtFileFilter(const QString& pairFilter, Qt::CaseSensitivity dialogMatching = Qt::CaseSensitive);

}  // namespace ui
