// The shared window pieces: command routing and update, menus and tool bars
// from tables, the drawing context's inverting marks and mapping, private
// clipboard blocks and the single running copy.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include "platform/ui/ClipboardFormat.h"
#include "platform/ui/CommandMap.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/ResourceTables.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/Startup.h"
#include "platform/ui/StringTable.h"

namespace {

QImage Canvas() {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(0, 128, 128));
  for (int y = 5; y < 25; ++y)
    for (int x = 3; x < 30; x += 2) image.setPixel(x, y, qRgb(255, 255, 255));
  return image;
}

int DifferentPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++count;
  return count;
}

}  // namespace

class UiPiecesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    static const ui::StringEntry strings[] = {
        {100, "Open a thing\nOpen"},
        {101, "Cut it\nCut"},
        {102, "Paste it\nPaste"},
    };
    ui::RegisterStrings(strings);
  }

  void invertingMarksDrawnTwiceVanish() {
    const QImage before = Canvas();
    QImage image = before;
    auto marks = [&image] {
      ui::DrawingContext dc(&image);
      dc.SetIdentityMapping();
      dc.SetPen(Qt::black);
      dc.SetBrush(Qt::black);
      dc.SetRasterOp(ui::RasterOp::NotXorPen);
      dc.Rectangle(2, 2, 8, 8);    // a handle
      dc.Rectangle(6, 4, 12, 10);  // overlapping the first
      const QPoint square[] = {{20, 10}, {26, 10}, {26, 16}, {20, 16}, {20, 10}};
      dc.Polyline(square);
      dc.SetBrush(Qt::white);
      dc.RoundRect(14, 18, 20, 24, 3, 3);
      dc.SetIsotropicMapping(4, 1, -10, 100);
      dc.SetPen(Qt::blue, ui::PenStyle::Dotted);
      const QPoint band[] = {{0, 0}, {80, 0}, {80, 60}, {0, 60}, {0, 0}};
      dc.Polyline(band);
    };
    marks();
    QVERIFY(DifferentPixels(before, image) > 0);
    marks();
    QCOMPARE(DifferentPixels(before, image), 0);
  }

  void rectangleCoversItsPixelsOnce() {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      ui::DrawingContext dc(&image);
      dc.SetPen(Qt::black);
      dc.SetBrush(Qt::black);
      dc.SetRasterOp(ui::RasterOp::NotXorPen);
      dc.Rectangle(4, 5, 10, 11);  // 6 x 6 pixels: 4 ... 9, 5 ... 10
    }
    int black = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (image.pixel(x, y) == qRgb(0, 0, 0)) {
          ++black;
          QVERIFY(x >= 4 && x <= 9 && y >= 5 && y <= 10);
        }
    QCOMPARE(black, 36);
  }

  // A black pen on the same line shows that the line is drawn: the white
  // pen leaves the canvas as it was because of the raster operation.
  void whitePenUnderNotXorChangesNothing_data() {
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<bool>("changes");
    QTest::newRow("black pen: inverts") << QColor(Qt::black) << true;
    QTest::newRow("white pen: changes nothing") << QColor(Qt::white) << false;
  }

  void whitePenUnderNotXorChangesNothing() {
    QFETCH(QColor, pen);
    QFETCH(bool, changes);
    const QImage before = Canvas();
    QImage image = before;
    {
      ui::DrawingContext dc(&image);
      dc.SetPen(pen);
      dc.SetRasterOp(ui::RasterOp::NotXorPen);
      dc.Line(0, 0, 39, 29);
    }
    QCOMPARE(DifferentPixels(before, image) > 0, changes);
  }

  void isotropicMappingFlipsYAndScales() {
    QImage image(10, 10, QImage::Format_RGB32);
    ui::DrawingContext dc(&image);
    // 3 units per pixel, logical (-30, 60) at the top-left pixel.
    dc.SetIsotropicMapping(3, 1, -30, 60);
    QCOMPARE(dc.ToDevice(-30, 60), QPoint(0, 0));
    QCOMPARE(dc.ToDevice(0, 0), QPoint(10, 20));
    QCOMPARE(dc.ToDevice(-29, 60), QPoint(0, 0));  // a third of a pixel rounds down
    QCOMPARE(dc.ToDevice(-28, 60), QPoint(1, 0));  // two thirds rounds up
    QCOMPARE(dc.ToLogical(10, 20), QPoint(0, 0));
    const QPointF mapped = dc.Mapping().map(QPointF(0, 0));
    QCOMPARE(mapped, QPointF(10, 20));
    dc.Save();
    dc.SetIdentityMapping();
    QCOMPARE(dc.ToDevice(5, 5), QPoint(5, 5));
    dc.Restore();
    QCOMPARE(dc.ToDevice(0, 0), QPoint(10, 20));
  }

  void commandsRouteToTheFirstMapThatHandlesThem() {
    QWidget window;
    ui::CommandActions actions(&window);
    ui::CommandMap child, frame;
    QList<int> ran;
    frame.On(100, [&](int id) { ran.append(id); });
    frame.On(101, [&](int id) { ran.append(-id); });
    child.On(
        101, [&](int id) { ran.append(id); },
        [](int, ui::CommandState& s) {
          s.enabled = true;
          s.checked = true;
        });
    frame.OnUpdate(102, 102, [](int, ui::CommandState& s) { s.checked = false; });
    bool childActive = true;
    actions.SetRoute([&]() -> std::vector<const ui::CommandMap*> {
      if (childActive) return {&child, &frame};
      return {&frame};
    });
    actions.Refresh();
    QVERIFY(actions.Action(100)->isEnabled());
    QVERIFY(actions.Action(101)->isChecked());
    QVERIFY(!actions.Action(102)->isEnabled());  // an update handler alone does not enable
    QVERIFY(!actions.Action(103)->isEnabled());  // nobody handles it
    actions.Action(101)->trigger();
    actions.Action(100)->trigger();
    QCOMPARE(ran, (QList<int>{101, 100}));
    childActive = false;
    actions.Refresh();
    QVERIFY(!actions.Action(101)->isChecked());
    actions.Action(101)->trigger();
    QCOMPARE(ran.last(), -101);
    QCOMPARE(actions.Action(100)->toolTip(), QStringLiteral("Open"));
    QCOMPARE(actions.Action(100)->statusTip(), QStringLiteral("Open a thing"));
  }

  void disabledCommandsDoNotRunEvenWhenTheActionIsStale() {
    QWidget window;
    ui::CommandActions actions(&window);
    ui::CommandMap map;
    bool allowed = true;
    int runs = 0;
    map.On(
        100, [&](int) { ++runs; }, [&](int, ui::CommandState& s) { s.enabled = allowed; });
    actions.SetRoute([&] { return std::vector<const ui::CommandMap*>{&map}; });
    actions.Refresh();
    allowed = false;  // the state changed after the last refresh
    actions.Execute(100);
    QCOMPARE(runs, 0);
    QVERIFY(!actions.Action(100)->isEnabled());
  }

  void refreshRequestsCoalesce() {
    QWidget window;
    ui::CommandActions actions(&window);
    ui::CommandMap map;
    int updates = 0;
    map.On(
        100, [](int) {}, [&](int, ui::CommandState&) { ++updates; });
    actions.Action(100);
    actions.SetRoute([&] { return std::vector<const ui::CommandMap*>{&map}; });
    for (int i = 0; i < 5; ++i) actions.RequestRefresh();
    QCoreApplication::processEvents();
    QCOMPARE(updates, 1);
  }

  void menusAcceleratorsAndToolbarFollowTheirTables() {
    QWidget window;
    ui::CommandActions actions(&window);
    static const ui::CommandText texts[] = {
        {100, "&Open...\tCtrl+O"}, {101, "Cu&t\tCtrl+X"}, {102, "&Paste\tCtrl+P"}};
    actions.RegisterTexts(texts);
    static const int file[] = {100, ui::kSeparator, 101, 102};
    static const ui::PopupMenu popups[] = {{"&File", file}};
    const ui::MenuResource menu{7, popups};
    const QList<QMenu*> menus = ui::BuildMenus(menu, actions, &window);
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus[0]->title(), QStringLiteral("&File"));
    const QList<QAction*> items = menus[0]->actions();
    QCOMPARE(items.size(), 4);
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(ui::CommandActions::CommandOf(items[3]), 102);
    QCOMPARE(items[0]->text(), QStringLiteral("&Open...\tCtrl+O"));
    QCOMPARE(ui::MenuHolding(menus, 101), menus[0]);

    static const ui::Accelerator keys[] = {{Qt::CTRL | Qt::Key_O, 100}, {Qt::CTRL | Qt::Key_X, 101}};
    ui::InstallAccelerators({1, keys}, actions, &window);
    QCOMPARE(actions.Action(100)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(actions.Action(102)->shortcut().isEmpty());  // its text shows a key it does not have
    QVERIFY(window.actions().contains(actions.Action(101)));

    static const int buttons[] = {101, ui::kSeparator, 102};
    QToolBar* bar = ui::BuildToolbar(
        {7, QSize(16, 15), buttons}, actions, [](int) { return QIcon(); }, &window);
    QCOMPARE(bar->iconSize(), QSize(16, 15));
    const QList<QAction*> tools = bar->actions();
    QCOMPARE(tools.size(), 3);
    QCOMPARE(ui::CommandActions::CommandOf(tools[0]), 101);
    QVERIFY(tools[1]->isSeparator());
    QCOMPARE(tools[2]->toolTip(), QStringLiteral("Paste"));

    QMenuBar bar2;
    ui::ShowMenus(&bar2, menus);
    QCOMPARE(bar2.actions().size(), 1);
    ui::ShowMenus(&bar2, {});
    QCOMPARE(bar2.actions().size(), 0);
    QVERIFY(!menus[0]->actions().isEmpty());  // the menus survive a swap
  }

  void aliasFollowsItsCommand() {
    QWidget window;
    ui::CommandActions actions(&window);
    ui::CommandMap map;
    bool allowed = false;
    int runs = 0;
    map.On(
        100, [&](int) { ++runs; }, [&](int, ui::CommandState& s) { s.enabled = allowed; });
    actions.SetRoute([&] { return std::vector<const ui::CommandMap*>{&map}; });
    QAction* alias = actions.Alias(100, QIcon(), &window);
    actions.Refresh();
    QVERIFY(!alias->isEnabled());
    allowed = true;
    actions.Refresh();
    QVERIFY(alias->isEnabled());
    alias->trigger();
    QCOMPARE(runs, 1);
  }

  void clipboardBlockTravelsUnchanged() {
    const QString format = ui::RegisterClipboardFormat(QStringLiteral("NvEudcGraphic"));
    QCOMPARE(format, QStringLiteral("application/x-qt-windows-mime;value=\"NvEudcGraphic\""));
    const std::vector<std::uint8_t> bytes = {1, 0, 0, 0, 0xFF, 0x80, 0x7F, 0, 3};
    ui::SetClipboardBlock(format, bytes);
    QVERIFY(ui::ClipboardHasFormat(format));
    const auto back = ui::ClipboardBlock(format);
    QVERIFY(back.has_value());
    QVERIFY(*back == bytes);
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    QVERIFY(!ui::ClipboardHasFormat(format));
    QVERIFY(!ui::ClipboardBlock(format).has_value());
  }

  void qtTextsAreTraditionalChinese() {
    QVERIFY(ui::InstallQtTranslation(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QString yes = box.button(QMessageBox::Yes)->text();
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    QVERIFY2(!yes.contains(QStringLiteral("Yes")) && yes.contains(QStringLiteral("是")), qPrintable(yes));
    QVERIFY2(!cancel.contains(QStringLiteral("Cancel")), qPrintable(cancel));
  }

  void qtSettingsStayUnderThePrefix() {
    QTemporaryDir prefix;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    ui::KeepQtSettingsUnderPrefix();
    const QString fileDialogSettings =
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QVERIFY2(fileDialogSettings.startsWith(prefix.path() + QLatin1Char('/')), qPrintable(fileDialogSettings));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY2(config.startsWith(prefix.path() + QLatin1Char('/')), qPrintable(config));
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }

  void laterCopyHandsOverAFile() {
    QTemporaryDir prefix;
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    ui::SingleInstance first(QStringLiteral("Kestrane"));
    QVERIFY(!first.HandOverToRunningCopy());
    QSignalSpy raised(&first, &ui::SingleInstance::RaiseRequested);
    QSignalSpy opened(&first, &ui::SingleInstance::OpenRequested);
    ui::SingleInstance second(QStringLiteral("Kestrane"));
    const QString path = QStringLiteral("/某處/外字 檔案.tte");
    QVERIFY(second.HandOverToRunningCopy(path));
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), path);
    QCOMPARE(raised.count(), 1);
  }

  void laterCopyHandsOverToTheFirst() {
    QTemporaryDir prefix;
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    ui::SingleInstance first(QStringLiteral("Kestrane"));
    QVERIFY(!first.HandOverToRunningCopy());
    QSignalSpy raised(&first, &ui::SingleInstance::RaiseRequested);
    {
      QTemporaryDir other;
      qputenv("EUDC_SUITE_PREFIX", other.path().toUtf8());
      QVERIFY(ui::SingleInstance::ServerNameFor(QStringLiteral("Kestrane")) != first.ServerName());
      qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    }
    ui::SingleInstance second(QStringLiteral("Kestrane"));
    QCOMPARE(second.ServerName(), first.ServerName());
    QVERIFY(second.HandOverToRunningCopy());
    QTRY_COMPARE(raised.count(), 1);
  }

  void fileFiltersTakeQtsForm() {
    struct Case {
      const char* pairs;
      Qt::CaseSensitivity matching;
      const char* expected;
    };
    const Case cases[] = {
        {"Eudc Font (*.tte)|*.tte||", Qt::CaseSensitive, "Eudc Font (*.tte)"},
        {"Bitmap files (*.BMP)|*.bmp|PCX files (*.PCX)|*.pcx||", Qt::CaseSensitive,
         "Bitmap files (*.bmp);;PCX files (*.pcx)"},
        {"Fonts|*.ttf;*.tte||", Qt::CaseSensitive, "Fonts (*.ttf *.tte)"},
        {"Bitmap files (*.BMP)|*.bmp|PCX files (*.PCX)|*.pcx||", Qt::CaseInsensitive,
         "Bitmap files (*.BMP);;PCX files (*.PCX)"},
        {"Pictures|*.bmp;*.pcx||", Qt::CaseInsensitive, "Pictures (*.bmp *.pcx)"},
        {"Odd (*.foo)|*.bar||", Qt::CaseInsensitive, "Odd (*.bar)"},
    };
    for (const Case& c : cases)
      QCOMPARE(ui::QtFileFilter(QString::fromUtf8(c.pairs), c.matching), QString::fromUtf8(c.expected));
  }

  void controlsAreFoundByTheirNumberAndType() {
    QWidget dialog;
    auto* ok = new QPushButton(&dialog);
    auto* nested = new QWidget(&dialog);
    auto* deeper = new QPushButton(nested);
    ui::SetControlId(ok, ui::kIdOk);
    ui::SetControlId(deeper, 1001);
    ui::SetControlId(nested, 1301);
    QCOMPARE(ui::FindControl<QPushButton>(&dialog, ui::kIdOk), ok);
    QCOMPARE(ui::FindControl<QPushButton>(&dialog, 1001), deeper);
    QCOMPARE(ui::FindControl(&dialog, 1301), nested);
    QCOMPARE(ui::FindControl<QPushButton>(&dialog, 1301), nullptr);  // not a button
    QCOMPARE(ui::FindControl(&dialog, ui::kIdCancel), nullptr);
  }
};

QTEST_MAIN(UiPiecesTest)
#include "UiPiecesTest.moc"
