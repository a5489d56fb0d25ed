#include "tools/eudctool/MatchCommand.h"

namespace eudctool {

int RunMatch(const Invocation& inv) { return inv.UserError("match is not available yet"); }

}  // namespace eudctool
