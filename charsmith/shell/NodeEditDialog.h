// Dialog 105 "節點編輯": four node operations and Cancel; the dialog ends
// with the number of the button pressed.
#pragma once

#include <QDialog>

namespace charsmith {

class CNodeEditDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDelete = 1001;
  static constexpr int kAdd = 1002;
  static constexpr int kToLine = 1003;
  static constexpr int kToCurve = 1004;
  static constexpr int kCancel = 2;

  explicit CNodeEditDialog(QWidget* parent = nullptr);
};

}  // namespace charsmith
