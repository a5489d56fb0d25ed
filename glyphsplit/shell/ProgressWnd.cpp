/*
 * Builds and drives the progress window of a run: a text label for the face being extracted, a
 * face bar stepped once per lead byte, and a run bar stepped once per face. The run calls Present
 * once, then BeginFace for each face and StepFace as it goes. Each of these pumps the event queue
 * without user input, so every change is painted while the run holds the thread.
 */
#include "glyphsplit/shell/ProgressWnd.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "glyphsplit/Extraction.h"
#include "glyphsplit/resources/Resources.h"
#include "platform/ui/ControlId.h"

namespace glyphsplit {

CProgressWnd::CProgressWnd(int faceCount, QWidget* parent) : QDialog(parent) {
  ui::SetControlId(this, kDlgProgress);
  setWindowTitle(QString::fromUtf8(kCaption));
  setModal(false);
  text_ = new QLabel(this);
  ui::SetControlId(text_, kIdcProgressText);
  faceBar_ = new QProgressBar(this);
  ui::SetControlId(faceBar_, kIdcFaceProgress);
  // The face bar has kLeadBytesPerFace steps, and StepFace clamps at that maximum, so extra steps
  // leave it full.
  faceBar_->setRange(0, kLeadBytesPerFace);
  faceBar_->setValue(0);
  runBar_ = new QProgressBar(this);
  ui::SetControlId(runBar_, kIdcRunProgress);
  runBar_->setRange(0, faceCount);
  runBar_->setValue(0);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(faceBar_);
  layout->addWidget(new QLabel(QString::fromUtf8(kTextRunProgress), this));
  layout->addWidget(runBar_);
  setMinimumWidth(360);
}

void CProgressWnd::Present() {
  show();
  ShowNow();
}

void CProgressWnd::BeginFace(const QString& text) {
  text_->setText(text);
  faceBar_->setValue(0);
  // The run bar counts faces begun, not faces finished, and the clamp keeps it at faceCount if
  // BeginFace is called too often.
  runBar_->setValue(std::min(runBar_->value() + 1, runBar_->maximum()));
  ShowNow();
}

void CProgressWnd::StepFace() {
  faceBar_->setValue(std::min(faceBar_->value() + 1, faceBar_->maximum()));
  ShowNow();
}

void CProgressWnd::ShowNow() {
  // Paint, but take no input: the run goes on underneath.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace glyphsplit
