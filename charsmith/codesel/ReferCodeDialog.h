// The reference-code dialog (103, "參考字碼"): picks a character of any
// installed TrueType font, through the code grid, the code field or the
// shape field, and lets the user choose the font (the reference font record,
// edited in place and shared with the reference windows).
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

#include "charsmith/codesel/CodeGrid.h"
#include "charsmith/codesel/GridMouse.h"
#include "charsmith/refer/ReferenceOutline.h"

class CHexCodeEdit;
class CReferCodeGrid;
class CReferShapeEdit;
class QLabel;
class QPushButton;

class CReferCodeDialog : public QDialog, public CodeGridOwner {
  Q_OBJECT

 public:
  // Runs the font dialog on the record; true when it ended with OK.
  using FontChooser = std::function<bool(QWidget* parent, charsmith::ReferenceFont& font)>;

  // font: the reference font; an empty face becomes the standard Chinese
  // face with the Big5 character set.
  explicit CReferCodeDialog(charsmith::ReferenceFont& font, QWidget* parent = nullptr);
  ~CReferCodeDialog() override;

  std::uint16_t CurrentCode() const { return currentCode_; }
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
  void done(int result) override;

  // The font button: the font dialog, and on OK the grid, the shape field
  // and the font name follow the new font.
  void ChooseFont();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ShowFont();
  void OnCodeEdited(const QString& text);
  void OnShapeEdited(const QString& text);
  // A typed code: selected when acceptable, else refused with a message and
  // the field emptied.
  void TakeTypedCode(std::uint16_t code, QWidget* field);

  charsmith::ReferenceFont& font_;
  CReferCodeGrid* grid_ = nullptr;
  CHexCodeEdit* codeEdit_ = nullptr;
  CReferShapeEdit* shapeEdit_ = nullptr;
  QLabel* fontName_ = nullptr;
  QPushButton* fontButton_ = nullptr;
  std::unique_ptr<codesel::GridMouse> mouse_;
  std::uint16_t currentCode_ = 0;

  static std::uint16_t lastCode_;
};
