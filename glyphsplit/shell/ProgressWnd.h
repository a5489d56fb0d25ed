// The progress window of a run: the face being extracted (1000), the lead
// bytes of that face done (1001) and the faces done (1002). The run is
// synchronous, so every change is painted at once.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace glyphsplit {

class CProgressWnd : public QDialog {
  Q_OBJECT
 public:
  CProgressWnd(int faceCount, QWidget* parent = nullptr);

  // Shows the window and paints it at once.
  void Present();

  // A face's new file is being made: its text, the face bar back to 0, one
  // step of the run bar.
  void BeginFace(const QString& text);
  void StepFace();

  QProgressBar* FaceBar() const { return faceBar_; }
  QProgressBar* RunBar() const { return runBar_; }
  QLabel* Text() const { return text_; }

 private:
  void ShowNow();

  QLabel* text_;
  QProgressBar* faceBar_;
  QProgressBar* runBar_;
};

}  // namespace glyphsplit
