#include "charsmith/shell/ReportError.h"

#include <QString>

#include "platform/ui/MessageBox.h"

namespace charsmith {

void ReportError(QWidget* parent, fontstore::StoreError error) {
  if (error == fontstore::StoreError::None) return;
  ui::ShowMessageText(parent, QString::fromStdString(fontstore::StoreErrorText(error)));
}

}  // namespace charsmith
