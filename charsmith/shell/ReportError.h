// The message box of a font store failure.
#pragma once

#include "fontstore/StoreError.h"

class QWidget;

namespace charsmith {

void ReportError(QWidget* parent, fontstore::StoreError error);

}  // namespace charsmith
