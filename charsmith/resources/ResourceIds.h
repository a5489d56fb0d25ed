// The editor's resource numbers, each named once here: commands (kCmd), the
// string table (kStr), dialog controls (kIdc), dialogs (kIdd), menus and
// window icons. Everything else, tests included, uses the names; only the
// command and string tables pair a number with its text, and they do it
// through these names too.
#pragma once

namespace charsmith {

// ---- commands ---------------------------------------------------------
// A command's number also keys its prompt and tool tip in the string table.

inline constexpr int kCmdAssociate = 32768;
inline constexpr int kCmdSelectCode = 32769;
inline constexpr int kCmdReference = 32770;
inline constexpr int kCmdLoadImage = 32771;
inline constexpr int kCmdImeSetup = 32772;
inline constexpr int kCmdTrace = 32773;
// The move modes, in the order of outline::MoveMode from Horizontal on.
inline constexpr int kCmdMoveHorizontal = 32774;
inline constexpr int kCmdMoveVertical = 32775;
inline constexpr int kCmdMoveFree = 32776;
inline constexpr int kCmdFullView = 32777;
inline constexpr int kCmdOneToOne = 32778;
inline constexpr int kCmdRedraw = 32779;
inline constexpr int kCmdCloseAll = 32780;
// The effects, a range in this order.
inline constexpr int kCmdFlipHorizontal = 32781;
inline constexpr int kCmdFlipVertical = 32782;
inline constexpr int kCmdRotate90 = 32783;
inline constexpr int kCmdRotate180 = 32784;
inline constexpr int kCmdRotate270 = 32785;
// The mouse tools, a range in this order.
inline constexpr int kCmdToolSelect = 32786;
inline constexpr int kCmdToolNodeEdit = 32787;
inline constexpr int kCmdToolCutFuse = 32788;
inline constexpr int kCmdToolZoomIn = 32789;
inline constexpr int kCmdToolZoomOut = 32790;
// The image window's exact trace, a check item: past the range above.
inline constexpr int kCmdExactTrace = 32800;
// A web font of the drawn characters of the open file.
inline constexpr int kCmdExportWebFont = 32801;
// The standard ideographs nearest the drawing, and the one chosen remembered.
inline constexpr int kCmdMatchStandard = 32802;

inline constexpr int kCmdClose = 57602;
inline constexpr int kCmdSave = 57603;
inline constexpr int kCmdPrintSetup = 57606;
inline constexpr int kCmdPrint = 57607;
inline constexpr int kCmdDelete = 57632;
inline constexpr int kCmdCopy = 57634;
inline constexpr int kCmdCut = 57635;
inline constexpr int kCmdPaste = 57637;
inline constexpr int kCmdUndo = 57643;
inline constexpr int kCmdArrangeIcons = 57649;
inline constexpr int kCmdCascade = 57650;
inline constexpr int kCmdTile = 57652;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdToolbar = 59392;
inline constexpr int kCmdStatusBar = 59393;

// ---- strings ----------------------------------------------------------

inline constexpr int kStrAppTitle = 128;
inline constexpr int kStrEditorTitle = 200;
inline constexpr int kStrReferenceTitle = 201;
inline constexpr int kStrImageTitle = 202;
inline constexpr int kStrToolbarTitle = 203;
inline constexpr int kStrImageFilter = 204;
inline constexpr int kStrEudcFilter = 205;
inline constexpr int kStrEudcExtension = 206;
inline constexpr int kStrEudcPattern = 207;
inline constexpr int kStrSaveChanges = 208;
inline constexpr int kStrChooseEudcFile = 209;
inline constexpr int kStrNoFile = 210;
inline constexpr int kStrDefaultEudc = 211;
inline constexpr int kStrFontLabel = 212;
inline constexpr int kStrFileLabel = 213;
inline constexpr int kStrAboutTitle = 214;
inline constexpr int kStrAboutText = 215;
inline constexpr int kStrOutOfMemory = 216;
inline constexpr int kStrNotMonochrome = 217;
inline constexpr int kStrNotOnCurve = 218;
inline constexpr int kStrAdjacentNodes = 219;
inline constexpr int kStrBridgesCross = 220;
inline constexpr int kStrCannotSuspend = 221;
inline constexpr int kStrNotEudcFile = 222;
inline constexpr int kStrCannotCreate = 223;
inline constexpr int kStrReadOnly = 224;
inline constexpr int kStrStandardFace = 225;
inline constexpr int kStrCodeNotEudc = 226;
inline constexpr int kStrCodeNotInFont = 227;
inline constexpr int kStrPrintPort = 228;
inline constexpr int kStrPrintPage = 229;
inline constexpr int kStrPrintFailed = 230;
inline constexpr int kStrSaved = 231;
inline constexpr int kStrMirrorFailed = 232;
inline constexpr int kStrWebFontExported = 233;
inline constexpr int kStrWebFontLeftOut = 234;
inline constexpr int kStrWebFontNothingDrawn = 235;
inline constexpr int kStrWebFontNoFolder = 236;
inline constexpr int kStrWebFontCannotWrite = 237;
inline constexpr int kStrWebFontFailed = 238;
inline constexpr int kStrWebFontTitle = 239;
inline constexpr int kStrCannotLink = 240;
// Failures of the font store (with 216 and 221 above): string 285 + code.
inline constexpr int kStrCannotOpenRead = 288;
inline constexpr int kStrCannotOpenWrite = 289;
inline constexpr int kStrMissingTable = 290;
inline constexpr int kStrGlyfNotLast = 291;
inline constexpr int kStrCodeNotDefined = 292;
inline constexpr int kStrDamagedFile = 293;
inline constexpr int kStrGlyphTooLarge = 294;
inline constexpr int kStrWriteFailed = 295;
inline constexpr int kStrMeasuredChar = 320;
inline constexpr int kStrCodeHeading = 321;
inline constexpr int kStrRegisterFailed = 322;

// ---- menus and window icons -------------------------------------------

// Menus: the frame without a child window, and those the editor,
// reference and image windows bring.
inline constexpr int kFrameMenu = 128;
inline constexpr int kEditorMenu = 129;
inline constexpr int kReferenceMenu = 130;
inline constexpr int kImageMenu = 131;
// The accelerator table and the tool bar.
inline constexpr int kAcceleratorsId = 128;
inline constexpr int kToolbarId = 128;

inline constexpr int kFrameIcon = 128;
inline constexpr int kEditorIcon = 129;
inline constexpr int kReferenceIcon = 130;
inline constexpr int kImageIcon = 131;
// The first effects menu icon: effect k has 133 + 2k, and 134 + 2k disabled.
inline constexpr int kFirstEffectIcon = 133;

// ---- dialogs and their controls ---------------------------------------
// Every dialog's OK and Cancel are ui::kIdOk and ui::kIdCancel.

// Select-code and reference-code dialogs.
inline constexpr int kIdcCodeGrid = 1301;
inline constexpr int kIdcCodeEdit = 1401;
inline constexpr int kIdcShapeEdit = 1402;
inline constexpr int kIdcRangeList = 1201;
inline constexpr int kIdcRadical = 1501;
inline constexpr int kIdcRegisterReading = 1001;
inline constexpr int kIdcReferenceFont = 1001;
inline constexpr int kIdcReferenceFontName = 1302;
// The code grid's own scroll bar.
inline constexpr int kIdcGridScrollBar = 1;

// Reference font dialog.
inline constexpr int kIdcFontSampleGroup = 1073;
inline constexpr int kIdcFontFaceLabel = 1088;
inline constexpr int kIdcFontStyleLabel = 1089;
inline constexpr int kIdcFontSizeLabel = 1090;
inline constexpr int kIdcFontSample = 1092;
inline constexpr int kIdcFontFaceList = 1136;
inline constexpr int kIdcFontStyleList = 1137;
inline constexpr int kIdcFontSizeBox = 1138;

// Association dialog.
inline constexpr int kIdcAssociationList = 1101;
inline constexpr int kIdcAssociationModify = 1001;
inline constexpr int kIdcAssociationRemove = 1002;

// Input-method setup dialog.
inline constexpr int kIdcImeList = 1101;
inline constexpr int kIdcImeChooseDictionary = 1001;

// Print dialog.
inline constexpr int kIdcPrintMethodList = 1101;
inline constexpr int kIdcPrintRangeList = 1201;
inline constexpr int kIdcPrintDevice = 1301;
inline constexpr int kIdcPrintPort = 1302;
inline constexpr int kIdcPrintFirst = 1401;
inline constexpr int kIdcPrintLast = 1402;
inline constexpr int kIdcPrintAll = 1601;
inline constexpr int kIdcPrintRange = 1602;

// Printing status dialog.
inline constexpr int kIddPrintStatus = 30722;
inline constexpr int kIdcStatusDocument = 201;
inline constexpr int kIdcStatusDevice = 202;
inline constexpr int kIdcStatusPort = 203;
inline constexpr int kIdcStatusPage = 204;

// Node edit dialog: it ends with the number of the button pressed.
inline constexpr int kIddNodeEdit = 105;
inline constexpr int kIdcNodeDelete = 1001;
inline constexpr int kIdcNodeAdd = 1002;
inline constexpr int kIdcNodeToLine = 1003;
inline constexpr int kIdcNodeToCurve = 1004;

}  // namespace charsmith
