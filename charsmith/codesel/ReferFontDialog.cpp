/*
 * Lets the user pick a TrueType face and style for a reference font record, with a live sample.
 * Construction builds the lists and fills the faces. Choosing a face refills the style list with
 * every enumerated entry of that name and picks the style closest to the one before, which redraws
 * the sample. The record is written only by accept, from the face entry behind the current style
 * row.
 */
#include "charsmith/codesel/ReferFontDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "charsmith/codesel/DialogButtons.h"
#include "charsmith/codesel/DialogUnits.h"
#include "charsmith/codesel/ReferenceGlyphs.h"
#include "charsmith/resources/ResourceIds.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/WaitCursor.h"

namespace codesel {

// The sample "AaBbYyZz" in the chosen font at the dialog's fixed size,
// centred in its box.
class FontSample : public QWidget {
 public:
  explicit FontSample(QWidget* parent) : QWidget(parent) {}

  void SetFont(const charsmith::ReferenceFont& font, int pixelEm) {
    glyphs_.SetFont(font, pixelEm);
    update();
  }
  const ReferenceGlyphs& Glyphs() const { return glyphs_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setClipRect(rect());
    static constexpr char kSample[] = "AaBbYyZz";
    QPainterPath line;
    qreal x = 0;
    for (const char* c = kSample; *c; ++c) {
      const QPainterPath glyph = glyphs_.PathOf(static_cast<std::uint16_t>(*c));
      line.addPath(glyph.translated(x, 0));
      // Without advance widths at hand, letters follow their outlines.
      x +=
          glyph.isEmpty() ? glyphs_.PixelEm() / 3.0 : glyph.boundingRect().right() + glyphs_.PixelEm() / 12.0;
    }
    const QRectF box = line.boundingRect();
    // An empty bounding box, as when no letter has an outline, draws nothing.
    if (box.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(
        QPointF((width() - box.width()) / 2 - box.left(), (height() - box.height()) / 2 - box.top()));
    painter.fillPath(line, painter.pen().color());
  }

 private:
  ReferenceGlyphs glyphs_;
};

}  // namespace codesel

namespace {

bool IsVerticalFace(const std::string& name) { return !name.empty() && name.front() == '@'; }

QString StyleText(const core::FontFace& face) { return QString::fromStdString(face.style); }

}  // namespace

CReferFontDialog::CReferFontDialog(charsmith::ReferenceFont& font, QWidget* parent)
    : QDialog(parent), font_(font) {
  setWindowTitle(QStringLiteral("字型"));
  setFont(codesel::TemplateFont());
  BuildControls();
  FillFaces();
}

CReferFontDialog::~CReferFontDialog() = default;

void CReferFontDialog::BuildControls() {
  const codesel::DialogUnits du(font());
  auto label = [this](const QString& text, int id, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    ui::SetControlId(l, id);
    l->setBuddy(buddy);
    return l;
  };

  faceList_ = new QListWidget(this);
  ui::SetControlId(faceList_, charsmith::kIdcFontFaceList);
  // Sizes are in dialog units, so the lists scale with the template font.
  faceList_->setFixedSize(du.Size(104, 76));
  styleList_ = new QListWidget(this);
  ui::SetControlId(styleList_, charsmith::kIdcFontStyleList);
  styleList_->setFixedSize(du.Size(74, 76));
  sizeBox_ = new QComboBox(this);
  ui::SetControlId(sizeBox_, charsmith::kIdcFontSizeBox);
  sizeBox_->setEditable(true);
  sizeBox_->setEditText(QString::number(kPointSize));
  QLabel* faceLabel = label(QStringLiteral("字型(&F):"), charsmith::kIdcFontFaceLabel, faceList_);
  QLabel* styleLabel = label(QStringLiteral("字型樣式(&Y):"), charsmith::kIdcFontStyleLabel, styleList_);
  sizeLabel_ = label(QStringLiteral("大小(&S):"), charsmith::kIdcFontSizeLabel, sizeBox_);
  // The size is fixed: neither the box nor its label is shown.
  sizeLabel_->hide();
  sizeBox_->hide();

  auto* group = new QGroupBox(QStringLiteral("範例"), this);
  ui::SetControlId(group, charsmith::kIdcFontSampleGroup);
  sample_ = new codesel::FontSample(group);
  ui::SetControlId(sample_, charsmith::kIdcFontSample);
  sample_->setMinimumSize(du.Size(94, 22));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(sample_);

  const codesel::OkCancelButtons okCancel = codesel::AddOkCancelButtons(this);
  ok_ = okCancel.ok;
  QPushButton* cancel = okCancel.cancel;

  // Row changes drive the chain: a face row refills the styles, and a style row updates OK and the
  // sample. A double-click on either list tries to accept.
  connect(faceList_, &QListWidget::currentRowChanged, this, [this] { OnFaceChosen(); });
  connect(styleList_, &QListWidget::currentRowChanged, this, [this] { OnStyleChosen(); });
  connect(faceList_, &QListWidget::itemDoubleClicked, this, &CReferFontDialog::accept);
  connect(styleList_, &QListWidget::itemDoubleClicked, this, &CReferFontDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(du.X(6), du.Y(6), du.X(6), du.Y(6));
  layout->setHorizontalSpacing(du.X(6));
  layout->setVerticalSpacing(du.Y(2));
  layout->addWidget(faceLabel, 0, 0);
  layout->addWidget(faceList_, 1, 0);
  layout->addWidget(styleLabel, 0, 1);
  layout->addWidget(styleList_, 1, 1);
  layout->addWidget(group, 2, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addLayout(buttons, 1, 2, 2, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CReferFontDialog::FillFaces() {
  const ui::WaitCursor wait;
  for (core::FontFace& face : core::EnumerateTrueTypeFaces())
    if (!IsVerticalFace(face.faceName)) faces_.push_back(std::move(face));
  QString chosen = QString::fromStdString(font_.faceName);
  QStringList names;
  for (const core::FontFace& face : faces_) {
    const QString name = QString::fromStdString(face.faceName);
    // Only a name equal to the one before it is skipped, so a face collapses to one line when its
    // style entries come together in the enumeration.
    if (names.isEmpty() || names.back() != name) names << name;
  }
  faceList_->addItems(names);
  // A face that is not installed (the standard face on most machines) is
  // shown by the face that stands in for it.
  if (!names.contains(chosen)) chosen = QString::fromStdString(core::ResolveFaceName(font_.faceName));
  const int row = names.indexOf(chosen);
  faceList_->setCurrentRow(row >= 0 ? row : 0);
  ok_->setEnabled(ChosenEntry() != nullptr);
}

void CReferFontDialog::OnFaceChosen() {
  // The style carries over from the face before (at first the caller's).
  const charsmith::ReferenceFont before = Chosen();
  styleEntries_.clear();
  styleList_->clear();
  if (QListWidgetItem* item = faceList_->currentItem()) {
    const std::string name = item->text().toStdString();
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      if (faces_[i].faceName != name) continue;
      styleEntries_.push_back(static_cast<int>(i));
      styleList_->addItem(StyleText(faces_[i]));
    }
  }
  styleList_->setCurrentRow(ClosestStyleRow(before.weight, before.italic));
  // Called directly as well, since the row may not change (an empty style list stays at -1), and
  // then no signal would refresh OK and the sample.
  OnStyleChosen();
}

int CReferFontDialog::ClosestStyleRow(int weight, bool italic) const {
  int best = styleEntries_.empty() ? -1 : 0;
  int bestDistance = 0;
  for (std::size_t row = 0; row < styleEntries_.size(); ++row) {
    const core::FontFace& face = faces_[static_cast<std::size_t>(styleEntries_[row])];
    // An italic mismatch adds 1000, more than any weight gap below 1000. Asking for 700 italic
    // among Bold 700 (1000) and Italic 400 (300) picks Italic. The strict < keeps the earliest row
    // on ties.
    const int distance = std::abs(face.weight - weight) + (face.italic != italic ? 1000 : 0);
    if (row == 0 || distance < bestDistance) {
      best = static_cast<int>(row);
      bestDistance = distance;
    }
  }
  return best;
}

const core::FontFace* CReferFontDialog::ChosenEntry() const {
  const int row = styleList_->currentRow();
  // No style row, or a row beyond the entries, means no face is chosen.
  if (row < 0 || row >= static_cast<int>(styleEntries_.size())) return nullptr;
  return &faces_[static_cast<std::size_t>(styleEntries_[static_cast<std::size_t>(row)])];
}

charsmith::ReferenceFont CReferFontDialog::Chosen() const {
  const core::FontFace* face = ChosenEntry();
  if (!face) return font_;
  return {face->faceName, face->weight, face->italic, static_cast<std::uint8_t>(face->charSet)};
}

void CReferFontDialog::OnStyleChosen() {
  ok_->setEnabled(ChosenEntry() != nullptr);
  // A non-positive logical DPI is taken as 96. At 96 dpi a 12-point size comes to 16 pixels, with
  // the integer division truncating.
  const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  sample_->SetFont(Chosen(), kPointSize * dpi / 72);
}

void CReferFontDialog::accept() {
  // Without a chosen style the dialog stays open, so a double-click on a face with no styles does
  // nothing.
  if (!ChosenEntry()) return;
  // font_ is the caller's record, so only OK changes it and Cancel leaves it untouched.
  font_ = Chosen();
  QDialog::accept();
}
