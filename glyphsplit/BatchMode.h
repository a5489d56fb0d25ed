// glyphsplit's batch mode: the extraction of named faces for scripts and
// checks, through the same run as the window's button.
//
//   glyphsplit --out DIR [--keep | --replace] [--faces FILE] FACE...
//
// One line per face handled, FACE<TAB>RESULT<TAB>NEW FILE (RESULT 2, 6 or
// 7; NEW FILE empty when none was made), UTF-8. A face that already has an
// EUDC link is answered with --keep (keep its file) or --replace (delete
// it once the new file is linked); without either the run stops there, as
// Cancel does. Exit status 0 when every face was extracted and linked, 1
// otherwise (a line on standard error for each face that was not), 2 on
// bad usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "glyphsplit/Extraction.h"

namespace glyphsplit {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;

// Whether the arguments ask for the batch mode rather than the window:
// anything but a lone --faces FILE does.
bool WantsBatchMode(const std::vector<std::string>& args);

// The --faces FILE of the arguments, or empty.
std::string FaceTableOption(const std::vector<std::string>& args);

std::string UsageText();

// What happened to a face, in a line for standard error.
std::string OutcomeText(const ExtractionReport& report);

int RunBatchMode(const std::vector<std::string>& args, const std::string& programFolder, std::ostream& out,
                 std::ostream& err);

}  // namespace glyphsplit
