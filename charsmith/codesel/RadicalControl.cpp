/*
 * Shows one row per table input method that takes one to six keys and has a dictionary: its short
 * name and its reading of the current character. Keys, clicks and the scroll bar move the current
 * row. That row's composer turns typed keys into a reading, and each row's state colours its name
 * and decides whether the owner's register button is enabled. SetCode reloads every row for a new
 * character. Register stores each finished reading through its method, exports it to the desktop's
 * input methods and lists the outcomes in the tool tip.
 */
#include "charsmith/codesel/RadicalControl.h"

#include <qdrawutil.h>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "charsmith/resources/ResourceIds.h"
#include "charsmith/text/EudcText.h"
#include "platform/core/Utf8.h"
#include "platform/readings/ReadingExport.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

namespace {

constexpr int kMaxKeysShown = 6;  // twice the keys must fit the reading

// What became of a reading sent to an input method, in the words of the
// dialog; the reason, where there is one, is the system's own.
QString ExportNoteText(const core::ExportReport& report) {
  QString line = QString::fromStdString(report.target) + QStringLiteral("：");
  const QString note = QString::fromStdString(report.note);
  // Skipped and Failed show only the target and the reason. Done goes on to list the added and
  // already-present counts.
  switch (report.status) {
    case core::ExportStatus::Skipped: return line + QStringLiteral("略過（%1）").arg(note);
    case core::ExportStatus::Failed: return line + QStringLiteral("沒有匯出（%1）").arg(note);
    case core::ExportStatus::Done: break;
  }
  line += QStringLiteral("新增 %1 筆，原有 %2 筆").arg(report.added).arg(report.present);
  // The unusable count and the note are appended only when present.
  if (report.unusable) line += QStringLiteral("，%1 筆無法在此輸入").arg(report.unusable);
  if (!note.isEmpty()) line += QStringLiteral("（%1）").arg(note);
  return line;
}

QColor StateColour(CRadicalControl::EntryState state, const QPalette& palette) {
  switch (state) {
    // Yellow while composing, blue once finished and red after a failed registration. Unchanged
    // rows use the window text colour.
    case CRadicalControl::EntryState::Composing: return QColor(255, 255, 0);
    case CRadicalControl::EntryState::Finished: return QColor(0, 0, 255);
    case CRadicalControl::EntryState::Failed: return QColor(255, 0, 0);
    default: return palette.color(QPalette::WindowText);
  }
}

// The reading cut to the longest whole-character prefix of at most max bytes.
std::string CutReading(const std::string& reading, std::size_t max) {
  std::string cut;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < reading.size();) {
    std::size_t next = i + 1;
    while (next < reading.size() && (static_cast<unsigned char>(reading[next]) & 0xC0) == 0x80) ++next;
    const std::string_view character(reading.data() + i, next - i);
    // Length is counted with ReadingByteLength, not the UTF-8 size. The first character that would
    // pass max ends the cut, and every later character is dropped even if shorter.
    bytes += core::ReadingByteLength(character);
    if (bytes > max) break;
    cut.append(character);
    i = next;
  }
  return cut;
}

char32_t CharacterOfCode(std::uint16_t code) {
  const QList<uint> ucs = charsmith::TextOfBig5Code(code).toUcs4();
  // 0 when the code has no text. Callers treat 0 as no character.
  return ucs.isEmpty() ? 0 : static_cast<char32_t>(ucs.first());
}

bool CanShow(const core::InputMethod& method) {
  // Only methods with 1 to 6 keys and a dictionary file get a row.
  return method.maxKeys >= 1 && method.maxKeys <= kMaxKeysShown && !core::DictionaryPath(method).empty();
}

}  // namespace

CRadicalControl::CRadicalControl(QWidget* parent) : CRadicalControl(core::TableInputMethods(), parent) {}

CRadicalControl::CRadicalControl(std::span<const core::InputMethod> methods, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("Radical"));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  setFocusPolicy(Qt::StrongFocus);
  // The keys compose readings here; no input method of the desktop may take
  // them first.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  for (const core::InputMethod& method : methods) {
    if (!CanShow(method)) continue;
    Entry entry;
    entry.method = &method;
    entry.name = QString::fromStdString(core::ShortInputMethodName(method.name));
    entries_.push_back(std::move(entry));
  }
  caretTimer_ = new QTimer(this);
  // Blinks by toggling caretOn_ and repainting only the caret. The interval is set in
  // focusInEvent.
  connect(caretTimer_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    update(CaretRect());
  });
  // With no rows the control is disabled and composer_ stays empty. SetCode, Register and
  // SetRegisterButton then return at once.
  setEnabled(!entries_.empty());
  // Gives key handling a composer before any SetCode arrives.
  if (!entries_.empty()) composer_.emplace(*entries_.front().method);
  Layout();
}

