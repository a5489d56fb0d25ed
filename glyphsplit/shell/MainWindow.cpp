/*
 * Builds the main extractor dialog and drives a run from it. It shows one check box per face of
 * the table, group by group, and checks each face with CheckLibraryFaces. Only extractable faces
 * can be ticked; the others show a note and a tool tip explaining why. OnRun collects the ticked
 * faces, makes sure the output folder exists, and hands them to RunExtraction. DialogObserver
 * shows progress and asks the existing-link question during the run. Afterwards the per-face
 * reports untick finished faces, and a summary dialog lists them. Every modal dialog goes through
 * RunModal, so one runner_ can replace exec for all of them.
 */
#include "glyphsplit/shell/MainWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "glyphsplit/Extraction.h"
#include "glyphsplit/resources/Resources.h"
#include "glyphsplit/shell/ChooseDirDialog.h"
#include "glyphsplit/shell/ProgressWnd.h"
#include "glyphsplit/shell/RunSummaryDialog.h"
#include "platform/core/Directories.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "suite/BuildSettings.h"

namespace glyphsplit {
namespace {

// Face check boxes are laid out three per row inside each group.
constexpr int kBoxColumns = 3;
// Above this height the face groups scroll.
constexpr int kMaxGroupsHeight = 420;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The window's side of a run: the question, the progress window.
class DialogObserver : public ExtractionObserver {
 public:
  DialogObserver(QWidget* dialog, std::function<int(QDialog&)> runModal)
      : dialog_(dialog), runModal_(std::move(runModal)) {}

  void RunStarted(std::size_t faceCount) override {
    // The progress window exists only between RunStarted and RunEnded; FaceStarted and
    // LeadByteDone do nothing outside that span.
    progress_ = std::make_unique<CProgressWnd>(static_cast<int>(faceCount), dialog_);
    progress_->Present();
  }
  void RunEnded() override { progress_.reset(); }

  LinkAnswer AskExistingLink(const std::string& face, const std::string& linkedFile) override {
    // Forwards the plain question with an empty third field and keepLeavesFaceUndone false, so no
    // extra note is shown.
    return AskAboutExistingLink({face, linkedFile, {}, false});
  }
  LinkAnswer AskAboutExistingLink(const ExistingLink& link) override {
    // The question is parented to the progress window when there is one, so it appears above it.
    QWidget* parent = progress_ ? static_cast<QWidget*>(progress_.get()) : dialog_;
    const std::unique_ptr<QMessageBox> box = MakeExistingLinkQuestion(link, parent);
    runModal_(*box);
    // Yes keeps the old file and No replaces it. Cancel, Escape or closing the box all count as
    // Cancel.
    switch (box->standardButton(box->clickedButton())) {
      case QMessageBox::Yes: return LinkAnswer::Keep;
      case QMessageBox::No: return LinkAnswer::Replace;
      default: return LinkAnswer::Cancel;
    }
  }
  void FaceStarted(const std::string& face) override {
    if (progress_) progress_->BeginFace(ui::FormatString(kStrProgressText, Text(face)));
  }
  void LeadByteDone() override {
    if (progress_) progress_->StepFace();
  }

