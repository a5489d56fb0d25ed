// What the shape fields of the two code dialogs share: the character of the
// current code as text, which the user may type over, drawn as a glyph of the
// dialog's own font source whenever the field has one for it.
#pragma once

#include <QLineEdit>

#include <cstdint>

class QPainter;

class CCodeShapeEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Shows the character of a code (no change notification).
  virtual void SetCode(std::uint16_t code) = 0;
  // The code the typed text names; 0 when it names none.
  virtual std::uint16_t TypedCode() const = 0;
  // Empties the field (no change notification).
  void ClearCode();

  // The code whose glyph the field draws; 0 while it shows typed text.
  std::uint16_t DrawnCode() const { return drawnCode_; }

 protected:
  explicit CCodeShapeEdit(QWidget* parent);

  // The field's own text stays for editing and reading back; only its
  // drawing gives way to the glyph of the code.
  void DrawGlyphOf(std::uint16_t code);
  void ShowTextNormally();
  // Draws the glyph, clipped to the field, in the field's text colour.
  virtual void DrawGlyph(QPainter& painter, std::uint16_t code) const = 0;

  void paintEvent(QPaintEvent* event) override;

 private:
  QPalette normalPalette_;
  std::uint16_t drawnCode_ = 0;
};
