#include "fontroll/shell/Application.h"

#include <QApplication>

#include <cstdlib>

#include "fontroll/resources/Icons.h"
#include "fontroll/resources/ResourceIds.h"
#include "fontroll/shell/MainWindow.h"
#include "platform/ui/Startup.h"

namespace fontroll {

int RunStatusWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::PrepareApplication(app);
  QApplication::setWindowIcon(LoadIcon(kIconMain));
  CMainWindow dialog;
  dialog.exec();
  return 0;
}

}  // namespace fontroll
