// eudctool package.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunPackage(const Invocation& invocation);

}  // namespace eudctool
