// What the window and dialog tests of charsmith share: a suite prefix of the
// test's own, message boxes recorded and answered without showing, outlines
// compared point by point, a mouse drag, and a main that runs several test
// objects.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>
#include <vector>

#include "outline/GlyphOutline.h"

class QWidget;

namespace fixture {

// A fresh registry, Windows folder and EUDC files: EUDC_SUITE_PREFIX points
// into a new temporary folder.
class SuitePrefix {
 public:
  SuitePrefix();
  QString Path(const QString& name) const { return dir_.path() + "/" + name; }
  QString Root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// From now on every message box is recorded and answered at once: from
// MessageAnswers() while it holds any, else with OK where the box offers OK
// and with `otherwise` where it does not. Starts with nothing recorded.
void RecordMessages(QMessageBox::StandardButton otherwise = QMessageBox::Ok);
void StopRecordingMessages();
QStringList& ShownMessages();
QList<QMessageBox::StandardButton>& MessageAnswers();

// A glyph's points as sorted (x, y, on-curve) triples, whatever the contour
// order and direction that saving chose.
std::vector<std::tuple<int, int, bool>> PointSet(const outline::GlyphOutline& glyph);

// A drag with the left button, moved in four steps.
void Drag(QWidget* widget, QPoint from, QPoint to);

// Runs a test object of the class; non-zero when a test failed.
template <typename Test>
int RunTestObject(int argc, char** argv) {
  Test test;
  return QTest::qExec(&test, argc, argv);
}

// Runs a test object of each class in turn; non-zero when any failed.
template <typename... Tests>
int RunTestObjects(int argc, char** argv) {
  int status = 0;
  ((status |= RunTestObject<Tests>(argc, argv)), ...);
  return status;
}

}  // namespace fixture
