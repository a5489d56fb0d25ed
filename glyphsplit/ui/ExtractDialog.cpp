#include "glyphsplit/ui/ExtractDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

#include "glyphsplit/Extraction.h"
#include "glyphsplit/resources/Resources.h"
#include "glyphsplit/ui/ChooseDirDialog.h"
#include "glyphsplit/ui/ProgressWnd.h"
#include "platform/core/Directories.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace glyphsplit {
namespace {

constexpr int kBoxColumns = 3;
// Above this height the face groups scroll.
constexpr int kMaxGroupsHeight = 420;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The window's side of a run: the question, the progress window.
class DialogObserver : public ExtractionObserver {
 public:
  explicit DialogObserver(QWidget* dialog) : dialog_(dialog) {}

  void RunStarted(std::size_t faceCount) override {
    progress_ = std::make_unique<CProgressWnd>(static_cast<int>(faceCount), dialog_);
    progress_->Present();
  }
  void RunEnded() override { progress_.reset(); }

  LinkAnswer AskExistingLink(const std::string& face, const std::string& linkedFile) override {
    const QString text = ui::LoadString(kStrExistingLink).arg(Text(face), Text(linkedFile));
    switch (ui::ShowMessageText(progress_ ? static_cast<QWidget*>(progress_.get()) : dialog_, text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Question)) {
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
  std::unique_ptr<CProgressWnd> progress_;
};

QPushButton* Button(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  ui::SetControlId(button, id);
  return button;
}

// The message a face's report ends the run with, or empty.
QString ProblemText(const ExtractionReport& report) {
  const QString face = Text(report.face);
  switch (report.outcome) {
    case ExtractOutcome::KeptFileInTheWay:
      return ui::LoadString(kStrKeptFileInTheWay).arg(face, Text(report.oldPath));
    case ExtractOutcome::WriteFailed:
      return ui::LoadString(kStrWriteFailed).arg(face, Text(report.newPath), Text(report.detail));
    case ExtractOutcome::LinkFailed: return ui::LoadString(kStrLinkFailed).arg(face, Text(report.newPath));
    case ExtractOutcome::OldFileNotDeleted:
      return ui::LoadString(kStrOldFileNotDeleted).arg(face, Text(report.oldPath), Text(report.detail));
    default: return QString();
  }
}

// Faces whose box stays ticked after their report: not reached, or not done
// for a reason the user can fix before running again.
bool StaysTicked(const ExtractionReport& report) {
  return report.outcome == ExtractOutcome::Cancelled || report.outcome == ExtractOutcome::KeptFileInTheWay ||
         report.outcome == ExtractOutcome::WriteFailed;
}

}  // namespace

CExtractDialog::CExtractDialog(FaceTable table, QWidget* parent)
    : QDialog(parent), table_(std::move(table)), faces_(table_.Faces()) {
  ui::SetControlId(this, kDlgExtractor);
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowIcon(QIcon(QString::fromLatin1(kIconMainPath)));
  BuildControls();
  InitDialog();
}

void CExtractDialog::BuildControls() {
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

  connect(chooseFolder, &QPushButton::clicked, this, &CExtractDialog::OnChooseFolder);
  connect(run, &QPushButton::clicked, this, &CExtractDialog::OnRun);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(selectAll, &QPushButton::clicked, this, &CExtractDialog::OnSelectAll);
  connect(clearAll, &QPushButton::clicked, this, &CExtractDialog::OnClearAll);
}

QWidget* CExtractDialog::BuildFaceGroups() {
  auto* groups = new QWidget;
  auto* column = new QVBoxLayout(groups);
  column->setContentsMargins(0, 0, 0, 0);
  int id = kIdcFirstFace;
  for (const FaceGroup& group : table_.groups) {
    auto* box = new QGroupBox(Text(group.title), groups);
    auto* grid = new QGridLayout(box);
    for (std::size_t i = 0; i < group.faces.size(); ++i) {
      auto* check = new QCheckBox(Text(FaceLabel(group.faces[i])), box);
      ui::SetControlId(check, id++);
      check->setToolTip(Text(group.faces[i]));
      check->setEnabled(false);
      grid->addWidget(check, static_cast<int>(i) / kBoxColumns, static_cast<int>(i) % kBoxColumns);
      boxes_.append(check);
    }
    column->addWidget(box);
  }
  column->addStretch(1);

  // However long the table, the groups fit: past a height they scroll.
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(groups);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QSize wanted = groups->sizeHint();
  scroll->setMinimumWidth(wanted.width() + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  scroll->setMinimumHeight(std::min(wanted.height(), kMaxGroupsHeight));
  return scroll;
}

void CExtractDialog::InitDialog() {
  const std::vector<bool> installed = InstalledLibraryFaces(faces_);
  for (qsizetype k = 0; k < boxes_.size(); ++k) {
    const bool usable = installed[static_cast<std::size_t>(k)];
    boxes_[k]->setEnabled(usable);
    boxes_[k]->setChecked(usable);
  }
  SetOutputFolder(QString::fromStdString(core::WindowsDirectory()));
  adjustSize();
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

QCheckBox* CExtractDialog::FaceBox(std::size_t index) const {
  return index < static_cast<std::size_t>(boxes_.size()) ? boxes_[static_cast<qsizetype>(index)] : nullptr;
}

QString CExtractDialog::OutputFolder() const { return folder_->text(); }

void CExtractDialog::SetOutputFolder(const QString& folder) { folder_->setText(folder); }

void CExtractDialog::SetAllTicks(bool ticked) {
  for (QCheckBox* box : boxes_) {
    if (box->isEnabled()) box->setChecked(ticked);
  }
}

void CExtractDialog::OnSelectAll() { SetAllTicks(true); }
void CExtractDialog::OnClearAll() { SetAllTicks(false); }

void CExtractDialog::OnChooseFolder() {
  CChooseDirDialog chooser(kDlgChooseDir, OutputFolder(), this);
  const int answer = runner_ ? runner_(chooser) : chooser.exec();
  // The path keeps its case: on this file system another case is another folder.
  if (answer == QDialog::Accepted) SetOutputFolder(chooser.ChosenFolder());
}

void CExtractDialog::OnRun() {
  std::vector<std::size_t> ticked;
  std::vector<std::string> faces;
  for (qsizetype k = 0; k < boxes_.size(); ++k) {
    if (!boxes_[k]->isChecked()) continue;
    ticked.push_back(static_cast<std::size_t>(k));
    faces.push_back(faces_[static_cast<std::size_t>(k)]);
  }
  problems_.clear();
  if (faces.empty()) return;
  const QString folder = OutputFolder();
  if (!QFileInfo(folder).isDir()) {
    problems_ << ui::FormatString(kStrNoOutputFolder, folder);
    ui::ShowMessageText(this, problems_.front());
    return;
  }

  setEnabled(false);
  DialogObserver observer(this);
  const RunReport run = RunExtraction(observer, faces, folder.toStdString());
  setEnabled(true);
  if (!run.suspended) {
    problems_ << ui::LoadString(kStrCannotSuspend);
    ui::ShowMessage(this, kStrCannotSuspend);
    return;
  }
  TakeRunReport(ticked, run);
  if (!problems_.isEmpty()) ui::ShowMessageText(this, problems_.join(QLatin1Char('\n')));
}

void CExtractDialog::TakeRunReport(const std::vector<std::size_t>& ticked, const RunReport& run) {
  for (std::size_t i = 0; i < run.faces.size(); ++i) {
    const ExtractionReport& report = run.faces[i];
    if (!StaysTicked(report)) boxes_[static_cast<qsizetype>(ticked[i])]->setChecked(false);
    if (const QString problem = ProblemText(report); !problem.isEmpty()) problems_ << problem;
  }
}

}  // namespace glyphsplit
