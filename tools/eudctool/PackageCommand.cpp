#include "tools/eudctool/PackageCommand.h"

namespace eudctool {

int RunPackage(const Invocation& inv) { return inv.UserError("package is not available yet"); }

}  // namespace eudctool
