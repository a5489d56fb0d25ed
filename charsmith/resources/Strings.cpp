/*
 * Fills the shared string table with the editor's texts, keyed by the numbers in ResourceIds.h,
 * and maps each font store failure to the number of the text that describes it.
 * RegisterCharsmithStrings registers the fixed table first. It then registers the store's own
 * wordings under the numbers that FontErrorStringId gives them, so those texts come from
 * fontstore::StoreErrorText and not from this file. A failure kind that shares a number with a
 * worded kind is shown with that kind's text.
 */
#include "charsmith/resources/Strings.h"

#include <iterator>
#include <string>
#include <vector>

#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

// Filters are description and pattern pairs split by |, closed by an empty pair. Placeholders come
// in two styles, %s or %u and %1 or %2, and each must match the way its text is filled. The store
// failure numbers are absent here, except kStrNotEudcFile, because RegisterStoreMessages supplies
// them.
constexpr ui::StringEntry kStrings[] = {
    {kStrAppTitle, "Kestrane"},
    {kStrEditorTitle, "外字 - "},
    {kStrReferenceTitle, "參考 - "},
    {kStrImageTitle, "影像 - "},
    {kStrToolbarTitle, "工具列"},
    {kStrImageFilter, "BMP 點陣圖 (*.BMP)|*.bmp|PCX 點陣圖 (*.PCX)|*.pcx||"},
    {kStrEudcFilter, "外字檔 (*.tte)|*.tte||"},
    {kStrEudcExtension, "tte"},
    {kStrEudcPattern, "*.tte"},
    {kStrSaveChanges, "外字碼%s已經被修改過，您是否需要儲存？"},
    {kStrChooseEudcFile, "選擇外字檔案"},
    {kStrNoFile, "沒有對應"},
    {kStrDefaultEudc, "(預設外字)"},
    {kStrFontLabel, "字型："},
    {kStrFileLabel, "外字檔案："},
    {kStrAboutTitle, "關於 Kestrane#"},
    {kStrAboutText, "Kestrane 外字編輯程式 0.1\nEUDC suite (charsmith)"},
    {kStrNotMonochrome, "無法載入彩色影像檔案。"},
    {kStrNotOnCurve, "切斷．融合只能作用在直線節點上。"},
    {kStrAdjacentNodes, "切斷．融合無法作用在相鄰的節點上。"},
    {kStrBridgesCross, "切斷．融合無法完成因為發生線段相交。"},
    {kStrNotEudcFile, "這不是一個正確的外字檔案。"},
    {kStrCannotCreate, "建立外字檔案%s失敗。"},
    {kStrReadOnly, "外字檔案%s設定了唯讀屬性無法更改其內容。"},
    {kStrStandardFace, "新細明體"},
    {kStrCodeNotEudc, "字碼不在外字範圍內。"},
    {kStrCodeNotInFont, "字碼不在參考字型範圍內。"},
    {kStrPrintPort, "到 %s"},
    {kStrPrintPage, "第 %u 頁"},
    {kStrPrintFailed, "無法啟動列印工作。"},
    {kStrSaved, "已儲存外字%1到%2。"},
    {kStrMirrorFailed, "其他程式的外字設定沒有更新（%1）。"},
    {kStrWebFontExported, "已匯出網頁字型到%1。"},
    {kStrWebFontLeftOut, "已匯出網頁字型到%1；%2 個損壞的外字沒有匯出。"},
    {kStrWebFontNothingDrawn, "外字檔案%s中還沒有造好的外字，沒有網頁字型可以匯出。"},
    {kStrWebFontNoFolder, "%s不是資料夾。"},
    {kStrWebFontCannotWrite, "無法寫入資料夾%s，網頁字型沒有匯出。"},
    {kStrWebFontFailed, "這些外字無法做成網頁字型，沒有匯出任何檔案。"},
    {kStrWebFontTitle, "選擇匯出網頁字型的資料夾"},
    {kStrCannotLink, "無法把%s的外字連結寫入登錄資料，連結維持原狀。"},
    {kStrMeasuredChar, "字"},
    {kStrCodeHeading, "內碼"},
    {kStrRegisterFailed, "%s輸入法登錄失敗。"},

    // Commands: the prompt, a line break, the tool tip.
    {kCmdAssociate, "選擇要編輯的外字檔案\n關聯"},
    {kCmdSelectCode, "選擇要編輯的外字字碼\n選擇字碼"},
    {kCmdReference, "開啟參考字型的字形\n參考字型"},
    {kCmdLoadImage, "載入掃描影像以描邊\n載入影像"},
    {kCmdImeSetup, "設定輸入法的外字字典\n輸入法設定"},
    {kCmdTrace, "描出影像的外框\n描邊"},
    {kCmdExactTrace, "描邊時沿像素邊緣貼合墨跡\n精確描邊"},
    {kCmdMoveHorizontal, "只能水平移動\n水平移動"},
    {kCmdMoveVertical, "只能垂直移動\n垂直移動"},
    {kCmdMoveFree, "可以自由移動\n自由移動"},
    {kCmdFullView, "顯示整個字框\n全視模式"},
    {kCmdOneToOne, "以一比一顯示\n1 : 1"},
    {kCmdRedraw, "重畫視窗\n重畫"},
    {kCmdCloseAll, "關閉所有視窗\n關閉所有視窗"},
    {kCmdFlipHorizontal, "左右翻轉選取的外框\n水平翻轉"},
    {kCmdFlipVertical, "上下翻轉選取的外框\n垂直翻轉"},
    {kCmdRotate90, "將選取的外框旋轉 90 度\n旋轉 90 度"},
    {kCmdRotate180, "將選取的外框旋轉 180 度\n旋轉 180 度"},
    {kCmdRotate270, "將選取的外框旋轉 270 度\n旋轉 270 度"},
    {kCmdToolSelect, "選取外框\n選取"},
    {kCmdToolNodeEdit, "編輯外框的節點\n節點編輯"},
    {kCmdToolCutFuse, "切斷或融合外框\n切斷．融合"},
    {kCmdToolZoomIn, "放大顯示\n放大"},
    {kCmdToolZoomOut, "縮小顯示\n縮小"},
    {kCmdClose, "關閉這個視窗\n關閉"},
    {kCmdSave, "將外字存入外字檔案\n儲存"},
    {kCmdPrintSetup, "變更印表機設定\n列印設定"},
    {kCmdPrint, "列印外字碼表\n列印"},
    {kCmdExportWebFont, "將造好的外字匯出為網頁字型\n匯出網頁字型"},
    {kCmdMatchStandard, "找出字形相近的標準字，記下這個字對應哪一個\n對應標準字"},
    {kCmdDelete, "刪除選取的外框\n刪除"},
    {kCmdCopy, "複製選取的外框\n複製"},
    {kCmdCut, "剪下選取的外框\n剪下"},
    {kCmdPaste, "貼上剪貼簿的外框\n貼上去"},
    {kCmdUndo, "復原上一個動作\n復原"},
    {kCmdAbout, "顯示程式資訊\n關於"},
    {kCmdExit, "結束程式\n結束"},
};

