#include "charsmith/codesel/AssociateDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <string>

#include "charsmith/codesel/AssociationList.h"
#include "charsmith/codesel/DialogButtons.h"
#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/resources/ResourceIds.h"
#include "fontstore/EudcFontDocument.h"
#include "fontstore/EudcFontFile.h"
#include "fontstore/EudcLink.h"
#include "fontstore/FontconfigMirror.h"
#include "platform/core/Directories.h"
#include "platform/core/Fonts.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WaitCursor.h"

namespace {

QString RunFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                      const QString& filter) {
  QFileDialog dialog(parent, caption, directory, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(ui::LoadString(charsmith::kStrEudcExtension));
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

CAssociateDialog::FileChooser& Chooser() {
  static CAssociateDialog::FileChooser chooser = RunFileDialog;
  return chooser;
}

std::string Utf8(const QString& text) { return text.toStdString(); }

bool FileExists(const QString& path) { return QFileInfo(path).isFile(); }

// An existing file is linked only when the editor could open it: checking
// less would point other programs at a font they cannot use.
bool OpensAsEudcFile(const QString& valueName, const QString& path) {
  fontstore::EudcFontDocument document;
  return document.Open(Utf8(valueName), Utf8(path));
}

// The read-only attribute: no write permission for the owner (which holds
// even for a user whom the system would let write anyway), or none for us.
bool IsReadOnly(const QString& path) {
  const QFileInfo info(path);
  return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
}

}  // namespace

void CAssociateDialog::SetFileChooser(FileChooser chooser) {
  Chooser() = chooser ? std::move(chooser) : FileChooser(RunFileDialog);
}

CAssociateDialog::CAssociateDialog(QWidget* parent) : QDialog(parent) {
  const ui::WaitCursor wait;
  setWindowTitle(QStringLiteral("關聯"));
  setFont(codesel::TemplateFont());
  const codesel::DialogUnits du(font());

  auto* caption = new QLabel(QStringLiteral("TrueType字型與外字檔案對應關係瀏覽"), this);
  list_ = new CAssociationList(this);
  ui::SetControlId(list_, charsmith::kIdcAssociationList);
  list_->setMinimumSize(du.Size(206, 92));

  const auto [ok, cancel] = codesel::AddOkCancelButtons(this);
  auto* modify = new QPushButton(QStringLiteral("修正(&M)..."), this);
  ui::SetControlId(modify, charsmith::kIdcAssociationModify);
  modify->setAutoDefault(false);
  auto* remove = new QPushButton(QStringLiteral("刪除(&R)"), this);
  ui::SetControlId(remove, charsmith::kIdcAssociationRemove);
  remove->setAutoDefault(false);
  connect(modify, &QPushButton::clicked, this, &CAssociateDialog::OnModify);
  connect(remove, &QPushButton::clicked, this, &CAssociateDialog::OnRemove);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
  layout->setHorizontalSpacing(du.X(7));
  layout->addWidget(caption, 0, 0);
  layout->addWidget(list_, 1, 0);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {ok, cancel, modify, remove}) {
    button->setMinimumWidth(du.X(50));
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons, 1, 1);
  resize(du.Size(276, 139));

  FillList();
}

namespace {

// Marks the link of an EUDC set installed for every user of the machine:
// shown where the user has no link of their own, never written or edited
// here (the user's own link, once made, comes first).
constexpr char kMachineLinkSuffix[] = "（全系統）";

}  // namespace

void CAssociateDialog::FillList() {
  std::map<std::string, std::string> machineLinks;  // face -> file, the first set's
  for (const auto& link : fontstore::ListMachineEudcLinks()) machineLinks.emplace(link.face, link.path);
  // The user's link, else the machine's, marked and without a file of the
  // user's to change or remove.
  const auto addEntry = [&](const std::string& face, const QString& shown, bool sorted) {
    QString file = QString::fromStdString(fontstore::ReadEudcLink(face));
    int flags = file.isEmpty() ? 0 : CAssociationList::kHasFile;
    if (const auto machine = machineLinks.find(face); file.isEmpty() && machine != machineLinks.end())
      file = QString::fromStdString(machine->second) + QString::fromUtf8(kMachineLinkSuffix);
    list_->AddEntry(shown, file, flags, sorted);
  };
  // One row per font: a font with an English and a Chinese name shows the
  // name its link is kept under, else the first it lists.
  const auto linked = [](const std::string& face) { return !fontstore::ReadEudcLink(face).empty(); };
  for (const std::string& face : core::FaceNamesWithCharset(core::kChineseBig5Charset, linked)) {
    if (face.empty() || face.front() == '@') continue;  // vertical faces
    addEntry(face, QString::fromStdString(face), true);
  }
  addEntry(fontstore::kSystemDefaultEudcFont, ui::LoadString(charsmith::kStrDefaultEudc), false);
  list_->FinishLayout();
  list_->setCurrentRow(0);
  FitListToEntries();
}

