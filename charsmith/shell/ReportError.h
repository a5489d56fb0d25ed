// The message box of a font store failure.
#pragma once

#include "fontstore/StoreError.h"

class QWidget;

namespace charsmith {

// Shows the editor's string for the failure (FontErrorStringId); nothing
// for None.
void ReportError(QWidget* parent, const fontstore::FontError& error);

}  // namespace charsmith
