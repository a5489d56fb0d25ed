#include "charsmith/shell/NodeEditDialog.h"

#include <QGridLayout>
#include <QPushButton>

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
      {kDelete, "刪  除", 0, 0, 1}, {kAdd, "加  點", 0, 1, 1},
      {kToLine, "轉直線", 1, 0, 1}, {kToCurve, "轉曲線", 1, 1, 1},
      {kCancel, "取  消", 2, 0, 2},
  };
  for (const Button& b : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setObjectName(QStringLiteral("button%1").arg(b.id));
    button->setAutoDefault(false);
    const int id = b.id;
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    grid->addWidget(button, b.row, b.column, 1, b.span);
  }
  setFixedSize(sizeHint());
}

}  // namespace charsmith
