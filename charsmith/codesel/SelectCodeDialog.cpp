#include "charsmith/codesel/SelectCodeDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/EudcCodeGrid.h"
#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/codesel/RadicalControl.h"
#include "charsmith/codesel/ShapeEdit.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/ui/EudcText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr int kCodeNotEudc = 226;      // "字碼不在外字範圍內。"
constexpr int kSystemEdgeHeight = 2;

// The first code of each range, as the range list chooses them.
constexpr std::array<std::uint16_t, 4> kRangeFirstCode = {0xFA40, 0x8E40, 0x8140, 0xC6A1};

}  // namespace

std::uint16_t CSelectCodeDialog::lastCode_ = 0xFA40;

CSelectCodeDialog::CSelectCodeDialog(const QString& faceName, QWidget* parent)
    : QDialog(parent), faceName_(faceName) {
  const ui::WaitCursor wait;
  setWindowTitle(QStringLiteral("選擇字碼"));
  setFont(codesel::TemplateFont());
  BuildControls();

  // The shape field shows its character as large as the field's inside.
  const int inside = shapeEdit_->height() - 2 * kSystemEdgeHeight;
  const int dpi = shapeEdit_->logicalDpiY() > 0 ? shapeEdit_->logicalDpiY() : 96;
  shapeEdit_->SetFace(faceName_, std::max(0, inside * 72 / dpi));

  grid_->SetupGrid(faceName_);
  radical_->SetRegisterButton(registerButton_);
  registerButton_->setEnabled(false);

  SelectCode(lastCode_);
  grid_->setFocus();
}

void CSelectCodeDialog::BuildControls() {
  const codesel::DialogUnits du(font());

  grid_ = new CEudcCodeGrid(this);
  grid_->setObjectName(QStringLiteral("1301"));
  grid_->setFixedSize(du.Size(280, 108));
  grid_->SetOwner(this);
  grid_->installEventFilter(this);
  mouse_ = std::make_unique<codesel::GridMouse>(
      *this, *grid_, *this, [](std::uint16_t code) { return fontstore::IsEudcCode(code); },
      [this] { return currentCode_; });

  codeEdit_ = new CHexCodeEdit(this);
  codeEdit_->setObjectName(QStringLiteral("1401"));
  codeEdit_->setFixedSize(du.Size(52, 14));
  codeEdit_->installEventFilter(this);
  connect(codeEdit_, &QLineEdit::textEdited, this, &CSelectCodeDialog::OnCodeEdited);

  shapeEdit_ = new CShapeEdit(this);
  shapeEdit_->setObjectName(QStringLiteral("1402"));
  shapeEdit_->setFixedSize(du.Size(52, 48));
  shapeEdit_->installEventFilter(this);
  connect(shapeEdit_, &QLineEdit::textEdited, this, &CSelectCodeDialog::OnShapeEdited);

  rangeList_ = new QComboBox(this);
  rangeList_->setObjectName(QStringLiteral("1201"));
  for (const fontstore::EudcRange& range : fontstore::kEudcRanges)
    rangeList_->addItem(QString::fromLatin1(range.label));
  connect(rangeList_, &QComboBox::activated, this, &CSelectCodeDialog::OnRangeChosen);

  auto* readings = new QGroupBox(QStringLiteral("輸入法字根"), this);
  radical_ = new CRadicalControl(readings);
  radical_->setObjectName(QStringLiteral("1501"));
  radical_->setFixedSize(du.Size(122, 32));
  registerButton_ = new QPushButton(QStringLiteral("登錄(&E)"), readings);
  registerButton_->setObjectName(QStringLiteral("1001"));
  registerButton_->setAutoDefault(false);
  auto* readingsLayout = new QHBoxLayout(readings);
  readingsLayout->addWidget(radical_);
  readingsLayout->addWidget(registerButton_, 0, Qt::AlignBottom);

  auto* ok = new QPushButton(QStringLiteral("確定"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CSelectCodeDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(registerButton_, &QPushButton::clicked, radical_, &CRadicalControl::Register);

  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
  layout->setHorizontalSpacing(du.X(4));
  layout->setVerticalSpacing(du.Y(4));
  layout->addWidget(grid_, 0, 0, 1, 5, Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(label(QStringLiteral("字碼(&C)"), codeEdit_), 1, 0);
  layout->addWidget(codeEdit_, 1, 1);
  layout->addWidget(label(QStringLiteral("形狀(&S)"), shapeEdit_), 2, 0, Qt::AlignTop);
  layout->addWidget(shapeEdit_, 2, 1, 2, 1, Qt::AlignTop);
  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(label(QStringLiteral("範圍(&R)"), rangeList_));
  rangeRow->addWidget(rangeList_, 1);
  layout->addLayout(rangeRow, 1, 2, 1, 2);
  layout->addWidget(readings, 2, 2, 2, 2, Qt::AlignTop);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addLayout(buttons, 1, 4, 3, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(grid_, codeEdit_);
  setTabOrder(codeEdit_, shapeEdit_);
  setTabOrder(shapeEdit_, rangeList_);
  setTabOrder(rangeList_, registerButton_);
  setTabOrder(registerButton_, ok);
  setTabOrder(ok, cancel);
}

int CSelectCodeDialog::RangeOfCode(std::uint16_t code) {
  if (code >= 0xFA00 && code < 0xFF00) return 0;
  if (code >= 0x8E00 && code < 0xA100) return 1;
  if (code >= 0x8100 && code < 0x8E00) return 2;
  return 3;
}

void CSelectCodeDialog::SelectCode(std::uint16_t code) {
  currentCode_ = code;
  const int range = RangeOfCode(code);
  rangeList_->setCurrentIndex(range);
  codeEdit_->setText(QString::fromStdString(fontstore::FormatCodeHex(code)));
  shapeEdit_->SetCode(code);
  radical_->SetCode(code);
  grid_->SelectCell(code, range);
  if (!grid_->hasFocus()) grid_->setFocus();
}

void CSelectCodeDialog::accept() {
  lastCode_ = currentCode_;
  QDialog::accept();
}

void CSelectCodeDialog::done(int result) {
  mouse_->Release();
  QDialog::done(result);
}

void CSelectCodeDialog::TakeTypedCode(std::uint16_t code, QWidget* field) {
  if (fontstore::IsEudcCode(code)) {
    SelectCode(code);
    return;
  }
  ui::ShowMessage(this, kCodeNotEudc);
  if (field == shapeEdit_) shapeEdit_->ClearCode();
  else codeEdit_->clear();
}

void CSelectCodeDialog::OnCodeEdited(const QString& text) {
  if (text.size() < 4) return;
  TakeTypedCode(fontstore::ParseCodeHex(text.left(4).toStdString()), codeEdit_);
}

void CSelectCodeDialog::OnShapeEdited(const QString& text) {
  const std::string bytes = ui::Big5BytesOfText(text);
  std::uint16_t code = 0;
  if (bytes.size() == 2)
    code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) << 8 |
                                      static_cast<std::uint8_t>(bytes[1]));
  TakeTypedCode(code, shapeEdit_);
}

void CSelectCodeDialog::OnRangeChosen(int index) {
  if (index >= 0 && index < static_cast<int>(kRangeFirstCode.size())) SelectCode(kRangeFirstCode[index]);
}

bool CSelectCodeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_) {
    if (mouse_->Handle(event)) return true;
  } else if (event->type() == QEvent::FocusIn) {
    if (watched == codeEdit_) codeEdit_->clear();
    else if (watched == shapeEdit_) shapeEdit_->ClearCode();
  }
  return QDialog::eventFilter(watched, event);
}
