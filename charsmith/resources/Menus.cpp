/*
 * Holds the editor's menus, accelerators, tool bar and command texts as constant tables, and hands
 * them out by reference through small lookup functions. A menu resource is a list of popups, each
 * a titled array of command numbers in which kSeparator marks a break. The four window kinds reuse
 * the same File, Window and Help arrays wherever their items agree. Icons are loaded by a name
 * built from a command or icon number, so each such number needs a picture under that name in the
 * Qt resource tree. Every table has static storage, so each returned reference and span stays
 * valid while the program runs.
 */
#include "charsmith/resources/Menus.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace charsmith {
namespace {

using ui::kSeparator;

// Each text marks its mnemonic with & and shows its shortcut after a tab. Every shortcut shown
// here has a matching entry in kAccelerators, so a text and its table entry must be changed
// together.
constexpr ui::CommandText kCommandTexts[] = {
    {kCmdAssociate, "關聯(&O)..."},
    {kCmdSelectCode, "選擇字碼(&M)...\tCtrl+O"},
    {kCmdReference, "參考字型(&R)...\tCtrl+R"},
    {kCmdLoadImage, "載入影像(&L)...\tCtrl+L"},
    {kCmdSave, "儲存(&S)\tCtrl+S"},
    {kCmdClose, "關閉(&C)"},
    {kCmdExportWebFont, "匯出網頁字型(&W)..."},
    {kCmdPrint, "列印(&P)...\tCtrl+P"},
    {kCmdPrintSetup, "列印設定..."},
    {kCmdImeSetup, "輸入法設定..."},
    {kCmdExit, "結束(&X)"},
    {kCmdUndo, "復原(&U)\tCtrl+Z"},
    {kCmdCut, "剪下(&T)\tCtrl+X"},
    {kCmdCopy, "複製(&C)\tCtrl+C"},
    {kCmdPaste, "貼上去(&P)\tCtrl+V"},
    {kCmdDelete, "刪除(&D)\tDel"},
    {kCmdMoveHorizontal, "水平移動(&H)"},
    {kCmdMoveVertical, "垂直移動(&V)"},
    {kCmdMoveFree, "自由移動(&R)"},
    {kCmdFullView, "全視模式(&F)"},
    {kCmdOneToOne, "1 : 1"},
    {kCmdRedraw, "重畫"},
    {kCmdMatchStandard, "對應標準字(&M)..."},
    {kCmdFlipHorizontal, "水平翻轉"},
    {kCmdFlipVertical, "垂直翻轉"},
    {kCmdRotate90, "旋轉 90 度"},
    {kCmdRotate180, "旋轉 180 度"},
    {kCmdRotate270, "旋轉 270 度"},
    {kCmdTrace, "描邊(&T)"},
    {kCmdExactTrace, "精確描邊"},
    {kCmdToolbar, "工具列"},
    {kCmdStatusBar, "狀態列"},
    {kCmdCascade, "重疊顯示(&C)"},
    {kCmdTile, "非重疊顯示(&T)"},
    {kCmdArrangeIcons, "排列圖示(&I)"},
    {kCmdCloseAll, "關閉所有視窗(&A)"},
    {kCmdAbout, "關於(&A)"},
    // The tools have no menu items; their buttons' texts are the tool tips.
    {kCmdToolSelect, "選取"},
    {kCmdToolNodeEdit, "節點編輯"},
    {kCmdToolCutFuse, "切斷．融合"},
    {kCmdToolZoomIn, "放大"},
    {kCmdToolZoomOut, "縮小"},
};

// Frame, no child window.
constexpr int kFrameFile[] = {kCmdAssociate,     kSeparator, kCmdSelectCode, kCmdReference, kCmdLoadImage,
                              kSeparator,        kCmdPrint,  kCmdPrintSetup, kCmdImeSetup,  kSeparator,
                              kCmdExportWebFont, kSeparator, kCmdExit};
// With no child window the Window popup has only the two bar toggles; the arranging commands come
// with kChildWindow.
constexpr int kFrameWindow[] = {kCmdToolbar, kCmdStatusBar};
constexpr int kHelp[] = {kCmdAbout};
constexpr ui::PopupMenu kFramePopups[] = {
    {"檔案(&F)", kFrameFile}, {"視窗(&W)", kFrameWindow}, {"說明(&H)", kHelp}};

// Editor window.
constexpr int kEditorFile[] = {kCmdAssociate, kSeparator, kCmdSelectCode,    kCmdReference, kCmdLoadImage,
                               kCmdSave,      kCmdClose,  kSeparator,        kCmdPrint,     kCmdPrintSetup,
                               kCmdImeSetup,  kSeparator, kCmdExportWebFont, kSeparator,    kCmdExit};
// Only the editor menu has this full Edit popup with undo, the clipboard, the move modes, the view
// commands and standard matching.
constexpr int kEditorEdit[] = {kCmdUndo,         kSeparator,   kCmdCut,    kCmdCopy,
                               kCmdPaste,        kCmdDelete,   kSeparator, kCmdMoveHorizontal,
                               kCmdMoveVertical, kCmdMoveFree, kSeparator, kCmdFullView,
                               kCmdOneToOne,     kSeparator,   kCmdRedraw, kSeparator, kCmdMatchStandard};
// Kept in the order of the effect command range, which EffectMenuIcon turns into icon numbers.
constexpr int kEffects[] = {kCmdFlipHorizontal, kCmdFlipVertical, kCmdRotate90, kCmdRotate180, kCmdRotate270};
// Shared by the editor, reference and image menus.
constexpr int kChildWindow[] = {kCmdToolbar, kCmdStatusBar,    kSeparator,  kCmdCascade,
                                kCmdTile,    kCmdArrangeIcons, kCmdCloseAll};
constexpr ui::PopupMenu kEditorPopups[] = {{"檔案(&F)", kEditorFile},
                                           {"編輯(&E)", kEditorEdit},
                                           {"效果(&T)", kEffects},
                                           {"視窗(&W)", kChildWindow},
                                           {"說明(&H)", kHelp}};

// Reference window and image window.
constexpr int kViewerFile[] = {
    kCmdAssociate, kSeparator,     kCmdSelectCode, kCmdReference, kCmdLoadImage,     kCmdClose,  kSeparator,
    kCmdPrint,     kCmdPrintSetup, kCmdImeSetup,   kSeparator,    kCmdExportWebFont, kSeparator, kCmdExit};
// The reference window offers copying and the view commands, but nothing that changes an outline.
constexpr int kReferenceEdit[] = {kCmdCopy, kSeparator, kCmdFullView, kCmdOneToOne, kSeparator, kCmdRedraw};
constexpr ui::PopupMenu kReferencePopups[] = {
    {"檔案(&F)", kViewerFile}, {"編輯(&E)", kReferenceEdit}, {"視窗(&W)", kChildWindow}, {"說明(&H)", kHelp}};
// The image window swaps the view commands for the two trace commands.
constexpr int kImageEdit[] = {kCmdCopy, kSeparator, kCmdTrace, kCmdExactTrace};
constexpr ui::PopupMenu kImagePopups[] = {
    {"檔案(&F)", kViewerFile}, {"編輯(&E)", kImageEdit}, {"視窗(&W)", kChildWindow}, {"說明(&H)", kHelp}};

// Menu searches this list by id and falls back to its first entry, so the frame menu must stay
// first.
const ui::MenuResource kMenus[] = {
    {kFrameMenu, kFramePopups},
    {kEditorMenu, kEditorPopups},
    {kReferenceMenu, kReferencePopups},
    {kImageMenu, kImagePopups},
};

// Ctrl+P, which the print command shows in its text, works like the others.
const ui::Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_C, kCmdCopy},
    {Qt::CTRL | Qt::Key_L, kCmdLoadImage},
    {Qt::CTRL | Qt::Key_O, kCmdSelectCode},
    {Qt::CTRL | Qt::Key_R, kCmdReference},
    {Qt::CTRL | Qt::Key_S, kCmdSave},
    {Qt::CTRL | Qt::Key_V, kCmdPaste},
    {QKeyCombination(Qt::Key_Delete), kCmdDelete},
    {Qt::CTRL | Qt::Key_X, kCmdCut},
    {Qt::CTRL | Qt::Key_Z, kCmdUndo},
    {Qt::CTRL | Qt::Key_P, kCmdPrint},
};
const ui::AcceleratorTable kAcceleratorTable{kAcceleratorsId, kAccelerators};

