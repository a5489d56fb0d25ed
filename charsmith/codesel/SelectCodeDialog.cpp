/*
 * Runs the dialog that chooses an EUDC code. The constructor builds the controls, sizes the shape
 * field, sets the grid up for the face, and selects the remembered code. SelectCode is where every
 * change of the current code lands. It keeps the range list, the code and shape fields, the
 * radical control and the grid in step, then gives focus back to the grid. OK stores the current
 * code in a static that all instances share, so the next dialog opens on it. Cancel leaves that
 * static alone.
 */
#include "charsmith/codesel/SelectCodeDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>

#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/EudcCodeGrid.h"
#include "charsmith/codesel/RadicalControl.h"
#include "charsmith/codesel/ShapeEdit.h"
#include "charsmith/resources/ResourceIds.h"
#include "fontstore/EudcCodeSpace.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/WaitCursor.h"

namespace {

// The first code of each range, as the range list chooses them.
constexpr std::array<std::uint16_t, 4> kRangeFirstCode = {0xFA40, 0x8E40, 0x8140, 0xC6A1};

}  // namespace

// Shared by every dialog instance for the life of the program, and set only in accept. Its
// starting value is the first code of range 0.
std::uint16_t CSelectCodeDialog::lastCode_ = 0xFA40;

CSelectCodeDialog::CSelectCodeDialog(const QString& faceName, QWidget* parent)
    : CCodeDialog(charsmith::kStrCodeNotEudc, parent), faceName_(faceName) {
  // The wait cursor is held for the whole construction and goes away when the constructor returns.
  const ui::WaitCursor wait;
  setWindowTitle(QStringLiteral("選擇字碼"));
  setFont(codesel::TemplateFont());
  BuildControls();

  // The shape field shows its character as large as the field's inside.
  const int dpi = shapeEdit_->logicalDpiY() > 0 ? shapeEdit_->logicalDpiY() : 96;
  shapeEdit_->SetFace(faceName_, std::max(0, ShapeFieldInside() * 72 / dpi));

  // The grid is set up for the face before SelectCode below, which moves its selection.
  grid_->SetupGrid(faceName_);
  radical_->SetRegisterButton(registerButton_);
  // The button starts disabled. It is handed to the radical control on the line above.
  registerButton_->setEnabled(false);

  // This comes last because SelectCode touches the range list, radical control, grid and fields,
  // and all of them must exist by now.
  SelectCode(lastCode_);
  grid_->setFocus();
}

void CSelectCodeDialog::BuildControls() {
  const codesel::DialogUnits du(font());
  // grid_ and shapeEdit_ are used right after this call, so it must come before anything that
  // touches them.
  CreateFields(du, grid_, shapeEdit_);

  rangeList_ = new QComboBox(this);
  ui::SetControlId(rangeList_, charsmith::kIdcRangeList);
  // The items follow kEudcRanges in order, and their indices have to agree with RangeOfCode and
  // kRangeFirstCode.
  for (const fontstore::EudcRange& range : fontstore::kEudcRanges)
    rangeList_->addItem(QString::fromLatin1(range.label));
  // activated fires only on a user's choice, not on the setCurrentIndex in SelectCode, so
  // selecting a code does not loop back here.
  connect(rangeList_, &QComboBox::activated, this, &CSelectCodeDialog::OnRangeChosen);

  auto* readings = new QGroupBox(QStringLiteral("輸入法字根"), this);
  radical_ = new CRadicalControl(readings);
  ui::SetControlId(radical_, charsmith::kIdcRadical);
  radical_->setFixedSize(du.Size(122, 32));
  registerButton_ = new QPushButton(QStringLiteral("登錄(&E)"), readings);
  ui::SetControlId(registerButton_, charsmith::kIdcRegisterReading);
  // Without this, the button would become the dialog's default while it has focus, and Enter would
  // register a reading instead of pressing OK.
  registerButton_->setAutoDefault(false);
  auto* readingsLayout = new QHBoxLayout(readings);
  readingsLayout->addWidget(radical_);
  readingsLayout->addWidget(registerButton_, 0, Qt::AlignBottom);

  CreateButtons();
  connect(registerButton_, &QPushButton::clicked, radical_, &CRadicalControl::Register);

  QGridLayout* layout = LayOutFields(du);
  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(BuddyLabel(QStringLiteral("範圍(&R)"), rangeList_));
  rangeRow->addWidget(rangeList_, 1);
  // The range row sits in row 1, columns 2 to 3, beside the fields, and the readings group sits
  // below it across rows 2 to 3.
  layout->addLayout(rangeRow, 1, 2, 1, 2);
  layout->addWidget(readings, 2, 2, 2, 2, Qt::AlignTop);

  SetTabOrder({rangeList_, registerButton_});
}

// For example, 0xFA40 gives 0, 0x8E40 gives 1, 0x8140 gives 2 and 0xC6A1 gives 3. Any code outside
// the first three blocks, even one that is not EUDC, also gives 3.
int CSelectCodeDialog::RangeOfCode(std::uint16_t code) {
  if (code >= 0xFA00 && code < 0xFF00) return 0;
  if (code >= 0x8E00 && code < 0xA100) return 1;
  if (code >= 0x8100 && code < 0x8E00) return 2;
  return 3;
}

bool CSelectCodeDialog::IsAcceptableCode(std::uint16_t code) const { return fontstore::IsEudcCode(code); }

// The range index is worked out once and passed to both the list and the grid, so the grid
// switches pages whenever the code lies in another range.
void CSelectCodeDialog::SelectCode(std::uint16_t code) {
  const int range = RangeOfCode(code);
  rangeList_->setCurrentIndex(range);
  ShowCode(code);
  radical_->SetCode(code);
  grid_->SelectCell(code, range);
  FocusGrid();
}

void CSelectCodeDialog::accept() {
  // The code is stored before the base accept closes the dialog. A rejected dialog never reaches
  // this.
  lastCode_ = CurrentCode();
  CCodeDialog::accept();
}

void CSelectCodeDialog::OnRangeChosen(int index) {
  // The guard ignores -1 and any index past the four first codes.
  if (index >= 0 && index < static_cast<int>(kRangeFirstCode.size())) SelectCode(kRangeFirstCode[index]);
}
