#include "charsmith/shell/DialogRunner.h"

#include <QDialog>

namespace charsmith {
namespace {

DialogRunner& Runner() {
  static DialogRunner runner;
  return runner;
}

}  // namespace

void SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

int RunDialog(QDialog& dialog) {
  if (Runner()) return Runner()(dialog);
  return dialog.exec();
}

}  // namespace charsmith
