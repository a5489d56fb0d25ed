#include "shapeout/shell/Application.h"

#include <QApplication>

#include <cstdlib>

#include "platform/ui/MessageBox.h"
#include "platform/ui/Startup.h"
#include "platform/ui/StringTable.h"
#include "shapeout/shell/MainWindow.h"
#include "shapeout/resources/ResourceIds.h"
#include "shapeout/resources/Resources.h"

namespace shapeout {

void InitialiseResources() {
  RegisterShapeoutStrings();
  ui::SetMessageBoxTitle(ui::LoadString(kStrWindowTitle));
}

// The font dialog comes first.
std::unique_ptr<CMainWindow> StartWindow() { return ui::ShowMainWindow<CMainWindow>(kCmdChooseFont); }

int RunShapeout(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::PrepareApplication(app);
  InitialiseResources();
  // Several copies may run at once, each with its own window.
  std::unique_ptr<CMainWindow> window = StartWindow();
  return app.exec();
}

}  // namespace shapeout
