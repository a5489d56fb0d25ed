// Commands on the EUDC code space: one code, and the list of them all.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunCode(const Invocation& invocation);
int RunCodes(const Invocation& invocation);

}  // namespace eudctool