// Buttons in display order, with kSeparator as gaps. ToolbarIcon draws each other entry from the
// picture tool_<command>, for example tool_32786 for the select tool.
constexpr int kToolbarButtons[] = {
    kCmdToolSelect,   kCmdToolNodeEdit, kCmdToolCutFuse, kCmdToolZoomIn, kCmdToolZoomOut, kSeparator,
    kCmdCut,          kCmdCopy,         kCmdPaste,       kCmdUndo,       kSeparator,      kCmdFlipHorizontal,
    kCmdFlipVertical, kCmdRotate90,     kCmdRotate180,   kCmdRotate270,  kSeparator,      kCmdAbout};
// The 16 x 15 button size must match the pictures that ToolbarIcon loads.
const ui::ToolbarResource kToolbar{kToolbarId, QSize(16, 15), kToolbarButtons};

// Loads a named XPM from the Qt resource tree. A name with no picture gives a null pixmap, and so
// an icon that shows nothing.
QPixmap Picture(const QString& name) { return QPixmap(QStringLiteral(":/charsmith/icons/%1.xpm").arg(name)); }

}  // namespace

std::span<const ui::CommandText> CommandTexts() { return kCommandTexts; }

// A linear search over the four entries; an unknown id returns the frame menu instead of failing.
const ui::MenuResource& Menu(int id) {
  for (const ui::MenuResource& m : kMenus)
    if (m.id == id) return m;
  return kMenus[0];
}

const ui::AcceleratorTable& Accelerators() { return kAcceleratorTable; }
const ui::ToolbarResource& Toolbar() { return kToolbar; }

QIcon ToolbarIcon(int command) { return QIcon(Picture(QStringLiteral("tool_%1").arg(command))); }

// The picture name is built from the window icon number, for example icon_129 for the editor
// window.
QIcon WindowIcon(int id) { return QIcon(Picture(QStringLiteral("icon_%1").arg(id))); }

QIcon EffectMenuIcon(int command) {
  // Commands outside the effect range get an empty icon.
  if (command < kCmdFlipHorizontal || command > kCmdRotate270) return QIcon();
  // k is the effect's place in the range. kCmdRotate90 (32783) gives k = 2, so the Normal and
  // Active states use icon_137 and the Disabled state uses icon_138.
  const int k = command - kCmdFlipHorizontal;
  QIcon icon;
  // The normal and highlighted states share one picture; only the disabled state has its own.
  icon.addPixmap(Picture(QStringLiteral("icon_%1").arg(kFirstEffectIcon + 2 * k)), QIcon::Normal);
  icon.addPixmap(Picture(QStringLiteral("icon_%1").arg(kFirstEffectIcon + 2 * k)), QIcon::Active);
  icon.addPixmap(Picture(QStringLiteral("icon_%1").arg(kFirstEffectIcon + 1 + 2 * k)), QIcon::Disabled);
  return icon;
}

}  // namespace charsmith
