#include "monocode/app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "monocode/SymbolFontWriter.h"
#include "monocode/TextInput.h"
#include "monocode/app/Dialogs.h"
#include "monocode/app/ResourceIds.h"
#include "monocode/app/Strings.h"
#include "platform/core/Utf8.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"
#include "suite/BuildSettings.h"

namespace monocode {
namespace {

QString CharacterList(const std::vector<char32_t>& characters) {
  std::string list;
  for (char32_t c : characters) {
    if (!list.empty()) list += ' ';
    core::AppendUtf8(list, c);
  }
  return QString::fromStdString(list);
}

}  // namespace

CMainWindow::CMainWindow() {
  setWindowTitle(ui::LoadString(kStrAppTitle));
  actions_ = new ui::CommandActions(this);
  actions_->RegisterTexts(CommandTexts());
  commands_.On(kCmdChooseFont, [this](int) { OnChooseFont(); });
  commands_.On(kCmdTranscode, [this](int) { OnTranscode(); });
  commands_.On(kCmdAbout, [this](int) { OnAbout(); });
  commands_.On(kCmdExit, [this](int) { close(); });
  actions_->SetRoute([this] { return std::vector<const ui::CommandMap*>{&commands_}; });
  BuildMenu();
  status_ = new QPlainTextEdit(this);
  status_->setReadOnly(true);
  setCentralWidget(status_);
  ShowState(nullptr);
  resize(560, 360);
}

void CMainWindow::BuildMenu() {
  // Menu 128 holds its four commands on the bar itself.
  for (int command : {kCmdChooseFont, kCmdTranscode, kCmdExit, kCmdAbout})
    menuBar()->addAction(actions_->Action(command));
}

void CMainWindow::OnChooseFont() {
  const QStringList faces = LibraryFaces();
  if (faces.isEmpty()) {
    ui::ShowMessage(this, kStrNoLibraryFace, QString::fromUtf8(suite::libraryFacePrefix));
    return;
  }
  CFontDialog dialog(faces, state_.sourceFace, this);
  if (dialog.exec() == QDialog::Accepted) state_.sourceFace = dialog.SelectedFace();
  ShowState(nullptr);
}

void CMainWindow::OnTranscode() {
  if (state_.sourceFace.isEmpty()) {
    ui::ShowMessage(this, kStrChooseFirst, QString(), QMessageBox::Ok, QMessageBox::Information);
    return;
  }
  CTextDialog text(state_.options, state_.text, this);
  if (text.exec() != QDialog::Accepted) return;
  state_.options = text.Options();
  state_.text = text.Text();
  if (state_.text.isEmpty()) return;
  CNameDialog names(state_.faceName, state_.fileName, this);
  if (names.exec() != QDialog::Accepted) return;
  state_.faceName = names.FaceName();
  state_.fileName = names.FileName();
  QString document;
  if (state_.options.writeDocument) {
    QFileDialog save(this);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setDefaultSuffix(ui::LoadString(kStrWriteExtension));
    save.setNameFilter(ui::QtFileFilter(ui::LoadString(kStrWriteFilter), Qt::CaseInsensitive));
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty()) return;
    document = save.selectedFiles().first();
  }
  Transcode(document);
}

TranscodeResult CMainWindow::Transcode(const QString& documentPath) {
  TranscodeResult result;
  const RunText run = ToRunText(state_.text.toStdString());
  std::vector<char32_t> unconvertible = run.unconvertible;
  TranscodeRequest request;
  request.options = state_.options;
  request.options.writeDocument = !documentPath.isEmpty();
  request.documentPath = documentPath.toStdString();
  request.sourceFace = state_.sourceFace.toStdString();
  request.faceName = CutName(state_.faceName.toStdString(), kMaxFaceNameBytes, &unconvertible);
  request.fileName = CutName(state_.fileName.toStdString(), kMaxFileNameBytes, &unconvertible);
  request.big5Text = run.big5;
  if (!unconvertible.empty()) {
    ui::ShowMessage(this, kStrUnconvertible, CharacterList(unconvertible));
    result.error = RunError::BadNames;
    return result;
  }
  {
    ui::WaitCursor wait;
    result = TranscodeRun(request);
  }
  if (result.converted)
    QGuiApplication::clipboard()->setText(QString::fromStdString(ToPlainText(result.text)));
  ShowState(&result);
  ReportOutcome(result);
  return result;
}

void CMainWindow::ReportOutcome(const TranscodeResult& result) {
  for (const UninstallResult& old : result.uninstalled)
    if (!old.keptFile.empty()) ui::ShowMessage(this, kStrKeptFile, QString::fromStdString(old.keptFile));
  if (!result.refused.empty())
    ui::ShowMessage(this, kStrRefusedGlyphs, QString::number(result.refused.size()));
  if (result.error != RunError::None)
    ui::ShowMessage(this, kStrRunFailed, QString::fromStdString(RunErrorText(result)));
}

void CMainWindow::ShowState(const TranscodeResult* last) {
  QString text = ui::FormatString(kStrStatusFace, state_.sourceFace);
  if (last && last->converted) {
    text += "\n\n" + ui::LoadString(kStrStatusFonts) + "\n";
    if (last->fonts.empty()) text += ui::LoadString(kStrNoFonts) + "\n";
    for (const GeneratedFont& font : last->fonts)
      text += QStringLiteral("  %1  (%2)  %3\n")
                  .arg(QString::fromStdString(font.faceName))
                  .arg(font.characters)
                  .arg(QString::fromStdString(font.path));
  }
  status_->setPlainText(text);
}

void CMainWindow::OnAbout() {
  QMessageBox::about(this, ui::LoadString(kStrAppTitle), ui::LoadString(kStrAboutText));
}

}  // namespace monocode
