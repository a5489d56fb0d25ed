// Dialog kIddNodeEdit "節點編輯": four node operations and Cancel; the
// dialog ends with the number of the button pressed (kIdcNodeDelete ...
// kIdcNodeToCurve, ui::kIdCancel).
#pragma once

#include <QDialog>

namespace charsmith {

class CNodeEditDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CNodeEditDialog(QWidget* parent = nullptr);
};

}  // namespace charsmith
