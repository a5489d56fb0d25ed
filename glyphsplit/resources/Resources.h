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
// What happened to a face, in the run's summary.
inline constexpr int kStrKeptFileInTheWay = 203;   // %1 kept file
inline constexpr int kStrWriteFailed = 204;        // %1 new file
inline constexpr int kStrLinkFailed = 205;         // %1 new file
inline constexpr int kStrOldFileNotDeleted = 206;  // %1 new file, %2 old file
inline constexpr int kStrFaceTableFailed = 207;    // %1 the face table file
inline constexpr int kStrNoFaceTable = 213;
inline constexpr int kStrNoOutputFolder = 208;      // %1 folder
inline constexpr int kStrCreateOutputFolder = 209;  // %1 folder
inline constexpr int kStrCannotCreateFolder = 210;  // %1 folder
inline constexpr int kStrNotAFolder = 211;          // %1 path
// Said under the existing-link question when the linked file is where the
// new one goes.
inline constexpr int kStrKeepLeavesFaceUndone = 212;  // %1 face
// Why a face's box cannot be ticked: the short note after its label, and
// the whole reason in its tool tip.
inline constexpr int kStrFaceNotInstalled = 220;
inline constexpr int kStrFaceFileNotFound = 221;
inline constexpr int kStrFaceNotTtf = 222;      // %1 font file
inline constexpr int kStrFaceForeign = 223;     // %1 font's vendor ID, %2 the library's
inline constexpr int kStrFaceUnreadable = 224;  // %1 font file
inline constexpr int kStrNoteNotInstalled = 225;
inline constexpr int kStrNoteNotTtf = 226;
inline constexpr int kStrNoteForeign = 227;
inline constexpr int kStrNoteUnreadable = 228;
inline constexpr int kStrFaceRefused = 229;  // %1 font file, %2 what is wrong with it
inline constexpr int kStrNoteRefused = 238;
// The run's summary: one row per ticked face.
inline constexpr int kStrSummaryTitle = 230;
inline constexpr int kStrSummaryHeading = 231;  // %1 folder
inline constexpr int kStrResultDone = 232;
inline constexpr int kStrResultSkipped = 233;
inline constexpr int kStrResultFailed = 234;
inline constexpr int kStrResultCancelled = 235;
inline constexpr int kStrResultNotReached = 236;
inline constexpr int kStrResultPartly = 237;
inline constexpr int kStrDoneLinked = 240;      // %1 new file, %2 glyph count
inline constexpr int kStrDoneOldKept = 241;     // %1 old file
inline constexpr int kStrDoneOldDeleted = 242;  // %1 old file
inline constexpr int kStrDoneReplacedSame = 243;
inline constexpr int kStrSkipNoFontFile = 244;
inline constexpr int kStrSkipNotTtf = 245;  // %1 font file
inline constexpr int kStrCancelledHere = 246;
inline constexpr int kStrFailUnreadable = 247;  // %1 font file
inline constexpr int kStrNotReached = 248;
inline constexpr int kStrDoneGlyphsLeftOut = 249;  // %1 count, %2 their codes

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

// ---- run summary (kDlgRunSummary) ------------------------------------------
inline constexpr int kDlgRunSummary = 103;
inline constexpr int kIdcSummaryList = 1100;
enum SummaryColumn { kSummaryFace, kSummaryResult, kSummaryDetail, kSummaryColumnCount };

// ---- texts of the dialog templates ------------------------------------------
inline constexpr char kCaption[] = "Solenne外字分離器";
inline constexpr char kTextChooseFolder[] = "路徑:";
inline constexpr char kTextRun[] = "執行";
inline constexpr char kTextClose[] = "結束";
inline constexpr char kTextSelectAll[] = "全部選取";
inline constexpr char kTextClearAll[] = "全部清除";
inline constexpr char kTextRunProgress[] = "已完成進度";
inline constexpr char kTextChooseDirCaption[] = "選取路徑";
inline constexpr char kTextKeepOldFile[] = "保留舊檔";
inline constexpr char kTextDeleteOldFile[] = "刪除舊檔";
inline constexpr char kTextCancel[] = "取消";
inline constexpr char kTextOk[] = "確定";
inline constexpr const char* kSummaryColumnTitles[kSummaryColumnCount] = {"字型", "結果", "說明"};

// Registers the string table and the message box title; once per process.
void RegisterGlyphsplitResources();

}  // namespace glyphsplit
