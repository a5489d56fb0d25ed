#include "tools/eudctool/MigrateCommand.h"

namespace eudctool {

int RunMigrate(const Invocation& inv) { return inv.UserError("migrate is not available yet"); }

}  // namespace eudctool
