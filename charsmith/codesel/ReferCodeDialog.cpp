#include "charsmith/codesel/ReferCodeDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/HexCodeEdit.h"
#include "charsmith/codesel/ReferCodeGrid.h"
#include "charsmith/codesel/ReferFontDialog.h"
#include "charsmith/codesel/ReferShapeEdit.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/core/Fonts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr int kStandardFaceString = 225;  // "新細明體"
constexpr int kCodeNotInFont = 227;       // "字碼不在參考字型範圍內。"
constexpr int kSystemEdgeHeight = 2;
constexpr std::uint16_t kSpace = 0x20;

bool RunFontDialog(QWidget* parent, charsmith::ReferenceFont& font) {
  CReferFontDialog dialog(font, parent);
  return dialog.exec() == QDialog::Accepted;
}

CReferCodeDialog::FontChooser& Chooser() {
  static CReferCodeDialog::FontChooser chooser;
  return chooser;
}

}  // namespace

std::uint16_t CReferCodeDialog::lastCode_ = kSpace;

void CReferCodeDialog::SetFontChooser(FontChooser chooser) { Chooser() = std::move(chooser); }

bool CReferCodeDialog::IsAcceptable(std::uint16_t code, int charSet) {
  if (code >= 0x20 && code <= 0xFF) return true;
  return charSet == core::kChineseBig5Charset && code > 0x80FF &&
         fontstore::IsValidTrailByte(static_cast<std::uint8_t>(code & 0xFF));
}

CReferCodeDialog::CReferCodeDialog(charsmith::ReferenceFont& font, QWidget* parent)
    : QDialog(parent), font_(font) {
  if (font_.faceName.empty()) {
    font_.faceName = ui::LoadString(kStandardFaceString).toStdString();
    font_.charSet = core::kChineseBig5Charset;
  }
  const ui::WaitCursor wait;
  setWindowTitle(QStringLiteral("參考字碼"));
  setFont(codesel::TemplateFont());
  BuildControls();

  grid_->SetupGrid(font_);
  ShowFont();

  const bool bigFive = font_.charSet == core::kChineseBig5Charset;
  SelectCode((lastCode_ >> 8) > 0x80 && bigFive ? lastCode_ : kSpace);
  grid_->setFocus();
}

CReferCodeDialog::~CReferCodeDialog() = default;

void CReferCodeDialog::BuildControls() {
  const codesel::DialogUnits du(font());

  grid_ = new CReferCodeGrid(this);
  grid_->setObjectName(QStringLiteral("1301"));
  grid_->setFixedSize(du.Size(280, 108));
  grid_->SetOwner(this);
  grid_->installEventFilter(this);
  mouse_ = std::make_unique<codesel::GridMouse>(
      *this, *grid_, *this, [this](std::uint16_t code) { return IsAcceptable(code, font_.charSet); },
      [this] { return currentCode_; });

  codeEdit_ = new CHexCodeEdit(this);
  codeEdit_->setObjectName(QStringLiteral("1401"));
  codeEdit_->setFixedSize(du.Size(52, 14));
  codeEdit_->installEventFilter(this);
  connect(codeEdit_, &QLineEdit::textEdited, this, &CReferCodeDialog::OnCodeEdited);

  shapeEdit_ = new CReferShapeEdit(this);
  shapeEdit_->setObjectName(QStringLiteral("1402"));
  shapeEdit_->setFixedSize(du.Size(52, 48));
  shapeEdit_->installEventFilter(this);
  connect(shapeEdit_, &QLineEdit::textEdited, this, &CReferCodeDialog::OnShapeEdited);

  fontButton_ = new QPushButton(QStringLiteral("字型(&F)..."), this);
  fontButton_->setObjectName(QStringLiteral("1001"));
  fontButton_->setAutoDefault(false);
  connect(fontButton_, &QPushButton::clicked, this, &CReferCodeDialog::ChooseFont);
  fontName_ = new QLabel(this);
  fontName_->setObjectName(QStringLiteral("1302"));
  fontName_->setTextFormat(Qt::PlainText);

  auto* ok = new QPushButton(QStringLiteral("確定"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CReferCodeDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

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
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(new QLabel(QStringLiteral("字型"), this));
  fontRow->addWidget(fontName_, 1);
  layout->addLayout(fontRow, 1, 2, 1, 2);
  layout->addWidget(fontButton_, 2, 2, Qt::AlignLeft | Qt::AlignTop);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addLayout(buttons, 1, 4, 3, 1);
  layout->setColumnStretch(3, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  setTabOrder(grid_, codeEdit_);
  setTabOrder(codeEdit_, shapeEdit_);
  setTabOrder(shapeEdit_, fontButton_);
  setTabOrder(fontButton_, ok);
  setTabOrder(ok, cancel);
}

void CReferCodeDialog::ShowFont() {
  // Three quarters of the field's inside: the character with room around it.
  const int inside = shapeEdit_->height() - 2 * kSystemEdgeHeight;
  shapeEdit_->SetReferenceFont(font_, std::max(0, 3 * inside / 4));
  fontName_->setText(QString::fromStdString(font_.faceName));
}

void CReferCodeDialog::SelectCode(std::uint16_t code) {
  currentCode_ = code;
  codeEdit_->setText(QString::fromStdString(fontstore::FormatCodeHex(code)));
  shapeEdit_->SetCode(code);
  grid_->SelectCell(code);
  if (!grid_->hasFocus()) grid_->setFocus();
}

void CReferCodeDialog::ChooseFont() {
  const FontChooser& chooser = Chooser();
  const bool chosen = chooser ? chooser(this, font_) : RunFontDialog(this, font_);
  if (!chosen) return;
  ShowFont();
  grid_->SetGridFont(font_);
  const bool bigFive = font_.charSet == core::kChineseBig5Charset;
  SelectCode(currentCode_ >= 0x8100 && bigFive ? currentCode_ : kSpace);
  grid_->setFocus();
}

void CReferCodeDialog::accept() {
  lastCode_ = currentCode_;
  QDialog::accept();
}

void CReferCodeDialog::done(int result) {
  mouse_->Release();
  QDialog::done(result);
}

void CReferCodeDialog::TakeTypedCode(std::uint16_t code, QWidget* field) {
  if (IsAcceptable(code, font_.charSet)) {
    SelectCode(code);
    return;
  }
  ui::ShowMessage(this, kCodeNotInFont);
  if (field == shapeEdit_) shapeEdit_->ClearCode();
  else codeEdit_->clear();
}

void CReferCodeDialog::OnCodeEdited(const QString& text) {
  if (text.size() < 4) return;
  TakeTypedCode(fontstore::ParseCodeHex(text.left(4).toStdString()), codeEdit_);
}

void CReferCodeDialog::OnShapeEdited(const QString& text) {
  TakeTypedCode(codesel::ReferenceCodeOfText(text), shapeEdit_);
}

bool CReferCodeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_) {
    if (mouse_->Handle(event)) return true;
  } else if (event->type() == QEvent::FocusIn) {
    if (watched == codeEdit_) codeEdit_->clear();
    else if (watched == shapeEdit_) shapeEdit_->ClearCode();
  }
  return QDialog::eventFilter(watched, event);
}
