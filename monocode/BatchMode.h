// The command line of monocode: the same run as the window, with the text
// from a file, the converted text on standard output and the generated
// fonts on standard error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace monocode {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// args without the program name. Any argument at all means batch mode.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace monocode
