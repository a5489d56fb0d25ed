// fontroll's icons, drawn for the suite (icons/*.svg) and compiled in.
#pragma once

#include <QIcon>

namespace fontroll {

// The icon of a number (kIconMain); a null icon for a number without one.
QIcon LoadIcon(int id);

}  // namespace fontroll
