/*
 * Runs the reference-code dialog on a font record that it edits in place. The constructor fills an
 * empty face, builds the fields and the font row, lays the grid out and picks a starting code.
 * Every code change goes through SelectCode, which updates the code display, moves the grid
 * selection and focuses the grid. The font button runs the font chooser; on OK it points the shape
 * field and the grid at the new font. OK also stores the current code in a static that the next
 * dialog starts from.
 */
#include "charsmith/codesel/ReferCodeDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/ReferCodeGrid.h"
#include "charsmith/codesel/ReferFontDialog.h"
#include "charsmith/codesel/ReferShapeEdit.h"
#include "charsmith/resources/ResourceIds.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/core/Fonts.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr std::uint16_t kSpace = 0x20;

bool RunFontDialog(QWidget* parent, charsmith::ReferenceFont& font) {
  CReferFontDialog dialog(font, parent);
  return dialog.exec() == QDialog::Accepted;
}

// The chooser is a function-local static, so one set once serves every later dialog until an empty
// one is set.
CReferCodeDialog::FontChooser& Chooser() {
  static CReferCodeDialog::FontChooser chooser;
  return chooser;
}

}  // namespace

std::uint16_t CReferCodeDialog::lastCode_ = kSpace;

void CReferCodeDialog::SetFontChooser(FontChooser chooser) { Chooser() = std::move(chooser); }

// 0x0041 passes whatever the character set. 0xA440 passes only for a Big5 font, and only if
// IsValidTrailByte accepts 0x40.
bool CReferCodeDialog::IsAcceptable(std::uint16_t code, int charSet) {
  if (code >= 0x20 && code <= 0xFF) return true;
  return charSet == core::kChineseBig5Charset && code > 0x80FF &&
         fontstore::IsValidTrailByte(static_cast<std::uint8_t>(code & 0xFF));
}

CReferCodeDialog::CReferCodeDialog(charsmith::ReferenceFont& font, QWidget* parent)
    : CCodeDialog(charsmith::kStrCodeNotInFont, parent), font_(font) {
  if (font_.faceName.empty()) {
    font_.faceName = ui::LoadString(charsmith::kStrStandardFace).toStdString();
    font_.charSet = core::kChineseBig5Charset;
  }
  const ui::WaitCursor wait;
  setWindowTitle(QStringLiteral("參考字碼"));
  setFont(codesel::TemplateFont());
  BuildControls();

  grid_->SetupGrid(font_);
  ShowFont();

  const bool bigFive = font_.charSet == core::kChineseBig5Charset;
  // The last code is restored only when its lead byte is above 0x80 (0x8100 or more) and the font
  // is Big5. A single-byte last code, or a font with another set, starts at the space.
  SelectCode((lastCode_ >> 8) > 0x80 && bigFive ? lastCode_ : kSpace);
  grid_->setFocus();
}

CReferCodeDialog::~CReferCodeDialog() = default;

void CReferCodeDialog::BuildControls() {
  const codesel::DialogUnits du(font());
  CreateFields(du, grid_, shapeEdit_);

  fontButton_ = new QPushButton(QStringLiteral("字型(&F)..."), this);
  ui::SetControlId(fontButton_, charsmith::kIdcReferenceFont);
  fontButton_->setAutoDefault(false);
  connect(fontButton_, &QPushButton::clicked, this, &CReferCodeDialog::ChooseFont);
  fontName_ = new QLabel(this);
  ui::SetControlId(fontName_, charsmith::kIdcReferenceFontName);
  fontName_->setTextFormat(Qt::PlainText);

  CreateButtons();

  QGridLayout* layout = LayOutFields(du);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(new QLabel(QStringLiteral("字型"), this));
  fontRow->addWidget(fontName_, 1);
  layout->addLayout(fontRow, 1, 2, 1, 2);
  layout->addWidget(fontButton_, 2, 2, Qt::AlignLeft | Qt::AlignTop);
  layout->setColumnStretch(3, 1);

  SetTabOrder({fontButton_});
}

// With 64 pixels inside the field the character gets 48; std::max keeps a negative inside from
// being passed on.
void CReferCodeDialog::ShowFont() {
  // Three quarters of the field's inside: the character with room around it.
  shapeEdit_->SetReferenceFont(font_, std::max(0, 3 * ShapeFieldInside() / 4));
  fontName_->setText(QString::fromStdString(font_.faceName));
}

void CReferCodeDialog::SelectCode(std::uint16_t code) {
  ShowCode(code);
  grid_->SelectCell(code);
  FocusGrid();
}

void CReferCodeDialog::ChooseFont() {
  const FontChooser& chooser = Chooser();
  // An empty chooser falls back to the built-in font dialog. On a false result nothing below runs.
  const bool chosen = chooser ? chooser(this, font_) : RunFontDialog(this, font_);
  if (!chosen) return;
  ShowFont();
  grid_->SetGridFont(font_);
  const bool bigFive = font_.charSet == core::kChineseBig5Charset;
  // SetGridFont has already sent the grid back to the first cell. The old code is kept only when
  // it is double-byte and the new font is Big5; otherwise the space is selected.
  SelectCode(CurrentCode() >= 0x8100 && bigFive ? CurrentCode() : kSpace);
  grid_->setFocus();
}

void CReferCodeDialog::accept() {
  // Only OK records the code, so a cancelled dialog leaves LastCode as it was.
  lastCode_ = CurrentCode();
  CCodeDialog::accept();
}
