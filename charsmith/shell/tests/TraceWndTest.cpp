// The image window through the real frame and widgets: loading BMP and PCX
// files with Ctrl+L (and refusing the wrong ones as a person is told), the
// image at 1:1 with the canvas colour beyond it, scrolling, tracing, the blue
// path over the ink, and a traced outline copied into an editor and saved.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include "charsmith/resources/ResourceIds.h"
#include "charsmith/shell/Application.h"
#include "charsmith/shell/DialogRunner.h"
#include "charsmith/shell/EditorWnd.h"
#include "charsmith/shell/ImageDialog.h"
#include "charsmith/shell/MainFrame.h"
#include "charsmith/shell/TraceWnd.h"
#include "charsmith/shell/tests/EditorSession.h"
#include "charsmith/tests/TestSupport.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "outline/Fixed.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/MessageBox.h"
#include "trace/EdgeMap.h"
#include "trace/ImageError.h"
#include "trace/tests/TraceFixtures.h"

using namespace charsmith;

namespace {

using fixture::PointSet;
using fixture::ShownMessages;
using fixture::SuitePrefix;

void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A ring above a bar: what is up in the image must be up in the glyph.
trace_fixtures::Bitmap RingOverBar() {
  return trace_fixtures::MakeBitmap(120, 100, [](std::int32_t x, std::int32_t y) {
    const double dx = x + 0.5 - 60, dy = y + 0.5 - 35;
    const double r = std::sqrt(dx * dx + dy * dy);
    const bool ring = r <= 25 && r >= 12;
    const bool bar = x >= 20 && x < 100 && y >= 75 && y < 90;
    return ring || bar;
  });
}

// A frame with a document open on a fresh EUDC file.
struct Session : EditorSession {
  Session() : EditorSession(QStringLiteral("trace.tte")) {
    if (created) Associate();
  }
  CTraceWnd* ActiveImage() const {
    QMdiSubWindow* sub = frame.MdiArea()->currentSubWindow();
    return sub ? qobject_cast<CTraceWnd*>(sub->widget()) : nullptr;
  }
  int ImageWindows() const {
    int n = 0;
    for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList())
      if (qobject_cast<CTraceWnd*>(sub->widget())) ++n;
    return n;
  }
};

// The item of a menu of the menu bar, as a person finds it.
QAction* MenuItem(CMainFrame& frame, const QString& menuTitle, int command) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() != menuTitle || !top->menu()) continue;
    for (QAction* item : top->menu()->actions())
      if (ui::CommandActions::CommandOf(item) == command) return item;
  }
  return nullptr;
}

// Edge pixels of the ink: the pixels the traced path should run along.
std::vector<QPoint> EdgePixels(const trace_fixtures::Bitmap& image) {
  std::vector<QPoint> edge;
  const std::optional<trace::Bitmap> map = trace::BuildEdgeMap(image);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (map->IsInk(x, y)) edge.emplace_back(x, y);
  return edge;
}

bool Near(const std::vector<QPoint>& points, QPoint p, int distance) {
  return std::any_of(points.begin(), points.end(), [&](QPoint q) {
    return std::abs(q.x() - p.x()) <= distance && std::abs(q.y() - p.y()) <= distance;
  });
}

const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kInk = qRgb(192, 192, 192);
const QRgb kPaper = qRgb(255, 255, 255);

}  // namespace

class TraceWndTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    fixture::RecordMessages();
    SetDialogRunner(nullptr);
  }

  void dialogListsImagesWhateverTheirCase() {
    QTemporaryDir dir;
    for (const char* name : {"a.bmp", "B.BMP", "c.Pcx", "d.txt", "e.bmp.txt"}) {
      QFile f(dir.filePath(QString::fromLatin1(name)));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Opened on the folder at once: the dialog never lists the working folder.
    QFileDialog dialog(nullptr, QString(), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetUpImageOpenDialog(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("載入影像"));
    QCOMPARE(dialog.nameFilters(),
             (QStringList{QStringLiteral("BMP 點陣圖 (*.BMP)"), QStringLiteral("PCX 點陣圖 (*.PCX)")}));
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    dialog.setDirectory(dir.path());
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    auto listed = [&] {
      QStringList names;
      const QModelIndex root = model->index(dir.path());
      for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (model->flags(index) & Qt::ItemIsEnabled) names << model->fileName(index);
      }
      names.sort();
      return names;
    };
    QTRY_COMPARE(listed(), (QStringList{QStringLiteral("B.BMP"), QStringLiteral("a.bmp")}));
    dialog.selectNameFilter(QStringLiteral("PCX 點陣圖 (*.PCX)"));
    QTRY_COMPARE(listed(), (QStringList{QStringLiteral("c.Pcx")}));
  }

  void loadingRefusesWhatItCannotShow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");  // empty: no message
    const trace_fixtures::Bitmap square = trace_fixtures::Rectangle(40, 30, 5, 5, 30, 20);
    auto bytes = [](const std::vector<std::uint8_t>& v) {
      return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
    };
    trace_fixtures::BmpOptions colour;
    colour.bitCount = 24;
    trace_fixtures::BmpOptions rle;
    rle.compression = 2;
    trace_fixtures::PcxOptions planes;
    planes.planes = 4;
    std::vector<std::uint8_t> cut = trace_fixtures::EncodePcx(square);
    cut.resize(128 + 20);
    trace_fixtures::BmpOptions noWidth;
    noWidth.width = 0;
    const QString colourText = QStringLiteral("無法載入彩色影像檔案。");
    QTest::newRow("24-bit BMP") << "colour.bmp" << bytes(trace_fixtures::EncodeBmp(square, colour))
                                << colourText;
    QTest::newRow("compressed BMP") << "rle.bmp" << bytes(trace_fixtures::EncodeBmp(square, rle))
                                    << colourText;
    QTest::newRow("4-plane PCX") << "planes.pcx" << bytes(trace_fixtures::EncodePcx(square, planes))
                                 << colourText;
    const QString notAnImage = QString::fromUtf8(trace::ImageErrorText(trace::ImageError::NotAnImage));
    QCOMPARE(notAnImage, QStringLiteral("這個檔案不是可以辨識的 BMP 或 PCX 影像。"));
    std::vector<std::uint8_t> shortBmp = trace_fixtures::EncodeBmp(square);
    shortBmp.resize(100);
    trace_fixtures::PcxOptions noLineBytes;
    noLineBytes.bytesPerLine = 0;
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    png.resize(64, '\0');
    QTest::newRow("short header") << "short.bmp" << QByteArray("BM\x10\x00", 4) << notAnImage;
    QTest::newRow("PCX without its mark") << "mark.pcx" << QByteArray(128, '\x05') << notAnImage;
    QTest::newRow("PNG named .bmp") << "picture.bmp" << png << notAnImage;
    QTest::newRow("BMP cut inside its rows")
        << "cut.bmp" << bytes(shortBmp) << QStringLiteral("影像檔案不完整，無法載入。");
    QTest::newRow("PCX with 0 bytes per line")
        << "lines.pcx" << bytes(trace_fixtures::EncodePcx(square, noLineBytes))
        << QStringLiteral("影像檔案的寬度或高度不正確。");
    QTest::newRow("not an image type")
        << "square.gif" << bytes(trace_fixtures::EncodeBmp(square)) << QString();
    QTest::newRow("PCX ending early")
        << "cut.pcx" << bytes(cut) << QString::fromUtf8(trace::ImageErrorText(trace::ImageError::Truncated));
    QTest::newRow("no width") << "flat.bmp" << bytes(trace_fixtures::EncodeBmp(square, noWidth))
                              << QString::fromUtf8(trace::ImageErrorText(trace::ImageError::BadSize));
  }

  void loadingRefusesWhatItCannotShow() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Session s;
    QVERIFY(s.Ready());
    const QString path = s.prefix.Path(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    s.frame.SetImageFileChooser([path](QWidget*) { return path; });
    s.frame.Execute(kCmdLoadImage);
    QCOMPARE(s.ImageWindows(), 0);
    QCOMPARE(ShownMessages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(s.frame.ShownMenu(), kFrameMenu);
  }

  // Whatever a load reports reaches the user in the editor's words, the
  // colour and memory failures through its own strings; only a name of a
  // type the window does not load at all passes without one.
  void everyImageErrorIsToldInTheEditorsWords_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    using trace::ImageError;
    QTest::newRow("unknown type") << int(ImageError::UnknownType) << QString();
    QTest::newRow("cannot open") << int(ImageError::CannotOpen) << QStringLiteral("無法開啟影像檔案。");
    QTest::newRow("not monochrome") << int(ImageError::NotMonochrome) << QStringLiteral("無法載入彩色影像檔案。");
    QTest::newRow("too large") << int(ImageError::TooLarge) << QStringLiteral("影像太大，無法載入。");
    QTest::newRow("out of memory") << int(ImageError::OutOfMemory)
                                   << QStringLiteral("記憶體不足無法完成這項功能。");
  }

  void everyImageErrorIsToldInTheEditorsWords() {
    QFETCH(int, error);
    QFETCH(QString, message);
    QWidget parent;
    ShowImageError(&parent, static_cast<trace::ImageError>(error));
    QCOMPARE(ShownMessages(), message.isEmpty() ? QStringList() : QStringList{message});
  }

  void loadImageNeedsADocumentAndAFile() {
    SuitePrefix prefix;
    CMainFrame frame;
    int asked = 0;
    frame.SetImageFileChooser([&](QWidget*) {
      ++asked;
      return QString();
    });
    frame.Actions().Refresh();
    QVERIFY(!frame.Actions().Action(kCmdLoadImage)->isEnabled());
    frame.Execute(kCmdLoadImage);
    QCOMPARE(asked, 0);

    Session s;
    QVERIFY(s.Ready());
    s.frame.Actions().Refresh();
    QVERIFY(s.frame.Actions().Action(kCmdLoadImage)->isEnabled());
    // Cancelled, or a file without an extension: nothing opens, nothing is said.
    const QString bare = s.prefix.Path("scan");
    WriteFile(bare, trace_fixtures::EncodeBmp(trace_fixtures::Rectangle(30, 30, 2, 2, 20, 20)));
    for (const QString& answer : {QString(), bare}) {
      s.frame.SetImageFileChooser([answer](QWidget*) { return answer; });
      s.frame.Execute(kCmdLoadImage);
      QCOMPARE(s.ImageWindows(), 0);
    }
    QVERIFY(ShownMessages().isEmpty());
  }

  void imageAtOneToOneThenTraced() {
    Session s;
    QVERIFY(s.Ready());
    const trace_fixtures::Bitmap image = RingOverBar();
    const QString path = s.prefix.Path("Ring.BMP");
    trace_fixtures::BmpOptions whiteFirst;  // ink is the second colour: inverted on loading
    whiteFirst.colour0 = {255, 255, 255};
    whiteFirst.colour1 = {0, 0, 0};
    WriteFile(path, trace_fixtures::EncodeBmp(trace_fixtures::Inverted(image), whiteFirst));
    s.frame.SetImageFileChooser([path](QWidget*) { return path; });
    QVERIFY(QTest::qWaitForWindowExposed(&s.frame));
    QTest::keyClick(&s.frame, Qt::Key_L, Qt::ControlModifier);
    CTraceWnd* window = s.ActiveImage();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("影像 - Ring.BMP"));
    QCOMPARE(s.frame.ShownMenu(), kImageMenu);
    QVERIFY(MenuItem(s.frame, QStringLiteral("編輯(&E)"), kCmdCopy));
    QAction* traceItem = MenuItem(s.frame, QStringLiteral("編輯(&E)"), kCmdTrace);
    QVERIFY(traceItem);
    QCOMPARE(traceItem->text(), QStringLiteral("描邊(&T)"));
    // The image is smaller than the window: no bars, the window kept its size.
    QVERIFY(!window->HorizontalBar()->isVisible() && !window->VerticalBar()->isVisible());
    QVERIFY(!window->Identify(0xFA40, QStringLiteral("SystemDefaultEUDCFont")));
    QVERIFY(window->QueryClose());

    // Ink light grey, paper white, the canvas colour beyond, the border black.
    QImage shot = window->Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shot.width() > image.width + 10 && shot.height() > image.height + 10);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) QCOMPARE(shot.pixel(x, y), image.IsInk(x, y) ? kInk : kPaper);
    QCOMPARE(shot.pixel(image.width + 5, 10), kTeal);
    QCOMPARE(shot.pixel(10, image.height + 5), kTeal);
    QCOMPARE(shot.pixel(shot.width() - 1, shot.height() - 1), kTeal);
    QCOMPARE(shot.pixel(image.width, 10), qRgb(0, 0, 0));
    QCOMPARE(shot.pixel(10, image.height), qRgb(0, 0, 0));

    // Copy waits for a trace; Trace is always there.
    s.frame.Actions().Refresh();
    QVERIFY(!s.frame.Actions().Action(kCmdCopy)->isEnabled());
    QVERIFY(s.frame.Actions().Action(kCmdTrace)->isEnabled());
    const std::vector<std::uint8_t> before = window->Image().pixels.bits;
    traceItem->trigger();
    QVERIFY(window->Path());
    QCOMPARE(window->Path()->subpathCount, 3u);  // ring outside, ring hole, bar
    QVERIFY(s.frame.Actions().Action(kCmdCopy)->isEnabled());
    QCOMPARE(window->Image().pixels.bits, before);

    // The blue path runs along the ink's edge, and all along it.
    shot = window->Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::vector<QPoint> edge = EdgePixels(image);
    std::vector<QPoint> blue;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) == kBlue) blue.emplace_back(x, y);
    QVERIFY(blue.size() > 200);
    for (QPoint p : blue)
      QVERIFY2(Near(edge, p, 2), qPrintable(QStringLiteral("blue at %1,%2").arg(p.x()).arg(p.y())));
    for (QPoint p : edge)
      QVERIFY2(Near(blue, p, 2), qPrintable(QStringLiteral("edge at %1,%2").arg(p.x()).arg(p.y())));

    // Tracing again gives the same path.
    const std::vector<trace::PathNode> nodes = window->Path()->nodes;
    s.frame.Execute(kCmdTrace);
    QCOMPARE(window->Path()->nodes.size(), nodes.size());
    QVERIFY(std::equal(nodes.begin(), nodes.end(), window->Path()->nodes.begin(),
                       [](const trace::PathNode& a, const trace::PathNode& b) {
                         return a.flags == b.flags && a.anchor == b.anchor && a.in == b.in && a.out == b.out;
                       }));

    // Close All asks the image window too, which never refuses.
    QVERIFY(s.frame.CloseAllChildren());
    QTRY_COMPARE(s.ImageWindows(), 0);
    QCOMPARE(s.frame.ShownMenu(), kFrameMenu);
  }

  void largeImageScrolls() {
    Session s;
    QVERIFY(s.Ready());
    const trace_fixtures::Bitmap image =
        trace_fixtures::MakeBitmap(3000, 2600, [](std::int32_t x, std::int32_t y) {
          return ((x / 50) + (y / 50)) % 2 == 0;  // a chessboard shows where it scrolled to
        });
    const QString path = s.prefix.Path("board.pcx");
    WriteFile(path, trace_fixtures::EncodePcx(image));
    CTraceWnd* window = s.frame.OpenImage(path);
    QVERIFY(window);
    QMdiSubWindow* sub = window->SubWindow();
    const QWidget* area = s.frame.MdiArea()->viewport();
    // Too small for the image: it reaches to the edges of the MDI area.
    QCOMPARE(sub->geometry().right(), area->width() - 1);
    QCOMPARE(sub->geometry().bottom(), area->height() - 1);
    QScrollBar* h = window->HorizontalBar();
    QScrollBar* v = window->VerticalBar();
    QVERIFY(h->isVisible() && v->isVisible());
    const QSize client = window->Canvas()->size();
    QCOMPARE(window->LargestScrollX(), image.width - client.width());
    QCOMPARE(window->LargestScrollY(), image.height - client.height());

    // Arrow and page clicks move by the window's steps.
    const int w = client.width(), hgt = client.height();
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(window->ScrollX(), w / 16 + 1);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(window->ScrollX(), w / 16 + 1 + w / 2 + 1);
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(window->ScrollX(), w / 16 + 1 + w / 2 + 1 + (1 - w / 16));
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(window->ScrollY(), hgt / 2 + 1);
    v->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(window->ScrollY(), 2);  // back is two pixels shorter than on
    v->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(window->ScrollY(), window->LargestScrollY());
    // The wheel over the image moves three lines.
    const int beforeWheel = window->ScrollY();
    QWheelEvent wheel(QPointF(10, 10), window->Canvas()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    v->triggerAction(QAbstractSlider::SliderToMinimum);
    QApplication::sendEvent(window->Canvas(), &wheel);
    QCOMPARE(window->ScrollY(), 0);  // already at the top
    QWheelEvent down(QPointF(10, 10), window->Canvas()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->Canvas(), &down);
    QCOMPARE(window->ScrollY(), 3 * (hgt / 16 + 1));
    v->setValue(beforeWheel);
    for (int i = 0; i < 40; ++i) h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(window->ScrollX(), window->LargestScrollX());

    // What shows is the image from the scroll position on.
    QImage shot = window->Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QPoint p : {QPoint(0, 0), QPoint(17, 33), QPoint(w - 1, hgt - 1), QPoint(w / 2, hgt / 3)}) {
      const int x = p.x() + window->ScrollX(), y = p.y() + window->ScrollY();
      QCOMPARE(shot.pixel(p), image.IsInk(x, y) ? kInk : kPaper);
    }

    // Shrinking keeps the positions inside the new ranges; enlarging beyond
    // the image brings them back to 0.
    sub->resize(sub->width() - 150, sub->height() - 120);
    QCOMPARE(window->LargestScrollX(), image.width - window->Canvas()->width());
    QVERIFY(window->ScrollX() <= window->LargestScrollX());
    QVERIFY(window->ScrollY() <= window->LargestScrollY());
    sub->resize(3200, 2800);
    QCOMPARE(window->ScrollX(), 0);
    QCOMPARE(window->ScrollY(), 0);
    QVERIFY(!h->isVisible() && !v->isVisible());
    shot = window->Canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.pixel(0, 0), kInk);
    QCOMPARE(shot.pixel(image.width + 3, 0), kTeal);
  }

  void scrollStepsAlwaysMoveTheRightWay() {
    struct Case {
      int s;
      int lineBack, lineOn, pageBack, pageOn;
    };
    const Case cases[] = {
        {320, -19, 21, -159, 161}, {100, -5, 7, -49, 51},
        {20, -1, 2, -9, 11},  // 1 - 20 / 16 would be 0: no move at all
        {8, -1, 1, -3, 5},    // 1 - 8 / 16 would be +1: the wrong way
        {1, -1, 1, -1, 1},
    };
    for (const Case& c : cases) {
      QCOMPARE(CTraceWnd::LineStep(c.s, false), c.lineBack);
      QCOMPARE(CTraceWnd::LineStep(c.s, true), c.lineOn);
      QCOMPARE(CTraceWnd::PageStep(c.s, false), c.pageBack);
      QCOMPARE(CTraceWnd::PageStep(c.s, true), c.pageOn);
    }
  }

  void failedTraceOfAnEmptyImageIsNoFailure() {
    Session s;
    QVERIFY(s.Ready());
    const QString path = s.prefix.Path("blank.bmp");
    WriteFile(path, trace_fixtures::EncodeBmp(trace_fixtures::MakeBitmap(
                        64, 64, [](std::int32_t, std::int32_t) { return false; })));
    CTraceWnd* window = s.frame.OpenImage(path);
    QVERIFY(window);
    s.frame.Execute(kCmdTrace);
    QVERIFY(window->Path());
    QVERIFY(window->Path()->IsEmpty());
    QVERIFY(ShownMessages().isEmpty());
    // Copy is enabled but has nothing to give: the clipboard keeps what it had.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    s.frame.Execute(kCmdCopy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
  }

  // 精確描邊 in the Edit menu: a check item that every image window shares
  // for the life of the program, and that makes Trace follow the pixel sides.
  void exactTraceItemTogglesAndIsRemembered() {
    Session s;
    QVERIFY(s.Ready());
    const QString path = s.prefix.Path("square.bmp");
    WriteFile(path, trace_fixtures::EncodeBmp(trace_fixtures::Rectangle(40, 40, 10, 10, 29, 29)));
    QVERIFY(QTest::qWaitForWindowExposed(&s.frame));
    CTraceWnd* first = s.frame.OpenImage(path);
    QVERIFY(first);
    QAction* item = MenuItem(s.frame, QStringLiteral("編輯(&E)"), kCmdExactTrace);
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("精確描邊"));
    QVERIFY(item->isCheckable());
    s.frame.Actions().Refresh();
    QVERIFY(!item->isChecked());

    // Off: the path runs through the centres of the boundary pixels.
    s.frame.Execute(kCmdTrace);
    QVERIFY(first->Path());
    QCOMPARE(first->Path()->grid, trace::PathGrid::PixelCentres);
    QCOMPARE(first->Path()->nodes[0].anchor, (trace::PathPoint{10, 10}));
    const trace::PathBounds centres = first->Path()->bounds;
    QVERIFY(centres.maxX < 30 && centres.maxY < 30);

    // On: the shown trace is traced again at once, along the pixel sides,
    // exactly the 20 x 20 square.
    item->trigger();
    s.frame.Actions().Refresh();
    QVERIFY(item->isChecked());
    QVERIFY(first->Path());
    QCOMPARE(first->Path()->grid, trace::PathGrid::PixelCorners);
    QCOMPARE(first->Path()->bounds, (trace::PathBounds{10, 10, 30, 30}));

    // A new image window after this one is closed still traces exactly.
    QVERIFY(s.frame.CloseAllChildren());
    QTRY_COMPARE(s.ImageWindows(), 0);
    CTraceWnd* second = s.frame.OpenImage(path);
    QVERIFY(second);
    item = MenuItem(s.frame, QStringLiteral("編輯(&E)"), kCmdExactTrace);
    QVERIFY(item);
    s.frame.Actions().Refresh();
    QVERIFY(item->isChecked());
    // An image not traced yet stays untraced when the item is switched.
    item->trigger();
    item->trigger();
    QVERIFY(!second->Path());
    s.frame.Actions().Refresh();
    QVERIFY(item->isChecked());
    s.frame.Execute(kCmdTrace);
    QCOMPARE(second->Path()->grid, trace::PathGrid::PixelCorners);

    // Off again: the shown trace follows.
    item->trigger();
    s.frame.Actions().Refresh();
    QVERIFY(!item->isChecked());
    QCOMPARE(second->Path()->grid, trace::PathGrid::PixelCentres);
    QCOMPARE(second->Path()->bounds, centres);
  }

  void personsPath_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("BMP") << QStringLiteral("scan.bmp");
    QTest::newRow("PCX") << QStringLiteral("SCAN.PCX");
  }

  // Ctrl+L through the real file dialog, trace from the menu, Ctrl+C, an
  // editor with Ctrl+O, Ctrl+V, Ctrl+S, and the glyph read back from the file.
  void personsPath() {
    QFETCH(QString, name);
    Session s;
    QVERIFY(s.Ready());
    const trace_fixtures::Bitmap image = RingOverBar();
    const QString path = s.prefix.Path(name);
    const bool pcx = name.endsWith(QStringLiteral("PCX"));
    WriteFile(path, pcx ? trace_fixtures::EncodePcx(image) : trace_fixtures::EncodeBmp(image));

    QStringList filtersSeen;
    SetDialogRunner([&](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (!files) return static_cast<int>(QDialog::Rejected);
      filtersSeen = files->nameFilters();
      files->setDirectory(QFileInfo(path).absolutePath());
      files->show();
      if (pcx) files->selectNameFilter(QStringLiteral("PCX 點陣圖 (*.PCX)"));
      auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      field->setText(QFileInfo(path).fileName());
      auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
      return files->result();
    });
    QVERIFY(QTest::qWaitForWindowExposed(&s.frame));
    QTest::keyClick(&s.frame, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(filtersSeen,
             (QStringList{QStringLiteral("BMP 點陣圖 (*.BMP)"), QStringLiteral("PCX 點陣圖 (*.PCX)")}));
    CTraceWnd* window = s.ActiveImage();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("影像 - ") + name);
    QCOMPARE(window->ImageWidth(), image.width);

    MenuItem(s.frame, QStringLiteral("編輯(&E)"), kCmdTrace)->trigger();
    QVERIFY(window->Path() && !window->Path()->IsEmpty());
    QTest::keyClick(&s.frame, Qt::Key_C, Qt::ControlModifier);

    s.frame.SetCodeChooser([](QWidget*, const QString&) { return std::optional<std::uint16_t>(0xFA40); });
    QTest::keyClick(&s.frame, Qt::Key_O, Qt::ControlModifier);
    auto* editor = qobject_cast<CEditorWnd*>(s.frame.ActiveGlyphWindow());
    QVERIFY(editor);
    s.frame.Actions().Refresh();
    QVERIFY(s.frame.Actions().Action(kCmdPaste)->isEnabled());
    QTest::keyClick(&s.frame, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->Outline().ContourCount(), 3u);
    QVERIFY(editor->IsModified());

    // Centred in the em box, the larger side 1000/1024 of the em, y upward.
    const outline::EmGeometry& em = s.frame.State().em;
    std::int32_t left = INT32_MAX, right = INT32_MIN, bottom = INT32_MAX, top = INT32_MIN;
    const outline::Contour* lowest = nullptr;
    for (std::size_t i = 0; i < editor->Outline().ContourCount(); ++i) {
      const outline::Contour* c = editor->Outline().ContourAt(i);
      for (const auto& p : c->points) {
        const std::int32_t x = outline::FixedRound(p.x), y = outline::FixedRound(p.y);
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
      }
      if (!lowest || c->bounds.bottom < lowest->bounds.bottom) lowest = c;
    }
    const double side = em.workingEm * 1000.0 / 1024.0;
    QVERIFY2(std::abs(std::max(right - left, top - bottom) - side) <= em.workingEm * 0.03,
             qPrintable(QStringLiteral("%1 x %2").arg(right - left).arg(top - bottom)));
    QVERIFY(std::abs((left + right) / 2.0 - (em.emBox.left + em.emBox.right) / 2.0) <= em.workingEm * 0.02);
    QVERIFY(std::abs((bottom + top) / 2.0 - (em.emBox.bottom + em.emBox.top) / 2.0) <= em.workingEm * 0.02);
    // The bar, at the bottom of the image, is the lowest contour and the widest.
    QVERIFY(lowest->bounds.right - lowest->bounds.left > (right - left) * 9 / 10);

    QTest::keyClick(&s.frame, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!editor->IsModified());
    QVERIFY(ShownMessages().isEmpty());
    fontstore::EudcFontDocument reread;
    QVERIFY(reread.Open(fontstore::kSystemDefaultEudcFont, s.file.toStdString()));
    outline::GlyphOutline saved;
    QVERIFY(reread.ReadGlyph(0xFA40, saved));
    QCOMPARE(saved.ContourCount(), 3u);
    QCOMPARE(PointSet(saved), PointSet(editor->Outline()));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const fixture::FontFolder fonts("charsmith-trace");
  fonts.Add("ming.ttf", fixture::BigFiveFace("Fixture Ming"));
  fonts.Use();
  QApplication app(argc, argv);
  InitialiseResources();
  return fixture::RunTestObjects<TraceWndTest>(argc, argv);
}

#include "TraceWndTest.moc"
