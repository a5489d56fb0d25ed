/*
 * Builds and runs the print dialog: a printer panel, the all/range choice with two hex code fields
 * and a range list, a checkable list of input methods, and OK and Cancel. The code fields are
 * checked as they are typed. Focus moves on once a field holds an EUDC code; an invalid code
 * brings a message and clears the field. Entering a field other than by returning to the window
 * also clears it and selects the range button. accept turns the choices into PrintSettings, and it
 * relies on entries_ staying in the same order as methodList_'s rows.
 */
#include "charsmith/print/PrintDialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "charsmith/codesel/DialogButtons.h"
#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"

namespace charsmith {
// Only table input methods whose key count passes OffersReadingsOf are listed, each under its
// short name.
std::vector<PrintInputMethod> PrintableInputMethods() {
  std::vector<PrintInputMethod> methods;
  for (const core::InputMethod& method : core::TableInputMethods()) {
    if (!OffersReadingsOf(method.maxKeys)) continue;
    methods.push_back(
        {&method, QString::fromStdString(core::ShortInputMethodName(method.name)), method.maxKeys});
  }
  return methods;
}

CPrintDialog::CPrintDialog(const QString& deviceName, const QString& port, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("列印"));
  setFont(codesel::TemplateFont());
  BuildControls(deviceName, port);
  FillInputMethodList();

  // The range list shows its first range, but the fields start empty.
  rangeList_->setCurrentIndex(0);
  range_->setChecked(true);
  first_->setFocus();
}

void CPrintDialog::BuildControls(const QString& deviceName, const QString& port) {
  const codesel::DialogUnits du(font());
  auto named = [](QWidget* widget, int id) {
    ui::SetControlId(widget, id);
    return widget;
  };
  auto label = [this](const QString& text, QWidget* buddy = nullptr) {
    auto* l = new QLabel(text, this);
    if (buddy) l->setBuddy(buddy);
    return l;
  };

  device_ = new QLabel(deviceName, this);
  named(device_, kIdcPrintDevice);
  port_ = new QLabel(port, this);
  named(port_, kIdcPrintPort);
  port_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* printer = new QFrame(this);
  printer->setFrameShape(QFrame::StyledPanel);
  auto* printerLayout = new QGridLayout(printer);
  printerLayout->addWidget(label(QStringLiteral("名稱:")), 0, 0);
  printerLayout->addWidget(device_, 0, 1);
  printerLayout->addWidget(label(QStringLiteral("位置:")), 1, 0);
  printerLayout->addWidget(port_, 1, 1);
  printerLayout->setColumnStretch(1, 1);
  device_->setMinimumWidth(du.X(150));

  all_ = new QRadioButton(QStringLiteral("全部(&A)"), this);
  named(all_, kIdcPrintAll);
  range_ = new QRadioButton(QStringLiteral("字碼(&D)"), this);
  named(range_, kIdcPrintRange);
  // Clicking the range button moves focus into the first field, which the event filter then
  // clears.
  connect(range_, &QRadioButton::clicked, this, [this] { first_->setFocus(Qt::OtherFocusReason); });

  first_ = new CHexCodeEdit(this);
  named(first_, kIdcPrintFirst);
  last_ = new CHexCodeEdit(this);
  named(last_, kIdcPrintLast);
  for (CHexCodeEdit* field : {first_, last_}) {
    field->setFixedSize(du.Size(32, 12));
    // The filter catches focus-in so that entering a field empties it.
    field->installEventFilter(this);
  }

  rangeList_ = new QComboBox(this);
  named(rangeList_, kIdcPrintRangeList);
  for (const fontstore::EudcRange& range : fontstore::kEudcRanges)
    rangeList_->addItem(QString::fromLatin1(range.label));
  // activated fires only when the person makes a choice, so the constructor's setCurrentIndex(0)
  // leaves the fields empty.
  connect(rangeList_, &QComboBox::activated, this, &CPrintDialog::OnRangeChosen);

  const codesel::OkCancelButtons okCancel = codesel::AddOkCancelButtons(this);
  ok_ = okCancel.ok;
  QPushButton* cancel = okCancel.cancel;
  // textEdited fires on typing, not on setText, so the range list filling the fields neither moves
  // focus nor raises a message. A valid first code moves on to last_, and a valid last code moves
  // on to OK.
  connect(first_, &QLineEdit::textEdited, this, [this] { OnCodeEdited(first_, last_); });
  connect(last_, &QLineEdit::textEdited, this, [this] { OnCodeEdited(last_, ok_); });

  auto* codes = new QGroupBox(this);
  auto* codesLayout = new QGridLayout(codes);
  codesLayout->addWidget(all_, 0, 0, 1, 5);
  codesLayout->addWidget(range_, 1, 0);
  codesLayout->addWidget(label(QStringLiteral("從(&F):"), first_), 1, 1);
  codesLayout->addWidget(first_, 1, 2);
  codesLayout->addWidget(label(QStringLiteral("到(&T):"), last_), 1, 3);
  codesLayout->addWidget(last_, 1, 4);
  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(label(QStringLiteral("範圍(&R)"), rangeList_));
  rangeRow->addWidget(rangeList_, 1);
  codesLayout->addLayout(rangeRow, 2, 1, 1, 4);

  methodList_ = new QListWidget(this);
  named(methodList_, kIdcPrintMethodList);
  methodList_->setFixedSize(du.Size(64, 40));
  auto* methods = new QVBoxLayout;
  methods->addWidget(label(QStringLiteral("標註輸入法字根"), methodList_));
  methods->addWidget(methodList_);
  methods->addStretch();

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
  layout->setHorizontalSpacing(du.X(6));
  layout->setVerticalSpacing(du.Y(5));
  layout->addWidget(printer, 0, 0, 1, 2);
  layout->addWidget(codes, 1, 0);
  layout->addLayout(methods, 1, 1);
  layout->addLayout(buttons, 0, 2, 2, 1);
  // The dialog keeps its laid-out size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(all_, range_);
  setTabOrder(range_, first_);
  setTabOrder(first_, last_);
  setTabOrder(last_, rangeList_);
  setTabOrder(rangeList_, methodList_);
  setTabOrder(methodList_, ok_);
  setTabOrder(ok_, cancel);
}

