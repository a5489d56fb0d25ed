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

std::unique_ptr<CMainWindow> StartWindow() {
  auto window = std::make_unique<CMainWindow>();
  window->show();
  CMainWindow* raw = window.get();
  // The font dialog comes once the window is on the screen, centred on it.
  ui::WhenFirstExposed(raw, [raw] { raw->Execute(kCmdChooseFont); });
  return window;
}

int RunMonocode(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::PrepareApplication(app);
  InitialiseResources();
  std::unique_ptr<CMainWindow> window = StartWindow();
  return app.exec();
}

}  // namespace monocode
