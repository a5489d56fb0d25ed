// The OK and Cancel buttons every dialog template of the editor has.
#pragma once

class QDialog;
class QPushButton;

namespace codesel {

struct OkCancelButtons {
  QPushButton* ok;
  QPushButton* cancel;
};

// "確定" (id 1, the default button) accepts the dialog; "取消" (id 2)
// rejects it.
OkCancelButtons AddOkCancelButtons(QDialog* dialog);

}  // namespace codesel