void CAssociateDialog::FitListToEntries() {
  // Every row and every linked path in view, as far as the screen allows; the
  // dialog grows with the list.
  const codesel::DialogUnits du(font());
  const QRect screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1920, 1080);
  const int frame = 2 * list_->frameWidth();
  const int width = list_->ContentWidth() + frame + list_->verticalScrollBar()->sizeHint().width();
  const int rows = list_->RowHeight() * std::min(list_->count(), 16) + frame +
                   list_->horizontalScrollBar()->sizeHint().height();
  list_->setMinimumSize(std::clamp(width, du.X(206), screen.width() * 3 / 4),
                        std::clamp(rows, du.Y(92), screen.height() * 2 / 3));
  if (layout()) layout()->activate();
  resize(size().expandedTo(minimumSizeHint()));
}

QString CAssociateDialog::ValueNameOf(int row) const {
  return row == 0 ? QString::fromLatin1(fontstore::kSystemDefaultEudcFont) : list_->FaceOf(row);
}

void CAssociateDialog::OnModify() {
  const int row = list_->currentRow();
  if (row < 0) return;
  const QString directory = QString::fromStdString(
      core::EnsureFolder(core::SuiteFolder::Windows).value_or(core::WindowsDirectory()));
  const QString path = Chooser()(this, ui::LoadString(charsmith::kStrChooseEudcFile), directory,
                                 ui::QtFileFilter(ui::LoadString(charsmith::kStrEudcFilter)));
  if (path.isEmpty()) return;
  int flags = CAssociationList::kChanged | CAssociationList::kHasFile;
  if (FileExists(path)) {
    if (!OpensAsEudcFile(ValueNameOf(row), path)) {
      ui::ShowMessage(this, charsmith::kStrNotEudcFile);
      return;
    }
    flags |= CAssociationList::kFileChecked;
  }
  list_->SetEntry(row, list_->FaceOf(row), path, flags);
  FitListToEntries();
}

void CAssociateDialog::OnRemove() {
  const int row = list_->currentRow();
  if (row < 0 || !(list_->FlagsOf(row) & CAssociationList::kHasFile)) return;
  list_->SetEntry(row, list_->FaceOf(row), QString(), CAssociationList::kChanged);
}

bool CAssociateDialog::WriteChangedLinks() {
  const ui::WaitCursor wait;
  if (!fontstore::SetSystemEudcEnabled(false)) return false;
  bool linksChanged = false;
  linkRefused_ = false;
  for (int row = 0; row < list_->count(); ++row) {
    const int flags = list_->FlagsOf(row);
    if (!(flags & CAssociationList::kChanged)) continue;
    const std::string name = Utf8(ValueNameOf(row));
    if (!fontstore::DeleteEudcLink(name)) {
      ui::ShowMessage(this, charsmith::kStrCannotLink, ValueNameOf(row));
      linkRefused_ = true;
      continue;
    }
    if (!(flags & CAssociationList::kHasFile)) continue;
    const QString path = list_->FileOf(row);
    bool ready = flags & CAssociationList::kFileChecked;
    if (!ready) {
      // A file that appeared since Modify is linked, never written over.
      if (FileExists(path))
        ready = OpensAsEudcFile(ValueNameOf(row), path);
      else
        ready = fontstore::CreateEudcFontFile(Utf8(path));
      // A second OK links the file it made instead of making it again.
      if (ready) list_->SetFlags(row, flags | CAssociationList::kFileChecked);
    }
    if (!ready)
      ui::ShowMessage(this, charsmith::kStrCannotCreate, path);
    else if (!fontstore::WriteEudcLink(name, Utf8(path))) {
      ui::ShowMessage(this, charsmith::kStrCannotLink, ValueNameOf(row));
      linkRefused_ = true;
    }
    linksChanged = true;
  }
  fontstore::SetSystemEudcEnabled(true);
  // Other programs see the links through fontconfig; a failure there leaves
  // the links themselves as written.
  mirrorError_.clear();
  if (linksChanged) {
    const fontstore::MirrorUpdate update = fontstore::UpdateFontconfigMirror();
    if (!update.ok) mirrorError_ = ui::LoadString(charsmith::kStrMirrorFailed).arg(QString::fromStdString(update.error));
  }
  return true;
}

void CAssociateDialog::accept() {
  if (!WriteChangedLinks()) {
    ui::ShowMessage(this, charsmith::kStrCannotSuspend);
    return;
  }
  if (linkRefused_) return;
  resultValueName_.clear();
  resultFilePath_.clear();
  const int row = list_->currentRow();
  if (row >= 0 && (list_->FlagsOf(row) & CAssociationList::kHasFile)) {
    const QString path = list_->FileOf(row);
    if (!FileExists(path)) return;
    if (IsReadOnly(path)) {
      ui::ShowMessage(this, charsmith::kStrReadOnly, path);
      return;
    }
    resultValueName_ = ValueNameOf(row);
    resultFilePath_ = path;
  }
  QDialog::accept();
}
