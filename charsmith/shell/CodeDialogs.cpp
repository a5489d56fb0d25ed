#include "charsmith/shell/CodeDialogs.h"

#include <QMainWindow>
#include <QStatusBar>

#include "charsmith/codesel/AssociateDialog.h"
#include "charsmith/codesel/ImeSetupDialog.h"
#include "charsmith/codesel/ReferCodeDialog.h"
#include "charsmith/codesel/SelectCodeDialog.h"
#include "charsmith/shell/DialogRunner.h"

namespace charsmith {

std::optional<CMainFrame::Association> RunAssociationDialog(QWidget* parent) {
  CAssociateDialog dialog(parent);
  if (RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  if (auto* frame = qobject_cast<QMainWindow*>(parent); frame && !dialog.MirrorError().isEmpty())
    frame->statusBar()->showMessage(dialog.MirrorError());
  return CMainFrame::Association{dialog.ResultValueName(), dialog.ResultFilePath()};
}

std::optional<std::uint16_t> RunSelectCodeDialog(QWidget* parent, const QString& displayFace) {
  CSelectCodeDialog dialog(displayFace, parent);
  if (RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.CurrentCode();
}

std::optional<std::uint16_t> RunReferenceCodeDialog(QWidget* parent, ReferenceFont& font) {
  CReferCodeDialog dialog(font, parent);
  if (RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.CurrentCode();
}

void RunImeSetupDialog(QWidget* parent) {
  CImeSetupDialog dialog(parent);
  RunDialog(dialog);
}

}  // namespace charsmith
