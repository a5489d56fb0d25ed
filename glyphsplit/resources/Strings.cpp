#include "glyphsplit/resources/Resources.h"

#include <QString>

#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace glyphsplit {
namespace {

constexpr ui::StringEntry kStrings[] = {
    {kStrExistingLink, "「%1」與外字檔案%2已經有關聯設定，是否要保留這個外字檔案?"},
    {kStrProgressText, "分離%1外字進度"},
    {kStrCannotSuspend,
     "無法暫停視窗系統的外字處理功能。可能有其它的外字工具正在執行中，請先將其關閉後在再重新執行Solenne分離器"
     "。"},
    {kStrKeptFileInTheWay,
     "「%1」要保留的外字檔案%2就在新檔案的位置上，這個字型沒有處理。請選擇其他路徑後再執行。"},
    {kStrWriteFailed, "無法寫入「%1」的外字檔案%2（%3），原有的檔案與設定都沒有改變。"},
    {kStrLinkFailed, "「%1」的外字檔案%2已經建立，但無法設定關聯。"},
    {kStrOldFileNotDeleted, "「%1」已經與新的外字檔案關聯，但無法刪除原有的外字檔案%2（%3）。"},
    {kStrFaceTableFailed, "無法讀取字型清單：%1"},
    {kStrNoOutputFolder, "路徑%1不存在。"},
};

}  // namespace

void RegisterGlyphsplitResources() {
  ui::RegisterStrings(kStrings);
  ui::SetMessageBoxTitle(QString::fromUtf8(kCaption));
}

}  // namespace glyphsplit
