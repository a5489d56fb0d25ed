#include "monocode/shell/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "monocode/SymbolFont.h"
#include "monocode/SymbolFontWriter.h"
#include "monocode/TextInput.h"
#include "monocode/shell/ResourceIds.h"
#include "platform/core/Fonts.h"
#include "platform/core/Utf8.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "suite/BuildSettings.h"

namespace monocode {
namespace {

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  ui::SetControlId(buttons->button(QDialogButtonBox::Ok), ui::kIdOk);
  ui::SetControlId(buttons->button(QDialogButtonBox::Cancel), ui::kIdCancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QCheckBox* Check(QWidget* parent, int id, const char* text, bool on) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  ui::SetControlId(box, id);
  box->setChecked(on);
  return box;
}

// One name's lines of the preview: the names it gives, and the cut.
void PreviewName(QStringList& lines, const QString& typed, const std::string& cut, std::size_t maxBytes,
                 int previewId, std::string (*generated)(const std::string&, int)) {
  if (cut.empty()) return;
  lines << ui::LoadString(previewId).arg(QString::fromStdString(generated(cut, 1)),
                                         QString::fromStdString(generated(cut, 2)));
  const QString kept = QString::fromStdString(cut);
  if (kept != typed) lines << ui::LoadString(kStrNameCut).arg(typed).arg(maxBytes).arg(kept);
}

}  // namespace

QString CharacterList(const std::vector<char32_t>& characters) {
  std::string list;
  for (char32_t c : characters) {
    if (!list.empty()) list += ' ';
    core::AppendUtf8(list, c);
  }
  return QString::fromStdString(list);
}

NamePreview PreviewNames(const QString& faceName, const QString& fileName) {
  std::vector<char32_t> unconvertible;
  const std::string face = CutName(faceName.toStdString(), kMaxFaceNameBytes, &unconvertible);
  const std::string file = CutName(fileName.toStdString(), kMaxFileNameBytes, &unconvertible);
  QStringList lines;
  if (!unconvertible.empty()) lines << ui::FormatString(kStrNameNotBig5, CharacterList(unconvertible));
  const bool safeFile = IsSafeFileBase(file);
  if (!file.empty() && !safeFile) lines << ui::LoadString(kStrFileNameUnsafe);
  PreviewName(lines, faceName, face, kMaxFaceNameBytes, kStrFacePreview, GeneratedFaceName);
  if (safeFile) PreviewName(lines, fileName, file, kMaxFileNameBytes, kStrFilePreview, GeneratedFileName);
  return {lines.join('\n'), unconvertible.empty() && !face.empty() && safeFile};
}

QStringList LibraryFaces() {
  QStringList faces;
  for (const std::string& name : core::FaceNamesWithCharset(core::kChineseBig5Charset))
    if (name.starts_with(suite::libraryFacePrefix)) faces << QString::fromStdString(name);
  faces.sort();
  faces.removeDuplicates();
  return faces;
}

CFontDialog::CFontDialog(const QStringList& faces, const QString& current, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("字型"));
  ui::SetControlId(this, kIddFont);
  faces_ = new QListWidget(this);
  ui::SetControlId(faces_, kIdcFaceList);
  faces_->addItems(faces);
  const QList<QListWidgetItem*> match = faces_->findItems(current, Qt::MatchExactly);
  faces_->setCurrentRow(match.isEmpty() ? 0 : faces_->row(match.first()));
  connect(faces_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  // The size is fixed: the glyphs are copied, not scaled.
  auto* size = new QSpinBox(this);
  ui::SetControlId(size, kIdcFaceSize);
  size->setValue(kFixedFontSize);
  size->setEnabled(false);
  size->hide();
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("字型(&F):"), this);
  label->setBuddy(faces_);  // Alt+F reaches the list, and the & shows as the mnemonic
  layout->addWidget(label);
  layout->addWidget(faces_);
  layout->addWidget(OkCancel(this));
  resize(320, 300);
}

QString CFontDialog::SelectedFace() const {
  const QListWidgetItem* item = faces_->currentItem();
  return item ? item->text() : QString();
}

