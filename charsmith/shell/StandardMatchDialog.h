// 對應標準字: the standard ideographs nearest the drawing being edited, as
// pictures in the reference font each was compared in. The shape index is
// built (or read from the cache) on a worker thread with a progress bar, so
// the window stays live and 取消 stops it; the character chosen is stored
// as a line of the standard map that eudctool migrate reads.
#pragma once

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "outline/GlyphOutline.h"
#include "shapematch/ShapeIndex.h"

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QProgressBar;

namespace charsmith {

struct StandardMatchSetup {
  shapematch::BuildOptions build;  // fonts, code points and cache of the index
  std::string mapPath;             // the standard map the choice goes into
  int candidates = 20;

  // The installed reference fonts, the user's cache and data folders.
  static StandardMatchSetup Default();
};

class StandardMatchDialog : public QDialog {
  Q_OBJECT

 public:
  // code: the Big5 code being drawn; drawing: its outline now (saved or not).
  StandardMatchDialog(std::uint16_t code, const shapematch::ShapeOutline& drawing, StandardMatchSetup setup,
                      QWidget* parent = nullptr);
  ~StandardMatchDialog() override;

  QListWidget* Candidates() const { return list_; }
  QProgressBar* Progress() const { return progress_; }
  QDialogButtonBox* Buttons() const { return buttons_; }
  QString Status() const;
  // Whether the index is built and the candidates listed (or the build failed).
  bool Finished() const { return finished_; }

  void done(int result) override;

 private:
  void StartSearch();
  void ShowProgress(int percent);
  void ShowCandidates(std::vector<shapematch::Candidate> candidates);
  void ShowFailure(const QString& text);
  void Choose();
  void StopWorker();

  std::uint16_t code_;
  shapematch::ShapeOutline drawing_;
  StandardMatchSetup setup_;
  std::shared_ptr<shapematch::ShapeIndex> index_;
  std::thread worker_;
  std::atomic<bool> cancelled_{false};
  bool finished_ = false;

  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QListWidget* list_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

// 編輯 → 對應標準字(&M)...: the dialog for the editor's code and outline;
// an outline with nothing drawn is refused with a message.
void RunStandardMatch(QWidget* parent, std::uint16_t code, const outline::GlyphOutline& glyph);

}  // namespace charsmith
