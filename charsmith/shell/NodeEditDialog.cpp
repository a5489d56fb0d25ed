#include "charsmith/shell/NodeEditDialog.h"

#include <QGridLayout>
#include <QPushButton>

#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/ControlId.h"

namespace charsmith {

CNodeEditDialog::CNodeEditDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("節點編輯"));
  auto* grid = new QGridLayout(this);
  struct Button {
    int id;
    const char* text;
    int row;
    int column;
    int span;
  };
  static constexpr Button kButtons[] = {
      {kIdcNodeDelete, "刪  除", 0, 0, 1}, {kIdcNodeAdd, "加  點", 0, 1, 1},
      {kIdcNodeToLine, "轉直線", 1, 0, 1}, {kIdcNodeToCurve, "轉曲線", 1, 1, 1},
      {ui::kIdCancel, "取  消", 2, 0, 2},
  };
  for (const Button& b : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    ui::SetControlId(button, b.id);
    button->setAutoDefault(false);
    const int id = b.id;
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    grid->addWidget(button, b.row, b.column, 1, b.span);
  }
  setFixedSize(sizeHint());
}

}  // namespace charsmith
