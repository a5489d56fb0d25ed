/*
 * Builds the standard-match dialog: the drawing's picture and code on the left, and a status line,
 * a progress bar and a grid of candidates on the right. The constructor lays out the widgets and
 * calls StartSearch. StartSearch either shows a failure at once or starts a worker thread that
 * builds the shape index. The worker posts its progress, and at the end the index and its
 * candidates, back to the GUI thread through queued calls. cancelled_ is shared with the worker;
 * StopWorker sets it and joins the thread, both from done and from the destructor. Choose writes
 * the picked code point into the standard map, and only then accepts.
 */
#include "charsmith/shell/StandardMatchDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "charsmith/shell/DialogRunner.h"
#include "fontstore/EudcCodeSpace.h"
#include "shapematch/GlyphShape.h"
#include "shapematch/Ideographs.h"
#include "shapematch/StandardMap.h"

namespace charsmith {

namespace {

// These are the pixel sides of the drawing's picture and of each candidate's icon; PictureOf fills
// only a grey picture drawn at the same side.
constexpr int kDrawingSize = 128;
constexpr int kCandidateSize = 80;
// The code point of a candidate, on its list item.
constexpr int kCodePointRole = Qt::UserRole;

// The same title is used for the window and for the message boxes of both the dialog and
// RunStandardMatch.
const char kTitle[] = "對應標準字";

// Ink black on white, as the editor shows a glyph.
QPixmap PictureOf(const shapematch::GreyPicture& grey, int size) {
  QImage image(size, size, QImage::Format_Grayscale8);
  image.fill(Qt::white);
  // A grey picture of any other size leaves the pixmap plain white; each grey value v becomes 255
  // - v, so 255 draws black and 0 leaves white.
  if (grey.width == size && grey.height == size) {
    for (int y = 0; y < size; ++y) {
      uchar* line = image.scanLine(y);
      for (int x = 0; x < size; ++x) line[x] = static_cast<uchar>(255 - grey.pixels[y * size + x]);
    }
  }
  return QPixmap::fromImage(image);
}

// Collects the distinct package names of the reference families in the order they first appear,
// joined with 、, so the failure text can say what to install.
QString PackagesText() {
  QStringList packages;
  for (const auto& family : shapematch::ReferenceFamilies()) {
    const QString name = QString::fromUtf8(family.package.data(), static_cast<int>(family.package.size()));
    if (!packages.contains(name)) packages << name;
  }
  return packages.join(QStringLiteral("、"));
}

}  // namespace

StandardMatchSetup StandardMatchSetup::Default() {
  StandardMatchSetup setup;
  setup.build.fonts = shapematch::FindReferenceFonts();
  setup.build.cachePath = shapematch::DefaultIndexPath();
  setup.mapPath = shapematch::DefaultMapPath();
  return setup;
}

StandardMatchDialog::StandardMatchDialog(std::uint16_t code, const shapematch::ShapeOutline& drawing,
                                         StandardMatchSetup setup, QWidget* parent)
    : QDialog(parent), code_(code), drawing_(drawing), setup_(std::move(setup)) {
  setWindowTitle(QString::fromUtf8(kTitle));
  auto* drawingLabel = new QLabel;
  drawingLabel->setPixmap(PictureOf(shapematch::DrawNormalised(drawing_, kDrawingSize), kDrawingSize));
  drawingLabel->setFrameShape(QFrame::Box);
  auto* codeLabel =
      new QLabel(QStringLiteral("%1（%2）")
                     .arg(QString::fromStdString(fontstore::FormatCodeHex(code_)))
                     .arg(QString::fromStdString(shapematch::FormatCodePoint(fontstore::Big5ToPua(code_)))));
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("造好的字：")));
  left->addWidget(drawingLabel);
  left->addWidget(codeLabel);
  left->addStretch();

  status_ = new QLabel(QStringLiteral("正在建立參考字型的字形索引…"));
  status_->setWordWrap(true);
  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  list_ = new QListWidget;
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(kCandidateSize, kCandidateSize));
  // Each grid cell adds 60 pixels across and 64 down to the icon for the three text lines; the
  // minimum size fits five cells by two: 5 × 140 + 24 = 724 wide by 2 × 144 + 8 = 296 high.
  list_->setGridSize(QSize(kCandidateSize + 60, kCandidateSize + 64));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setMinimumSize(5 * (kCandidateSize + 60) + 24, 2 * (kCandidateSize + 64) + 8);
  auto* right = new QVBoxLayout;
  right->addWidget(status_);
  right->addWidget(progress_);
  right->addWidget(list_, 1);

  buttons_ = new QDialogButtonBox;
  QPushButton* choose = buttons_->addButton(QStringLiteral("選用"), QDialogButtonBox::AcceptRole);
  buttons_->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  choose->setEnabled(false);
  // accepted goes to Choose, not to accept, so the dialog closes only once the map has been
  // written.
  connect(buttons_, &QDialogButtonBox::accepted, this, &StandardMatchDialog::Choose);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this, choose] { choose->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &StandardMatchDialog::Choose);

  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons_);
  // StartSearch is called last because its failure paths write to status_ and hide progress_,
  // which must already exist.
  StartSearch();
}

StandardMatchDialog::~StandardMatchDialog() { StopWorker(); }

QString StandardMatchDialog::Status() const { return status_->text(); }

// Every way of closing passes through here, so the worker has ended before the dialog closes.
void StandardMatchDialog::done(int result) {
  StopWorker();
  QDialog::done(result);
}

