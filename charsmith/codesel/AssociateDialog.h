// The association dialog (101, "關聯"): which EUDC file each Big5 TrueType
// face is linked to, changing and removing links, and the choice of the
// EUDC file to edit next. The registry changes only on OK.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class CAssociationList;

class CAssociateDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CAssociateDialog(QWidget* parent = nullptr);

  // After OK: the registry value name of the selected entry
  // ("SystemDefaultEUDCFont" for entry 0) and its file; both empty when the
  // selected entry has no file.
  QString ResultValueName() const { return resultValueName_; }
  QString ResultFilePath() const { return resultFilePath_; }
  // What went wrong bringing fontconfig's view of the links up to date after
  // OK; empty when nothing did.
  QString MirrorError() const { return mirrorError_; }

  // Runs the file dialog of Modify: returns the chosen path, or an empty
  // string when the user cancels. Tests put their own in place.
  using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& directory,
                                            const QString& filter)>;
  static void SetFileChooser(FileChooser chooser);

  void accept() override;

 private:
  void FillList();
  void FitListToEntries();
  void OnModify();
  void OnRemove();
  // Writes the changed links; false (nothing written) when EUDC processing
  // cannot be suspended.
  bool WriteChangedLinks();
  QString ValueNameOf(int row) const;

  CAssociationList* list_ = nullptr;
  QString resultValueName_;
  QString resultFilePath_;
  QString mirrorError_;
  bool linkRefused_ = false;  // the registry did not take a change: the dialog stays open
};