 private:
  QWidget* dialog_;
  std::function<int(QDialog&)> runModal_;
  std::unique_ptr<CProgressWnd> progress_;
};

QPushButton* Button(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  // The control id lets the button be found by its resource number.
  ui::SetControlId(button, id);
  return button;
}

// Why a face cannot be extracted: the short note after its label, and the
// whole reason for its tool tip.
QString ProblemNote(const FaceCheck& check) {
  // Only the first problem picks the note, so the check must hold at least one problem. An
  // Unreadable face whose file could be opened gets the refused note. A file that cannot be
  // opened, or a font file that was not found, falls through to the unreadable note.
  switch (check.problems.front()) {
    case FaceProblem::NotInstalled: return ui::LoadString(kStrNoteNotInstalled);
    case FaceProblem::NotTtfFile: return ui::LoadString(kStrNoteNotTtf);
    case FaceProblem::ForeignVendor: return ui::LoadString(kStrNoteForeign);
    case FaceProblem::Unreadable:
      if (check.fault != fontstore::LibraryFontFault::CannotOpen) return ui::LoadString(kStrNoteRefused);
      break;
    case FaceProblem::FontFileNotFound: break;
  }
  return ui::LoadString(kStrNoteUnreadable);
}

QString ProblemText(const FaceCheck& check, FaceProblem problem) {
  switch (problem) {
    case FaceProblem::NotInstalled: return ui::LoadString(kStrFaceNotInstalled);
    case FaceProblem::FontFileNotFound: return ui::LoadString(kStrFaceFileNotFound);
    // The %1 markers are filled with the font file's path.
    case FaceProblem::NotTtfFile: return ui::LoadString(kStrFaceNotTtf).arg(Text(check.fontPath));
    case FaceProblem::ForeignVendor:
      // %1 is the font's vendor ID, taken by its size, and %2 is the library's own.
      return ui::LoadString(kStrFaceForeign)
          .arg(QString::fromLatin1(check.vendorId.data(), static_cast<qsizetype>(check.vendorId.size())),
               QString::fromLatin1(suite::libraryVendorId));
    case FaceProblem::Unreadable:
      // A file that cannot be opened gets the generic unreadable text below; any other fault is
      // named through LibraryFontFaultText.
      if (check.fault == fontstore::LibraryFontFault::CannotOpen) break;
      return ui::LoadString(kStrFaceRefused)
          .arg(Text(check.fontPath), QString::fromUtf8(fontstore::LibraryFontFaultText(check.fault)));
  }
  return ui::LoadString(kStrFaceUnreadable).arg(Text(check.fontPath));
}

// Faces whose box stays ticked after their report: not reached, or not done
// for a reason the user can fix before running again.
bool StaysTicked(const ExtractionReport& report) {
  // A cancelled face, one blocked by a kept file, or one whose write failed stays ticked. Every
  // other outcome is unticked, so the next run retries only these.
  return report.outcome == ExtractOutcome::Cancelled || report.outcome == ExtractOutcome::KeptFileInTheWay ||
         report.outcome == ExtractOutcome::WriteFailed;
}

}  // namespace

CMainWindow::CMainWindow(FaceTable table, QWidget* parent)
    : QDialog(parent), table_(std::move(table)), faces_(table_.Faces()) {
  ui::SetControlId(this, kDlgExtractor);
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowIcon(QIcon(QString::fromLatin1(kIconMainPath)));
  BuildControls();
  InitDialog();
}

void CMainWindow::BuildControls() {
  auto* chooseFolder = Button(this, kIdcChooseFolder, kTextChooseFolder);
  folder_ = new QLabel(this);
  ui::SetControlId(folder_, kIdcOutputFolder);
  folder_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  folder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(chooseFolder);
  folderRow->addWidget(folder_, 1);

  auto* run = Button(this, kIdcRun, kTextRun);
  // Enter triggers a run.
  run->setDefault(true);
  auto* close = Button(this, kIdcClose, kTextClose);
  auto* selectAll = Button(this, kIdcSelectAll, kTextSelectAll);
  auto* clearAll = Button(this, kIdcClearAll, kTextClearAll);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {run, close, selectAll, clearAll}) buttons->addWidget(button);
  buttons->addStretch(1);

  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildFaceGroups(), 1);
  middle->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(folderRow);
  layout->addLayout(middle, 1);

  connect(chooseFolder, &QPushButton::clicked, this, &CMainWindow::OnChooseFolder);
  connect(run, &QPushButton::clicked, this, &CMainWindow::OnRun);
  // Closing rejects the dialog, which ends exec in RunGlyphsplitWindow.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(selectAll, &QPushButton::clicked, this, &CMainWindow::OnSelectAll);
  connect(clearAll, &QPushButton::clicked, this, &CMainWindow::OnClearAll);
}

