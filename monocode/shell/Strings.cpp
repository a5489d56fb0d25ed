/*
 * Holds the transcoder's texts as two constant tables keyed by the ids in ResourceIds.h: one for
 * the string table, one for the menu labels. RegisterMonocodeStrings hands the first to the
 * platform's string registry, where code and tests look entries up by id with ui::LoadString.
 * CommandTexts exposes the second as a span.
 */
#include "monocode/shell/Strings.h"

#include "monocode/shell/ResourceIds.h"
#include "platform/ui/StringTable.h"

namespace monocode {
namespace {

// Entries use two placeholder styles, %s and numbered %1, %2 filled with QString::arg, and each
// must keep the placeholders its caller fills. The 32767 in kStrTextTruncated matches the
// character limit the text dialog test checks. Command ids at the end carry two texts separated by
// a newline.
constexpr ui::StringEntry kStrings[] = {
    {kStrAppTitle, "Solenne轉碼器"},
    {kStrTextFilter, "文字檔 (*.TXT)|*.txt||"},
    {kStrWriteFilter, "小作家 (*.WRI)|*.wri||"},
    {kStrWriteExtension, "wri"},
    {kStrAboutText, "Solenne轉碼器 0.1\n把文字轉成單位元組的符號字型"},
    {kStrNoLibraryFace, "沒有安裝字型庫的字型 (%s)。"},
    {kStrUnconvertible, "下列字元沒有 Big5 碼，請先修改文字：\n%s"},
    {kStrTextTruncated, "文字超過 32767 個字元，只讀入前面的部分。"},
    {kStrRunFailed, "轉碼沒有完成：\n%s"},
    {kStrKeptFile, "字型檔 %s 不是本程式產生的字型，只移除了登錄值，檔案保留。"},
    {kStrRefusedGlyphs, "%1 個字的字形損壞或無法複製，以空白字形代替：%2"},
    {kStrCannotRead, "無法讀取檔案 %s。"},
    {kStrChooseFirst, "請先選擇字型。"},
    {kStrStatusFace, "字型：%s"},
    {kStrStatusFonts, "產生的字型："},
    {kStrNoFonts, "(沒有中文字，沒有產生字型)"},
    {kStrFaceNotFound, "找不到字型「%s」的 TrueType 字型檔，請用「選擇字型」另選一個字型。"},
    {kStrFaceNotLibrary,
     "字型「%s」不是字型庫的字型（廠商代碼、字型版本或字型表不符），無法轉碼。請用「選擇字型」另選一個字型。"},
    {kStrDocumentIsFolder, "%s 是資料夾，請為小作家檔案另取一個檔名。"},
    {kStrDocumentNotAFile, "%s 不是一般檔案（是裝置或管道），不能存成小作家檔案。請另選一個檔名。"},
    {kStrDocumentNoFolder, "小作家檔案的資料夾不存在：%s\n請另選一個位置。"},
    {kStrDocumentNotWritable, "這個資料夾無法建立檔案：%s\n請另選一個位置。"},
    {kStrBadNames, "字型名稱不能空白，檔案名稱不能含有 /、\\ 或控制字元。"},
    {kStrFontNotCreated, "無法建立字型檔 %s（那裡已有一個不是本程式產生的檔案），沒有安裝任何字型。"},
    {kStrFontNotWritten, "無法寫入或安裝字型 %s，沒有安裝任何字型。"},
    {kStrDocumentFull, "小作家檔案的格式頁已滿，轉碼停在這裡。"},
    {kStrDocumentNotWritten, "無法寫入小作家檔案 %s。"},
    {kStrRunDone, "轉碼完成，產生了 %s 個字型。"},
    {kStrDocumentWritten, "小作家檔案已存到 %s。"},
    {kStrOnClipboard,
     "轉好的文字已放在剪貼簿上，可以貼到其他程式。\n"
     "剪貼簿上的文字只在 Solenne轉碼器 執行時保留，結束程式後就會清空；"
     "桌面有剪貼簿管理程式時，由它繼續保留。"},
    {kStrRebuildingCache, "正在更新字型快取，完成後其他程式才看得到新字型…"},
    {kStrCacheRebuilt, "字型快取已更新，其他程式可以使用新字型。"},
    {kStrCacheNotRebuilt, "無法更新字型快取，其他程式可能要等下次更新後才看得到新字型。"},
    {kStrStillRebuilding, "字型快取還在更新，請稍候再轉碼。"},
    {kStrFacePreview, "字型名稱將是 %1、%2…"},
    {kStrFilePreview, "字型檔將是 %1、%2…"},
    {kStrNameCut, "「%1」超過 %2 個位元組，只取「%3」。"},
    {kStrNameNotBig5, "名稱裡的 %1 沒有 Big5 碼，請改用其他字元。"},
    {kStrFileNameUnsafe, "檔案名稱不能含有 /、\\ 或控制字元。"},
    {kStrFaceRefused, "字型「%1」無法使用：%2\n請用「選擇字型」另選一個字型。"},
    {kStrMissingGlyphs, "%1 個字在字庫字型中沒有字形，以空白字形代替：%2"},
    {kCmdChooseFont, "選擇字型庫的字型\n選擇字型"},
    {kCmdTranscode, "輸入文字並轉碼\n轉碼"},
    {kCmdAbout, "顯示程式資訊\n關於"},
    {kCmdExit, "結束程式\n結束"},
};

// The & marks each label's mnemonic key; the window test expects the menu items in exactly this
// order.
constexpr ui::CommandText kCommandTexts[] = {
    {kCmdChooseFont, "選擇字型(&F)..."},
    {kCmdTranscode, "轉碼(&N)..."},
    {kCmdExit, "結束(&X)"},
    {kCmdAbout, "關於(&A)..."},
};

}  // namespace

void RegisterMonocodeStrings() { ui::RegisterStrings(kStrings); }
// The array has static storage, so the returned span stays valid for the program's life.
std::span<const ui::CommandText> CommandTexts() { return kCommandTexts; }

}  // namespace monocode
