#include "fontstore/StoreError.h"

namespace fontstore {
namespace {

struct ErrorMessage {
  StoreError error;
  int stringId;
  const char* text;
};

// Codes 3 and above are shown as string 285 + code.
constexpr ErrorMessage kMessages[] = {
    {StoreError::CannotSuspend, 221,
     "無法暫停視窗系統的外字處理功能。可能有其它的外字工具正在執行中，請先將其關閉後在再重新執行Kestrane。"
     "如果仍然無效，則需要重新啟動您的電腦。"},
    {StoreError::OutOfMemory, 216, "記憶體不足無法完成這項功能。"},
    {StoreError::CannotOpenRead, 288, "開啟字型檔案失敗，沒有讀取資料的權限。"},
    {StoreError::CannotOpenWrite, 289, "開啟字型檔案失敗，沒有寫入資料的權限。"},
    {StoreError::MissingTable, 290, "缺少TrueType字型應有的tag資料。"},
    {StoreError::GlyfNotLast, 291, "字型資料不是放在字型檔案的最後區域。"},
    {StoreError::CodeNotDefined, 292, "無法讀取字碼資料，因為您輸入的字碼在該字型檔案內沒有定義。"},
    {StoreError::DamagedFile, 293, "字型檔案已經損壞，其中的資料超出了檔案或表格的範圍，無法使用。"},
    {StoreError::GlyphTooLarge, 294, "字形的資料太大或座標超出範圍，無法存入這個字型檔案。"},
    {StoreError::WriteFailed, 295, "寫入字型檔案失敗，字型檔案維持原來的內容。"},
};

const ErrorMessage* Find(StoreError error) {
  for (const auto& m : kMessages) {
    if (m.error == error) return &m;
  }
  return nullptr;
}

}  // namespace

int StoreErrorStringId(StoreError error) {
  const ErrorMessage* m = Find(error);
  return m ? m->stringId : 0;
}

std::string StoreErrorText(StoreError error) {
  const ErrorMessage* m = Find(error);
  return m ? m->text : std::string();
}

}  // namespace fontstore
