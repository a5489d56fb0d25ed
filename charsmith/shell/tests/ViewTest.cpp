// The glyph view's zoom and scroll arithmetic, the picture and its inverted
// marks, and the frame's menus, keys and tool bar as tables.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

#include "charsmith/resources/Menus.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/shell/Application.h"
#include "charsmith/shell/EditorWnd.h"
#include "charsmith/shell/MainFrame.h"
#include "charsmith/shell/Rendering.h"
#include "charsmith/tests/TestSupport.h"
#include "outline/EmGeometry.h"
#include "outline/HitTest.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/DrawingContext.h"

using namespace charsmith;

namespace {

// The em of a 1024-unit file with ascent 820 and descent 204: a canvas of
// 1536 x 1536 working units.
outline::EmGeometry TestEm() { return outline::MakeEmGeometry(1024, 820, 204); }

// Every corner is pushed with a leading 1 and its coordinates passed through ToFixed. When
// firstOnCurve is false, only the first point's onCurve is cleared afterwards, which is the single
// difference the off-curve drawing test depends on. ContourBounds runs once all points are in, so
// it sees every corner.
std::unique_ptr<outline::Contour> Polygon(std::initializer_list<std::pair<int, int>> corners,
                                          bool firstOnCurve = true) {
  auto c = std::make_unique<outline::Contour>();
  for (auto [x, y] : corners) c->points.push_back({1, outline::ToFixed(x), outline::ToFixed(y)});
  if (!firstOnCurve) c->points[0].onCurve = 0;
  outline::ContourBounds(*c);
  return c;
}

// Adds two contours: a 400-unit square from (100,100) to (500,500) and a right triangle with
// corners (600,0), (900,0) and (900,300). The picture, mark and view tests all draw these same
// shapes.
void FillSquares(outline::GlyphOutline& glyph) {
  outline::ContourList list;
  list.push_back(Polygon({{100, 100}, {500, 100}, {500, 500}, {100, 500}}));
  list.push_back(Polygon({{600, 0}, {900, 0}, {900, 300}}));
  glyph.AttachOutline(std::move(list));
}

// One zoom operation, followed by the ratio n/d and the full-view flag the view must show after
// it.
struct Step {
  enum Op { In, Out, One, Full } op;
  int n, d;
  bool full;
};

// Walks a's width and height and reads the same pixels from b, so b must be at least as large as
// a; every caller passes two images of one size.
int Differences(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

// QRect's right() and bottom() are inclusive, so a 13 x 13 area tests all 169 pixels; the area
// must lie inside the image.
int CountColour(const QImage& image, QRgb colour, QRect area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == colour;
  return count;
}

}  // namespace

// QTest runs the private slots in the order they are declared, after initTestCase. state_ keeps
// the AppState alive for as long as the view made by View() refers to it.
class ViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AppState> state_;

  // Each call replaces state_, so only the view from the latest call has its state alive; each
  // test makes exactly one view. The outline is filled before the resize and show, so the view
  // already holds both contours when it is first laid out.
  std::unique_ptr<CEditorWnd> View(QSize size) {
    state_ = std::make_unique<AppState>();
    state_->em = TestEm();
    auto view = std::make_unique<CEditorWnd>(*state_, 0xFA40);
    FillSquares(view->Outline());
    view->resize(size);
    view->show();
    return view;
  }

 private slots:
  // Runs once before any test slot; the frame tests build their menus, tool bar and icons from
  // these resources.
  void initTestCase() { InitialiseResources(); }