QWidget* CMainWindow::BuildFaceGroups() {
  auto* groups = new QWidget;
  auto* column = new QVBoxLayout(groups);
  column->setContentsMargins(0, 0, 0, 0);
  // Ids run on across groups, so they follow the order of Faces().
  int id = kIdcFirstFace;
  for (const FaceGroup& group : table_.groups) {
    auto* box = new QGroupBox(Text(group.title), groups);
    auto* grid = new QGridLayout(box);
    for (std::size_t i = 0; i < group.faces.size(); ++i) {
      // The label drops the library prefix, while the tool tip keeps the full face name.
      auto* check = new QCheckBox(Text(FaceLabel(group.faces[i])), box);
      ui::SetControlId(check, id++);
      check->setToolTip(Text(group.faces[i]));
      // Boxes start disabled and unticked until InitDialog has checked each face.
      check->setEnabled(false);
      // Index i fills rows left to right: i = 4 lands in row 1, column 1.
      grid->addWidget(check, static_cast<int>(i) / kBoxColumns, static_cast<int>(i) % kBoxColumns);
      boxes_.append(check);
    }
    column->addWidget(box);
  }
  column->addStretch(1);

  // However long the table, the groups fit: past a height they scroll.
  groupsScroll_ = new QScrollArea(this);
  groupsScroll_->setWidget(groups);
  groupsScroll_->setWidgetResizable(true);
  groupsScroll_->setFrameShape(QFrame::NoFrame);
  groupsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Sized once here and again in InitDialog after labels grow.
  FitFaceGroups();
  return groupsScroll_;
}

