// fontroll's resources: every dialog, control and icon number with its name,
// and the texts of the status dialog.
#pragma once

namespace fontroll {

// Dialogs.
inline constexpr int kDlgStatusList = 102;

// Controls of kDlgStatusList (its OK button is ui::kIdOk, 1).
inline constexpr int kIdcFontList = 100;

// Icons.
inline constexpr int kIconMain = 128;

// The texts of kDlgStatusList.
inline constexpr char kStatusListCaption[] = "Solenne狀態一覽表";
// Byte columns in code page 950 match the list's lines: 字數 over the status
// character at byte 16, 檔案名稱 over the path at byte 24.
inline constexpr char kStatusListColumnHeader[] = "字體名稱　　　　字數　　檔案名稱";
inline constexpr char kOkButtonText[] = "確定";

}  // namespace fontroll
