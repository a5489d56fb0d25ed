// The exporter's resource numbers, each named once here: commands (kCmd),
// strings (kStr), dialogs (kIdd) and dialog controls (kIdc), the menu and the
// icon. Code and tests use the names; the tables pair each name with its text.
#pragma once

namespace shapeout {

// ---- menu and icon ----------------------------------------------------
inline constexpr int kMainMenu = 1;
inline constexpr int kMainIcon = 1;

// ---- commands ---------------------------------------------------------
inline constexpr int kCmdChooseFont = 153;
inline constexpr int kCmdExport = 256;
inline constexpr int kCmdExit = 263;
inline constexpr int kCmdAbout = 264;

// ---- dialogs and their controls -----------------------------------------
inline constexpr int kIddFont = 103;  // the font dialog
inline constexpr char kIddTextEdit[] = "TEXTEDIT";
inline constexpr char kIddAboutBox[] = "ABOUTBOX";
inline constexpr int kIdcFontFace = 1136;     // the list of faces
inline constexpr int kIdcFontSize = 1138;     // hidden, always "36"
inline constexpr int kIdcText = 101;          // the text field of TEXTEDIT
inline constexpr int kIdcExportButton = 102;  // "輸出"; "放棄" is ui::kIdCancel

// ---- strings ----------------------------------------------------------
inline constexpr int kStrTextDialog = 114;  // the text dialog's resource name
inline constexpr int kStrSaveFilter = 115;
inline constexpr int kStrSaveTitle = 116;
// Messages and texts the exporter shows besides those of its first form.
inline constexpr int kStrNoOutline = 117;
inline constexpr int kStrCannotWrite = 118;  // %1 the file, %2 why
inline constexpr int kStrUnknownFormat = 119;
inline constexpr int kStrFaceUnavailable = 120;
inline constexpr int kStrNoLibraryFace = 121;
inline constexpr int kStrTextTooLong = 122;
inline constexpr int kStrNotBig5 = 123;
inline constexpr int kStrWindowTitle = 124;      // "Solenne輸出器"
inline constexpr int kStrFontDialogTitle = 125;  // "字型"
inline constexpr int kStrTextLabel = 126;        // "輸入文字:"
inline constexpr int kStrExportButton = 127;     // "輸出"
inline constexpr int kStrCancelButton = 128;     // "放棄"
inline constexpr int kStrAboutTitle = 129;
inline constexpr int kStrAboutText = 130;
inline constexpr int kStrTruncated = 131;
inline constexpr int kStrWritten = 132;         // the status bar after an export
inline constexpr int kStrNotRegularFile = 133;  // %1 the file, %2 what it is
// What stands in the way of a file, and why a write failed.
inline constexpr int kStrKindFolder = 134;
inline constexpr int kStrKindCharacterDevice = 135;
inline constexpr int kStrKindBlockDevice = 136;
inline constexpr int kStrKindFifo = 137;
inline constexpr int kStrKindSocket = 138;
inline constexpr int kStrKindOther = 139;
inline constexpr int kStrNoSuchFolder = 140;
inline constexpr int kStrNoPermission = 141;
inline constexpr int kStrDiskFull = 142;
inline constexpr int kStrReadOnlyDisk = 143;
inline constexpr int kStrNameTooLong = 144;
// Characters whose glyphs are damaged: %1 the file, %2 how many, %3 which.
inline constexpr int kStrLeftOut = 145;
inline constexpr int kStrAllLeftOut = 146;  // %1 which; no file written

// The DXF template: one line of the file per string, in number order.
inline constexpr int kStrDxfTemplateFirst = 400;
inline constexpr int kStrDxfLimitsFirst = 426;  // $LIMMIN and $LIMMAX, replaced when written
inline constexpr int kStrDxfLimitsLast = 437;
inline constexpr int kStrDxfTemplateLast = 1073;

}  // namespace shapeout
