#include "fontstore/EudcLink.h"

#include "platform/core/EudcSuspension.h"
#include "platform/core/Registry.h"

namespace fontstore {

// Registry failures are silent: reads give empty text, writes are skipped.

bool EnsureEudcKey() {
  core::RegistryKey key;
  return key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath) ||
         key.Create(core::RegistryRoot::CurrentUser, kEudcKeyPath);
}

std::string ReadEudcLink(const std::string& valueName) {
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath)) return {};
  const auto value = key.QueryValue(valueName);
  if (!value || value->type != core::RegistryType::Sz) return {};
  return value->AsString().value_or(std::string());
}

void WriteEudcLink(const std::string& valueName, const std::string& path) {
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath)) return;
  if (key.SetValue(valueName, core::RegistryValue::String(path))) key.Flush();
}

void DeleteEudcLink(const std::string& valueName) {
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath)) return;
  if (key.DeleteValue(valueName)) key.Flush();
}

std::vector<std::pair<std::string, std::string>> ListEudcLinks() {
  std::vector<std::pair<std::string, std::string>> links;
  core::RegistryKey key;
  if (!key.Open(core::RegistryRoot::CurrentUser, kEudcKeyPath)) return links;
  for (const std::string& name : key.ValueNames().value_or(std::vector<std::string>{})) {
    const auto value = key.QueryValue(name);
    if (!value || value->type != core::RegistryType::Sz) continue;
    links.emplace_back(name, value->AsString().value_or(std::string()));
  }
  return links;
}

bool SetSystemEudcEnabled(bool enable) {
  if (enable) {
    core::ResumeSystemEudc();
    return true;
  }
  return core::SuspendSystemEudc();
}

}  // namespace fontstore
