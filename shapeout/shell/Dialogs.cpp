/*
 * Builds the exporter's dialogs and the helpers for its save dialog. Each dialog tags its controls
 * with ids through ui::SetControlId, and tests find the controls by those ids. The text dialog
 * runs ConvertText on its text before it closes, and it stays open on failure. SetUpSaveDialog and
 * ChosenFile share FilterExtension: the first keeps the default suffix in step with the selected
 * filter while the dialog is open. The second appends that same extension once the dialog has
 * closed, so the caller sets up the dialog, runs it, then calls ChosenFile.
 */
#include "shapeout/shell/Dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/ui/ControlId.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"
#include "shapeout/Export.h"
#include "shapeout/resources/ResourceIds.h"

namespace shapeout {
namespace {

// The extension of a name filter: "svg" for "Scalable Vector Graphics (*.svg)".
QString FilterExtension(const QString& nameFilter) {
  // Static, so the pattern is compiled once. Only the first "*." in the filter counts: "Drawings
  // (*.eps *.ai)" gives "eps". A filter with no match gives an empty string, which callers treat
  // as having no extension.
  static const QRegularExpression pattern(QStringLiteral(R"(\*\.(\w+))"));
  return pattern.match(nameFilter).captured(1);
}

// Only rejected is connected here. The caller connects accepted itself, so it can check the input
// before closing, as CTextDialog does through Submit.
QDialogButtonBox* Buttons(QDialog* dialog, const QString& ok, const QString& cancel, int okId) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* accept = box->addButton(ok, QDialogButtonBox::AcceptRole);
  QPushButton* reject = box->addButton(cancel, QDialogButtonBox::RejectRole);
  ui::SetControlId(accept, okId);
  ui::SetControlId(reject, ui::kIdCancel);
  accept->setDefault(true);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

}  // namespace

CFontDialog::CFontDialog(const QStringList& faces, const QString& current, QWidget* parent)
    : QDialog(parent), faces_(new QListWidget(this)), size_(new QLineEdit(this)) {
  setObjectName(QString::number(kIddFont));
  setWindowTitle(ui::LoadString(kStrFontDialogTitle));
  ui::SetControlId(faces_, kIdcFontFace);
  faces_->addItems(faces);
  const auto matching = faces_->findItems(current, Qt::MatchExactly);
  // The previous face is selected again if it is still offered. Otherwise, including the first run
  // when current is empty, the first row is selected.
  faces_->setCurrentRow(matching.isEmpty() ? 0 : faces_->row(matching.first()));
  ui::SetControlId(size_, kIdcFontSize);
  size_->setText("36");
  // The box stays fixed at "36" and hidden, so PointSizeTenths always reads the same size.
  size_->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ui::SetControlId(buttons->button(QDialogButtonBox::Ok), ui::kIdOk);
  ui::SetControlId(buttons->button(QDialogButtonBox::Cancel), ui::kIdCancel);
  // With no faces, OK stays disabled and only Cancel can close the dialog.
  buttons->button(QDialogButtonBox::Ok)->setEnabled(!faces.isEmpty());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(faces_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(faces_);
  layout->addWidget(size_);
  layout->addWidget(buttons);
  resize(360, 280);
}

QString CFontDialog::SelectedFace() const {
  const QListWidgetItem* item = faces_->currentItem();
  return item ? item->text() : QString();
}

// "36" gives 36 * 10 = 360, the same value as the window's starting pointSizeTenths_.
int CFontDialog::PointSizeTenths() const { return size_->text().toInt() * 10; }

CTextDialog::CTextDialog(const QString& text, QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this)) {
  setObjectName(kIddTextEdit);
  setWindowTitle(ui::LoadString(kStrWindowTitle));
  auto* label = new QLabel(ui::LoadString(kStrTextLabel), this);
  ui::SetControlId(edit_, kIdcText);
  edit_->setText(text);
  // Selecting the remembered text means that typing replaces it rather than appending to it.
  edit_->selectAll();
  label->setBuddy(edit_);
  QDialogButtonBox* buttons =
      Buttons(this, ui::LoadString(kStrExportButton), ui::LoadString(kStrCancelButton), kIdcExportButton);
  // Accepted goes to Submit rather than accept, so the dialog closes only after the checks pass.
  connect(buttons, &QDialogButtonBox::accepted, this, &CTextDialog::Submit);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  edit_->setFocus();
  resize(480, sizeHint().height());
}

QString CTextDialog::Text() const { return edit_->text(); }

// The checks run in order: the first character with no Big5 code is named in the message, then the
// byte length of the Big5 text is compared with kMaxTextBytes. Only when both pass does accept()
// close the dialog with Accepted.
void CTextDialog::Submit() {
  const TextConversion text = ConvertText(edit_->text().toStdString());
  if (text.unconvertible) {
    const char32_t c = *text.unconvertible;
    ui::ShowMessage(this, kStrNotBig5, QString::fromUcs4(&c, 1));
    return;
  }
  // The limit counts Big5 bytes, not characters.
  if (text.big5.size() > kMaxTextBytes) {
    ui::ShowMessage(this, kStrTextTooLong);
    return;
  }
  accept();
}

void SetUpSaveDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowTitle(ui::LoadString(kStrSaveTitle));
  const QStringList filters = ui::QtFileFilter(ui::LoadString(kStrSaveFilter)).split(";;");
  dialog.setNameFilters(filters);
  // A name typed without an extension takes the chosen filter's, already
  // when the dialog asks whether to replace a file of that name.
  dialog.setDefaultSuffix(FilterExtension(filters.first()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterExtension(filter)); });
  // With this option off, the dialog asks before replacing an existing file.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

// An empty selection gives an empty string, and the window then stops the export. Only the last
// path component is tested for a dot. "drawing" with the SVG filter becomes "drawing.svg", while
// "keep.eps" with the same filter stays "keep.eps". A name such as "my.drawing" is also kept as
// typed.
QString ChosenFile(const QFileDialog& dialog) {
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  const QString file = files.first();
  const QString extension = FilterExtension(dialog.selectedNameFilter());
  if (QFileInfo(file).fileName().contains('.') || extension.isEmpty()) return file;
  return file + "." + extension;
}

// Shows a centred label and an OK button tagged kIdOk.
CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(kIddAboutBox);
  setWindowTitle(ui::LoadString(kStrAboutTitle));
  auto* text = new QLabel(ui::LoadString(kStrAboutText), this);
  text->setAlignment(Qt::AlignCenter);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  ui::SetControlId(buttons->button(QDialogButtonBox::Ok), ui::kIdOk);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(buttons);
}

}  // namespace shapeout
