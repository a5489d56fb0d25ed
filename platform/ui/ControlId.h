// Controls of dialogs are known by their numbers: a control's number is its
// object name, so tests and code find it by the same named constant the
// program's resource table gives it (kIdcCodeGrid, ui::kIdOk, ...).
#pragma once

#include <QString>
#include <QWidget>

namespace ui {

// The two buttons every dialog of the suite numbers the same way.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The object name a control of that number carries.
inline QString ControlName(int id) { return QString::number(id); }

// Gives a control its number.
inline void SetControlId(QWidget* control, int id) { control->setObjectName(ControlName(id)); }

// The control of a number below parent, or null when none of that type has it.
template <typename Control = QWidget>
Control* FindControl(const QObject* parent, int id) {
  return parent->findChild<Control*>(ControlName(id));
}

}  // namespace ui
