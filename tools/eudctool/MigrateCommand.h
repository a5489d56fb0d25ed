// eudctool migrate.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunMigrate(const Invocation& invocation);

}  // namespace eudctool