CRadicalControl::~CRadicalControl() = default;

std::string CRadicalControl::LookupReading(const core::InputMethod& method, std::uint16_t code) {
  const char32_t character = CharacterOfCode(code);
  return character ? core::LookupReading(method, character) : std::string();
}

// ---- layout -------------------------------------------------------------

void CRadicalControl::Layout() {
  const QFontMetrics metrics(font());
  const QString measure = ui::LoadString(charsmith::kStrMeasuredChar);
  // cx_ is the width of the string table's measured character, or 字 when that string is empty.
  // Both sizes are at least 1, so the division below and the box arithmetic stay valid.
  cx_ = std::max(1, metrics.horizontalAdvance(measure.isEmpty() ? QStringLiteral("字") : measure));
  cy_ = std::max(1, metrics.height());
  const int count = InputMethodCount();
  // Each row takes two text lines. For example, height 100 with cy_ 16 fits 100/32 = 3 rows.
  visible_ = std::min(count, height() / (2 * cy_));
  // The bar shows only when some rows are hidden and at least one fits. It is created once, then
  // only shown or hidden.
  if (count > visible_ && visible_ > 0) {
    if (!scrollBar_) {
      scrollBar_ = new QScrollBar(Qt::Vertical, this);
      scrollBar_->setFocusPolicy(Qt::NoFocus);
      // Without tracking, dragging the thumb changes nothing until the thumb is released.
      scrollBar_->setTracking(false);
      connect(scrollBar_, &QScrollBar::actionTriggered, this, &CRadicalControl::OnScrollAction);
      connect(scrollBar_, &QScrollBar::sliderReleased, this, [this] {
        // On release the list jumps there and its top row becomes current.
        const int entry = scrollBar_->sliderPosition();
        SetFirstVisible(entry);
        ChooseEntry(entry);
      });
    }
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
    scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
    // The range is in first-row indices. For example, 8 methods with 3 visible give 0 to 5.
    scrollBar_->setRange(0, count - visible_);
    scrollBar_->setPageStep(visible_);
    scrollBar_->setSingleStep(1);
    scrollBar_->show();
  } else if (scrollBar_) {
    scrollBar_->hide();
  }
  // Keeps first_ valid for the new row count. If the current row then falls out of view, the list
  // scrolls so that row sits on the bottom line.
  first_ = std::clamp(first_, 0, std::max(0, count - visible_));
  if (current_ < first_ || current_ >= first_ + visible_)
    first_ = std::clamp(current_ - std::max(visible_ - 1, 0), 0, std::max(0, count - visible_));
  if (scrollBar_) scrollBar_->setValue(first_);
  update();
}

QRect CRadicalControl::NameBox(int line) const {
  // Rows sit two text lines apart, and line n's boxes start at (1+4n)·cy_/2 − 3. For example, cy_
  // 16 gives 5, 37 and 69.
  const int top = (1 + 4 * line) * cy_ / 2 - 3;
  return QRect(cx_, top, 3 * cx_, cy_ + 6);
}

QRect CRadicalControl::ReadingBox(int line) const {
  const int top = (1 + 4 * line) * cy_ / 2 - 3;
  // The reading box spans six cx_ from 5·cx_, leaving one cx_ after the name box, which ends at
  // 4·cx_.
  return QRect(5 * cx_, top, 6 * cx_, cy_ + 6);
}

QRect CRadicalControl::CaretRect() const {
  const int line = current_ - first_;
  // An empty rectangle when the current row is out of view, so update and fillRect do nothing.
  if (entries_.empty() || line < 0 || line >= visible_) return QRect();
  const QRect box = ReadingBox(line);
  const int width = QFontMetrics(font()).horizontalAdvance(
      QString::fromStdString(entries_[static_cast<std::size_t>(current_)].reading));
  // Two pixels wide, just right of the current reading's text.
  return QRect(box.left() + width + 2, box.top() + 1, 2, cy_ + 4);
}

void CRadicalControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CRadicalControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) Layout();
}

// ---- painting -----------------------------------------------------------

void CRadicalControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  const QFontMetrics metrics(font());
  for (int line = 0; line < visible_; ++line) {
    const int index = first_ + line;
    if (index >= InputMethodCount()) break;
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    const QRect name = NameBox(line);
    const QRect reading = ReadingBox(line);
    // A sunken panel frames the reading box, two pixels outside it.
    qDrawWinPanel(&painter, reading.adjusted(-2, -2, 2, 2), pal, true);

    painter.fillRect(name, pal.color(QPalette::Button));
    painter.setPen(StateColour(entry.state, pal));
    painter.drawText(name.left(), name.top() + 3 + metrics.ascent(), entry.name);

    const bool current = index == current_;
    // Only the current row's reading box gets the Base background.
    painter.fillRect(reading, pal.color(current ? QPalette::Base : QPalette::Button));
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(reading.left(), reading.top() + 3 + metrics.ascent(),
                     QString::fromStdString(entry.reading));
  }
  if (hasFocus() && caretOn_) painter.fillRect(CaretRect(), pal.color(QPalette::Text));
}

void CRadicalControl::UpdateReadingBox(int entry) {
  const int line = entry - first_;
  if (line < 0 || line >= visible_) return;
  // Covers the name box, the reading box and the panel frame drawn outside them.
  update(NameBox(line).united(ReadingBox(line)).adjusted(-2, -2, 4, 2));
}

// ---- owner's messages ---------------------------------------------------

void CRadicalControl::SetRegisterButton(QAbstractButton* button) {
  // A disabled control keeps no button, so UpdateRegisterButton can never enable one.
  if (!isEnabled()) return;
  registerButton_ = button;
  // Nothing is pending until some reading changes.
  if (registerButton_) registerButton_->setEnabled(false);
}

void CRadicalControl::SetCode(std::uint16_t code) {
  if (!isEnabled()) return;
  character_ = CharacterOfCode(code);
  for (Entry& entry : entries_) {
    entry.state = EntryState::Unchanged;
    // Every row is reloaded from its method, which drops any unregistered edits.
    entry.reading = character_ ? core::LookupReading(*entry.method, character_) : std::string();
  }
  // The composer restarts from the current row's new reading.
  StartComposition();
  if (registerButton_) registerButton_->setEnabled(false);
  update();
}

void CRadicalControl::Register() {
  if (!isEnabled()) return;
  // Notes are collected for this Register call only.
  exportNotes_.clear();
  for (Entry& entry : entries_) {
    // Only Finished rows are registered; composing rows are left as they are.
    if (entry.state != EntryState::Finished) continue;
    if (core::Succeeded(core::RegisterWord(*entry.method, entry.reading, character_))) {
      entry.state = EntryState::Unchanged;
      ExportRegistered(entry);
    } else {
      ui::ShowMessage(this, charsmith::kStrRegisterFailed, entry.name);
      // A failed row counts as pending, so UpdateRegisterButton keeps the button enabled for
      // another try.
      entry.state = EntryState::Failed;
    }
  }
  update();
  UpdateRegisterButton();
}

// The desktop's input methods get the reading too. Whatever happens there
// never undoes the registration: the one-line note is kept (and shown as the
// control's tool tip), and a target that refused the reading is reported.
void CRadicalControl::ExportRegistered(const Entry& entry) {
  const core::ExportReport report = core::ExportReading({entry.method, entry.reading, character_});
  exportNotes_.append(ExportNoteText(report));
  setToolTip(exportNotes_.join(u'\n'));
  // Only a failure interrupts with a message; a skip is recorded only in the tool tip.
  if (report.status == core::ExportStatus::Failed)
    ui::ShowMessageText(this, exportNotes_.last(), QMessageBox::Ok, QMessageBox::Information);
}

void CRadicalControl::UpdateRegisterButton() {
  if (!registerButton_) return;
  // A composing or failed row enables the button. When Register calls this, it has already turned
  // every Finished row into Unchanged or Failed.
  const bool pending = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
    return e.state == EntryState::Composing || e.state == EntryState::Failed;
  });
  registerButton_->setEnabled(pending);
}

// ---- composition --------------------------------------------------------

void CRadicalControl::StartComposition() {
  if (entries_.empty()) return;
  const Entry& entry = entries_[static_cast<std::size_t>(current_)];
  // A fresh composer for each row, so keys typed for one method never carry over to another.
  composer_.emplace(*entry.method);
  // A reading the method cannot type (edited by hand) starts an empty one.
  composer_->Preset(entry.reading);
}

void CRadicalControl::Composed(bool finished) {
  Entry& entry = entries_[static_cast<std::size_t>(current_)];
  // The composed reading is cut to kMaxReadingBytes before it is stored or compared.
  const std::string reading = CutReading(composer_->Reading(), kMaxReadingBytes);
  // A changed reading enables the register button. An unchanged reading matters only when a key
  // finishes it: a composing or failed row then becomes finished again, while an unchanged row
  // stays unchanged.
  if (reading != entry.reading) {
    entry.reading = reading;
    entry.state = finished ? EntryState::Finished : EntryState::Composing;
    if (registerButton_) registerButton_->setEnabled(true);
  } else if (!finished) {
    return;
  } else if (entry.state != EntryState::Unchanged) {
    entry.state = EntryState::Finished;
  }
  UpdateReadingBox(current_);
}

