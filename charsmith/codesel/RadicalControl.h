// The reading control of the select-code dialog (window class "Radical"):
// one line per table input method with the reading under which the chosen
// character is registered there. While the control has the focus, the keys
// typed compose a new reading for the current line with that method's key
// table; the dialog's register button files the finished readings in the
// methods' EUDC dictionaries.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/InputMethods.h"

class QAbstractButton;
class QScrollBar;
class QTimer;

class CRadicalControl : public QWidget {
  Q_OBJECT

 public:
  // The colour a line's name is drawn in.
  enum class EntryState {
    Unchanged = 0,  // as registered
    Composing = 1,  // a reading is being typed
    Finished = 2,   // a finished reading waits to be registered
    Failed = 3,     // registering it failed
  };

  struct Entry {
    const core::InputMethod* method = nullptr;
    EntryState state = EntryState::Unchanged;
    QString name;         // cut to three Chinese characters
    std::string reading;  // UTF-8, at most kMaxReadingBytes
  };

  // The longest reading kept, in code page 950 bytes.
  static constexpr std::size_t kMaxReadingBytes = 13;

  // Lists the suite's table input methods.
  explicit CRadicalControl(QWidget* parent = nullptr);
  // Lists the given methods that can have a reading here: a dictionary and
  // 1 to 6 keys. Without any the control stays disabled and empty.
  CRadicalControl(std::span<const core::InputMethod> methods, QWidget* parent);
  ~CRadicalControl() override;

  // Remembers the register button and disables it.
  void SetRegisterButton(QAbstractButton* button);
  // Loads the readings of a code's character in every method; readings
  // typed and not registered are dropped.
  void SetCode(std::uint16_t code);
  // Registers the finished readings; a failure is reported by name. Each
  // registered reading is also exported to the desktop's input method.
  void Register();
  // One line per reading the last Register exported: where it went, or why not.
  const QStringList& ExportNotes() const { return exportNotes_; }

  int InputMethodCount() const { return static_cast<int>(entries_.size()); }
  const Entry& EntryAt(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  int CurrentEntry() const { return current_; }
  int FirstVisible() const { return first_; }
  int VisibleLines() const { return visible_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  // Makes an entry current, scrolling it into view (takes the focus).
  void ChooseEntry(int index);

  // The boxes of a visible line (0 = the first visible entry).
  QRect NameBox(int line) const;
  QRect ReadingBox(int line) const;
  // The caret's place while the control has the focus.
  QRect CaretRect() const;

  // The reading a code's character has in a method, as the control shows
  // it (the last registered one not longer than 12 bytes).
  static std::string LookupReading(const core::InputMethod& method, std::uint16_t code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Layout();
  // A key changed the composition: the reading of the current entry
  // follows, finished or not.
  void Composed(bool finished);
  void StartComposition();
  void UpdateRegisterButton();
  void ExportRegistered(const Entry& entry);
  // The arrow and page moves of the keys and the scroll bar: a line move
  // stops at the ends, a page move goes a page less one line, at most to
  // the end.
  enum class Move { LineUp, LineDown, PageUp, PageDown };
  void MoveCurrent(Move move);
  void OnScrollAction(int action);
  void SetFirstVisible(int first);
  void UpdateReadingBox(int entry);

  std::vector<Entry> entries_;
  std::optional<core::ReadingComposer> composer_;
  QStringList exportNotes_;
  QAbstractButton* registerButton_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  QTimer* caretTimer_ = nullptr;
  bool caretOn_ = false;
  char32_t character_ = 0;
  int current_ = 0;
  int first_ = 0;
  int visible_ = 0;
  int cx_ = 0;
  int cy_ = 0;
};
