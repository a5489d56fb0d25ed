#include "charsmith/resources/Menus.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace charsmith {
namespace {

using ui::kSeparator;

constexpr ui::CommandText kCommandTexts[] = {
    {32768, "關聯(&O)..."},
    {32769, "選擇字碼(&M)...\tCtrl+O"},
    {32770, "參考字型(&R)...\tCtrl+R"},
    {32771, "載入影像(&L)...\tCtrl+L"},
    {57603, "儲存(&S)\tCtrl+S"},
    {57602, "關閉(&C)"},
    {57607, "列印(&P)...\tCtrl+P"},
    {57606, "列印設定..."},
    {32772, "輸入法設定..."},
    {57665, "結束(&X)"},
    {57643, "復原(&U)\tCtrl+Z"},
    {57635, "剪下(&T)\tCtrl+X"},
    {57634, "複製(&C)\tCtrl+C"},
    {57637, "貼上去(&P)\tCtrl+V"},
    {57632, "刪除(&D)\tDel"},
    {32774, "水平移動(&H)"},
    {32775, "垂直移動(&V)"},
    {32776, "自由移動(&R)"},
    {32777, "全視模式(&F)"},
    {32778, "1 : 1"},
    {32779, "重畫"},
    {32781, "水平翻轉"},
    {32782, "垂直翻轉"},
    {32783, "旋轉 90 度"},
    {32784, "旋轉 180 度"},
    {32785, "旋轉 270 度"},
    {32773, "描邊(&T)"},
    {59392, "工具列"},
    {59393, "狀態列"},
    {57650, "重疊顯示(&C)"},
    {57652, "非重疊顯示(&T)"},
    {57649, "排列圖示(&I)"},
    {32780, "關閉所有視窗(&A)"},
    {57664, "關於(&A)"},
    // The tools have no menu items; their buttons' texts are the tool tips.
    {32786, "選取"},
    {32787, "節點編輯"},
    {32788, "切斷．融合"},
    {32789, "放大"},
    {32790, "縮小"},
};

// Frame, no child window.
constexpr int kFrameFile[] = {32768, kSeparator, 32769, 32770, 32771, kSeparator,
                              57607, 57606, 32772, kSeparator, 57665};
constexpr int kFrameWindow[] = {59392, 59393};
constexpr int kHelp[] = {57664};
constexpr ui::PopupMenu kFramePopups[] = {
    {"檔案(&F)", kFrameFile}, {"視窗(&W)", kFrameWindow}, {"說明(&H)", kHelp}};

// Editor window.
constexpr int kEditorFile[] = {32768, kSeparator, 32769, 32770, 32771, 57603, 57602, kSeparator,
                               57607, 57606, 32772, kSeparator, 57665};
constexpr int kEditorEdit[] = {57643, kSeparator, 57635, 57634, 57637, 57632, kSeparator,
                               32774, 32775, 32776, kSeparator, 32777, 32778, kSeparator, 32779};
constexpr int kEffects[] = {32781, 32782, 32783, 32784, 32785};
constexpr int kChildWindow[] = {59392, 59393, kSeparator, 57650, 57652, 57649, 32780};
constexpr ui::PopupMenu kEditorPopups[] = {{"檔案(&F)", kEditorFile},
                                           {"編輯(&E)", kEditorEdit},
                                           {"效果(&T)", kEffects},
                                           {"視窗(&W)", kChildWindow},
                                           {"說明(&H)", kHelp}};

// Reference window and image window.
constexpr int kViewerFile[] = {32768, kSeparator, 32769, 32770, 32771, 57602, kSeparator,
                               57607, 57606, 32772, kSeparator, 57665};
constexpr int kReferenceEdit[] = {57634, kSeparator, 32777, 32778, kSeparator, 32779};
constexpr ui::PopupMenu kReferencePopups[] = {{"檔案(&F)", kViewerFile},
                                              {"編輯(&E)", kReferenceEdit},
                                              {"視窗(&W)", kChildWindow},
                                              {"說明(&H)", kHelp}};
constexpr int kImageEdit[] = {57634, kSeparator, 32773};
constexpr ui::PopupMenu kImagePopups[] = {{"檔案(&F)", kViewerFile},
                                          {"編輯(&E)", kImageEdit},
                                          {"視窗(&W)", kChildWindow},
                                          {"說明(&H)", kHelp}};

const ui::MenuResource kMenus[] = {
    {kFrameMenu, kFramePopups},
    {kEditorMenu, kEditorPopups},
    {kReferenceMenu, kReferencePopups},
    {kImageMenu, kImagePopups},
};

// The print command shows Ctrl+P in its text but has no key.
const ui::Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_C, 57634}, {Qt::CTRL | Qt::Key_L, 32771}, {Qt::CTRL | Qt::Key_O, 32769},
    {Qt::CTRL | Qt::Key_R, 32770}, {Qt::CTRL | Qt::Key_S, 57603}, {Qt::CTRL | Qt::Key_V, 57637},
    {QKeyCombination(Qt::Key_Delete), 57632}, {Qt::CTRL | Qt::Key_X, 57635},
    {Qt::CTRL | Qt::Key_Z, 57643},
};
const ui::AcceleratorTable kAcceleratorTable{128, kAccelerators};

constexpr int kToolbarButtons[] = {32786, 32787, 32788, 32789, 32790, kSeparator,
                                   57635, 57634, 57637, 57643, kSeparator,
                                   32781, 32782, 32783, 32784, 32785, kSeparator,
                                   57664};
const ui::ToolbarResource kToolbar{128, QSize(16, 15), kToolbarButtons};

QPixmap Picture(const QString& name) {
  return QPixmap(QStringLiteral(":/charsmith/icons/%1.xpm").arg(name));
}

}  // namespace

std::span<const ui::CommandText> CommandTexts() { return kCommandTexts; }

const ui::MenuResource& Menu(int id) {
  for (const ui::MenuResource& m : kMenus)
    if (m.id == id) return m;
  return kMenus[0];
}

const ui::AcceleratorTable& Accelerators() { return kAcceleratorTable; }
const ui::ToolbarResource& Toolbar() { return kToolbar; }

QIcon ToolbarIcon(int command) {
  return QIcon(Picture(QStringLiteral("tool_%1").arg(command)));
}

QIcon WindowIcon(int id) { return QIcon(Picture(QStringLiteral("icon_%1").arg(id))); }

QIcon EffectMenuIcon(int command) {
  if (command < 32781 || command > 32785) return QIcon();
  const int k = command - 32781;
  QIcon icon;
  icon.addPixmap(Picture(QStringLiteral("icon_%1").arg(133 + 2 * k)), QIcon::Normal);
  icon.addPixmap(Picture(QStringLiteral("icon_%1").arg(133 + 2 * k)), QIcon::Active);
  icon.addPixmap(Picture(QStringLiteral("icon_%1").arg(134 + 2 * k)), QIcon::Disabled);
  return icon;
}

}  // namespace charsmith