void CMainWindow::FitFaceGroups() {
  // The scroll area does not grow with its contents by itself: wide enough
  // for every label, as high as the groups up to a limit.
  // Measured as shown: polished (the style's fonts and margins), and with
  // layouts that know of labels changed while the dialog was hidden.
  QWidget* groups = groupsScroll_->widget();
  groups->ensurePolished();
  for (QGroupBox* box : groups->findChildren<QGroupBox*>()) {
    box->layout()->invalidate();
    box->updateGeometry();
  }
  groups->layout()->invalidate();
  const QSize wanted = groups->sizeHint();
  // The width adds a scroll bar's extent so a vertical bar never covers labels; horizontal
  // scrolling is off.
  groupsScroll_->setMinimumWidth(wanted.width() +
                                 groupsScroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // Heights up to 420 pixels show every group; taller tables get that height and scroll.
  groupsScroll_->setMinimumHeight(std::min(wanted.height(), kMaxGroupsHeight));
}

void CMainWindow::InitDialog() {
  // Only faces a run can extract are offered; the others say why not.
  const std::vector<FaceCheck> checks = CheckLibraryFaces(faces_);
  for (qsizetype k = 0; k < boxes_.size(); ++k) {
    const FaceCheck& check = checks[static_cast<std::size_t>(k)];
    QCheckBox* box = boxes_[k];
    box->setEnabled(check.CanExtract());
    // Every extractable face starts ticked.
    box->setChecked(check.CanExtract());
    if (check.CanExtract()) continue;
    // The note goes in full-width parentheses after the label. The tool tip holds the full name
    // plus one line per problem.
    box->setText(box->text() + QStringLiteral("（") + ProblemNote(check) + QStringLiteral("）"));
    QString tip = Text(faces_[static_cast<std::size_t>(k)]);
    for (const FaceProblem problem : check.problems) tip += QLatin1Char('\n') + ProblemText(check, problem);
    box->setToolTip(tip);
  }
  // The labels just grew, so the group area is measured again before the dialog sizes itself.
  FitFaceGroups();
  // The output folder starts as core::WindowsDirectory().
  SetOutputFolder(QString::fromStdString(core::WindowsDirectory()));
  adjustSize();
  // The dialog is centred on the available area of its screen.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

QCheckBox* CMainWindow::FaceBox(std::size_t index) const {
  // An index past the last box gives nullptr instead of failing.
  return index < static_cast<std::size_t>(boxes_.size()) ? boxes_[static_cast<qsizetype>(index)] : nullptr;
}

QString CMainWindow::OutputFolder() const { return folder_->text(); }

void CMainWindow::SetOutputFolder(const QString& folder) { folder_->setText(folder); }

void CMainWindow::SetAllTicks(bool ticked) {
  for (QCheckBox* box : boxes_) {
    // Disabled boxes are skipped, so faces that cannot be extracted stay unticked.
    if (box->isEnabled()) box->setChecked(ticked);
  }
}

void CMainWindow::OnSelectAll() { SetAllTicks(true); }
void CMainWindow::OnClearAll() { SetAllTicks(false); }

void CMainWindow::OnChooseFolder() {
  CChooseDirDialog chooser(kDlgChooseDir, OutputFolder(), this);
  const int answer = RunModal(chooser);
  // The path keeps its case: on this file system another case is another folder.
  if (answer == QDialog::Accepted) SetOutputFolder(chooser.ChosenFolder());
}

// When runner_ is set it runs the dialog in place of exec; DialogObserver and the summary use this
// same path.
int CMainWindow::RunModal(QDialog& dialog) { return runner_ ? runner_(dialog) : dialog.exec(); }

bool CMainWindow::EnsureOutputFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  // An existing non-folder and an empty path are both refused without offering to create anything.
  if (info.exists() || folder.isEmpty()) {
    ui::ShowMessage(this, kStrNotAFolder, folder);
    return false;
  }
  if (ui::ShowMessage(this, kStrCreateOutputFolder, folder, QMessageBox::Yes | QMessageBox::No,
                      QMessageBox::Question) != QMessageBox::Yes)
    return false;
  // Success needs both mkpath and a directory at the path afterwards; a No answer above returns
  // false without any message.
  if (QDir().mkpath(folder) && QFileInfo(folder).isDir()) return true;
  ui::ShowMessage(this, kStrCannotCreateFolder, folder);
  return false;
}

void CMainWindow::OnRun() {
  // ticked and faces grow together, so ticked[i] is the box of faces[i].
  std::vector<std::size_t> ticked;
  std::vector<std::string> faces;
  for (qsizetype k = 0; k < boxes_.size(); ++k) {
    if (!boxes_[k]->isChecked()) continue;
    ticked.push_back(static_cast<std::size_t>(k));
    faces.push_back(faces_[static_cast<std::size_t>(k)]);
  }
  // The previous summary is dropped even when nothing is ticked.
  summary_.clear();
  if (faces.empty()) return;
  const QString folder = OutputFolder();
  if (!EnsureOutputFolder(folder)) return;

  // The dialog is disabled for the whole run, so no click can start a second one.
  setEnabled(false);
  DialogObserver observer(this, [this](QDialog& dialog) { return RunModal(dialog); });
  const RunReport run = RunExtraction(observer, faces, folder.toStdString());
  setEnabled(true);
  // If the system could not be suspended, the only message is kStrCannotSuspend. Ticks and the
  // summary stay as they were.
  if (!run.suspended) {
    ui::ShowMessage(this, kStrCannotSuspend);
    return;
  }
  TakeRunReport(ticked, run);
  summary_ = SummarizeRun(faces, run);
  CRunSummaryDialog summary(folder, summary_, this);
  RunModal(summary);
}

void CMainWindow::TakeRunReport(const std::vector<std::size_t>& ticked, const RunReport& run) {
  for (std::size_t i = 0; i < run.faces.size(); ++i) {
    // Report i belongs to faces[i], so its box is ticked[i]; the run's reports must follow the
    // order of the faces passed in.
    if (!StaysTicked(run.faces[i])) boxes_[static_cast<qsizetype>(ticked[i])]->setChecked(false);
  }
}

std::unique_ptr<QMessageBox> MakeExistingLinkQuestion(const ExistingLink& link, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Question, QString::fromUtf8(kCaption),
      ui::LoadString(kStrExistingLink).arg(Text(link.face), Text(link.linkedFile)),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  // The buttons say what they do: 否 used to mean "delete my file".
  box->button(QMessageBox::Yes)->setText(QString::fromUtf8(kTextKeepOldFile));
  box->button(QMessageBox::No)->setText(QString::fromUtf8(kTextDeleteOldFile));
  box->button(QMessageBox::Cancel)->setText(QString::fromUtf8(kTextCancel));
  box->setDefaultButton(QMessageBox::Yes);
  box->setEscapeButton(QMessageBox::Cancel);
  // The extra note appears only when keeping the file would leave this face undone.
  if (link.keepLeavesFaceUndone)
    box->setInformativeText(ui::FormatString(kStrKeepLeavesFaceUndone, Text(link.face)));
  return box;
}

}  // namespace glyphsplit
