/*
 * Builds the status window a print job shows: labels naming the document, device, port and current
 * page, and a cancel button. The job updates the page label through SetPage, and polls Cancelled()
 * between pages. Cancelling never closes the dialog through QDialog; reject only records the
 * request and hides the window, so the flag is still there when the job next checks it.
 */
#include "charsmith/print/PrintStatusDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

// A centred line of text; id 0 for a line no one refers to.
QLabel* Field(const QString& text, int id, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // An id of 0 skips SetControlId, so the fixed wording lines get no control id and cannot be
  // looked up.
  if (id != 0) ui::SetControlId(label, id);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

CPrintStatusDialog::CPrintStatusDialog(const QString& documentName, const QString& deviceName,
                                       const QString& port, QWidget* owner)
    : QDialog(owner) {
  ui::SetControlId(this, kIddPrintStatus);
  setWindowTitle(ui::LoadString(kStrAppTitle));
  setFont(codesel::TemplateFont());
  // Application modal: while shown, no other window of the application takes input; the command
  // test checks that the active modal widget is this dialog.
  setWindowModality(Qt::ApplicationModal);
  // Dialog units come from the template font set just above, so margins and the minimum width
  // scale with that font.
  const codesel::DialogUnits du(font());

  page_ = Field(QString(), kIdcStatusPage, this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  ui::SetControlId(cancel, ui::kIdCancel);
  connect(cancel, &QPushButton::clicked, this, &CPrintStatusDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(du.X(10), du.Y(7), du.X(10), du.Y(7));
  layout->addWidget(Field(QStringLiteral("列印中"), 0, this));
  layout->addWidget(Field(documentName, kIdcStatusDocument, this));
  layout->addWidget(Field(QStringLiteral("於"), 0, this));
  layout->addWidget(Field(deviceName, kIdcStatusDevice, this));
  layout->addWidget(Field(ui::FormatString(kStrPrintPort, port), kIdcStatusPort, this));
  layout->addWidget(page_);
  layout->addSpacing(du.Y(4));
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  setMinimumWidth(du.X(133));
  adjustSize();
  // Centres the dialog's rectangle on the owner's; with no owner, placement is left to the window
  // system.
  if (owner) move(owner->geometry().center() - rect().center());
}

void CPrintStatusDialog::SetPage(unsigned page) {
  // The loaded string's "%u" is replaced literally, not formatted printf-style, so the rest of the
  // string is kept as it is.
  page_->setText(ui::LoadString(kStrPrintPage).replace(QStringLiteral("%u"), QString::number(page)));
}

QString CPrintStatusDialog::PageText() const { return page_->text(); }

// Does not call QDialog::reject, so no result is set and no rejected signal fires. The flag is
// never reset, so once cancelled the dialog stays cancelled for the rest of the job.
void CPrintStatusDialog::reject() {
  cancelled_ = true;
  hide();
}

}  // namespace charsmith