void CPrintDialog::FillInputMethodList() {
  entries_ = PrintableInputMethods();
  for (const PrintInputMethod& entry : entries_) {
    auto* item = new QListWidgetItem(entry.name, methodList_);
    // Items start unticked; accept reads the ticks.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  if (!entries_.empty()) methodList_->setCurrentRow(0);
}

// Filling both fields from the range also picks the range button, so OK prints those codes.
void CPrintDialog::OnRangeChosen(int index) {
  const auto [firstText, lastText] = RangeFieldTexts(index);
  first_->setText(QString::fromStdString(firstText));
  last_->setText(QString::fromStdString(lastText));
  range_->setChecked(true);
}

// For example, "A14" is still incomplete and is left alone. At four characters the code is judged,
// and an invalid one brings the message and an empty field for retyping.
void CPrintDialog::OnCodeEdited(CHexCodeEdit* field, QWidget* next) {
  switch (CheckCodeField(field->text().toStdString())) {
    case CodeFieldCheck::Incomplete: return;
    case CodeFieldCheck::Valid: next->setFocus(Qt::OtherFocusReason); return;
    case CodeFieldCheck::Invalid:
      ui::ShowMessage(this, kStrCodeNotEudc);
      field->clear();
      return;
  }
}

bool CPrintDialog::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == first_ || watched == last_) && event->type() == QEvent::FocusIn) {
    // Coming back to the dialog (from another window or a message box) is
    // not entering the field: what was typed stays.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Tabbing or clicking in, or any other reason, clears the field and selects the range button.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      static_cast<CHexCodeEdit*>(watched)->clear();
      range_->setChecked(true);
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Returning without calling QDialog::accept keeps the dialog open on a bad range, with no message
// from here.
void CPrintDialog::accept() {
  const std::optional<std::pair<Code, Code>> codes =
      ConfirmCodeRange(all_->isChecked(), first_->text().toStdString(), last_->text().toStdString());
  if (!codes) return;
  // Fresh settings keep methods from an earlier accept from piling up.
  settings_ = PrintSettings{};
  settings_.firstCode = codes->first;
  settings_.lastCode = codes->second;
  // Row k matches entries_[k], because FillInputMethodList added one item per entry in the same
  // order.
  for (int row = 0; row < methodList_->count(); ++row)
    if (methodList_->item(row)->checkState() == Qt::Checked)
      settings_.methods.push_back(entries_[static_cast<std::size_t>(row)]);
  settings_.glyphPointSize = kGlyphPointSize;
  settings_.labelPointSize = kLabelPointSize;
  QDialog::accept();
}

}  // namespace charsmith
