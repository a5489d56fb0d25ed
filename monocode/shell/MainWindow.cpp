#include "monocode/shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>

#include <atomic>
#include <memory>

#include "fontstore/EudcCodeSpace.h"
#include "monocode/SymbolFontWriter.h"
#include "monocode/TextInput.h"
#include "monocode/shell/Dialogs.h"
#include "monocode/shell/ResourceIds.h"
#include "monocode/shell/Strings.h"
#include "platform/core/CodePage950.h"
#include "platform/core/Directories.h"
#include "platform/core/FontCache.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"
#include "suite/BuildSettings.h"

namespace monocode {
namespace {

QString AskWithSaveDialog(QWidget* parent) {
  QFileDialog save(parent);
  save.setAcceptMode(QFileDialog::AcceptSave);
  save.setDefaultSuffix(ui::LoadString(kStrWriteExtension));
  save.setNameFilter(ui::QtFileFilter(ui::LoadString(kStrWriteFilter), Qt::CaseInsensitive));
  if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty()) return {};
  return save.selectedFiles().first();
}

// Characters by their Big5 codes, the first few of them: 一、乙、… (a
// message names them briefly; the count says how many there are).
QString CodeList(const std::vector<std::uint16_t>& codes) {
  constexpr std::size_t kNamed = 20;
  QStringList names;
  for (std::size_t i = 0; i < codes.size() && i < kNamed; ++i) {
    const char32_t c = core::Big5CodeToUnicode(codes[i]);
    names << (c ? QString::fromUcs4(&c, 1) : QString::fromStdString(fontstore::FormatCodeHex(codes[i])));
  }
  QString list = names.join(QStringLiteral("、"));
  if (codes.size() > kNamed) list += QStringLiteral("…");
  return list;
}

}  // namespace

CMainWindow::CMainWindow() : askSavePath_(AskWithSaveDialog) {
  setWindowTitle(ui::LoadString(kStrAppTitle));
  actions_ = new ui::CommandActions(this);
  actions_->RegisterTexts(CommandTexts());
  commands_.On(kCmdChooseFont, [this](int) { OnChooseFont(); });
  commands_.On(
      kCmdTranscode, [this](int) { OnTranscode(); },
      [this](int, ui::CommandState& state) { state.enabled = !IsRebuildingFontCache(); });
  commands_.On(kCmdAbout, [this](int) { OnAbout(); });
  commands_.On(kCmdExit, [this](int) { close(); });
  actions_->SetRoute([this] { return std::vector<const ui::CommandMap*>{&commands_}; });
  BuildMenu();
  status_ = new QPlainTextEdit(this);
  status_->setReadOnly(true);
  setCentralWidget(status_);
  busyText_ = new QLabel(this);
  busy_ = new QProgressBar(this);
  busy_->setRange(0, 0);  // the rebuild tells nothing of its progress
  busy_->setMaximumWidth(120);
  statusBar()->addWidget(busyText_, 1);
  statusBar()->addPermanentWidget(busy_);
  busyText_->hide();
  busy_->hide();
  ShowState(nullptr);
  resize(560, 360);
}

CMainWindow::~CMainWindow() {
  // Other programs see the new fonts only once the cache is rebuilt: let
  // the rebuild finish rather than leave it half done with the program.
  if (rebuild_) rebuild_->wait();
}

void CMainWindow::BuildMenu() {
  // Menu 128 holds its four commands on the bar itself.
  for (int command : {kCmdChooseFont, kCmdTranscode, kCmdExit, kCmdAbout})
    menuBar()->addAction(actions_->Action(command));
}

QString CMainWindow::FaceProblem(const QString& face) {
  const SourceCheck check = CheckSource(face.toStdString());
  switch (check.error) {
    case RunError::None: return {};
    case RunError::SourceNotFound: return ui::FormatString(kStrFaceNotFound, face);
    default: return SourceRefusal(face, check.fault);
  }
}

