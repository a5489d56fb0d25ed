// What a person does with the editor, through the real windows and events:
// associate a new EUDC file, open a code, draw with the node and select
// tools, save, close and reopen; the save prompt on close, Close All and a
// new association; and the single running copy of the real program.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <memory>

#include "charsmith/codesel/AssociateDialog.h"
#include "charsmith/codesel/SelectCodeDialog.h"
#include "charsmith/resources/ResourceIds.h"
#include "charsmith/shell/Application.h"
#include "charsmith/shell/DialogRunner.h"
#include "charsmith/shell/EditorWnd.h"
#include "charsmith/shell/MainFrame.h"
#include "charsmith/shell/NodeEditDialog.h"
#include "charsmith/shell/tests/EditorSession.h"
#include "charsmith/tests/TestSupport.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "outline/Clipboard.h"
#include "outline/Fixed.h"
#include "outline/HitTest.h"
#include "outline/Undo.h"
#include "outline/tests/OutlineShapes.h"
#include "platform/core/tests/FontFixture.h"
#include "platform/ui/ClipboardFormat.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SingleInstance.h"

using namespace charsmith;

namespace {

using fixture::Drag;
using fixture::MessageAnswers;
using fixture::PointSet;
using fixture::ShownMessages;
using fixture::SuitePrefix;

// A square the other way round from the one saving keeps.
std::unique_ptr<outline::Contour> Square(int left, int bottom, int size) {
  return std::make_unique<outline::Contour>(outline::testing::Square(left, bottom, size, false));
}

// Puts contours on the clipboard as another window's Copy would.
void PutOnClipboard(const QString& format, std::vector<std::unique_ptr<outline::Contour>> contours) {
  outline::GlyphOutline glyph;
  outline::ContourList list;
  for (auto& c : contours) list.push_back(std::move(c));
  glyph.AttachOutline(std::move(list));
  outline::SelectionState selection;
  outline::SelectAll(glyph, selection);
  ui::SetClipboardBlock(format, outline::CopySelection(glyph, selection));
}

void PutSquare(CMainFrame& frame, int left = 200, int bottom = 100, int size = 400) {
  std::vector<std::unique_ptr<outline::Contour>> list;
  list.push_back(Square(left, bottom, size));
  PutOnClipboard(frame.State().clipboardFormat, std::move(list));
}

QPoint DeviceOf(CGlyphWnd* window, int x, int y) {
  const outline::PolyPoint p = window->Mapping().ToDevice(x, y);
  return {p.x, p.y};
}

void ClickButton(CMainFrame& frame, int command) {
  QAction* action = frame.Actions().Action(command);
  QWidget* button = frame.ToolBar()->widgetForAction(action);
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Opens the file as the association through the frame's command.
void Associate(CMainFrame& frame, const QString& face, const QString& path) {
  frame.SetAssociationChooser([face, path](QWidget*) {
    return std::optional<CMainFrame::Association>(CMainFrame::Association{face, path});
  });
  frame.Execute(kCmdAssociate);
}

CEditorWnd* Active(CMainFrame& frame) { return qobject_cast<CEditorWnd*>(frame.ActiveGlyphWindow()); }

}  // namespace

// Runs a second charsmith in the prefix with arguments; its exit code, -1
// when it did not end.
int HandOverFromSecondCopy(const SuitePrefix& prefix, const QStringList& arguments) {
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("EUDC_SUITE_PREFIX"), prefix.Root());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(CHARSMITH_BINARY), arguments);
  // The running copy is this test process: its events go on meanwhile.
  QElapsedTimer waited;
  waited.start();
  while (second.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    second.waitForFinished(20);
  }
  if (second.state() != QProcess::NotRunning || second.exitStatus() != QProcess::NormalExit) return -1;
  return second.exitCode();
}

class PathTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Where a box offers no OK it is cancelled unless a test says otherwise.
    fixture::RecordMessages(QMessageBox::Cancel);
    SetDialogRunner(nullptr);
    CAssociateDialog::SetFileChooser(nullptr);
  }

  void associateDrawSaveCloseReopen() {
    SuitePrefix prefix;
    const QString file = prefix.Path("first.tte");
    // The association dialog: Modify the default entry to a new file, then OK.
    // The select-code dialog: type FA41 and OK.
    int associationRuns = 0, codeRuns = 0;
    bool frameShownFirst = false;
    CAssociateDialog::SetFileChooser(
        [file](QWidget*, const QString&, const QString&, const QString&) { return file; });
    SetDialogRunner([&](QDialog& dialog) {
      if (auto* associate = qobject_cast<CAssociateDialog*>(&dialog)) {
        ++associationRuns;
        // The dialog comes once the main window is on the screen, so that it
        // is centred on the window as the user sees it.
        const QWidget* parent = associate->parentWidget();
        frameShownFirst = parent && parent->windowHandle() && parent->windowHandle()->isExposed();
        QTest::mouseClick(ui::FindControl<QPushButton>(associate, kIdcAssociationModify), Qt::LeftButton);
        QTest::mouseClick(ui::FindControl<QPushButton>(associate, ui::kIdOk), Qt::LeftButton);
        return associate->result();
      }
      if (auto* select = qobject_cast<CSelectCodeDialog*>(&dialog)) {
        ++codeRuns;
        auto* field = ui::FindControl<QLineEdit>(select, kIdcCodeEdit);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("FA41"));
        QTest::mouseClick(ui::FindControl<QPushButton>(select, ui::kIdOk), Qt::LeftButton);
        return select->result();
      }
      return static_cast<int>(QDialog::Rejected);
    });

    std::unique_ptr<CMainFrame> frame = StartFrame();
    QTRY_COMPARE(associationRuns, 1);  // the first thing shown
    QVERIFY(frameShownFirst);
    QVERIFY(frame->State().document);
    QVERIFY(QFile::exists(file));
    QCOMPARE(QString::fromStdString(fontstore::ReadEudcLink(fontstore::kSystemDefaultEudcFont)), file);
    QCOMPARE(frame->FacePane()->text(), QStringLiteral("字型：(預設外字)"));
    QCOMPARE(frame->FilePane()->text(), QStringLiteral("外字檔案：") + file);

    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(codeRuns, 1);
    CEditorWnd* editor = Active(*frame);
    QVERIFY(editor);
    QCOMPARE(editor->Code(), 0xFA41);
    QCOMPARE(editor->windowTitle(), QStringLiteral("外字 - FA41"));
    QCOMPARE(frame->ShownMenu(), kEditorMenu);
    QVERIFY(editor->IsFullView());
    // The first glyph window's client area is square.
    QCOMPARE(editor->width(), editor->height());
    QVERIFY(!frame->Actions().Action(kCmdSave)->isEnabled());

    // Paste a square (select tool: it comes selected with handles).
    PutSquare(*frame);
    frame->Actions().Refresh();
    QTest::keyClick(frame.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->Outline().ContourCount(), 1u);
    QVERIFY(editor->SelectionShown());
    QVERIFY(editor->IsModified());

    // Node edit: drag the corner at (600, 500) right and down on screen.
    ClickButton(*frame, kCmdToolNodeEdit);
    QCOMPARE(frame->State().currentTool, MouseTool::NodeEdit);
    QVERIFY(editor->NodesShown());
    QWidget* canvas = editor->Canvas();
    const QPoint corner = DeviceOf(editor, 600, 500);
    Drag(canvas, corner, corner + QPoint(10, 5));
    const outline::OutlinePoint moved = editor->Outline().ContourAt(0)->points[2];
    const int n = editor->RatioN(), d = editor->RatioD();
    QVERIFY(std::abs(outline::FixedRound(moved.x) - (600 + 10 * n / d)) <= n);
    QVERIFY(std::abs(outline::FixedRound(moved.y) - (500 - 5 * n / d)) <= n);
    QVERIFY(outline::CanUndo(editor->UndoCopy()));

    // Select: the same contour keeps its selection, now with handles; drag it
    // by its bottom edge.
    ClickButton(*frame, kCmdToolSelect);
    QVERIFY(editor->SelectionShown());
    QVERIFY(!editor->NodesShown());
    const QPoint edge = DeviceOf(editor, 400, 100);
    const auto before = PointSet(editor->Outline());
    Drag(canvas, edge, edge + QPoint(-8, 0));
    const auto after = PointSet(editor->Outline());
    QCOMPARE(after.size(), before.size());
    QVERIFY(std::get<0>(after.front()) < std::get<0>(before.front()));

    // Save, close (no question), reopen: the same outline.
    frame->Actions().Refresh();
    QVERIFY(frame->Actions().Action(kCmdSave)->isEnabled());
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!editor->IsModified());
    const auto saved = PointSet(editor->Outline());
    frame->Execute(kCmdClose);
    QTRY_COMPARE(frame->GlyphWindows().size(), 0);
    QVERIFY(ShownMessages().isEmpty());
    QTRY_COMPARE(frame->ShownMenu(), kFrameMenu);

    QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
    CEditorWnd* reopened = Active(*frame);
    QVERIFY(reopened);
    QCOMPARE(reopened->Code(), 0xFA41);
    QCOMPARE(PointSet(reopened->Outline()), saved);
    QVERIFY(!reopened->IsModified());
    // The display link of the default file lasted only while the dialog showed.
    QVERIFY(fontstore::ReadEudcLink("新細明體").empty());
  }

  // An empty cell: the node tool's double click on empty canvas places a
  // square to shape; on an outline it places nothing.
  void newContourFromAnEmptyCell() {
    EditorSession session(QStringLiteral("empty.tte"));
    QVERIFY(session.created);
    session.Associate();
    CMainFrame& frame = session.frame;
    CEditorWnd* editor = frame.OpenEditor(0xFA42);
    QVERIFY(editor);
    QCOMPARE(editor->Outline().ContourCount(), 0u);
    QWidget* canvas = editor->Canvas();

    // The select tool places nothing.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, DeviceOf(editor, 500, 300));
    QCOMPARE(editor->Outline().ContourCount(), 0u);

    frame.Execute(kCmdToolNodeEdit);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, DeviceOf(editor, 500, 300));
    QCOMPARE(editor->Outline().ContourCount(), 1u);
    const outline::Contour* square = editor->Outline().ContourAt(0);
    QCOMPARE(square->PointCount(), 4u);
    QVERIFY(editor->NodesShown());
    QVERIFY(editor->IsModified());
    const int half = frame.State().em.workingEm / 8;
    QVERIFY(std::abs(square->bounds.left - (500 - half)) <= editor->RatioN());
    QVERIFY(std::abs(square->bounds.bottom - (300 + half)) <= editor->RatioN());

    // On the square's own edge: no second square.
    const QPoint edge =
        DeviceOf(editor, square->bounds.left, (square->bounds.top + square->bounds.bottom) / 2);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, edge);
    QCOMPARE(editor->Outline().ContourCount(), 1u);

    // Undo takes it away, back to the glyph as opened: nothing to save; redo
    // brings it back, and it saves as it stands.
    QCOMPARE(editor->windowTitle(), QStringLiteral("外字 - FA42 *"));
    frame.Execute(kCmdUndo);
    QCOMPARE(editor->Outline().ContourCount(), 0u);
    QVERIFY(!editor->IsModified());
    QCOMPARE(editor->windowTitle(), QStringLiteral("外字 - FA42"));
    frame.Execute(kCmdUndo);
    QCOMPARE(editor->Outline().ContourCount(), 1u);
    QVERIFY(editor->IsModified());
    const auto drawn = PointSet(editor->Outline());
    frame.Execute(kCmdSave);
    QVERIFY(!editor->IsModified());
    QCOMPARE(PointSet(editor->Outline()), drawn);  // already clockwise: nothing reversed
    QCOMPARE(editor->windowTitle(), QStringLiteral("外字 - FA42"));
    QCOMPARE(frame.statusBar()->currentMessage(),
             QStringLiteral("已儲存外字FA42到") + QString::fromStdString(frame.State().document->FilePath()) +
                 QStringLiteral("。"));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Kestrane - empty.tte"));

    // A change undone after saving leaves nothing to save: closing asks nothing.
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, DeviceOf(editor, 200, 700));
    QCOMPARE(editor->Outline().ContourCount(), 2u);
    QVERIFY(editor->IsModified());
    frame.Execute(kCmdUndo);
    QVERIFY(!editor->IsModified());
    ShownMessages().clear();
    QVERIFY(editor->QueryClose());
    QVERIFY(ShownMessages().isEmpty());
  }

  void webFontOfTheDrawnCharacters_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("family");
    QTest::newRow("plain") << QStringLiteral("My Font.tte") << QStringLiteral("My Font");
    QTest::newRow("dots and signs") << QStringLiteral("my.font+1.tte") << QStringLiteral("myfont1");
    QTest::newRow("nothing left") << QStringLiteral("外字.tte") << QStringLiteral("EUDC");
  }

  void webFontOfTheDrawnCharacters() {
    QFETCH(QString, fileName);
    QFETCH(QString, family);
    EditorSession session(fileName);
    QVERIFY(session.created);
    CMainFrame& frame = session.frame;
    QTemporaryDir out;
    int asked = 0;
    frame.SetWebFontFolderChooser([&](QWidget*) {
      ++asked;
      return out.path();
    });
    frame.Actions().Refresh();
    QVERIFY(!frame.Actions().Action(kCmdExportWebFont)->isEnabled());
    frame.Execute(kCmdExportWebFont);
    QCOMPARE(asked, 0);
    session.Associate();
    frame.Actions().Refresh();
    QVERIFY(frame.Actions().Action(kCmdExportWebFont)->isEnabled());

    // Nothing drawn yet: a message, and no file.
    frame.Execute(kCmdExportWebFont);
    QCOMPARE(asked, 1);
    QCOMPARE(fixture::ShownMessages().size(), 1);
    QVERIFY(fixture::ShownMessages().last().contains(QStringLiteral("還沒有造好的外字")));
    QVERIFY(QDir(out.path()).isEmpty());

    CEditorWnd* editor = frame.OpenEditor(0xFA42);
    QVERIFY(editor);
    frame.Execute(kCmdToolNodeEdit);
    QTest::mouseDClick(editor->Canvas(), Qt::LeftButton, {}, DeviceOf(editor, 500, 300));
    frame.Execute(kCmdSave);
    QVERIFY(!editor->IsModified());

    frame.Execute(kCmdExportWebFont);
    QCOMPARE(fixture::ShownMessages().size(), 1);
    QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("已匯出網頁字型到%1。").arg(out.path()));
    const QDir dir(out.path());
    QStringList written = dir.entryList(QDir::Files);
    QStringList expected = {family + QStringLiteral(".css"), family + QStringLiteral(".woff2"),
                            QStringLiteral("index.html")};
    written.sort();
    expected.sort();
    QCOMPARE(written, expected);
    QVERIFY(QFileInfo(dir.filePath(family + QStringLiteral(".woff2"))).size() > 0);
    QFile css(dir.filePath(family + QStringLiteral(".css")));
    QVERIFY(css.open(QIODevice::ReadOnly));
    const QString rule = QString::fromUtf8(css.readAll());
    QVERIFY2(rule.contains(QStringLiteral("unicode-range: U+E002;")), qPrintable(rule));
    QVERIFY(rule.contains(QStringLiteral("font-family: \"%1\"").arg(family)));

    // A folder where the font file goes: the files cannot be written, and
    // the message says so.
    QTemporaryDir blocked;
    QVERIFY(QDir(blocked.path()).mkdir(family + QStringLiteral(".woff2")));
    frame.SetWebFontFolderChooser([&](QWidget*) { return blocked.path(); });
    frame.statusBar()->clearMessage();
    frame.Execute(kCmdExportWebFont);
    QCOMPARE(fixture::ShownMessages().size(), 2);
    QCOMPARE(fixture::ShownMessages().last(),
             QStringLiteral("無法寫入資料夾%1，網頁字型沒有匯出。").arg(blocked.path()));
    QVERIFY(frame.statusBar()->currentMessage().isEmpty());
    QCOMPARE(QDir(blocked.path()).entryList(QDir::Files), QStringList());

    // Cancelled: nothing happens.
    frame.SetWebFontFolderChooser([](QWidget*) { return QString(); });
    frame.Execute(kCmdExportWebFont);
    QCOMPARE(fixture::ShownMessages().size(), 2);
    QVERIFY(frame.statusBar()->currentMessage().isEmpty());
  }

  void toolsNodeDialogCutFuseUndoAndEffects() {
    EditorSession session(QStringLiteral("tools.tte"));
    QVERIFY(session.created);
    session.Associate();
    CMainFrame& frame = session.frame;
    CEditorWnd* editor = frame.OpenEditor(0xFA40);
    QVERIFY(editor);
    // The same code again activates the same window.
    QCOMPARE(frame.OpenEditor(0xFA40), editor);
    QCOMPARE(frame.GlyphWindows().size(), 1);

    PutSquare(frame);
    frame.Execute(kCmdPaste);
    QWidget* canvas = editor->Canvas();

    // Double-click in select mode opens nothing.
    int dialogs = 0;
    SetDialogRunner([&](QDialog& dialog) {
      ++dialogs;
      QTest::mouseClick(ui::FindControl<QPushButton>(&dialog, kIdcNodeAdd), Qt::LeftButton);
      return dialog.result();
    });
    const QPoint corner = DeviceOf(editor, 600, 100);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, corner);
    QCOMPARE(dialogs, 0);

    // Node edit: a double click on a node and "加  點" adds a point after it.
    frame.Execute(kCmdToolNodeEdit);
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, corner);
    QCOMPARE(dialogs, 1);
    QCOMPARE(editor->Outline().ContourAt(0)->PointCount(), 5u);
    frame.Execute(kCmdUndo);  // undo
    QCOMPARE(editor->Outline().ContourAt(0)->PointCount(), 4u);

    // Cut and fuse: the nodes of all contours show; cut between opposite corners.
    frame.Execute(kCmdToolCutFuse);
    QVERIFY(editor->NodesShown());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, DeviceOf(editor, 200, 100));
    QVERIFY(editor->CutMarkSet());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, DeviceOf(editor, 600, 500));
    QCOMPARE(editor->Outline().ContourCount(), 2u);
    QVERIFY(!editor->CutMarkSet());
    // Neighbouring nodes are refused with message 219 and the mark stays.
    const auto* half = editor->Outline().ContourAt(0);
    const QPoint a =
        DeviceOf(editor, outline::FixedRound(half->points[0].x), outline::FixedRound(half->points[0].y));
    const QPoint b =
        DeviceOf(editor, outline::FixedRound(half->points[1].x), outline::FixedRound(half->points[1].y));
    QTest::mouseClick(canvas, Qt::LeftButton, {}, a);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, b);
    QCOMPARE(ShownMessages().value(0), QStringLiteral("切斷．融合無法作用在相鄰的節點上。"));
    QVERIFY(editor->CutMarkSet());
    frame.Execute(kCmdUndo);
    QCOMPARE(editor->Outline().ContourCount(), 1u);

    // Effects need a selection: mirror the square left-right in place.
    frame.Execute(kCmdToolSelect);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, DeviceOf(editor, 400, 100));
    frame.Actions().Refresh();
    QVERIFY(frame.Actions().Action(kCmdFlipHorizontal)->isEnabled());
    const auto before = PointSet(editor->Outline());
    frame.Execute(kCmdFlipHorizontal);
    QCOMPARE(PointSet(editor->Outline()), before);  // a square mirrors onto itself
    frame.Execute(kCmdRotate90);
    QCOMPARE(PointSet(editor->Outline()).size(), before.size());

    // Pressing outside the visible canvas does nothing: widen the window in
    // full view so that the band right of the canvas shows.
    frame.Execute(kCmdToolZoomIn);
    frame.Execute(kCmdFullView);
    QVERIFY(editor->IsFullView());
    editor->SubWindow()->resize(editor->SubWindow()->width() + 200, editor->SubWindow()->height());
    const outline::DeviceRect visible = editor->VisibleCanvas();
    QVERIFY(visible.right < canvas->width() - 20);
    const int fitN = editor->RatioN();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() - 5, 20));
    QVERIFY(editor->IsFullView());
    QCOMPARE(editor->RatioN(), fitN);
    editor->RepaintNow();
    QCOMPARE(editor->Picture().pixel(canvas->width() - 5, 20), QColor(0, 128, 128).rgb());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!editor->IsFullView());
    QVERIFY(editor->RatioN() < fitN);
  }

  void copyBetweenEditors() {
    EditorSession session(QStringLiteral("copy.tte"));
    QVERIFY(session.created);
    session.Associate();
    CMainFrame& frame = session.frame;
    CEditorWnd* first = frame.OpenEditor(0xFA40);
    PutSquare(frame, 100, 100, 300);
    frame.Execute(kCmdPaste);
    frame.Execute(kCmdCopy);  // copy the pasted, still selected square
    CEditorWnd* second = frame.OpenEditor(0xFA41);
    QVERIFY(second && second != first);
    QCOMPARE(Active(frame), second);
    // Activating another editor cleared the first one's selection.
    QVERIFY(!first->SelectionShown());
    frame.Actions().Refresh();
    QVERIFY(frame.Actions().Action(kCmdPaste)->isEnabled());
    frame.Execute(kCmdPaste);
    QCOMPARE(PointSet(second->Outline()), PointSet(first->Outline()));
    // The window menu lists both, the active one checked; choosing the
    // first activates it.
    QMenu* windows = frame.MenusOf(kEditorMenu).at(3);
    emit windows->aboutToShow();
    QStringList listed;
    for (QAction* item : windows->actions())
      if (item->isCheckable() && ui::CommandActions::CommandOf(item) == 0)
        listed << item->text() + (item->isChecked() ? QStringLiteral(" (checked)") : QString());
    // Both hold unsaved changes: their titles carry the mark.
    QCOMPARE(listed,
             (QStringList{QStringLiteral("&1 外字 - FA40 *"), QStringLiteral("&2 外字 - FA41 * (checked)")}));
    emit windows->aboutToShow();  // listed once, however often it opens
    QCOMPARE(windows->actions().size(), 7 + 3);
    // Later glyph windows open at the first one's size and cannot be smaller.
    QCOMPARE(second->SubWindow()->size(), first->SubWindow()->size());
    QCOMPARE(second->SubWindow()->minimumSize(), frame.State().glyphWindowSize);

    // Cut and fuse shows all nodes of the active editor, and of the next one
    // activated; the one left behind shows none.
    frame.Execute(kCmdToolCutFuse);
    QVERIFY(second->NodesShown());
    frame.MdiArea()->setActiveSubWindow(first->SubWindow());
    QCOMPARE(Active(frame), first);
    QCOMPARE(frame.State().currentTool, MouseTool::CutFuse);
    QVERIFY(first->NodesShown());
    QVERIFY(!second->NodesShown());
    QCOMPARE(frame.State().selection.Count(), first->Outline().ContourCount());
  }

  void savePromptAnswers() {
    EditorSession session(QStringLiteral("prompt.tte"));
    QVERIFY(session.created);
    session.Associate();
    CMainFrame& frame = session.frame;
    const QString& file = session.file;
    const SuitePrefix& prefix = session.prefix;
    auto modified = [&](std::uint16_t code) {
      CEditorWnd* editor = frame.OpenEditor(code);
      PutSquare(frame);
      frame.Execute(kCmdPaste);
      return editor;
    };
    // Cancel keeps the window, No closes it without saving, Yes saves.
    modified(0xFA40);
    MessageAnswers() = {QMessageBox::Cancel};
    frame.Execute(kCmdClose);
    QCoreApplication::processEvents();
    QCOMPARE(frame.GlyphWindows().size(), 1);
    QCOMPARE(ShownMessages().value(0), QStringLiteral("外字碼FA40已經被修改過，您是否需要儲存？"));
    MessageAnswers() = {QMessageBox::No};
    frame.Execute(kCmdClose);
    QTRY_COMPARE(frame.GlyphWindows().size(), 0);
    QCOMPARE(frame.OpenEditor(0xFA40)->Outline().ContourCount(), 0u);  // nothing was written
    frame.Execute(kCmdClose);
    QTRY_COMPARE(frame.GlyphWindows().size(), 0);

    modified(0xFA41);
    MessageAnswers() = {QMessageBox::Yes};
    frame.Execute(kCmdClose);
    QTRY_COMPARE(frame.GlyphWindows().size(), 0);
    QCOMPARE(frame.OpenEditor(0xFA41)->Outline().ContourCount(), 1u);
    QVERIFY(frame.CloseAllChildren());

    // Close All asks the topmost window first and stops at Cancel: the
    // windows asked before stay closed, the refusing one and the rest stay.
    modified(0xFA42);
    modified(0xFA43);
    modified(0xFA44);
    ShownMessages().clear();
    MessageAnswers() = {QMessageBox::No, QMessageBox::Cancel};
    frame.Execute(kCmdCloseAll);
    QCOMPARE(ShownMessages().size(), 2);
    QVERIFY(ShownMessages()[0].contains(QStringLiteral("FA44")));
    QVERIFY(ShownMessages()[1].contains(QStringLiteral("FA43")));
    QCOMPARE(frame.ShownMenu(), kEditorMenu);
    QList<std::uint16_t> open;
    for (CGlyphWnd* w : frame.GlyphWindows()) open.append(w->Code());
    std::sort(open.begin(), open.end());
    QCOMPARE(open, (QList<std::uint16_t>{0xFA42, 0xFA43}));

    // A new association stops at Cancel and keeps the old document.
    const QString other = prefix.Path("other.tte");
    QVERIFY(fontstore::CreateEudcFontFile(other.toStdString()));
    MessageAnswers() = {QMessageBox::Cancel};
    Associate(frame, QStringLiteral("Fixture Ming"), other);
    QCOMPARE(QString::fromStdString(frame.State().document->FilePath()), file);
    QCOMPARE(frame.GlyphWindows().size(), 2);

    // Closing the frame runs the same check.
    MessageAnswers() = {QMessageBox::Cancel};
    QVERIFY(!frame.close());
    MessageAnswers() = {QMessageBox::No, QMessageBox::No};
    Associate(frame, QStringLiteral("Fixture Ming"), other);
    QCOMPARE(QString::fromStdString(frame.State().document->FilePath()), other);
    QCOMPARE(frame.FacePane()->text(), QStringLiteral("字型：Fixture Ming"));
    QTRY_COMPARE(frame.GlyphWindows().size(), 0);
    QCOMPARE(frame.ShownMenu(), kFrameMenu);
  }

  void failedSaveKeepsTheChangesAndTheWindow() {
    EditorSession session(QStringLiteral("vanishing.tte"));
    QVERIFY(session.created);
    session.Associate();
    CMainFrame& frame = session.frame;
    const QString& file = session.file;
    CEditorWnd* editor = frame.OpenEditor(0xFA40);
    PutSquare(frame);
    frame.Execute(kCmdPaste);
    QVERIFY(QFile::remove(file));
    frame.Execute(kCmdSave);
    QCOMPARE(ShownMessages().size(), 1);  // the store's reason
    QVERIFY(editor->IsModified());
    QCOMPARE(editor->Outline().ContourCount(), 1u);
    // Yes to the save prompt with a save that fails keeps the window and its
    // changes rather than closing and losing them.
    MessageAnswers() = {QMessageBox::Yes};
    frame.Execute(kCmdClose);
    QCoreApplication::processEvents();
    QCOMPARE(ShownMessages().size(), 3);  // the prompt and the failure
    QCOMPARE(frame.GlyphWindows().size(), 1);
    QVERIFY(editor->IsModified());
    MessageAnswers() = {QMessageBox::No};
    frame.Execute(kCmdClose);
    QTRY_COMPARE(frame.GlyphWindows().size(), 0);
  }

  void failedOpenReportsAndLeavesNoDocument() {
    SuitePrefix prefix;
    const QString bad = prefix.Path("bad.tte");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a font at all");
    f.close();
    CMainFrame frame;
    Associate(frame, QString::fromLatin1(fontstore::kSystemDefaultEudcFont), bad);
    QVERIFY(!frame.State().document);
    QCOMPARE(ShownMessages().size(), 1);
    frame.Actions().Refresh();
    QVERIFY(!frame.Actions().Action(kCmdSelectCode)->isEnabled());
  }

  void secondCopyHandsOverAndExits() {
    SuitePrefix prefix;
    // This test process plays the running copy.
    ui::SingleInstance first(QStringLiteral("Kestrane"));
    QVERIFY(!first.HandOverToRunningCopy());
    QSignalSpy raised(&first, &ui::SingleInstance::RaiseRequested);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("EUDC_SUITE_PREFIX"), prefix.Root());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(CHARSMITH_BINARY), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(raised.count(), 1);
  }

  // Opening a file handed over asks first whether to save the open glyph;
  // while that question's own event loop runs, the second copy is gone and
  // its connection with it. The request is delivered once, after the
  // reading, and nothing reaches into the connection it came on.
  void aHandOverDuringTheSaveQuestionIsDeliveredOnceAndSafely() {
    SuitePrefix prefix;
    ui::SingleInstance first(QStringLiteral("Kestrane"));
    QVERIFY(!first.HandOverToRunningCopy());
    QStringList opened;
    connect(&first, &ui::SingleInstance::OpenRequested, this, [&](const QString& path) {
      opened << path;
      QEventLoop question;
      QTimer::singleShot(500, &question, &QEventLoop::quit);
      question.exec();
    });
    QSignalSpy raised(&first, &ui::SingleInstance::RaiseRequested);
    const QString file = prefix.Root() + QStringLiteral("/other.tte");
    QCOMPARE(HandOverFromSecondCopy(prefix, {file}), 0);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.front(), file);
    QCOMPARE(raised.count(), 1);
    QTest::qWait(600);
    QCOMPARE(opened.size(), 1);
  }

  // A hand-over that arrives while a dialog is open waits for it to close.
  void aHandOverWaitsWhileADialogIsOpen() {
    SuitePrefix prefix;
    ui::SingleInstance first(QStringLiteral("Kestrane"));
    QVERIFY(!first.HandOverToRunningCopy());
    QSignalSpy opened(&first, &ui::SingleInstance::OpenRequested);
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
    QCOMPARE(HandOverFromSecondCopy(prefix, {prefix.Root() + QStringLiteral("/other.tte")}), 0);
    QTest::qWait(700);
    QCOMPARE(opened.count(), 0);
    dialog.reject();
    QTRY_COMPARE(opened.count(), 1);
  }

  void helpPrintsUsageAndOpensNothing() {
    SuitePrefix prefix;
    QProcess help;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("EUDC_SUITE_PREFIX"), prefix.Root());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    help.setProcessEnvironment(env);
    help.start(QStringLiteral(CHARSMITH_BINARY), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(20000));
    QCOMPARE(help.exitCode(), 0);
    QVERIFY(help.readAllStandardOutput().startsWith("usage: charsmith [FILE.tte]"));
  }

  void realCopiesMeetOnlyWithinAPrefix() {
    SuitePrefix prefix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("EUDC_SUITE_PREFIX"), prefix.Root());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess running;
    running.setProcessEnvironment(env);
    running.start(QStringLiteral(CHARSMITH_BINARY), {});
    QVERIFY(running.waitForStarted());
    // Wait until it listens.
    const QString name = ui::SingleInstance::ServerNameFor(QStringLiteral("Kestrane"));
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                               QLocalSocket probe;
                               probe.connectToServer(name);
                               return probe.waitForConnected(100);
                             }()),
                             20000);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(CHARSMITH_BINARY), {});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(running.state(), QProcess::Running);
    running.kill();
    running.waitForFinished();
  }

  void withoutADisplayOneLineSaysSo_data() {
    QTest::addColumn<QString>("display");  // empty: none set
    QTest::newRow("no display") << QString();
    QTest::newRow("a display nobody serves") << QStringLiteral(":4711");
  }

  void withoutADisplayOneLineSaysSo() {
    QFETCH(QString, display);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      env.remove(QString::fromLatin1(name));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CHARSMITH_BINARY), {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString text = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(text.count(u'\n'), 1);
    QVERIFY(text.contains(QStringLiteral("Xvfb")));
    QVERIFY(text.contains(QStringLiteral("DISPLAY=")));
  }

  void secondCopyHandsOverTheFileItWasGiven() {
    SuitePrefix prefix;
    ui::SingleInstance first(QStringLiteral("Kestrane"));
    QVERIFY(!first.HandOverToRunningCopy());
    QSignalSpy opened(&first, &ui::SingleInstance::OpenRequested);
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("EUDC_SUITE_PREFIX"), prefix.Root());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(prefix.Root());
    second.start(QStringLiteral(CHARSMITH_BINARY), {QStringLiteral("字/EUDC.tte")});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), prefix.Path(QStringLiteral("字/EUDC.tte")));
  }

  void fileFromAFileManagerOpensWithItsLinkedFace() {
    SuitePrefix prefix;
    const QString linked = prefix.Path("ming.tte");
    const QString loose = prefix.Path("loose.tte");
    const QString damaged = prefix.Path("damaged.tte");
    for (const QString& f : {linked, loose, damaged}) QVERIFY(fontstore::CreateEudcFontFile(f.toStdString()));
    QVERIFY(QFile::resize(damaged, 30000));
    QVERIFY(fontstore::EnsureEudcKey());
    if (!fontstore::WriteEudcLink("Fixture Ming", linked.toStdString())) qFatal("the EUDC link cannot be written");
    const auto links = fontstore::ListEudcLinks();
    QCOMPARE(links.size(), std::size_t{1});
    struct Case {
      QString path;
      QString face;  // empty: nothing opens
    } cases[] = {
        {linked, QStringLiteral("Fixture Ming")},
        {loose, QString::fromLatin1(fontstore::kSystemDefaultEudcFont)},
        {damaged, QString()},
    };
    for (const Case& c : cases) {
      ShownMessages().clear();
      CMainFrame frame;
      const bool opened = frame.OpenEudcFile(c.path);
      QCOMPARE(opened, !c.face.isEmpty());
      if (c.face.isEmpty()) {
        QVERIFY(!frame.State().document);
        QCOMPARE(ShownMessages().size(), 1);
      } else {
        QVERIFY(frame.State().document);
        QCOMPARE(QString::fromStdString(frame.State().document->FaceName()), c.face);
        QCOMPARE(QString::fromStdString(frame.State().document->FilePath()), c.path);
        QVERIFY(ShownMessages().isEmpty());
        // The keys the menus show work at once, before any menu was opened.
        for (int id : {kCmdSelectCode, kCmdLoadImage})
          QVERIFY2(frame.Actions().Action(id)->isEnabled(), qPrintable(QString::number(id)));
      }
      QCOMPARE(fontstore::ListEudcLinks(), links);  // opening links nothing
    }
    QCOMPARE(PathArgument({QStringLiteral("charsmith"), QStringLiteral("-x"), QStringLiteral("/a/b.tte")}),
             QStringLiteral("/a/b.tte"));
    QVERIFY(PathArgument({QStringLiteral("charsmith")}).isEmpty());
  }
};

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const fixture::FontFolder fonts("charsmith-path");
  fonts.Add("ming.ttf", fixture::BigFiveFace("Fixture Ming"));
  fonts.Use();
  QApplication app(argc, argv);
  InitialiseResources();
  return fixture::RunTestObjects<PathTest>(argc, argv);
}

#include "PathTest.moc"
