/*
 * Creates the dialog's OK and Cancel buttons, tags each with its platform control id and connects
 * them to accept and reject.
 */
#include "charsmith/codesel/DialogButtons.h"

#include <QDialog>
#include <QPushButton>

#include "platform/ui/ControlId.h"

namespace codesel {

OkCancelButtons AddOkCancelButtons(QDialog* dialog) {
  auto* ok = new QPushButton(QStringLiteral("確定"), dialog);
  ui::SetControlId(ok, ui::kIdOk);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
  ui::SetControlId(cancel, ui::kIdCancel);
  // Cancel does not become the default when it has focus, so Enter keeps going to OK.
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {ok, cancel};
}

}  // namespace codesel