// A library face the tools refuse says why; a font of another maker or
// revision keeps the general message.
QString CMainWindow::SourceRefusal(const QString& face, fontstore::LibraryFontFault fault) {
  if (fault == fontstore::LibraryFontFault::None || fault == fontstore::LibraryFontFault::ForeignVendor)
    return ui::FormatString(kStrFaceNotLibrary, face);
  return ui::LoadString(kStrFaceRefused).arg(face, QString::fromUtf8(fontstore::LibraryFontFaultText(fault)));
}

QString CMainWindow::DocumentProblem(const QString& path) {
  const DocumentPathCheck check = CheckDocumentPath(path.toStdString());
  switch (check.problem) {
    case DocumentPathProblem::None: return {};
    case DocumentPathProblem::IsFolder: return ui::FormatString(kStrDocumentIsFolder, path);
    case DocumentPathProblem::NotAFile: return ui::FormatString(kStrDocumentNotAFile, path);
    case DocumentPathProblem::NoFolder: return ui::FormatString(kStrDocumentNoFolder, path);
    case DocumentPathProblem::NotWritable: return ui::FormatString(kStrDocumentNotWritable, path);
  }
  return {};
}

QString CMainWindow::RunErrorMessage(const TranscodeResult& result) const {
  const QString detail = QString::fromStdString(result.errorDetail);
  switch (result.error) {
    case RunError::None: return {};
    case RunError::BadNames: return ui::LoadString(kStrBadNames);
    case RunError::SourceNotFound: return ui::FormatString(kStrFaceNotFound, state_.sourceFace);
    case RunError::SourceNotLibrary: return SourceRefusal(state_.sourceFace, result.sourceFault);
    case RunError::DocumentPath: return ui::FormatString(kStrDocumentNotWritable, detail);
    case RunError::FontNotCreated: return ui::FormatString(kStrFontNotCreated, detail);
    case RunError::FontNotWritten: return ui::FormatString(kStrFontNotWritten, detail);
    case RunError::DocumentFull: return ui::LoadString(kStrDocumentFull);
    case RunError::DocumentNotWritten: return ui::FormatString(kStrDocumentNotWritten, detail);
  }
  return {};
}

void CMainWindow::OnChooseFont() {
  const QStringList faces = LibraryFaces();
  if (faces.isEmpty()) {
    ui::ShowMessage(this, kStrNoLibraryFace, QString::fromUtf8(suite::libraryFacePrefix));
    return;
  }
  // A face the run cannot use is refused here, where another can be picked.
  QString current = state_.sourceFace;
  for (;;) {
    CFontDialog dialog(faces, current, this);
    if (dialog.exec() != QDialog::Accepted) break;
    current = dialog.SelectedFace();
    const QString problem = FaceProblem(current);
    if (problem.isEmpty()) {
      state_.sourceFace = current;
      break;
    }
    ui::ShowMessageText(this, problem);
  }
  ShowState(nullptr);
}

// The text dialog until the text can be converted whole; false on cancel or
// an empty text.
bool CMainWindow::AskText() {
  for (;;) {
    CTextDialog text(state_.options, state_.text, this);
    if (text.exec() != QDialog::Accepted) return false;
    state_.options = text.Options();
    state_.text = text.Text();
    if (state_.text.isEmpty()) return false;
    const RunText run = ToRunText(state_.text.toStdString());
    if (run.unconvertible.empty()) return true;
    ui::ShowMessage(this, kStrUnconvertible, CharacterList(run.unconvertible));
  }
}

bool CMainWindow::AskNames() {
  CNameDialog names(state_.faceName, state_.fileName, this);
  if (names.exec() != QDialog::Accepted) return false;
  state_.faceName = names.FaceName();
  state_.fileName = names.FileName();
  return true;
}

// The save dialog until it gives a path a document can be written to.
bool CMainWindow::AskDocumentPath(QString& path) {
  for (;;) {
    path = askSavePath_(this);
    if (path.isEmpty()) return false;
    const QString problem = DocumentProblem(path);
    if (problem.isEmpty()) return true;
    ui::ShowMessageText(this, problem);
  }
}

