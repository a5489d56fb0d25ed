// What every program of the suite does when it starts as a window: make sure
// a display can really be reached, show Qt's own texts (file dialogs,
// message-box buttons) in Traditional Chinese, and keep Qt's settings out of
// the user's home while a suite prefix is in use.
#pragma once

#include <functional>
#include <memory>

class QApplication;
class QWidget;

namespace ui {

// True when a window system is named (DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM) and, for an X display, the server answers. Qt aborts the
// process when it cannot connect, so the programs ask first and say why.
bool DisplayReachable();

// When no display can be reached, says so on standard error in one line (how
// to get one, and hint, e.g. the program's batch mode) and gives the exit
// status 1; 0 when a display is there. Asks without starting Qt.
int ReportMissingDisplay(const char* program, const char* hint = nullptr);

// Redirects Qt's user settings (QSettings, QStandardPaths' config location)
// under EUDC_SUITE_PREFIX when it is set; nothing otherwise. Call before
// the first QSettings is made.
void KeepQtSettingsUnderPrefix();

// Installs Qt's own zh_TW translation (from Qt's translations folder); false
// when none is installed, and the texts stay in English.
bool InstallQtTranslation(QApplication& app);

// Both of the above, right after the QApplication is made.
void PrepareApplication(QApplication& app);

// Runs action once, as soon as the shown window is on the screen at the place
// and size the window manager gave it (a dialog centred on it then lands on
// what the user sees), or after a few seconds should it never be.
void WhenFirstExposed(QWidget* window, std::function<void()> action);

// A tool's main window made and shown, its first dialog (the window's
// command firstCommand) opened once the window is on the screen, centred on
// it.
template <typename Window>
std::unique_ptr<Window> ShowMainWindow(int firstCommand) {
  auto window = std::make_unique<Window>();
  window->show();
  Window* raw = window.get();
  WhenFirstExposed(raw, [raw, firstCommand] { raw->Execute(firstCommand); });
  return window;
}

}  // namespace ui
