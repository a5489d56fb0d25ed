// The reference font dialog (104, "字型"): the user picks a TrueType face
// and one of its styles; the size is always 24 points and not offered.
// Vertical faces (names beginning with '@') are left out, and only the
// styles a font really has are listed (no simulated bold or italic).
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

#include "charsmith/refer/ReferenceOutline.h"
#include "platform/core/Fonts.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace codesel {
class FontSample;
}

class CReferFontDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kPointSize = 24;

  // font: the caller's record, set to the chosen font when the dialog ends
  // with OK and left alone otherwise.
  explicit CReferFontDialog(charsmith::ReferenceFont& font, QWidget* parent = nullptr);
  ~CReferFontDialog() override;

  // The font the lists show now.
  charsmith::ReferenceFont Chosen() const;

  void accept() override;

 private:
  void BuildControls();
  void FillFaces();
  void OnFaceChosen();
  void OnStyleChosen();
  // The style entry of the face closest to a weight and italic setting.
  int ClosestStyleRow(int weight, bool italic) const;
  const core::FontFace* ChosenEntry() const;

  charsmith::ReferenceFont& font_;
  std::vector<core::FontFace> faces_;  // every listed face, every style
  std::vector<int> styleEntries_;      // the style list's rows in faces_
  QListWidget* faceList_ = nullptr;
  QListWidget* styleList_ = nullptr;
  QLabel* sizeLabel_ = nullptr;
  QComboBox* sizeBox_ = nullptr;
  codesel::FontSample* sample_ = nullptr;
  QPushButton* ok_ = nullptr;
};
