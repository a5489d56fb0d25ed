#include "platform/core/FontActivation.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace core {
namespace {

// Files added with FcConfigAppFontAddFile live only in the current
// configuration; a reload drops them, so they are remembered here.
struct ActivatedFiles {
  std::mutex mutex;
  std::vector<std::string> files;
};

ActivatedFiles& Activated() {
  static ActivatedFiles activated;
  return activated;
}

bool AddToCurrentConfiguration(const std::string& file) {
  return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())) == FcTrue;
}

}  // namespace

bool ActivateFontFile(const std::string& file) {
  if (!FcInit()) return false;
  if (!AddToCurrentConfiguration(file)) return false;
  ActivatedFiles& activated = Activated();
  std::lock_guard lock(activated.mutex);
  if (std::find(activated.files.begin(), activated.files.end(), file) == activated.files.end())
    activated.files.push_back(file);
  return true;
}

bool DeactivateFontFile(const std::string& file) { return DeactivateFontFiles({file}); }

bool DeactivateFontFiles(const std::vector<std::string>& files) {
  if (files.empty()) return true;
  ActivatedFiles& activated = Activated();
  std::lock_guard lock(activated.mutex);
  for (const std::string& file : files) std::erase(activated.files, file);
  if (FcInitReinitialize() != FcTrue) return false;
  // A file deleted meanwhile simply fails to come back.
  std::erase_if(activated.files, [](const std::string& kept) { return !AddToCurrentConfiguration(kept); });
  return true;
}

}  // namespace core
