/*
 * Gives each StoreError kind two wordings: a name for test output and a Traditional Chinese
 * message for users. Both come from one table, and a kind missing from the table gets None's
 * entry.
 */
#include "fontstore/StoreError.h"

#include <ostream>

namespace fontstore {
namespace {

struct KindInfo {
  StoreError kind;
  const char* name;
  const char* text;
};

// The editor's wording of every failure of the EUDC file it edits; the kinds
// only library fonts give are worded as the font-library tools word them.
constexpr KindInfo kKinds[] = {
    {StoreError::None, "None", ""},
    {StoreError::CannotSuspend, "CannotSuspend",
     "無法暫停視窗系統的外字處理功能。可能有其它的外字工具正在執行中，請先將其關閉後在再重新執行Kestrane。"
     "如果仍然無效，則需要重新啟動您的電腦。"},
    {StoreError::OutOfMemory, "OutOfMemory", "記憶體不足無法完成這項功能。"},
    {StoreError::CannotOpenRead, "CannotOpenRead", "開啟字型檔案失敗，沒有讀取資料的權限。"},
    {StoreError::CannotOpenWrite, "CannotOpenWrite", "開啟字型檔案失敗，沒有寫入資料的權限。"},
    {StoreError::NotAFont, "NotAFont", "這個檔案不是 TrueType 字型。"},
    {StoreError::MissingTable, "MissingTable", "缺少TrueType字型應有的tag資料。"},
    {StoreError::NoUsableCmap, "NoUsableCmap", "缺少TrueType字型應有的tag資料。"},
    {StoreError::ForeignVendor, "ForeignVendor", "不是字庫廠商的字型（廠商代碼不同）。"},
    {StoreError::GlyfNotLast, "GlyfNotLast", "字型資料不是放在字型檔案的最後區域。"},
    {StoreError::CodeNotDefined, "CodeNotDefined",
     "無法讀取字碼資料，因為您輸入的字碼在該字型檔案內沒有定義。"},
    {StoreError::DamagedFile, "DamagedFile",
     "字型檔案已經損壞，其中的資料超出了檔案或表格的範圍，無法使用。"},
    {StoreError::GlyphTooLarge, "GlyphTooLarge", "字形的資料太大或座標超出範圍，無法存入這個字型檔案。"},
    {StoreError::ReadFailed, "ReadFailed", "讀取字型檔案失敗。"},
    {StoreError::WriteFailed, "WriteFailed", "寫入字型檔案失敗，字型檔案維持原來的內容。"},
};

// Searches the table in order. A value that is not listed falls back to the first row, so
// StoreErrorText gives an empty string and the stream prints None.
const KindInfo& Info(StoreError kind) {
  for (const KindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  return kKinds[0];
}

}  // namespace

// Copies the message into a new string; NoUsableCmap and MissingTable give the same text.
std::string StoreErrorText(StoreError kind) { return Info(kind).text; }

std::ostream& operator<<(std::ostream& out, StoreError kind) { return out << Info(kind).name; }

// Prints the kind's name, followed by the detail in parentheses only when there is one, e.g.
// DamagedFile (detail).
std::ostream& operator<<(std::ostream& out, const FontError& error) {
  out << error.kind;
  if (!error.detail.empty()) out << " (" << error.detail << ")";
  return out;
}

}  // namespace fontstore
