// The mouse rules of the code dialogs' grids: a press on an acceptable cell
// selects its code and starts a drag that follows the acceptable cells under
// the pointer until the button is released; a double click on an acceptable
// cell selects it and ends the dialog with OK. Other cells do nothing.
#pragma once

#include <QRect>

#include <cstdint>
#include <functional>

class CCodeGrid;
class CodeGridOwner;
class QDialog;
class QEvent;

namespace codesel {

class GridMouse {
 public:
  using Acceptable = std::function<bool(std::uint16_t code)>;

  // Watches the grid's mouse events; owner's SelectCode takes the codes and
  // currentCode tells the code it holds.
  GridMouse(QDialog& dialog, CCodeGrid& grid, CodeGridOwner& owner, Acceptable acceptable,
            std::function<std::uint16_t()> currentCode);

  // A mouse event of the grid: true when the rules used it.
  bool Handle(QEvent* event);
  // Ends a drag (the dialog closes while the button is down).
  void Release();
  bool Dragging() const { return dragging_; }

 private:
  QRect CellArea() const;
  QRect ConfinedArea() const;
  std::uint16_t CodeAt(QPoint dialogPoint) const;

  QDialog& dialog_;
  CCodeGrid& grid_;
  CodeGridOwner& owner_;
  Acceptable acceptable_;
  std::function<std::uint16_t()> currentCode_;
  bool dragging_ = false;
};

}  // namespace codesel
