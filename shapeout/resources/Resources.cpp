/*
 * Holds the exporter's Chinese texts: strings under the numbers of ResourceIds.h, the menu command
 * texts and the one-popup File menu. RegisterShapeoutStrings must run before ui::LoadString looks
 * any of them up; InitialiseResources calls it first.
 */
#include "shapeout/resources/Resources.h"

#include "platform/ui/StringTable.h"
#include "shapeout/resources/ResourceIds.h"

namespace shapeout {
namespace {

// Messages with several values number them %1 to %3; those with one value use %s.
constexpr ui::StringEntry kStrings[] = {
    {kStrTextDialog, "TextEdit"},
    {kStrSaveFilter,
     "EPS 向量圖|*.eps|AutoCAD DXF 繪圖|*.dxf|Illustrator 圖檔|*.ai|"
     "CGM 向量圖|*.cgm|SVG 向量圖|*.svg|"},
    {kStrSaveTitle, "輸出檔案"},
    {kStrNoOutline, "這段文字在所選的字型中沒有任何外框，沒有輸出檔案。"},
    {kStrCannotWrite, "無法寫入檔案 %1：%2。沒有輸出檔案。"},
    {kStrUnknownFormat, "無法辨認檔案 %s 的格式。請使用 .eps、.ai、.dxf、.cgm 或 .svg 副檔名。"},
    {kStrFaceUnavailable, "無法讀取字型 %s。"},
    {kStrNoLibraryFace, "沒有安裝字庫的字型。"},
    {kStrTextTooLong, "文字太長：最多 256 個位元組（128 個中文字）。"},
    {kStrNotBig5, "字元 %s 沒有 Big5 字碼，無法輸出。"},
    {kStrWindowTitle, "Solenne輸出器"},
    {kStrFontDialogTitle, "字型"},
    {kStrTextLabel, "輸入文字:"},
    {kStrExportButton, "輸出"},
    {kStrCancelButton, "放棄"},
    {kStrAboutTitle, "關於 Solenne輸出器"},
    {kStrAboutText, "Solenne輸出器\nNorvane\n版本 1.01"},
    {kStrTruncated, "文字太長，只輸出了前 %s 個字。"},
    {kStrWritten, "已輸出檔案 %s。"},
    {kStrNotRegularFile, "%1 是%2，不是一般檔案，沒有輸出檔案。請另選一個檔名。"},
    {kStrKindFolder, "資料夾"},
    {kStrKindCharacterDevice, "字元裝置"},
    {kStrKindBlockDevice, "區塊裝置"},
    {kStrKindFifo, "具名管道（FIFO）"},
    {kStrKindSocket, "通訊端"},
    {kStrKindOther, "特殊檔案"},
    {kStrNoSuchFolder, "資料夾不存在"},
    {kStrNoPermission, "沒有寫入的權限"},
    {kStrDiskFull, "磁碟已滿"},
    {kStrReadOnlyDisk, "磁碟唯讀"},
    {kStrNameTooLong, "檔名太長"},
    {kStrLeftOut, "已輸出檔案 %1，但有 %2 個字的字形在字型中已損壞，沒有畫出：%3。"},
    {kStrAllLeftOut, "這段文字的字形在字型中都已損壞，沒有輸出檔案：%1。"},
};

// The & marks the letter that selects the item from the keyboard.
constexpr ui::CommandText kCommandTexts[] = {
    {kCmdChooseFont, "選擇字型(&F)..."},
    {kCmdExport, "輸出檔案(&N)..."},
    {kCmdExit, "結束(&X)"},
    {kCmdAbout, "關於(&A)..."},
};

// Separators set exit apart from the font and export commands, and about apart from exit.
constexpr int kFileItems[] = {kCmdChooseFont, kCmdExport,     ui::kSeparator,
                              kCmdExit,       ui::kSeparator, kCmdAbout};
constexpr ui::PopupMenu kPopups[] = {{"檔案(&F)", kFileItems}};
constexpr ui::MenuResource kMenu = {kMainMenu, kPopups};

}  // namespace

void RegisterShapeoutStrings() { ui::RegisterStrings(kStrings); }

// A span over a static table, valid for the whole run.
std::span<const ui::CommandText> CommandTexts() { return kCommandTexts; }

const ui::MenuResource& MainMenu() { return kMenu; }

}  // namespace shapeout
