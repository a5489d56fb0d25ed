// The reference-code dialog (103, "參考字碼"): picks a character of any
// installed TrueType font, through the code grid, the code field or the
// shape field, and lets the user choose the font (the reference font record,
// edited in place and shared with the reference windows).
#pragma once

#include <cstdint>
#include <functional>

#include "charsmith/codesel/CodeDialog.h"
#include "charsmith/refer/ReferenceOutline.h"

class CReferCodeGrid;
class CReferShapeEdit;
class QLabel;
class QPushButton;

class CReferCodeDialog : public CCodeDialog {
  Q_OBJECT

 public:
  // Runs the font dialog on the record; true when it ended with OK.
  using FontChooser = std::function<bool(QWidget* parent, charsmith::ReferenceFont& font)>;

  // font: the reference font; an empty face becomes the standard Chinese
  // face with the Big5 character set.
  explicit CReferCodeDialog(charsmith::ReferenceFont& font, QWidget* parent = nullptr);
  ~CReferCodeDialog() override;

  // The code chosen when the dialog last ended with OK; 0x0020 before that.
  static std::uint16_t LastCode() { return lastCode_; }
  static void ResetLastCode() { lastCode_ = 0x20; }

  // Replaces the font dialog the font button runs (an empty one restores
  // it).
  static void SetFontChooser(FontChooser chooser);

  // Every change of the current code passes through here.
  void SelectCode(std::uint16_t code) override;

  // 0x20-0xFF, and for a Big5 font the double-byte codes above 0x80FF with a
  // valid trail byte.
  static bool IsAcceptable(std::uint16_t code, int charSet);

  void accept() override;

  // The font button: the font dialog, and on OK the grid, the shape field
  // and the font name follow the new font.
  void ChooseFont();

 protected:
  bool IsAcceptableCode(std::uint16_t code) const override { return IsAcceptable(code, font_.charSet); }

 private:
  void BuildControls();
  void ShowFont();

  charsmith::ReferenceFont& font_;
  CReferCodeGrid* grid_ = nullptr;
  CReferShapeEdit* shapeEdit_ = nullptr;
  QLabel* fontName_ = nullptr;
  QPushButton* fontButton_ = nullptr;

  static std::uint16_t lastCode_;
};
