#include "monocode/shell/Application.h"

#include <QApplication>

#include <cstdlib>

#include "monocode/shell/MainWindow.h"
#include "monocode/shell/ResourceIds.h"
#include "monocode/shell/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Startup.h"
#include "platform/ui/StringTable.h"

namespace monocode {

void InitialiseResources() {
  RegisterMonocodeStrings();
  ui::SetMessageBoxTitle(ui::LoadString(kStrAppTitle));
}

// The font dialog comes first.
std::unique_ptr<CMainWindow> StartWindow() { return ui::ShowMainWindow<CMainWindow>(kCmdChooseFont); }

int RunMonocode(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::PrepareApplication(app);
  InitialiseResources();
  std::unique_ptr<CMainWindow> window = StartWindow();
  return app.exec();
}

}  // namespace monocode
