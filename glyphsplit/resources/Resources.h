// glyphsplit's resource numbers, each named once here: dialogs (kDlg), the
// string table (kStr), dialog controls (kIdc) and the icon. Code and tests
// use the names; only the tables pair a number with its text.
#pragma once

namespace glyphsplit {

// ---- dialogs ----------------------------------------------------------------
inline constexpr int kDlgExtractor = 100;
inline constexpr int kDlgProgress = 101;
inline constexpr int kDlgChooseDir = 102;

// ---- icon -------------------------------------------------------------------
inline constexpr int kIconMain = 128;
inline constexpr char kIconMainPath[] = ":/glyphsplit/icons/icon_128.xpm";

// ---- strings ----------------------------------------------------------------
inline constexpr int kStrExistingLink = 200;  // %1 face, %2 linked file
inline constexpr int kStrProgressText = 201;  // %1 face
inline constexpr int kStrCannotSuspend = 202;
// The reports of a run's failures, shown together once the run is over.
inline constexpr int kStrKeptFileInTheWay = 203;   // %1 face, %2 kept file
inline constexpr int kStrWriteFailed = 204;        // %1 face, %2 new file, %3 reason
inline constexpr int kStrLinkFailed = 205;         // %1 face, %2 new file
inline constexpr int kStrOldFileNotDeleted = 206;  // %1 face, %2 old file, %3 reason
inline constexpr int kStrFaceTableFailed = 207;    // %1 what went wrong
inline constexpr int kStrNoOutputFolder = 208;     // %1 folder

// ---- main dialog (kDlgExtractor) ------------------------------------------
// Face k of the face table has check box kIdcFirstFace + k.
inline constexpr int kIdcFirstFace = 101;
inline constexpr int kIdcRun = 200;
inline constexpr int kIdcClose = 2;
inline constexpr int kIdcSelectAll = 201;
inline constexpr int kIdcClearAll = 202;
inline constexpr int kIdcChooseFolder = 203;
inline constexpr int kIdcOutputFolder = 204;

// ---- progress window (kDlgProgress) ---------------------------------------
inline constexpr int kIdcProgressText = 1000;
inline constexpr int kIdcFaceProgress = 1001;
inline constexpr int kIdcRunProgress = 1002;

// ---- folder chooser (kDlgChooseDir) ---------------------------------------
inline constexpr int kIdcCurrentFolder = 1088;

// ---- texts of the dialog templates ------------------------------------------
inline constexpr char kCaption[] = "Solenne外字分離器";
inline constexpr char kTextChooseFolder[] = "路徑:";
inline constexpr char kTextRun[] = "執行";
inline constexpr char kTextClose[] = "結束";
inline constexpr char kTextSelectAll[] = "全部選取";
inline constexpr char kTextClearAll[] = "全部清除";
inline constexpr char kTextRunProgress[] = "已完成進度";
inline constexpr char kTextChooseDirCaption[] = "選取路徑";

// Registers the string table and the message box title; once per process.
void RegisterGlyphsplitResources();

}  // namespace glyphsplit
