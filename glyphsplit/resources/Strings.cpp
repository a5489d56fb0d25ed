/*
 * Holds glyphsplit's Chinese message texts, keyed by the kStr numbers from Resources.h. Registers
 * them along with the window caption, which becomes the message box title. Callers fetch a text by
 * number through ui::LoadString or ui::FormatString and fill its %1 and %2 markers in order with
 * arg values.
 */
#include "glyphsplit/resources/Resources.h"

#include <QString>

#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace glyphsplit {
namespace {

// Each entry pairs one kStr number with its text. Lookup is by number, not position, so entries
// need not follow numeric order: kStrNoFaceTable, 213, sits among the 200s. Adjacent literals are
// joined by the compiler, so the split kStrKeepLeavesFaceUndone text still contains an intact %1.
// The markers in each text are the ones its callers fill.
constexpr ui::StringEntry kStrings[] = {
    {kStrExistingLink, "「%1」與外字檔案%2已經有關聯設定，是否要保留這個外字檔案?"},
    {kStrProgressText, "分離%1外字進度"},
    {kStrCannotSuspend,
     "無法暫停視窗系統的外字處理功能。可能有其它的外字工具正在執行中，請先將其關閉後在再重新執行Solenne分離器"
     "。"},
    {kStrKeptFileInTheWay,
     "要保留的舊外字檔案%1就在新檔案的位置上，這個字型沒有處理。請選擇其他路徑後再執行。"},
    {kStrWriteFailed, "無法寫入外字檔案%1，原有的檔案與設定都沒有改變。"},
    {kStrLinkFailed, "外字檔案%1已經建立，但無法設定關聯。"},
    {kStrOldFileNotDeleted, "已寫入%1並設定關聯，但無法刪除舊的外字檔案%2；執行在此停止。"},
    {kStrFaceTableFailed, "無法讀取字型清單%1：檔案不存在、無法讀取或格式有誤。"},
    {kStrNoFaceTable, "找不到字型清單 faces.txt，請重新安裝程式，或以 GLYPHSPLIT_FACE_TABLE 指定清單檔案。"},
    {kStrNoOutputFolder, "路徑%1不存在。"},
    {kStrCreateOutputFolder, "路徑%1不存在，要建立這個資料夾嗎?"},
    {kStrCannotCreateFolder, "無法建立資料夾%1，外字檔案沒有分離。請選擇其他路徑。"},
    {kStrNotAFolder, "%1不是資料夾，請選擇其他路徑。"},
    {kStrKeepLeavesFaceUndone,
     "這個外字檔案就在新檔案的位置上：選擇「保留舊檔」時，「%"
     "1」不會處理；選擇「刪除舊檔」時，新檔案會取代它。"},
    {kStrFaceNotInstalled, "這個字型沒有安裝。"},
    {kStrFaceFileNotFound, "找不到這個字型的字型檔案。"},
    {kStrFaceNotTtf, "字型檔%1不是單一字型的 .ttf 檔（例如 .ttc 字型集），無法分離外字。"},
    {kStrFaceForeign, "不是字庫廠商的字型：廠商代碼是「%1」，字庫的是「%2」。"},
    {kStrFaceUnreadable, "無法以字庫字型讀取字型檔%1。"},
    {kStrNoteNotInstalled, "未安裝"},
    {kStrNoteNotTtf, "無法處理"},
    {kStrNoteForeign, "無法處理"},
    {kStrNoteUnreadable, "無法讀取"},
    {kStrFaceRefused, "字型檔%1無法使用：%2"},
    {kStrNoteRefused, "字型無法使用"},
    {kStrSummaryTitle, "分離結果"},
    {kStrSummaryHeading, "外字檔案的路徑：%1"},
    {kStrResultDone, "完成"},
    {kStrResultSkipped, "略過"},
    {kStrResultFailed, "失敗"},
    {kStrResultCancelled, "取消"},
    {kStrResultNotReached, "未處理"},
    {kStrResultPartly, "部分完成"},
    {kStrDoneLinked, "已寫入%1（%2個外字）並設定關聯。"},
    {kStrDoneOldKept, "舊的外字檔案%1保留在原處。"},
    {kStrDoneOldDeleted, "已刪除舊的外字檔案%1。"},
    {kStrDoneReplacedSame, "新檔案取代了同一位置的舊檔案。"},
    {kStrSkipNoFontFile, "找不到字型檔案。"},
    {kStrSkipNotTtf, "字型檔%1不是 .ttf 檔，無法命名外字檔案。"},
    {kStrCancelledHere, "在詢問舊外字檔案時取消，這個字型和之後的字型都沒有處理。"},
    {kStrFailUnreadable, "無法讀取字庫字型%1（不是字庫廠商的字型，或檔案已損壞）。"},
    {kStrNotReached, "執行在前面的字型停止，這個字型沒有處理。"},
    {kStrDoneGlyphsLeftOut, "有%1個字形損壞或是複合字形，沒有複製：%2。"},
};

}  // namespace

// Must run before any text or message box is shown. RunGlyphsplitWindow calls it right after
// preparing the application, before the face table can fail.
void RegisterGlyphsplitResources() {
  ui::RegisterStrings(kStrings);
  // kCaption is UTF-8 source text, hence fromUtf8.
  ui::SetMessageBoxTitle(QString::fromUtf8(kCaption));
}

}  // namespace glyphsplit
