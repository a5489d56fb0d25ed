#include "monocode/app/Strings.h"

#include "monocode/app/ResourceIds.h"
#include "platform/ui/StringTable.h"

namespace monocode {
namespace {

constexpr ui::StringEntry kStrings[] = {
    {kStrAppTitle, "Solenne轉碼器"},
    {kStrTextFilter, "文字檔 (*.TXT)|*.txt||"},
    {kStrWriteFilter, "小作家 (*.WRI)|*.wri||"},
    {kStrWriteExtension, "wri"},
    {kStrAboutText, "Solenne轉碼器 0.1\n把文字轉成單位元組的符號字型\nEUDC suite (monocode)"},
    {kStrNoLibraryFace, "沒有安裝字型庫的字體 (%s)。"},
    {kStrUnconvertible, "下列字元沒有 Big5 碼，請先修改文字：\n%s"},
    {kStrTextTruncated, "文字超過 32767 個字元，只讀入前面的部分。"},
    {kStrRunFailed, "轉碼沒有完成：\n%s"},
    {kStrKeptFile, "字型檔 %s 不是本程式產生的字型，只移除了登錄值，檔案保留。"},
    {kStrRefusedGlyphs, "%s 個字的字形無法複製，以空白字形代替。"},
    {kStrCannotRead, "無法讀取檔案 %s。"},
    {kStrChooseFirst, "請先選擇字體。"},
    {kStrStatusFace, "字體：%s"},
    {kStrStatusFonts, "產生的字型："},
    {kStrNoFonts, "(沒有中文字，沒有產生字型)"},
    {kCmdChooseFont, "選擇字型庫的字體\n選擇字體"},
    {kCmdTranscode, "輸入文字並轉碼\n轉碼"},
    {kCmdAbout, "顯示程式資訊\n關於"},
    {kCmdExit, "結束程式\n結束"},
};

constexpr ui::CommandText kCommandTexts[] = {
    {kCmdChooseFont, "選擇字體(&F)..."},
    {kCmdTranscode, "轉碼(&N)..."},
    {kCmdExit, "結束(&X)"},
    {kCmdAbout, "關於(&A)..."},
};

}  // namespace

void RegisterMonocodeStrings() { ui::RegisterStrings(kStrings); }
std::span<const ui::CommandText> CommandTexts() { return kCommandTexts; }

}  // namespace monocode
