#include "charsmith/print/PrintStatusDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "charsmith/codesel/DialogUnits.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

constexpr int kAppTitle = 128;  // "Kestrane"
constexpr int kPortText = 228;  // "到 %s"
constexpr int kPageText = 229;  // "第 %u 頁"

QLabel* Field(const QString& text, const char* id, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(id));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

CPrintStatusDialog::CPrintStatusDialog(const QString& documentName, const QString& deviceName,
                                       const QString& port, QWidget* owner)
    : QDialog(owner) {
  setObjectName(QStringLiteral("30722"));
  setWindowTitle(ui::LoadString(kAppTitle));
  setFont(codesel::TemplateFont());
  setWindowModality(Qt::ApplicationModal);
  const codesel::DialogUnits du(font());

  page_ = Field(QString(), "204", this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("2"));
  connect(cancel, &QPushButton::clicked, this, &CPrintStatusDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(du.X(10), du.Y(7), du.X(10), du.Y(7));
  layout->addWidget(Field(QStringLiteral("列印中"), "", this));
  layout->addWidget(Field(documentName, "201", this));
  layout->addWidget(Field(QStringLiteral("於"), "", this));
  layout->addWidget(Field(deviceName, "202", this));
  layout->addWidget(Field(ui::FormatString(kPortText, port), "203", this));
  layout->addWidget(page_);
  layout->addSpacing(du.Y(4));
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  setMinimumWidth(du.X(133));
  adjustSize();
  if (owner) move(owner->geometry().center() - rect().center());
}

void CPrintStatusDialog::SetPage(unsigned page) {
  page_->setText(ui::LoadString(kPageText).replace(QStringLiteral("%u"), QString::number(page)));
}

QString CPrintStatusDialog::PageText() const { return page_->text(); }

void CPrintStatusDialog::reject() {
  cancelled_ = true;
  hide();
}

}  // namespace charsmith