void CMainWindow::OnTranscode() {
  if (IsRebuildingFontCache()) {
    ui::ShowMessage(this, kStrStillRebuilding, QString(), QMessageBox::Ok, QMessageBox::Information);
    return;
  }
  if (state_.sourceFace.isEmpty()) {
    ui::ShowMessage(this, kStrChooseFirst, QString(), QMessageBox::Ok, QMessageBox::Information);
    return;
  }
  // The face first: a text typed for a face that cannot be used is typed in vain.
  if (const QString problem = FaceProblem(state_.sourceFace); !problem.isEmpty()) {
    ui::ShowMessageText(this, problem);
    return;
  }
  if (!AskText() || !AskNames()) return;
  QString document;
  if (state_.options.writeDocument && !AskDocumentPath(document)) return;
  Transcode(document);
}

TranscodeResult CMainWindow::Transcode(const QString& documentPath) {
  TranscodeResult result;
  if (IsRebuildingFontCache()) {  // nothing done, nothing converted
    ui::ShowMessage(this, kStrStillRebuilding, QString(), QMessageBox::Ok, QMessageBox::Information);
    return result;
  }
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
  request.rebuildFontCache = false;  // below, off this thread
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
  if (!result.fonts.empty() || !result.uninstalled.empty()) StartFontCacheRebuild();
  ShowState(&result);
  ReportOutcome(result, documentPath);
  return result;
}

void CMainWindow::StartFontCacheRebuild() {
  auto ok = std::make_shared<std::atomic<bool>>(false);
  const std::string folder = core::FontsDirectory();
  CacheRebuilder rebuild =
      rebuildCache_ ? rebuildCache_ : [](const std::string& dir) { return core::RebuildFontCache(dir); };
  rebuild_ = QThread::create([ok, folder, rebuild] { ok->store(rebuild(folder)); });
  rebuild_->setParent(this);
  connect(rebuild_, &QThread::finished, this, [this, ok] { FinishFontCacheRebuild(ok->load()); });
  busyText_->setText(ui::LoadString(kStrRebuildingCache));
  busyText_->show();
  busy_->show();
  rebuild_->start();
  actions_->Refresh();
}

void CMainWindow::FinishFontCacheRebuild(bool ok) {
  rebuild_->deleteLater();
  rebuild_ = nullptr;
  busy_->hide();
  busyText_->setText(ui::LoadString(ok ? kStrCacheRebuilt : kStrCacheNotRebuilt));
  actions_->Refresh();
  emit FontCacheRebuilt(ok);
}

void CMainWindow::ReportOutcome(const TranscodeResult& result, const QString& documentPath) {
  for (const UninstallResult& old : result.uninstalled)
    if (!old.keptFile.empty()) ui::ShowMessage(this, kStrKeptFile, QString::fromStdString(old.keptFile));
  QString text;
  QMessageBox::Icon icon = QMessageBox::Information;
  if (result.error != RunError::None) {
    text = ui::FormatString(kStrRunFailed, RunErrorMessage(result));
    icon = QMessageBox::Warning;
  } else {
    text = ui::FormatString(kStrRunDone, QString::number(result.fonts.size()));
    if (result.documentWritten) text += "\n" + ui::FormatString(kStrDocumentWritten, documentPath);
    // Characters drawn empty are said, never left to be found in print.
    std::vector<std::uint16_t> refused;
    for (const RefusedGlyph& glyph : result.refused) refused.push_back(glyph.code);
    if (!refused.empty())
      text += "\n\n" + ui::LoadString(kStrRefusedGlyphs).arg(refused.size()).arg(CodeList(refused));
    if (!result.missing.empty())
      text +=
          "\n\n" + ui::LoadString(kStrMissingGlyphs).arg(result.missing.size()).arg(CodeList(result.missing));
  }
  // What was converted is on the clipboard, also when the run stopped early.
  if (result.converted) text += "\n\n" + ui::LoadString(kStrOnClipboard);
  ui::ShowMessageText(this, text, QMessageBox::Ok, icon);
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
    text += "\n" + ui::LoadString(kStrOnClipboard) + "\n";
  }
  status_->setPlainText(text);
}

void CMainWindow::OnAbout() {
  QMessageBox::about(this, ui::LoadString(kStrAppTitle), ui::LoadString(kStrAboutText));
}

}  // namespace monocode
