/*
 * Starts the window program. It creates the Qt application, registers the strings and the message
 * box title, shows the main window and queues the choose-font command for when the event loop
 * runs. HasDisplay lets main refuse to start without a display.
 */
#include "shapeout/app/Application.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "shapeout/app/MainWindow.h"
#include "shapeout/resources/ResourceIds.h"
#include "shapeout/resources/Resources.h"

namespace shapeout {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

void InitialiseResources() {
  RegisterShapeoutStrings();
  ui::SetMessageBoxTitle(ui::LoadString(kStrWindowTitle));
}

std::unique_ptr<CMainWnd> StartWindow() {
  auto window = std::make_unique<CMainWnd>();
  window->show();
  CMainWnd* raw = window.get();
  // A zero-delay timer fires only once app.exec() runs, so the font dialog opens over the shown
  // window; with raw as context, it is dropped if the window is destroyed first.
  QTimer::singleShot(0, raw, [raw] { raw->Execute(kCmdChooseFont); });
  return window;
}

int RunShapeout(int argc, char** argv) {
  QApplication app(argc, argv);
  InitialiseResources();
  // Several copies may run at once, each with its own window.
  std::unique_ptr<CMainWnd> window = StartWindow();
  return app.exec();
}

}  // namespace shapeout
