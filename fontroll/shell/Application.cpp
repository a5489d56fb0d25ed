#include "fontroll/shell/Application.h"

#include <QApplication>

#include <cstdlib>

#include "fontroll/resources/Icons.h"
#include "fontroll/resources/ResourceIds.h"
#include "fontroll/shell/StatusListDialog.h"

namespace fontroll {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

int RunStatusWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(LoadIcon(kIconMain));
  CStatusListDialog dialog;
  dialog.exec();
  return 0;
}

}  // namespace fontroll
