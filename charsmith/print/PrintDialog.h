// The print dialog (107, "列印"): the printer the job goes to, the codes to
// print (all, or a range typed or taken from the range list) and the input
// methods whose readings are printed beside each character.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

#include "charsmith/print/PageLayout.h"
#include "platform/core/InputMethods.h"

class CHexCodeEdit;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace charsmith {

// An input method offered by the dialog.
struct PrintInputMethod {
  const core::InputMethod* method = nullptr;
  QString name;  // as listed: cut to three Chinese characters
  int maxKeys = 0;
};

// What the confirmed dialog asks the job to print.
struct PrintSettings {
  Code firstCode = 0;
  Code lastCode = 0;
  std::vector<PrintInputMethod> methods;  // the ticked ones, in list order
  int glyphPointSize = kGlyphPointSize;
  int labelPointSize = kLabelPointSize;
};

// The input methods whose readings can be printed, in the order they are
// listed.
std::vector<PrintInputMethod> PrintableInputMethods();

class CPrintDialog : public QDialog {
  Q_OBJECT

 public:
  // deviceName and port of the printer the job will use (empty without one).
  CPrintDialog(const QString& deviceName, const QString& port, QWidget* parent = nullptr);

  // Valid after the dialog ended with OK.
  const PrintSettings& Settings() const { return settings_; }

  // OK: keeps the dialog open while the range is not valid.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls(const QString& deviceName, const QString& port);
  void FillInputMethodList();
  void OnRangeChosen(int index);
  void OnCodeEdited(CHexCodeEdit* field, QWidget* next);

  QLabel* device_ = nullptr;
  QLabel* port_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* range_ = nullptr;
  CHexCodeEdit* first_ = nullptr;
  CHexCodeEdit* last_ = nullptr;
  QComboBox* rangeList_ = nullptr;
  QListWidget* methodList_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::vector<PrintInputMethod> entries_;
  PrintSettings settings_;
};

}  // namespace charsmith
