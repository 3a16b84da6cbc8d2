#include "host/shell/recent_list.h"

#include <algorithm>
#include <filesystem>

#include "host/config/settings.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace tvx {

namespace {
std::string Key(const char* prefix, size_t k) { return prefix + std::to_string(k); }
}  // namespace

void RecentList::Add(const std::string& path) {
  if (path.empty() || path.size() > kMaxPath) return;
  std::string entry = plat::ToLower(path);
  std::erase(entries_, entry);
  entries_.insert(entries_.begin(), std::move(entry));
  if (entries_.size() > kEntries) entries_.resize(kEntries);
}

std::string RecentList::MenuText(size_t k) const {
  return k < entries_.size() ? "&" + std::to_string(k + 1) + " " + entries_[k] : "";
}

void RecentList::Load(const char* prefix) {
  entries_.clear();
  for (size_t k = 0; k < kEntries; ++k) {
    char buf[kMaxPath + 2];
    DWORD n = plat::GetPrivateProfileString(GszAppName, Key(prefix, k).c_str(), "", buf, sizeof buf, GszProfile);
    if (n > 0 && n <= kMaxPath) entries_.push_back(buf);
  }
}

bool RecentList::Save(const char* prefix) const {
  std::filesystem::path file = plat::ProfilePath(GszProfile);
  std::error_code ignored;  // a directory that cannot be made fails the write below
  std::filesystem::create_directories(file.parent_path(), ignored);
  return plat::UpdateProfile(file, [&](plat::IniDocument& ini) {
    for (size_t k = 0; k < kEntries; ++k) ini.Set(GszAppName, Key(prefix, k), k < entries_.size() ? entries_[k] : "");
    return true;
  });
}

}  // namespace tvx
