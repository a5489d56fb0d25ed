// The input-method settings dialog (106, "輸入法設定"): lists the input
// methods with the EUDC dictionary file each one files readings in, and lets
// the user choose another file for the selected one.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <span>
#include <vector>

#include "platform/core/InputMethods.h"

class QListWidget;
class QPushButton;

class CImeSetupDialog : public QDialog {
  Q_OBJECT

 public:
  // Asks for a dictionary file, starting from the current one; an empty
  // answer chooses nothing.
  using DictionaryChooser = std::function<QString(QWidget* parent, const QString& current)>;

  explicit CImeSetupDialog(QWidget* parent = nullptr);
  CImeSetupDialog(std::span<const core::InputMethod> methods, QWidget* parent);

  // Replaces the file dialog of "設定(&C)..." (an empty one restores it).
  void SetDictionaryChooser(DictionaryChooser chooser) { chooser_ = std::move(chooser); }

  // 1001 on the selected entry: a chosen file becomes its dictionary.
  void ChooseDictionary();

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  QString NameOf(int row) const;
  // The entry's dictionary, or "沒有對應" when it has none.
  QString PathTextOf(int row) const;

 private:
  struct Entry {
    const core::InputMethod* method = nullptr;
    QString name;  // cut to three Chinese characters
    QString path;  // empty: no dictionary
  };

  void BuildControls();
  void AddEntries(std::span<const core::InputMethod> methods);

  std::vector<Entry> entries_;
  DictionaryChooser chooser_;  // empty: the file dialog
  QListWidget* list_ = nullptr;
  QPushButton* setButton_ = nullptr;
};
