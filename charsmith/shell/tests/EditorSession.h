// A frame on the screen, 1000 x 800, in a suite prefix of its own, whose
// association command chooses a new default EUDC file.
#pragma once

#include <QString>

#include <optional>

#include "charsmith/shell/MainFrame.h"
#include "charsmith/tests/TestSupport.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"

namespace charsmith {

struct EditorSession {
  explicit EditorSession(const QString& fileName) : file(prefix.Path(fileName)) {
    created = fontstore::CreateEudcFontFile(file.toStdString());
    frame.resize(1000, 800);
    frame.show();
    frame.SetAssociationChooser([this](QWidget*) {
      return std::optional<CMainFrame::Association>(
          CMainFrame::Association{QString::fromLatin1(fontstore::kSystemDefaultEudcFont), file});
    });
  }

  // Command kCmdAssociate, answered with the default face and the new file.
  void Associate() { frame.Execute(kCmdAssociate); }
  bool Ready() { return created && frame.State().document; }

  fixture::SuitePrefix prefix;
  QString file;
  bool created = false;
  CMainFrame frame;
};

}  // namespace charsmith
