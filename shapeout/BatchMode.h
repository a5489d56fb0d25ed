// The exporter from the command line: shapeout --face FACE --text TEXT OUT.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace shapeout {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadUsage = 2;

// args without the program name. Writes nothing on standard output unless
// asked for help; errors are one line on err.
int RunBatch(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace shapeout
