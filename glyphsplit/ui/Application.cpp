#include "glyphsplit/ui/Application.h"

#include <QApplication>

#include <cstdlib>

#include "glyphsplit/FaceTable.h"
#include "glyphsplit/resources/Resources.h"
#include "glyphsplit/ui/ExtractDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Startup.h"
#include "platform/ui/StringTable.h"

namespace glyphsplit {

int RunGlyphsplitWindow(int argc, char** argv, const std::string& faceTableFile) {
  QApplication app(argc, argv);
  ui::PrepareApplication(app);
  RegisterGlyphsplitResources();
  std::string why;
  std::optional<FaceTable> table;
  if (const auto path = FindFaceTable(faceTableFile, ProgramFolder(), why)) table = LoadFaceTable(*path, why);
  if (!table) {
    ui::ShowMessage(nullptr, kStrFaceTableFailed, QString::fromStdString(why));
    return 1;
  }
  CExtractDialog dialog(std::move(*table));
  dialog.exec();
  return 0;
}

}  // namespace glyphsplit
