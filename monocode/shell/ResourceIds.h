// The transcoder's resource numbers, each named once: commands (kCmd), the
// string table (kStr), dialogs (kIdd) and their controls (kIdc). Code and
// tests use the names.
#pragma once

namespace monocode {

// ---- commands (menu 128) -----------------------------------------------
inline constexpr int kMainMenu = 128;
inline constexpr int kCmdTranscode = 57600;
inline constexpr int kCmdChooseFont = 57601;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdExit = 57665;

// ---- strings ----------------------------------------------------------
inline constexpr int kStrAppTitle = 128;
inline constexpr int kStrTextFilter = 129;
inline constexpr int kStrWriteFilter = 130;
inline constexpr int kStrWriteExtension = 131;
inline constexpr int kStrAboutText = 200;
inline constexpr int kStrNoLibraryFace = 201;
inline constexpr int kStrUnconvertible = 202;
inline constexpr int kStrTextTruncated = 203;
inline constexpr int kStrRunFailed = 204;
inline constexpr int kStrKeptFile = 205;
inline constexpr int kStrRefusedGlyphs = 206;
inline constexpr int kStrCannotRead = 207;
inline constexpr int kStrChooseFirst = 208;
inline constexpr int kStrStatusFace = 209;
inline constexpr int kStrStatusFonts = 210;
inline constexpr int kStrNoFonts = 211;
// What keeps a run from starting, found before anything is asked or made.
inline constexpr int kStrFaceNotFound = 212;
inline constexpr int kStrFaceNotLibrary = 213;
inline constexpr int kStrDocumentIsFolder = 214;
inline constexpr int kStrDocumentNotAFile = 215;
inline constexpr int kStrDocumentNoFolder = 216;
inline constexpr int kStrDocumentNotWritable = 217;
// How a run ended.
inline constexpr int kStrBadNames = 218;
inline constexpr int kStrFontNotCreated = 219;
inline constexpr int kStrFontNotWritten = 220;
inline constexpr int kStrDocumentFull = 221;
inline constexpr int kStrDocumentNotWritten = 222;
inline constexpr int kStrRunDone = 223;
inline constexpr int kStrDocumentWritten = 224;
inline constexpr int kStrOnClipboard = 225;
// The fonts folder's cache, rebuilt in the background after a run.
inline constexpr int kStrRebuildingCache = 226;
inline constexpr int kStrCacheRebuilt = 227;
inline constexpr int kStrCacheNotRebuilt = 228;
inline constexpr int kStrStillRebuilding = 229;
// The names dialog's preview of the generated names.
inline constexpr int kStrFacePreview = 230;
inline constexpr int kStrFilePreview = 231;
inline constexpr int kStrNameCut = 232;
inline constexpr int kStrNameNotBig5 = 233;
inline constexpr int kStrFileNameUnsafe = 234;
// A library font the font-library tools refuse: %1 the face, %2 what is wrong.
inline constexpr int kStrFaceRefused = 235;
// Characters drawn empty in the run's fonts: %1 how many, %2 which.
inline constexpr int kStrMissingGlyphs = 236;

// ---- dialogs ----------------------------------------------------------
inline constexpr int kIddAbout = 100;
inline constexpr int kIddFont = 101;
inline constexpr int kIddNames = 102;
inline constexpr int kIddText = 103;

// Font dialog 101.
inline constexpr int kIdcFaceList = 1136;
inline constexpr int kIdcFaceSize = 1138;

// Text dialog 103.
inline constexpr int kIdcText = 100;
inline constexpr int kIdcLoadTextFile = 101;
inline constexpr int kIdcWriteDocument = 102;
inline constexpr int kIdcSpaceAfter = 103;
inline constexpr int kIdcDistinctRepeats = 104;
// The six space divisors 1/2 ... 1/64, a range in this order.
inline constexpr int kIdcSpaceHalf = 105;
inline constexpr int kIdcSpaceSixtyFourth = 110;
inline constexpr int kIdcRotate0 = 111;
inline constexpr int kIdcRotate90 = 112;

// Name dialog 102.
inline constexpr int kIdcFaceName = 100;
inline constexpr int kIdcFileName = 101;
inline constexpr int kIdcNamePreview = 102;
inline constexpr int kMaxNameCharacters = 32;

// The size the font dialog shows, fixed.
inline constexpr int kFixedFontSize = 36;

}  // namespace monocode
