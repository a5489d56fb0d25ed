// The editor shows each failure of the font store as the string of its
// number, and that string is the store's own wording of the failure.
#include <gtest/gtest.h>

#include <QString>

#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "fontstore/StoreError.h"
#include "platform/ui/StringTable.h"

namespace {

using fontstore::StoreError;

TEST(StoreMessagesTest, EachFailureShowsTheStringOfItsNumber) {
  charsmith::RegisterCharsmithStrings();
  struct Case {
    StoreError kind;
    int id;
    const char* text;  // as the editor has always shown it; null when only the number is fixed
  };
  const Case cases[] = {
      {StoreError::CannotSuspend, 221, nullptr},
      {StoreError::OutOfMemory, 216, "記憶體不足無法完成這項功能。"},
      {StoreError::CannotOpenRead, 288, "開啟字型檔案失敗，沒有讀取資料的權限。"},
      {StoreError::CannotOpenWrite, 289, "開啟字型檔案失敗，沒有寫入資料的權限。"},
      {StoreError::MissingTable, 290, "缺少TrueType字型應有的tag資料。"},
      {StoreError::NoUsableCmap, 290, "缺少TrueType字型應有的tag資料。"},
      {StoreError::GlyfNotLast, 291, "字型資料不是放在字型檔案的最後區域。"},
      {StoreError::CodeNotDefined, 292, "無法讀取字碼資料，因為您輸入的字碼在該字型檔案內沒有定義。"},
      {StoreError::DamagedFile, 293, nullptr},
      {StoreError::GlyphTooLarge, 294, nullptr},
      {StoreError::WriteFailed, 295, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(charsmith::FontErrorStringId(c.kind), c.id) << c.kind;
    const QString shown = ui::LoadString(c.id);
    EXPECT_EQ(shown.toStdString(), fontstore::StoreErrorText(c.kind));
    if (c.text) EXPECT_EQ(shown.toStdString(), c.text);
  }
  EXPECT_EQ(charsmith::FontErrorStringId(StoreError::None), 0);
}

// A kind only library fonts give still shows a message, should it ever
// reach the editor.
TEST(StoreMessagesTest, EveryFailureHasAMessage) {
  charsmith::RegisterCharsmithStrings();
  for (int k = static_cast<int>(StoreError::CannotSuspend); k <= static_cast<int>(StoreError::ReadFailed);
       ++k) {
    const auto kind = static_cast<StoreError>(k);
    SCOPED_TRACE(k);
    EXPECT_FALSE(ui::LoadString(charsmith::FontErrorStringId(kind)).isEmpty()) << kind;
    EXPECT_FALSE(fontstore::StoreErrorText(kind).empty()) << kind;
  }
}

}  // namespace
