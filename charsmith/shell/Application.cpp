#include "charsmith/shell/Application.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

#include "charsmith/resources/ResourceIds.h"
#include "charsmith/resources/Strings.h"
#include "charsmith/shell/MainFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/StringTable.h"

namespace charsmith {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

void BringToFront(CMainFrame* frame) {
  if (frame->isMinimized()) frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
  frame->show();
  frame->raise();
  frame->activateWindow();
}

}  // namespace

bool HasDisplay() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

void InitialiseResources() {
  RegisterCharsmithStrings();
  ui::SetMessageBoxTitle(ui::LoadString(kStrAppTitle));
}

std::unique_ptr<CMainFrame> StartFrame() {
  auto frame = std::make_unique<CMainFrame>();
  if (QScreen* screen = QGuiApplication::primaryScreen()) frame->setGeometry(screen->availableGeometry());
  frame->show();
  CMainFrame* raw = frame.get();
  QTimer::singleShot(0, raw, [raw] { raw->Execute(kCmdAssociate); });
  return frame;
}

int RunCharsmith(int argc, char** argv) {
  QApplication app(argc, argv);
  InitialiseResources();
  ui::SingleInstance instance(ui::LoadString(kStrAppTitle));
  if (instance.HandOverToRunningCopy()) return 0;
  std::unique_ptr<CMainFrame> frame = StartFrame();
  QObject::connect(&instance, &ui::SingleInstance::RaiseRequested, frame.get(),
                   [f = frame.get()] { BringToFront(f); });
  return app.exec();
}

}  // namespace charsmith
