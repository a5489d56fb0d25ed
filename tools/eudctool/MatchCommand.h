// eudctool match.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunMatch(const Invocation& invocation);

}  // namespace eudctool
