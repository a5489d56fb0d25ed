// Commands on the links of font faces to their EUDC files.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunLinks(const Invocation& invocation);
int RunLink(const Invocation& invocation);
int RunUnlink(const Invocation& invocation);

}  // namespace eudctool
