// The trace command: a one-bit BMP or PCX scan traced into an outline, written
// as SVG or saved as the glyph of a code, as the editor's image window and
// its Copy would make it.
#pragma once

#include "tools/eudctool/Command.h"

namespace eudctool {

int RunTrace(const Invocation& invocation);

}  // namespace eudctool
