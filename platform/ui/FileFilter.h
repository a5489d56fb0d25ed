// File dialog filters: the string tables keep them in the pair form
// "description|pattern|...||"; Qt wants "description (patterns);;...".
#pragma once

#include <QString>

namespace codesel {

// "Eudc Font (*.tte)|*.tte||" becomes "Eudc Font (*.tte)": each description
// is followed by its own patterns in parentheses (replacing any it showed),
// with ';' between patterns turned into a space.
QString QtFileFilter(const QString& pairFilter);

}  // namespace codesel