CTextDialog::CTextDialog(const TranscodeOptions& options, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("輸入文字"));
  ui::SetControlId(this, kIddText);
  text_ = new QPlainTextEdit(this);
  ui::SetControlId(text_, kIdcText);
  text_->setPlainText(text);
  auto* load = new QPushButton(QStringLiteral("輸入文字檔"), this);
  ui::SetControlId(load, kIdcLoadTextFile);
  connect(load, &QPushButton::clicked, this, &CTextDialog::ChooseFile);

  writeDocument_ = Check(this, kIdcWriteDocument, "轉成小作家檔案", options.writeDocument);
  spaceAfter_ = Check(this, kIdcSpaceAfter, "中文字後加空格", options.spaceAfterChinese);
  distinct_ = Check(this, kIdcDistinctRepeats, "重複字轉成不同碼", options.distinctRepeats);

  auto* spaceBox = new QGroupBox(QStringLiteral("空白寬度"), this);
  auto* spaceLayout = new QHBoxLayout(spaceBox);
  divisors_ = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    const int divisor = kSpaceDivisors[i];
    auto* radio = new QRadioButton(QStringLiteral("1/%1").arg(divisor), spaceBox);
    ui::SetControlId(radio, kIdcSpaceHalf + i);
    radio->setChecked(divisor == options.spaceDivisor || (i == 0 && !IsSpaceDivisor(options.spaceDivisor)));
    divisors_->addButton(radio, divisor);
    spaceLayout->addWidget(radio);
  }
  auto* turnBox = new QGroupBox(QStringLiteral("旋轉"), this);
  auto* turnLayout = new QHBoxLayout(turnBox);
  rotation_ = new QButtonGroup(this);
  const std::pair<int, const char*> turns[] = {{kIdcRotate0, "0°"}, {kIdcRotate90, "90°"}};
  for (const auto& [id, label] : turns) {
    auto* radio = new QRadioButton(QString::fromUtf8(label), turnBox);
    ui::SetControlId(radio, id);
    radio->setChecked((id == kIdcRotate90) == options.rotate90);
    rotation_->addButton(radio, id);
    turnLayout->addWidget(radio);
  }

  auto* options_ = new QGridLayout;
  options_->addWidget(writeDocument_, 0, 0);
  options_->addWidget(spaceAfter_, 1, 0);
  options_->addWidget(distinct_, 2, 0);
  options_->addWidget(load, 0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addLayout(options_);
  layout->addWidget(spaceBox);
  layout->addWidget(turnBox);
  layout->addWidget(OkCancel(this));
  text_->setFocus();
  resize(520, 420);
}

TranscodeOptions CTextDialog::Options() const {
  TranscodeOptions options;
  options.writeDocument = writeDocument_->isChecked();
  options.spaceAfterChinese = spaceAfter_->isChecked();
  options.distinctRepeats = distinct_->isChecked();
  options.spaceDivisor = divisors_->checkedId();
  options.rotate90 = rotation_->checkedId() == kIdcRotate90;
  return options;
}

QString CTextDialog::Text() const {
  // The edit box takes more than the limit when typed into; the run takes
  // no more than the limit.
  const std::string text = text_->toPlainText().toStdString();
  if (CharacterCount(text) <= kMaxTextCharacters) return QString::fromStdString(text);
  return QString::fromStdString(AppendTextFile({}, text).text);
}

bool CTextDialog::AppendFile(const QString& path) {
  // Read no further than the longest text could reach: a huge file (or a
  // device that never ends) gives its first part, never all of memory.
  std::string bytes, error;
  const TextFileProblem reading = ReadTextFile(path.toStdString(), bytes, error);
  if (reading == TextFileProblem::NotReadable) return false;
  const LoadedText loaded = AppendTextFile(text_->toPlainText().toStdString(), bytes);
  text_->setPlainText(QString::fromStdString(loaded.text));
  if (loaded.truncated || reading == TextFileProblem::TooLong)
    ui::ShowMessage(this, kStrTextTruncated, QString(), QMessageBox::Ok, QMessageBox::Information);
  return true;
}

void CTextDialog::ChooseFile() {
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QString(), ui::QtFileFilter(ui::LoadString(kStrTextFilter), Qt::CaseInsensitive));
  if (path.isEmpty()) return;
  if (!AppendFile(path)) ui::ShowMessage(this, kStrCannotRead, path);
}

CNameDialog::CNameDialog(const QString& faceName, const QString& fileName, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ui::LoadString(kStrAppTitle));
  ui::SetControlId(this, kIddNames);
  face_ = new QLineEdit(faceName, this);
  file_ = new QLineEdit(fileName, this);
  ui::SetControlId(face_, kIdcFaceName);
  ui::SetControlId(file_, kIdcFileName);
  face_->setMaxLength(kMaxNameCharacters);
  file_->setMaxLength(kMaxNameCharacters);
  // The fonts' names are cut to a few bytes of Big5: the preview shows,
  // as the user types, what they will really be called.
  preview_ = new QLabel(this);
  ui::SetControlId(preview_, kIdcNamePreview);
  preview_->setWordWrap(true);
  preview_->setTextFormat(Qt::PlainText);
  preview_->setMinimumWidth(360);
  connect(face_, &QLineEdit::textChanged, this, &CNameDialog::UpdatePreview);
  connect(file_, &QLineEdit::textChanged, this, &CNameDialog::UpdatePreview);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("字型名稱(&N)："), face_);
  form->addRow(QStringLiteral("檔案名稱(&F)："), file_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(preview_);
  layout->addWidget(OkCancel(this));
  UpdatePreview();
}

void CNameDialog::UpdatePreview() { preview_->setText(PreviewNames(face_->text(), file_->text()).text); }

QString CNameDialog::FaceName() const { return face_->text(); }
QString CNameDialog::FileName() const { return file_->text(); }

void CNameDialog::accept() {
  if (face_->text().isEmpty() || file_->text().isEmpty()) return;
  if (!PreviewNames(face_->text(), file_->text()).usable) return;
  QDialog::accept();
}

}  // namespace monocode
