// The printing status dialog (30722): which document goes to which printer,
// the page being printed, and the button that cancels the job between pages.
#pragma once

#include <QDialog>

class QLabel;

namespace charsmith {

class CPrintStatusDialog : public QDialog {
  Q_OBJECT

 public:
  // Modeless, centred over its owner and the only window taking input while
  // it is shown.
  CPrintStatusDialog(const QString& documentName, const QString& deviceName, const QString& port,
                     QWidget* owner);

  // "第 %u 頁"
  void SetPage(unsigned page);
  QString PageText() const;
  bool Cancelled() const { return cancelled_; }

 protected:
  void reject() override;  // the cancel button, Esc, closing the window

 private:
  QLabel* page_ = nullptr;
  bool cancelled_ = false;
};

}  // namespace charsmith
