// Commands on EUDC font files: create, inspect, list, and read, write or
// delete the glyph of one code.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunCreate(const Invocation& invocation);
int RunInfo(const Invocation& invocation);
int RunList(const Invocation& invocation);
int RunGet(const Invocation& invocation);
int RunPut(const Invocation& invocation);
int RunDelete(const Invocation& invocation);

}  // namespace eudctool
