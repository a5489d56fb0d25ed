// The readings registered in the suite's input-method dictionaries, listed
// and mirrored into the desktop's input methods.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

// eudctool readings [export]
int RunReadings(const Invocation& invocation);

}  // namespace eudctool