// The editor's string of each failure of the font store. A library font's
// kinds never reach the editor; they get the string of the nearest failure
// of an EUDC file.
struct StoreMessage {
  fontstore::StoreError kind;
  int id;
};
// Searched in order by FontErrorStringId. Several kinds share a number: NotAFont, DamagedFile and
// ReadFailed all give kStrDamagedFile (293). A kind missing from this table gets 0.
constexpr StoreMessage kStoreMessages[] = {
    {fontstore::StoreError::CannotSuspend, kStrCannotSuspend},
    {fontstore::StoreError::OutOfMemory, kStrOutOfMemory},
    {fontstore::StoreError::CannotOpenRead, kStrCannotOpenRead},
    {fontstore::StoreError::CannotOpenWrite, kStrCannotOpenWrite},
    {fontstore::StoreError::NotAFont, kStrDamagedFile},
    {fontstore::StoreError::MissingTable, kStrMissingTable},
    {fontstore::StoreError::NoUsableCmap, kStrMissingTable},
    {fontstore::StoreError::ForeignVendor, kStrNotEudcFile},
    {fontstore::StoreError::GlyfNotLast, kStrGlyfNotLast},
    {fontstore::StoreError::CodeNotDefined, kStrCodeNotDefined},
    {fontstore::StoreError::DamagedFile, kStrDamagedFile},
    {fontstore::StoreError::GlyphTooLarge, kStrGlyphTooLarge},
    {fontstore::StoreError::ReadFailed, kStrDamagedFile},
    {fontstore::StoreError::WriteFailed, kStrWriteFailed},
};

// The messages the font store also reports are worded once, there.
void RegisterStoreMessages() {
  using fontstore::StoreError;
  // Lists one kind for each distinct number, so no number is registered twice. NotAFont,
  // NoUsableCmap, ReadFailed and ForeignVendor are left out, because their numbers are filled by a
  // listed kind or by kStrings.
  const StoreError worded[] = {StoreError::CannotSuspend,  StoreError::OutOfMemory,
                               StoreError::CannotOpenRead, StoreError::CannotOpenWrite,
                               StoreError::MissingTable,   StoreError::GlyfNotLast,
                               StoreError::CodeNotDefined, StoreError::DamagedFile,
                               StoreError::GlyphTooLarge,  StoreError::WriteFailed};
  // texts owns the wordings, and entries point into them through c_str().
  std::vector<std::string> texts;
  std::vector<ui::StringEntry> entries;
  texts.reserve(std::size(worded));
  for (StoreError kind : worded) texts.emplace_back(fontstore::StoreErrorText(kind));
  // entries is built only after texts is complete, because a later emplace_back could move the
  // strings and leave earlier c_str() pointers pointing at freed memory.
  for (std::size_t i = 0; i < std::size(worded); ++i)
    entries.push_back({FontErrorStringId(worded[i]), texts[i].c_str()});
  ui::RegisterStrings(entries);
}

}  // namespace

// The first match wins; None and any unlisted kind return 0.
int FontErrorStringId(fontstore::StoreError kind) {
  for (const StoreMessage& m : kStoreMessages) {
    if (m.kind == kind) return m.id;
  }
  return 0;
}

void RegisterCharsmithStrings() {
  // The fixed table goes first, then the store wordings, whose numbers the fixed table does not
  // contain.
  ui::RegisterStrings(kStrings);
  RegisterStoreMessages();
}

}  // namespace charsmith
