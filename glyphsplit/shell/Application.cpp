/*
 * Starts the window program. It builds the Qt application and registers texts, then finds and
 * loads the face table. On success it runs the main dialog until it closes; on failure it reports
 * the error and returns 1.
 */
#include "glyphsplit/shell/Application.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>

#include "glyphsplit/FaceTable.h"
#include "glyphsplit/resources/Resources.h"
#include "glyphsplit/shell/MainWindow.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Startup.h"
#include "platform/ui/StringTable.h"

namespace glyphsplit {

int RunGlyphsplitWindow(int argc, char** argv, const std::string& faceTableFile) {
  QApplication app(argc, argv);
  ui::PrepareApplication(app);
  // Registered before the face table is read, so the failure messages below can load their texts.
  RegisterGlyphsplitResources();
  std::string why;
  std::optional<FaceTable> table;
  const std::optional<std::string> path = FindFaceTable(faceTableFile, ProgramFolder(), why);
  // Loading runs only when a file was found; why then holds the load error instead of the search
  // error.
  if (path) table = LoadFaceTable(*path, why);
  if (!table) {
    // The details (in English) go to standard error; the window says in
    // Chinese which file is at fault.
    std::cerr << "glyphsplit: " << why << '\n';
    // A path means a file was found but could not be read or parsed; no path means no candidate
    // existed.
    if (path)
      ui::ShowMessage(nullptr, kStrFaceTableFailed, QString::fromStdString(*path));
    else
      ui::ShowMessage(nullptr, kStrNoFaceTable);
    return 1;
  }
  // The dialog takes the table by move; the exit code is 0 however the dialog was closed.
  CMainWindow dialog(std::move(*table));
  dialog.exec();
  return 0;
}

}  // namespace glyphsplit
