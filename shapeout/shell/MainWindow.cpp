/*
 * Main window that routes menu commands through a CommandMap held by CommandActions. ChooseFont
 * sets face_ and pointSizeTenths_, and a non-empty face_ enables Export. ExportCommand runs the
 * text dialog, then the save dialog, then ExportTo. ExportTo builds an ExportRequest from the
 * stored state and turns each ExportError into a message that appears both in a message box and in
 * the status bar. Every dialog goes through RunDialog, so a runner installed by a test replaces
 * exec().
 */
#include "shapeout/shell/MainWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceTables.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"
#include "shapeout/Export.h"
#include "shapeout/resources/ResourceIds.h"
#include "shapeout/resources/Resources.h"
#include "shapeout/shell/Dialogs.h"

namespace shapeout {
namespace {

// The thing at a target that is no regular file, in the words of the window.
QString TargetKindText(const std::string& kind) {
  // The kind is matched exactly against these names. Any other value gives kStrKindOther.
  static const std::pair<const char*, int> kKinds[] = {
      {"a folder", kStrKindFolder},
      {"a character device", kStrKindCharacterDevice},
      {"a block device", kStrKindBlockDevice},
      {"a FIFO", kStrKindFifo},
      {"a socket", kStrKindSocket},
  };
  for (const auto& [name, id] : kKinds)
    if (kind == name) return ui::LoadString(id);
  return ui::LoadString(kStrKindOther);
}

// Why a file could not be written: the usual causes in words of the window,
// others in the system's.
QString WriteErrorText(int error) {
  // Related errno values share one message, for example a missing folder or a path component that
  // is not a folder. Any other value falls back to the system's text in the local encoding.
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ui::LoadString(kStrNoSuchFolder);
    case EACCES:
    case EPERM: return ui::LoadString(kStrNoPermission);
    case ENOSPC:
    case EDQUOT: return ui::LoadString(kStrDiskFull);
    case EROFS: return ui::LoadString(kStrReadOnlyDisk);
    case ENAMETOOLONG: return ui::LoadString(kStrNameTooLong);
    default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

// The characters left out, each with its code: 中（U+4E2D）、文（U+6587）.
QString LeftOutList(const std::vector<LeftOutCharacter>& leftOut) {
  QStringList names;
  for (const LeftOutCharacter& c : leftOut) {
    const char32_t character = CodeCharacter(c.code);
    // The code is padded to at least four hex digits and upper-cased, so 0x4e2d gives "U+4E2D".
    const QString code = QString("U+%1").arg(static_cast<uint>(character), 4, 16, QChar('0')).toUpper();
    names << QString::fromUcs4(&character, 1) + "（" + code + "）";
  }
  return names.join("、");
}

}  // namespace

// Texts, route and bindings are set up before the menus are built from MainMenu. Refresh runs
// last, so the export item starts disabled while face_ is still empty.
CMainWindow::CMainWindow() : actions_(new ui::CommandActions(this)) {
  setWindowTitle(ui::LoadString(kStrWindowTitle));
  auto* workspace = new QWidget(this);
  workspace->setAutoFillBackground(true);
  workspace->setBackgroundRole(QPalette::Dark);  // the application workspace colour
  setCentralWidget(workspace);
  actions_->RegisterTexts(CommandTexts());
  // Commands are looked up only in this window's own map.
  actions_->SetRoute([this] { return std::vector<const ui::CommandMap*>{&commands_}; });
  BindCommands();
  ui::ShowMenus(menuBar(), ui::BuildMenus(MainMenu(), *actions_, this));
  // Calling statusBar() creates the bar now, so it is already in place before the first export.
  statusBar();  // where each export says what became of it
  actions_->Refresh();
  resize(560, 360);
}

void CMainWindow::BindCommands() {
  commands_.On(kCmdChooseFont, [this](int) { ChooseFont(); });
  // Export stays disabled until a face has been chosen.
  commands_.On(
      kCmdExport, [this](int) { ExportCommand(); },
      [this](int, ui::CommandState& s) { s.enabled = !face_.isEmpty(); });
  commands_.On(kCmdExit, [this](int) { close(); });
  commands_.On(kCmdAbout, [this](int) { About(); });
}

// A runner set by a test answers the dialog instead of exec(), and its return value is taken as
// the dialog's result.
int CMainWindow::RunDialog(QDialog& dialog) { return runner_ ? runner_(dialog) : dialog.exec(); }

void CMainWindow::Execute(int command) { actions_->Execute(command); }

bool CMainWindow::IsEnabled(int command) const { return actions_->StateOf(command).enabled; }

// If the library has no faces, a message is shown and face_ is left unchanged. Cancelling, or
// accepting with nothing selected, keeps the previous face and size. Face and size are otherwise
// stored together.
void CMainWindow::ChooseFont() {
  QStringList faces;
  for (const std::string& name : LibraryFaceNames()) faces << QString::fromStdString(name);
  if (faces.isEmpty()) {
    ui::ShowMessage(this, kStrNoLibraryFace);
    return;
  }
  CFontDialog dialog(faces, face_, this);
  if (RunDialog(dialog) != QDialog::Accepted || dialog.SelectedFace().isEmpty()) return;
  face_ = dialog.SelectedFace();
  pointSizeTenths_ = dialog.PointSizeTenths();
}

// text_ changes only when the text dialog is accepted with non-empty text. A later cancel of the
// save dialog still keeps the new text, and the next export offers it.
void CMainWindow::ExportCommand() {
  CTextDialog textDialog(text_, this);
  if (RunDialog(textDialog) != QDialog::Accepted) return;
  // An empty text ends the export as a cancel would and keeps the last one.
  if (textDialog.Text().isEmpty()) return;
  text_ = textDialog.Text();

  QFileDialog save(this);
  SetUpSaveDialog(save);
  if (RunDialog(save) != QDialog::Accepted) return;
  const QString file = ChosenFile(save);
  if (file.isEmpty()) return;
  ExportTo(file);
}

void CMainWindow::ExportTo(const QString& file) {
  ExportRequest request;
  request.faceName = face_.toStdString();
  // The text is converted again here; the text dialog accepted it only after the same conversion
  // found a Big5 code for every character.
  request.big5Text = ConvertText(text_.toStdString()).big5;
  request.outputPath = file.toStdString();
  request.pointSizeTenths = pointSizeTenths_;
  ExportResult result;
  {
    // The scope ends the wait cursor before any message box below is shown.
    ui::WaitCursor wait;
    result = ExportText(request);
  }
  switch (result.error) {
    case ExportError::None:
      // On success with left-out characters, the message carries the file, their count and the
      // list. A clean success only updates the status bar. A truncation adds a separate
      // information box with the number of characters written.
      if (!result.leftOut.empty()) {
        // The drawing holds the other characters; the user learns which are
        // missing and keeps reading it in the status bar.
        const QString text = ui::LoadString(kStrLeftOut)
                                 .arg(QDir::toNativeSeparators(file), QString::number(result.leftOut.size()),
                                      LeftOutList(result.leftOut));
        statusBar()->showMessage(text);
        ui::ShowMessageText(this, text);
      } else {
        statusBar()->showMessage(ui::FormatString(kStrWritten, QDir::toNativeSeparators(file)));
      }
      if (result.truncated)
        ui::ShowMessage(this, kStrTruncated, QString::number(result.charactersWritten), QMessageBox::Ok,
                        QMessageBox::Information);
      return;
    case ExportError::UnknownFormat: ReportFailure(kStrUnknownFormat, file); return;
    case ExportError::FaceUnavailable: ReportFailure(kStrFaceUnavailable, face_); return;
    case ExportError::TextTooLong: ReportFailure(kStrTextTooLong); return;
    // An empty targetKind means an ordinary write failure explained by systemError. A non-empty
    // one means the target exists but is not a regular file, so a FIFO is reported with the FIFO
    // words instead of the system's error text.
    case ExportError::CannotWrite: {
      const QString shown = QDir::toNativeSeparators(file);
      ReportFailureText(
          result.targetKind.empty()
              ? ui::LoadString(kStrCannotWrite).arg(shown, WriteErrorText(result.systemError))
              : ui::LoadString(kStrNotRegularFile).arg(shown, TargetKindText(result.targetKind)));
      return;
    }
    // If every character was left out, the message lists them. Otherwise, for example for a text
    // of spaces only, the generic no-outline message is used.
    case ExportError::EmptyText:
    case ExportError::NoOutline:
      if (!result.leftOut.empty())
        ReportFailureText(ui::LoadString(kStrAllLeftOut).arg(LeftOutList(result.leftOut)));
      else
        ReportFailure(kStrNoOutline);
      return;
  }
}

void CMainWindow::ReportFailure(int message, const QString& argument) {
  // A null argument, the default, loads the string as it is. Any non-null argument, even an empty
  // one, is formatted into it.
  ReportFailureText(argument.isNull() ? ui::LoadString(message) : ui::FormatString(message, argument));
}

void CMainWindow::ReportFailureText(const QString& text) {
  statusBar()->showMessage(text);
  ui::ShowMessageText(this, text);
}

// The about box's result is ignored.
void CMainWindow::About() {
  CAboutBox box(this);
  RunDialog(box);
}

}  // namespace shapeout
