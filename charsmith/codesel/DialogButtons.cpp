#include "charsmith/codesel/DialogButtons.h"

#include <QDialog>
#include <QPushButton>

namespace codesel {

OkCancelButtons AddOkCancelButtons(QDialog* dialog) {
  auto* ok = new QPushButton(QStringLiteral("確定"), dialog);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {ok, cancel};
}

}  // namespace codesel