// ---- choosing an entry --------------------------------------------------

void CRadicalControl::ChooseEntry(int index) {
  // Focus comes first, even when the row stays the same, so a click or a scroll sends keys here.
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  if (index == current_) return;
  // Out-of-range indices beep and change nothing.
  if (index < 0 || index >= InputMethodCount()) {
    QApplication::beep();
    return;
  }
  const int old = current_;
  current_ = index;
  // Scrolls just far enough to put the row on the top or bottom line. SetFirstVisible repaints
  // everything, so only a move within view repaints just the two rows.
  if (index < first_) {
    SetFirstVisible(index);
  } else if (index >= first_ + visible_) {
    SetFirstVisible(index - visible_ + 1);
  } else {
    UpdateReadingBox(old);
    UpdateReadingBox(index);
  }
  // The new current row's composer starts from that row's stored reading.
  StartComposition();
}

void CRadicalControl::SetFirstVisible(int first) {
  first_ = std::clamp(first, 0, std::max(0, InputMethodCount() - visible_));
  if (scrollBar_) scrollBar_->setValue(first_);
  update();
}

void CRadicalControl::MoveCurrent(Move move) {
  const int last = InputMethodCount() - 1;
  // A page move steps visible_−1 rows, so one row stays in view across the move. For example, with
  // 3 visible and current 4, PageUp goes to 2.
  const int page = std::max(visible_ - 1, 0);
  switch (move) {
    case Move::LineUp:
      // At either end a line move does nothing and does not beep.
      if (current_ > 0) ChooseEntry(current_ - 1);
      break;
    case Move::LineDown:
      if (current_ < last) ChooseEntry(current_ + 1);
      break;
    case Move::PageUp: ChooseEntry(std::max(0, current_ - page)); break;
    case Move::PageDown: ChooseEntry(std::min(last, current_ + page)); break;
  }
}

void CRadicalControl::OnScrollAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: MoveCurrent(Move::LineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: MoveCurrent(Move::LineDown); break;
    case QAbstractSlider::SliderPageStepSub: MoveCurrent(Move::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: MoveCurrent(Move::PageDown); break;
    case QAbstractSlider::SliderToMinimum: ChooseEntry(0); break;
    case QAbstractSlider::SliderToMaximum: ChooseEntry(InputMethodCount() - 1); break;
    default: return;  // the thumb is followed once it is let go
  }
  // The bar shows the list's place, not the step it took.
  scrollBar_->setSliderPosition(first_);
}

// ---- input --------------------------------------------------------------

void CRadicalControl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up: MoveCurrent(Move::LineUp); return;
    case Qt::Key_Down: MoveCurrent(Move::LineDown); return;
    case Qt::Key_PageUp: MoveCurrent(Move::PageUp); return;
    case Qt::Key_PageDown: MoveCurrent(Move::PageDown); return;
    case Qt::Key_Backspace:
      // Backspace reports a change only when the composer removed something, and it never finishes
      // a reading.
      if (composer_ && composer_->Backspace()) Composed(false);
      return;
    default: break;
  }
  // Shortcuts and the dialog's keys (Tab, Enter, Escape) go on to the dialog.
  const QString text = event->text();
  if (!composer_ || text.size() != 1 || text.front() < u' ' ||
      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    event->ignore();
    return;
  }
  // Each accepted key updates the reading. Finished marks the reading ready to register, and a
  // rejected key only beeps.
  switch (composer_->Key(text.front().unicode())) {
    case core::ComposeResult::Changed: Composed(false); break;
    case core::ComposeResult::Finished: Composed(true); break;
    case core::ComposeResult::Rejected: QApplication::beep(); break;
  }
}

void CRadicalControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Only reading boxes respond; a click on a name or between rows does nothing.
  for (int line = 0; line < visible_ && first_ + line < InputMethodCount(); ++line) {
    if (ReadingBox(line).contains(event->position().toPoint())) {
      ChooseEntry(first_ + line);
      return;
    }
  }
}

void CRadicalControl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Rebuilds the composer from the current row's stored reading.
  StartComposition();
  caretOn_ = true;
  // A flash time of 0 asks for a caret that does not blink.
  if (const int flash = QApplication::cursorFlashTime(); flash > 0) caretTimer_->start(flash / 2);
  update(CaretRect());
}

void CRadicalControl::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  caretTimer_->stop();
  caretOn_ = false;
  // Widened by a pixel on each side so the caret's last drawn area is cleared.
  update(CaretRect().adjusted(-1, 0, 1, 0));
}