  // Each row's n/d is 1536 divided by the client's smaller side, in lowest terms. For example,
  // 1536/512 = 3/1, 1536/640 = 12/5, 1536/768 = 2/1 for the wide client, and 1536/2048 = 3/4 once
  // the client outgrows the canvas.
  void fullViewFitsTheCanvas_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("d");
    QTest::newRow("512") << QSize(512, 512) << 3 << 1;
    QTest::newRow("640") << QSize(640, 700) << 12 << 5;
    QTest::newRow("wide 1024x768") << QSize(1024, 768) << 2 << 1;
    QTest::newRow("larger than canvas") << QSize(2048, 2048) << 3 << 4;
  }
  // A newly shown view starts in full view, so the whole canvas fits: there is no room to scroll
  // either way and the horizontal bar stays hidden.
  void fullViewFitsTheCanvas() {
    QFETCH(QSize, client);
    QFETCH(int, n);
    QFETCH(int, d);
    auto view = View(client);
    QVERIFY(view->IsFullView());
    QCOMPARE(view->RatioN(), n);
    QCOMPARE(view->RatioD(), d);
    QCOMPARE(view->LargestScrollX(), 0);
    QCOMPARE(view->LargestScrollY(), 0);
    QVERIFY(view->HorizontalBar()->isHidden());
  }

  // Zoom in steps the ratio down to the next whole n/1, stopping at 1/1. Zoom out steps it back
  // up, and on reaching the fitting ratio the view is in full view again. For a fit of 12/5, zoom
  // in lands on 2/1, the largest whole ratio below 2.4.
  void zoomSteps_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QList<Step>>("steps");
    // 1/3 -> 1/2 -> 1/1 -> stays; back out to the fit, where full view returns.
    QTest::newRow("in and out at 512")
        << QSize(512, 512)
        << QList<Step>{{Step::In, 2, 1, false},  {Step::In, 1, 1, false},  {Step::In, 1, 1, false},
                       {Step::Out, 2, 1, false}, {Step::Out, 3, 1, false}, {Step::Out, 3, 1, true},
                       {Step::Out, 3, 1, true}};
    // A fitting ratio of 12/5 zooms in to 1/2, one of 3/2 to 1/1.
    QTest::newRow("fit 12/5") << QSize(640, 640) << QList<Step>{{Step::In, 2, 1, false}};
    QTest::newRow("fit 3/2") << QSize(1024, 1024) << QList<Step>{{Step::In, 1, 1, false}};
    // Larger than 1:1 already: zoom in does nothing, zoom out in full view nothing.
    QTest::newRow("fit 3/4") << QSize(2048, 2048)
                             << QList<Step>{{Step::In, 3, 4, true}, {Step::Out, 3, 4, true}};
    // Repeating OneToOne keeps 1/1 without entering full view; FullView then restores the fitting
    // 3/1.
    QTest::newRow("1:1 and back to full view")
        << QSize(512, 512)
        << QList<Step>{{Step::One, 1, 1, false}, {Step::One, 1, 1, false}, {Step::Full, 3, 1, true}};
  }
  // Every operation is aimed at the client's centre. After each step, the ratio, the full-view
  // flag and both scroll offsets are checked. The offsets must be whole multiples of n, so that
  // they land on whole device pixels.
  void zoomSteps() {
    QFETCH(QSize, client);
    QFETCH(QList<Step>, steps);
    auto view = View(client);
    const QPoint centre(client.width() / 2, client.height() / 2);
    int index = 0;
    for (const Step& step : steps) {
      switch (step.op) {
        case Step::In: view->ZoomIn(centre); break;
        case Step::Out: view->ZoomOut(centre); break;
        case Step::One: view->OneToOne(); break;
        case Step::Full: view->FullView(); break;
      }
      // The index counts from 0, so a failure message names the exact step in the row's list.
      const QString where = QStringLiteral("step %1").arg(index++);
      QVERIFY2(view->RatioN() == step.n && view->RatioD() == step.d,
               qPrintable(where + QStringLiteral(": %1/%2").arg(view->RatioN()).arg(view->RatioD())));
      QVERIFY2(view->IsFullView() == step.full, qPrintable(where));
      QCOMPARE(view->ScrollX() % view->RatioN(), 0);
      QCOMPARE(view->ScrollY() % view->RatioN(), 0);
    }
  }

  // Going from 1/3 to 1/2 at (300,200) must keep the same working point under the pointer. The
  // tolerance of n = 2 units allows for the scroll offsets being rounded to multiples of n.
  void zoomKeepsThePointUnderThePointer() {
    auto view = View(QSize(512, 512));
    const QPoint at(300, 200);
    const outline::PolyPoint before = view->Mapping().ToWorking(at.x(), at.y());
    view->ZoomIn(at);  // 1/3 -> 1/2
    const outline::PolyPoint after = view->Mapping().ToWorking(at.x(), at.y());
    QVERIFY(std::abs(after.x - before.x) <= view->RatioN());
    QVERIFY(std::abs(after.y - before.y) <= view->RatioN());
  }

  // Zooming to 1/2 at the top-left corner keeps ScrollY at 0. The scroll range in working units is
  // 1536 minus twice the client width, and the bar counts pixels, so its maximum is that range
  // halved.
  void scrollRangesAndSteps() {
    auto view = View(QSize(512, 512));
    view->ZoomIn(QPoint(0, 0));  // 1/2 at the top-left corner
    QCOMPARE(view->RatioN(), 2);
    const int client = view->ClientSize().width();
    QCOMPARE(view->LargestScrollX(), 1536 - client * 2);
    QCOMPARE(view->HorizontalBar()->maximum(), view->LargestScrollX() / 2);
    QVERIFY(!view->VerticalBar()->isHidden());
    QCOMPARE(view->ScrollY(), 0);

    struct Action {
      QAbstractSlider::SliderAction action;
      int position;  // scroll-bar pixels afterwards
    };
    // Traced from 0: a single step adds 12, a page step adds 72 to reach 84, a single step back
    // gives 72, and a page step back gives 0. The next single step back stays clamped at 0. A
    // position of -1 stands for the bar's own maximum.
    const Action actions[] = {
        {QAbstractSlider::SliderSingleStepAdd, 12}, {QAbstractSlider::SliderPageStepAdd, 84},
        {QAbstractSlider::SliderSingleStepSub, 72}, {QAbstractSlider::SliderPageStepSub, 0},
        {QAbstractSlider::SliderSingleStepSub, 0},  {QAbstractSlider::SliderToMaximum, -1},
    };
    for (const Action& a : actions) {
      view->VerticalBar()->triggerAction(a.action);
      const int expected = a.position < 0 ? view->VerticalBar()->maximum() : a.position;
      QCOMPARE(view->VerticalBar()->value(), expected);
      // At ratio 2/1, one bar pixel is two working units, so bar position 12 means ScrollY 24.
      QCOMPARE(view->ScrollY(), expected * 2);  // offset = position x n / d
    }
    // The bar maximum is LargestScrollY / 2 with truncation, so the offset at the bottom is the
    // largest even value. For example, a range of 513 would give bar maximum 256 and ScrollY 512.
    QCOMPARE(view->ScrollY(), view->LargestScrollY() - view->LargestScrollY() % 2);
  }

  // The working point at the middle of the visible canvas before OneToOne must sit at the client
  // centre afterwards. At 1/1 one pixel is one working unit, so integer halving allows an error of
  // 1.
  void oneToOneCentresTheVisibleMiddle() {
    auto view = View(QSize(512, 512));
    const outline::DeviceRect visible = view->VisibleCanvas();
    const outline::PolyPoint middle =
        view->Mapping().ToWorking((visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2);
    view->OneToOne();
    const QSize client = view->ClientSize();
    const outline::PolyPoint shown = view->Mapping().ToWorking(client.width() / 2, client.height() / 2);
    QVERIFY(std::abs(shown.x - middle.x) <= 1);
    QVERIFY(std::abs(shown.y - middle.y) <= 1);
  }

  // While in full view, a resize to 768 refits the ratio to 1536/768 = 2/1. After OneToOne, a
  // resize keeps 1/1 and only clamps the scroll. At 1400 pixels the largest vertical offset is
  // smaller than the bottom offset reached at 768, so ScrollY drops to the new largest value.
  void resizingRefitsOnlyInFullView() {
    auto view = View(QSize(512, 512));
    view->resize(768, 768);
    QCOMPARE(view->RatioN(), 2);
    QCOMPARE(view->RatioD(), 1);
    view->OneToOne();
    view->VerticalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    const int before = view->ScrollY();
    view->resize(1400, 1400);
    QCOMPARE(view->RatioN(), 1);
    QCOMPARE(view->RatioD(), 1);
    QVERIFY(view->ScrollY() < before);
    QCOMPARE(view->ScrollY(), view->LargestScrollY());
  }

  // Drawn at 3/1 with no scroll, the canvas covers 512 x 512 pixels of the 700 x 600 image. Points
  // such as (650,100) and (100,580) fall in the band painted kCanvasFill, while the canvas itself,
  // starting at (0,0), is white.
  void pictureHasBandFrameAndBorder() {
    AppState state;
    state.em = TestEm();
    outline::GlyphOutline glyph;
    FillSquares(glyph);
    QImage image(700, 600, QImage::Format_RGB32);
    GlyphPicture picture;
    picture.outline = &glyph;
    picture.mapping = outline::MakeViewMapping(state.em, 3, 1, 0, 0);  // canvas 512 x 512 pixels
    picture.client = image.size();
    {
      ui::DrawingContext dc(&image);
      PaintGlyphWindow(picture, dc, state);
    }
    const QRgb teal = kCanvasFill.rgb();
    QCOMPARE(image.pixel(650, 100), teal);   // right of the canvas
    QCOMPARE(image.pixel(100, 580), teal);   // below it
    QVERIFY(image.pixel(100, 100) != teal);  // the canvas itself
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    // The em frame's top edge: y = top of the em box, 256 units (85 px) below the canvas top.
    const outline::PolyPoint frameCorner =
        picture.mapping.ToDevice(state.em.emBox.left + 30, state.em.emBox.top);
    // The sample point is 30 units in from the em box's left edge, so it lies on the top edge of
    // the frame rather than at its corner.
    QCOMPARE(image.pixel(frameCorner.x, frameCorner.y), qRgb(255, 0, 0));
    // The canvas' right border is drawn black.
    const outline::PolyPoint border = picture.mapping.ToDevice(state.em.canvasBox.right, 0);
    // The canvas box's right edge at working y 0 maps to the right border line.
    QCOMPARE(image.pixel(border.x, border.y), qRgb(0, 0, 0));
  }

  // Every mark must undo itself when drawn a second time, and must change the picture when drawn
  // only once. SelectAll must report a selection, so that the handle and node marks have something
  // to draw. At 2/1 the canvas is 768 pixels and fits in the 800-pixel image.
  void marksDrawnTwiceLeaveThePictureUnchanged() {
    AppState state;
    state.em = TestEm();
    outline::GlyphOutline glyph;
    FillSquares(glyph);
    QVERIFY(outline::SelectAll(glyph, state.selection));
    const outline::ViewMapping mapping = outline::MakeViewMapping(state.em, 2, 1, 0, 0);
    QImage image(800, 800, QImage::Format_RGB32);
    GlyphPicture picture;
    picture.outline = &glyph;
    picture.mapping = mapping;
    picture.client = image.size();
    {
      ui::DrawingContext dc(&image);
      PaintGlyphWindow(picture, dc, state);
    }
    // This copy is the reference picture. The image is restored to it after each mark, so every
    // mark starts from the same pixels.
    const QImage before = image;
    using Mark = std::function<void(ui::DrawingContext&)>;
    const std::pair<const char*, Mark> marks[] = {
        {"handles", [&](ui::DrawingContext& dc) { DrawHandles(dc, mapping, state.selection); }},
        {"nodes", [&](ui::DrawingContext& dc) { DrawNodes(glyph, state.selection, dc, mapping); }},
        {"cut mark",
         [&](ui::DrawingContext& dc) {
           DrawCutMark(glyph, dc, mapping, {0, 2});
         }},
        {"drag rectangle",
         [&](ui::DrawingContext& dc) {
           // DrawDragRect takes no mapping, so the context gets one first; the other marks receive
           // the mapping as an argument.
           SetMapping(dc, mapping);
           DrawDragRect(dc, 50, 60, 700, 650);
         }},
    };
    for (const auto& [name, mark] : marks) {
      // Each drawing uses a fresh DrawingContext, so the two drawings must cancel across separate
      // contexts, not just within one.
      for (int time = 1; time <= 2; ++time) {
        ui::DrawingContext dc(&image);
        mark(dc);
      }
      QVERIFY2(Differences(before, image) == 0, name);
      {
        ui::DrawingContext dc(&image);
        mark(dc);
      }
      QVERIFY2(Differences(before, image) > 0, name);  // drawn once it shows
      image = before;
    }
  }

  // Point 0's marker is a 9 x 9 outline, which is 4 x 9 - 4 = 32 black pixels. The other points'
  // markers are 7 x 7 outlines, 4 x 7 - 4 = 24 pixels. Each 13 x 13 window reaches 6 pixels around
  // its point, enough for either size. At 1/1 the points are 200 pixels apart, so the windows
  // never overlap.
  void pointZeroHasTheLargerMarker() {
    AppState state;
    state.em = TestEm();
    outline::GlyphOutline glyph;
    outline::ContourList list;
    list.push_back(Polygon({{0, 0}, {200, 0}, {200, 200}}));
    glyph.AttachOutline(std::move(list));
    outline::SelectAll(glyph, state.selection);
    const outline::ViewMapping mapping = outline::MakeViewMapping(state.em, 1, 1, 0, 0);
    QImage image(1600, 1600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      ui::DrawingContext dc(&image);
      DrawNodes(glyph, state.selection, dc, mapping);
    }
    const outline::PolyPoint p0 = mapping.ToDevice(0, 0);
    const outline::PolyPoint p1 = mapping.ToDevice(200, 0);
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(CountColour(image, black, QRect(p0.x - 6, p0.y - 6, 13, 13)), 32);  // 9 x 9 outline
    QCOMPARE(CountColour(image, black, QRect(p1.x - 6, p1.y - 6, 13, 13)), 24);  // 7 x 7 outline
  }

  // The same triangle draws ink when it starts on-curve, so a blank picture
  // of the off-curve start is the rule at work, not drawing that failed.
  void contourStartingOffCurveIsNotDrawn_data() {
    QTest::addColumn<bool>("firstOnCurve");
    QTest::addColumn<bool>("inked");
    QTest::newRow("starts on-curve: drawn") << true << true;
    QTest::newRow("starts off-curve: not drawn") << false << false;
  }

  // The image starts white and DrawOutline takes no mapping of its own, so the test sets 3/1 on
  // the context. Any black pixel afterwards can only be ink from the triangle.
  void contourStartingOffCurveIsNotDrawn() {
    QFETCH(bool, firstOnCurve);
    QFETCH(bool, inked);
    AppState state;
    state.em = TestEm();
    outline::GlyphOutline glyph;
    outline::ContourList list;
    list.push_back(Polygon({{100, 100}, {500, 100}, {500, 500}}, firstOnCurve));
    glyph.AttachOutline(std::move(list));
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      ui::DrawingContext dc(&image);
      SetMapping(dc, outline::MakeViewMapping(state.em, 3, 1, 0, 0));
      DrawOutline(glyph, dc, state);
    }
    QCOMPARE(CountColour(image, qRgb(0, 0, 0), image.rect()) > 0, inked);
  }

  // The variable points at a new, empty temporary folder before the frame is built, so the frame
  // finds nothing under that prefix.
  void menusFollowTheTables() {
    QTemporaryDir prefix;
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    CMainFrame frame;
    struct Expected {
      int menu;
      QStringList titles;
      QList<QList<int>> items;
    };
    // Each entry gives a menu set's top-level titles and, for each menu, its command ids in order,
    // with 0 marking a separator. This is the same encoding the loop below builds from the
    // actions.
    const Expected expected[] = {
        {kFrameMenu,
         {"檔案(&F)", "視窗(&W)", "說明(&H)"},
         {{kCmdAssociate, 0, kCmdSelectCode, kCmdReference, kCmdLoadImage, 0, kCmdPrint, kCmdPrintSetup,
           kCmdImeSetup, 0, kCmdExportWebFont, 0, kCmdExit},
          {kCmdToolbar, kCmdStatusBar},
          {kCmdAbout}}},
        {kEditorMenu,
         {"檔案(&F)", "編輯(&E)", "效果(&T)", "視窗(&W)", "說明(&H)"},
         {{kCmdAssociate, 0, kCmdSelectCode, kCmdReference, kCmdLoadImage, kCmdSave, kCmdClose, 0, kCmdPrint,
           kCmdPrintSetup, kCmdImeSetup, 0, kCmdExportWebFont, 0, kCmdExit},
          {kCmdUndo, 0, kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete, 0, kCmdMoveHorizontal, kCmdMoveVertical,
           kCmdMoveFree, 0, kCmdFullView, kCmdOneToOne, 0, kCmdRedraw, 0, kCmdMatchStandard},
          {kCmdFlipHorizontal, kCmdFlipVertical, kCmdRotate90, kCmdRotate180, kCmdRotate270},
          {kCmdToolbar, kCmdStatusBar, 0, kCmdCascade, kCmdTile, kCmdArrangeIcons, kCmdCloseAll},
          {kCmdAbout}}},
        {kReferenceMenu,
         {"檔案(&F)", "編輯(&E)", "視窗(&W)", "說明(&H)"},
         {{kCmdAssociate, 0, kCmdSelectCode, kCmdReference, kCmdLoadImage, kCmdClose, 0, kCmdPrint,
           kCmdPrintSetup, kCmdImeSetup, 0, kCmdExportWebFont, 0, kCmdExit},
          {kCmdCopy, 0, kCmdFullView, kCmdOneToOne, 0, kCmdRedraw},
          {kCmdToolbar, kCmdStatusBar, 0, kCmdCascade, kCmdTile, kCmdArrangeIcons, kCmdCloseAll},
          {kCmdAbout}}},
        {kImageMenu,
         {"檔案(&F)", "編輯(&E)", "視窗(&W)", "說明(&H)"},
         {{kCmdAssociate, 0, kCmdSelectCode, kCmdReference, kCmdLoadImage, kCmdClose, 0, kCmdPrint,
           kCmdPrintSetup, kCmdImeSetup, 0, kCmdExportWebFont, 0, kCmdExit},
          {kCmdCopy, 0, kCmdTrace, kCmdExactTrace},
          {kCmdToolbar, kCmdStatusBar, 0, kCmdCascade, kCmdTile, kCmdArrangeIcons, kCmdCloseAll},
          {kCmdAbout}}},
    };
    // MenusOf returns the menus for one set, and their order must match the titles. Within each
    // menu, the order of actions, separators included, must match the ids.
    for (const Expected& e : expected) {
      const QList<QMenu*>& menus = frame.MenusOf(e.menu);
      QCOMPARE(menus.size(), e.titles.size());
      for (qsizetype i = 0; i < menus.size(); ++i) {
        QCOMPARE(menus[i]->title(), e.titles[i]);
        QList<int> ids;
        for (QAction* a : menus[i]->actions())
          ids.append(a->isSeparator() ? 0 : ui::CommandActions::CommandOf(a));
        QCOMPARE(ids, e.items[i]);
      }
    }
    // With no document open, the frame shows its own set, whose three top-level menus are the only
    // entries in the menu bar.
    QCOMPARE(frame.ShownMenu(), kFrameMenu);
    const QList<QAction*> bar = frame.menuBar()->actions();
    QCOMPARE(bar.size(), 3);
    // An action's text carries its shortcut after a tab, and "1 : 1" is compared exactly, spaces
    // included.
    QCOMPARE(frame.Actions().Action(kCmdSelectCode)->text(), QStringLiteral("選擇字碼(&M)...\tCtrl+O"));
    QCOMPARE(frame.Actions().Action(kCmdPrint)->text(), QStringLiteral("列印(&P)...\tCtrl+P"));
    QCOMPARE(frame.Actions().Action(kCmdExportWebFont)->text(), QStringLiteral("匯出網頁字型(&W)..."));
    QCOMPARE(frame.Actions().Action(kCmdOneToOne)->text(), QStringLiteral("1 : 1"));
  }

  // Each frame action that has a shortcut must match one row on both command and key, and exactly
  // 10 actions may have shortcuts.
  void acceleratorsAreTheNineAndPrint() {
    QTemporaryDir prefix;
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    CMainFrame frame;
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_C), kCmdCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_L), kCmdLoadImage},
        {QKeySequence(Qt::CTRL | Qt::Key_O), kCmdSelectCode},
        {QKeySequence(Qt::CTRL | Qt::Key_R), kCmdReference},
        {QKeySequence(Qt::CTRL | Qt::Key_S), kCmdSave},
        {QKeySequence(Qt::CTRL | Qt::Key_V), kCmdPaste},
        {QKeySequence(Qt::Key_Delete), kCmdDelete},
        {QKeySequence(Qt::CTRL | Qt::Key_X), kCmdCut},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), kCmdUndo},
        {QKeySequence(Qt::CTRL | Qt::Key_P), kCmdPrint},
    };
    int withKeys = 0;
    for (QAction* action : frame.actions()) {
      if (action->shortcut().isEmpty()) continue;
      ++withKeys;
      const int command = ui::CommandActions::CommandOf(action);
      bool listed = false;
      // The same row must match both the command and the key, so a known key bound to another
      // command still fails.
      for (const auto& [key, id] : keys) listed |= id == command && key == action->shortcut();
      QVERIFY2(listed, qPrintable(QString::number(command)));
    }
    QCOMPARE(withKeys, 10);
  }

  // The tool bar is checked as ids with 0 for separators. Only the non-separator actions
  // contribute tool tips and must offer a 16 x 15 icon as their first size.
  void toolbarOrderAndTips() {
    QTemporaryDir prefix;
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    CMainFrame frame;
    const QList<int> order = {kCmdToolSelect,
                              kCmdToolNodeEdit,
                              kCmdToolCutFuse,
                              kCmdToolZoomIn,
                              kCmdToolZoomOut,
                              0,
                              kCmdCut,
                              kCmdCopy,
                              kCmdPaste,
                              kCmdUndo,
                              0,
                              kCmdFlipHorizontal,
                              kCmdFlipVertical,
                              kCmdRotate90,
                              kCmdRotate180,
                              kCmdRotate270,
                              0,
                              kCmdAbout};
    // There are fifteen tips, one for each non-zero id in order, so a reordered button fails both
    // comparisons.
    const QStringList tips = {"選取",     "節點編輯",   "切斷．融合",  "放大",        "縮小",
                              "剪下",     "複製",       "貼上去",      "復原",        "水平翻轉",
                              "垂直翻轉", "旋轉 90 度", "旋轉 180 度", "旋轉 270 度", "關於"};
    QList<int> ids;
    QStringList shown;
    for (QAction* a : frame.ToolBar()->actions()) {
      ids.append(a->isSeparator() ? 0 : ui::CommandActions::CommandOf(a));
      if (!a->isSeparator()) {
        shown.append(a->toolTip());
        QCOMPARE(a->icon().availableSizes().value(0), QSize(16, 15));
      }
    }
    QCOMPARE(ids, order);
    QCOMPARE(shown, tips);
    QCOMPARE(frame.ToolBar()->iconSize(), QSize(16, 15));
    QCOMPARE(frame.ToolBar()->windowTitle(), QStringLiteral("工具列"));
  }

  // Refresh recomputes the enabled states. With no document open, only the setup, window, help and
  // exit commands remain enabled.
  void commandsWithoutADocument() {
    QTemporaryDir prefix;
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    CMainFrame frame;
    frame.Actions().Refresh();
    for (int enabled :
         {kCmdAssociate, kCmdImeSetup, kCmdPrintSetup, kCmdAbout, kCmdExit, kCmdToolbar, kCmdStatusBar})
      QVERIFY2(frame.Actions().Action(enabled)->isEnabled(), qPrintable(QString::number(enabled)));
    for (int disabled : {kCmdSelectCode, kCmdReference, kCmdLoadImage, kCmdPrint, kCmdExportWebFont, kCmdSave,
                         kCmdClose, kCmdToolSelect, kCmdToolZoomOut, kCmdCut, kCmdCopy, kCmdPaste, kCmdUndo})
      QVERIFY2(!frame.Actions().Action(disabled)->isEnabled(), qPrintable(QString::number(disabled)));
    // The tool bar shows the same state, and so does a frame shown on screen.
    frame.show();
    // The frame is shown and pending events are processed first, so any update that runs on
    // showing has taken effect before the tool bar is read.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
    for (QAction* a : frame.ToolBar()->actions()) {
      const int id = ui::CommandActions::CommandOf(a);
      if (id == kCmdCut || id == kCmdCopy || id == kCmdPaste || id == kCmdUndo)
        QVERIFY2(!a->isEnabled(), qPrintable(QString::number(id)));
    }
    QVERIFY(!frame.Actions().Action(kCmdToolSelect)->isChecked());
    // With no font or file open, both status panes show only their labels.
    QCOMPARE(frame.FacePane()->text(), QStringLiteral("字型："));
    QCOMPARE(frame.FilePane()->text(), QStringLiteral("外字檔案："));
  }

  // The effects menu is the third menu of the editor set. Each of its five items must render a
  // different pixmap when disabled than in its normal state, and with nothing selected every item
  // is disabled.
  void effectsMenuShowsDistinctDisabledIcons() {
    QTemporaryDir prefix;
    qputenv("EUDC_SUITE_PREFIX", prefix.path().toUtf8());
    CMainFrame frame;
    QMenu* effects = frame.MenusOf(kEditorMenu).at(2);
    const QList<QAction*> items = effects->actions();
    QCOMPARE(items.size(), 5);
    for (QAction* item : items) {
      const QIcon icon = item->icon();
      const QImage normal = icon.pixmap(32, 32, QIcon::Normal).toImage();
      const QImage disabled = icon.pixmap(32, 32, QIcon::Disabled).toImage();
      QCOMPARE(normal.size(), QSize(32, 32));
      QVERIFY(normal != disabled);
      QVERIFY(!item->isEnabled());  // nothing selected
    }
    QCOMPARE(items[0]->text(), QStringLiteral("水平翻轉"));
    QCOMPARE(items[4]->text(), QStringLiteral("旋轉 270 度"));
  }
};

// The platform variable and the fixture fonts must be in place before QApplication is constructed.
// The application then starts offscreen and sees only the one fixture family.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Fonts come from a fixture folder only, never the user's.
  const fixture::FontFolder fonts("charsmith-view");
  fixture::FontSpec sans;
  sans.families = {{0x0409, "Fixture Sans"}};
  sans.unicode = {{0x0041, {}}};
  fonts.Add("sans.ttf", sans);
  fonts.Use();
  QApplication app(argc, argv);
  // RunTestObjects is passed the same argc and argv, and its result becomes the process exit code.
  return fixture::RunTestObjects<ViewTest>(argc, argv);
}

#include "ViewTest.moc"
