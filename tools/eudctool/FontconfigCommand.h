// The links as other programs see them: the fontconfig file the suite keeps
// in step with the links, and the step every command that changes a link or
// a linked file takes afterwards.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunFontconfig(const Invocation& invocation);

// Rewrites the fontconfig file after a change of links or of a linked file;
// a failure is a warning only, the change itself stands.
void MirrorLinksAfterChange(const Invocation& invocation);

}  // namespace eudctool
