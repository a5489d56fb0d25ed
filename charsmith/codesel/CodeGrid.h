// The scrolling table of characters the code dialogs pick a code from: six
// rows of sixteen cells, each row labelled with the code of its first cell,
// a selected cell, and the arrow and page keys. Mouse input belongs to the
// owning dialog, which asks the grid for the code under a point. The
// variants differ only in their code space and in how a cell's character is
// drawn.
#pragma once

#include <QFrame>
#include <QRect>

#include <cstdint>

class QScrollBar;

// The dialog that owns a grid. The grid moves its selection to a valid cell
// only through SelectCode; the owner updates its fields and answers with the
// grid's SelectCell before the key handler returns.
class CodeGridOwner {
 public:
  virtual void SelectCode(std::uint16_t code) = 0;

 protected:
  ~CodeGridOwner() = default;
};

// Where everything lies in the grid's client area (client coordinates,
// scroll bar excluded).
struct GridLayout {
  QRect client;    // the client area less the scroll bar
  QRect labels;    // the row label column
  QRect cellArea;  // right of the labels, full client height
  int cellWidth = 0;
  int cellHeight = 0;
  int innerWidth = 0;  // cell size less 2
  int innerHeight = 0;
  int side = 0;     // the square a character is drawn in
  int offsetX = 0;  // centres the square in a cell
  int offsetY = 0;
  bool operator==(const GridLayout&) const = default;
};

// The layout of a client area (scroll bar already taken off) whose dialog
// font has the given average character width: a label column of five
// characters, widened or narrowed so that the cells fill the rest exactly.
GridLayout ComputeGridLayout(QSize client, int averageCharWidth);

class CCodeGrid : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kColumns = 16;
  static constexpr int kVisibleRows = 6;

  explicit CCodeGrid(QWidget* parent = nullptr);

  void SetOwner(CodeGridOwner* owner) { owner_ = owner; }

  // The code under a point of the client area; 0 outside the rows in view.
  // The code may be that of an empty cell; the owner checks it.
  std::uint16_t CodeFromPoint(QPoint clientPoint) const;

  // The client area's origin in widget coordinates (inside the frame).
  QPoint ClientOrigin() const;
  // The cell area in the coordinates of the grid's parent.
  QRect CellAreaInParent() const;

  const GridLayout& Layout() const { return layout_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  int TopRow() const { return topRow_; }
  int SelectedColumn() const { return selectedColumn_; }
  int SelectedRow() const { return selectedRow_; }

  // Client rectangle of a visible cell (empty when its row is not in view).
  QRect CellRect(int column, int row) const;

 protected:
  // The variant's code space.
  virtual int RowsInUse() const = 0;
  virtual std::uint16_t CodeOfRow(int row) const = 0;
  // The variant's font, made for squares of this side.
  virtual void CreateGridFont(int side) = 0;
  virtual void DrawCellCharacter(QPainter& painter, QPoint topLeft, std::uint16_t code) const = 0;

  // Single-byte cells, and double-byte cells with a valid trail byte.
  static bool IsValidCellCode(std::uint16_t code);

  // Lays the grid out in its current size and font, creates the variant's
  // font, selects column 0 of row 0 and scrolls to the top. Returns the cell
  // area in the parent's coordinates.
  QRect SetupLayout();
  // Scroll range 0 ... rows in use - 6, at the top, without repainting.
  void ResetScrollRange();
  // Makes (column, row) the selected cell and shows it: a whole repaint when
  // its row comes into view or when forced, else the old and new cells only.
  void MoveSelection(int column, int row, bool repaintAll);

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void OnScrollBarMoved(int position);
  void ScrollLine(bool up);
  void ScrollPage(bool up);
  void UpdateCell(int column, int row);
  void PaintLabel(QPainter& painter, int visibleRow) const;
  void PaintCell(QPainter& painter, int column, int visibleRow) const;
  // Reading-order search for the nearest valid cell; false when none.
  bool FindValidCell(int& column, int& row, bool forward) const;
  // The vertical moves: a valid target goes to the owner, an empty one only
  // takes the highlight.
  void MoveVertically(int targetRow);
  bool IsRowVisible(int row) const { return row >= topRow_ && row < topRow_ + kVisibleRows; }
  std::uint16_t CodeOfCell(int column, int row) const {
    return static_cast<std::uint16_t>(CodeOfRow(row) + column);
  }

  CodeGridOwner* owner_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  GridLayout layout_;
  int topRow_ = 0;
  int selectedColumn_ = 0;
  int selectedRow_ = 0;
};