// Setting cancelled_ makes the progress callback return false, which is how the build is asked to
// stop; the joinable check turns a second call, such as the destructor's after done, into a no-op.
void StandardMatchDialog::StopWorker() {
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
}

void StandardMatchDialog::StartSearch() {
  if (setup_.build.fonts.empty()) {
    ShowFailure(QStringLiteral("沒有安裝參考字型，無法對應標準字。請安裝 %1。").arg(PackagesText()));
    return;
  }
  // The features are computed on this thread and copied into the worker, so the worker reads no
  // dialog member except cancelled_.
  const auto features = shapematch::FeaturesOfOutline(drawing_);
  if (!features) {
    ShowFailure(QStringLiteral("這個字沒有筆畫，無法對應標準字。"));
    return;
  }
  // The worker reports back through queued calls, which Qt drops once the
  // dialog is gone; the dialog joins the worker before it goes.
  worker_ = std::thread([this, features = *features, options = setup_.build,
                         top = setup_.candidates]() mutable {
    // shown remembers the last percent posted, so shares of 0.421 and then 0.428 both give 42 and
    // post only once; the lambda is mutable because options.progress is assigned into its own
    // copy.
    int shown = -1;
    options.progress = [this, &shown](double share) {
      const int percent = static_cast<int>(share * 100);
      if (percent != shown) {
        shown = percent;
        QMetaObject::invokeMethod(
            this, [this, percent] { ShowProgress(percent); }, Qt::QueuedConnection);
      }
      return !cancelled_.load();
    };
    // The index is held by a shared pointer so the queued call can hand it to index_ on the GUI
    // thread after the worker has returned.
    auto index = std::make_shared<shapematch::ShapeIndex>();
    shapematch::BuildReport report;
    const auto status = shapematch::ShapeIndex::Build(options, *index, report);
    if (status == shapematch::BuildStatus::Cancelled) return;
    if (status != shapematch::BuildStatus::Ok) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            ShowFailure(QStringLiteral("無法讀取參考字型，無法對應標準字。請安裝 %1。").arg(PackagesText()));
          },
          Qt::QueuedConnection);
      return;
    }
    auto candidates = index->Query(features, top);
    QMetaObject::invokeMethod(
        this,
        [this, index, candidates = std::move(candidates)]() mutable {
          // index_ is set before ShowCandidates because ShowCandidates draws each candidate's
          // picture through it.
          index_ = index;
          ShowCandidates(std::move(candidates));
        },
        Qt::QueuedConnection);
  });
}

void StandardMatchDialog::ShowProgress(int percent) {
  progress_->setValue(percent);
  status_->setText(QStringLiteral("正在建立參考字型的字形索引… %1%").arg(percent));
}

void StandardMatchDialog::ShowCandidates(std::vector<shapematch::Candidate> candidates) {
  finished_ = true;
  progress_->setValue(100);
  progress_->hide();
  status_->setText(candidates.empty() ? QStringLiteral("找不到相近的標準字。")
                                      : QStringLiteral("字形最相近的標準字（依相似度排列），請選一個："));
  for (const auto& candidate : candidates) {
    const QPixmap picture =
        PictureOf(index_->DrawCandidate(candidate.font, candidate.codePoint, kCandidateSize), kCandidateSize);
    auto* item = new QListWidgetItem(
        QIcon(picture), QStringLiteral("%1\n相似度 %2\n%3")
                            .arg(QString::fromStdString(shapematch::FormatCodePoint(candidate.codePoint)))
                            .arg(candidate.similarity, 0, 'f', 3)
                            .arg(QString::fromStdString(candidate.family)));
    // The code point travels on the item so Choose can read it; the tooltip shows the character
    // itself.
    item->setData(kCodePointRole, static_cast<uint>(candidate.codePoint));
    item->setToolTip(QString::fromUcs4(&candidate.codePoint, 1));
    list_->addItem(item);
  }
  // Preselecting the first candidate fires itemSelectionChanged, which enables 選用.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

void StandardMatchDialog::ShowFailure(const QString& text) {
  finished_ = true;
  progress_->hide();
  status_->setText(text);
}

// Choose is reached from 選用 and from a double-click; with nothing selected it does nothing and the
// dialog stays open.
void StandardMatchDialog::Choose() {
  const auto selected = list_->selectedItems();
  if (selected.isEmpty()) return;
  const char32_t standard = selected.front()->data(kCodePointRole).toUInt();
  std::string error;
  // The key is the private-use code point of the Big5 code; on failure the warning names the map
  // file and the dialog stays open, so the user can try again or press 取消.
  if (!shapematch::StoreMapping(setup_.mapPath, fontstore::Big5ToPua(code_), standard, error)) {
    QMessageBox::warning(this, QString::fromUtf8(kTitle),
                         QStringLiteral("無法寫入標準字對應表 %1，對應沒有儲存。")
                             .arg(QString::fromStdString(setup_.mapPath)));
    return;
  }
  accept();
}

// The outline is checked here as well as in StartSearch, so an empty outline gets a plain message
// box instead of an opened dialog.
void RunStandardMatch(QWidget* parent, std::uint16_t code, const outline::GlyphOutline& glyph) {
  const shapematch::ShapeOutline drawing = shapematch::ShapeOfGlyph(glyph);
  if (!shapematch::FeaturesOfOutline(drawing)) {
    QMessageBox::information(parent, QString::fromUtf8(kTitle),
                             QStringLiteral("這個字還沒有造好，無法對應標準字。"));
    return;
  }
  StandardMatchDialog dialog(code, drawing, StandardMatchSetup::Default(), parent);
  RunDialog(dialog);
}

}  // namespace charsmith
