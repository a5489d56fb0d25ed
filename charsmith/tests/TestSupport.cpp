/*
 * Implements the shared test helpers. SuitePrefix points the suite prefix and the two input-method
 * data paths into its own temporary folder through environment variables. A process-wide log,
 * filled by a message hook, records each box's text and answers it. PointSet turns a glyph into
 * sorted point triples for comparison, and Drag sends a stepped left-button drag.
 */
#include "charsmith/tests/TestSupport.h"

#include <algorithm>

#include "outline/Fixed.h"
#include "platform/ui/MessageBox.h"

namespace fixture {
namespace {

struct MessageLog {
  QStringList shown;
  QList<QMessageBox::StandardButton> answers;
  QMessageBox::StandardButton otherwise = QMessageBox::Ok;
};

MessageLog& Log() {
  static MessageLog log;
  return log;
}

// Queued answers are used first, in the order the test queued them. Once the queue is empty, a box
// offering OK gets OK, and any other box gets `otherwise`; for example, a Yes|No box is answered
// with `otherwise`.
QMessageBox::StandardButton Answer(const QString& text, QMessageBox::StandardButtons buttons) {
  MessageLog& log = Log();
  log.shown << text;
  if (!log.answers.isEmpty()) return log.answers.takeFirst();
  return buttons & QMessageBox::Ok ? QMessageBox::Ok : log.otherwise;
}

}  // namespace

SuitePrefix::SuitePrefix() {
  qputenv("EUDC_SUITE_PREFIX", dir_.path().toUtf8());
  // Registering a reading exports it to the desktop's input methods: in a
  // test, to folders inside the prefix (absent until a test makes them).
  qputenv("CHEWING_USER_PATH", (dir_.path() + "/chewing").toUtf8());
  qputenv("IBUS_TABLE_DATA_HOME", dir_.path().toUtf8());
}

void RecordMessages(QMessageBox::StandardButton otherwise) {
  // Resetting before the hook is installed drops texts and answers left over from an earlier test.
  Log() = MessageLog{};
  Log().otherwise = otherwise;
  ui::SetMessageHook(Answer);
}

void StopRecordingMessages() { ui::SetMessageHook(nullptr); }

QStringList& ShownMessages() { return Log().shown; }

QList<QMessageBox::StandardButton>& MessageAnswers() { return Log().answers; }

std::vector<std::tuple<int, int, bool>> PointSet(const outline::GlyphOutline& glyph) {
  std::vector<std::tuple<int, int, bool>> points;
  for (std::size_t i = 0; i < glyph.ContourCount(); ++i)
    if (const outline::Contour* c = glyph.ContourAt(i))
      for (const auto& p : c->points)
        points.emplace_back(outline::FixedRound(p.x), outline::FixedRound(p.y), p.IsOnCurve());
  // Sorting makes two outlines compare equal whatever the contour order and starting point.
  std::sort(points.begin(), points.end());
  return points;
}

void Drag(QWidget* widget, QPoint from, QPoint to) {
  QTest::mousePress(widget, Qt::LeftButton, {}, from);
  const int steps = 4;
  // Each step is a fraction of the whole distance, rounded; for example, (0,0) to (8,4) moves
  // through (2,1), (4,2), (6,3) and (8,4).
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(widget, from + (to - from) * i / steps);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

}  // namespace fixture
