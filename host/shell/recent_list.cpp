/*
 * Holds one recent list in memory and moves it to and from the profile. Add reorders the entries,
 * and PathOf maps a command to an entry by offset or to a package item by search. Load reads the
 * prefixed keys and the package submenus. Save writes the eight keys in one profile update under a
 * given prefix, using a copy so this list's own prefix stays as it was.
 */
#include "host/shell/recent_list.h"

#include <algorithm>
#include <filesystem>

#include "host/config/ini_values.h"
#include "host/config/settings.h"
#include "platform/profile.h"

namespace tvx {

namespace {
std::string Key(const std::string& prefix, size_t k) { return prefix + std::to_string(k); }
}  // namespace

void RecentList::Add(const std::string& path) {
  if (path.empty() || path.size() > kMaxPath) return;
  // Removing an equal path first makes a repeat move to the top rather than appear twice; a full
  // list of 8 then loses its oldest.
  std::erase(entries_, path);
  entries_.insert(entries_.begin(), path);
  if (entries_.size() > kEntries) entries_.resize(kEntries);
}

std::string RecentList::MenuText(size_t k) const {
  return k < entries_.size() ? "&" + std::to_string(k + 1) + " " + entries_[k] : "";
}

std::optional<std::string> RecentList::PathOf(WORD command) const {
  if (command >= first_command_ && command < first_command_ + entries_.size()) return entries_[command - first_command_];
  for (const PackageMenu& menu : packages_)
    for (const PackageItem& item : menu.items)
      if (item.command == command) return item.path;
  return std::nullopt;
}

void RecentList::Load(const plat::IniDocument& ini) {
  entries_.clear();
  // Skipped values shift later ones up: an empty EXPT0 and a set EXPT1 make that path entry 0.
  for (size_t k = 0; k < kEntries; ++k) {
    std::string v = IniText(ini, GszAppName, Key(prefix_, k), "");
    if (!v.empty() && v.size() <= kMaxPath) entries_.push_back(v);
  }
  packages_ = ReadPackageMenus(ini, prefix_, first_package_command_);
}

void RecentList::Load(const char* prefix) {
  prefix_ = prefix;
  plat::IniDocument ini = plat::LoadProfile(plat::ProfilePath(GszProfile));
  Load(ini);
}

void RecentList::Write(plat::IniDocument& ini) const {
  for (size_t k = 0; k < kEntries; ++k) ini.Set(GszAppName, Key(prefix_, k), k < entries_.size() ? entries_[k] : "");
}

bool RecentList::Save(const char* prefix) const {
  std::filesystem::path file = plat::ProfilePath(GszProfile);
  std::error_code ignored;  // a directory that cannot be made fails the write below
  std::filesystem::create_directories(file.parent_path(), ignored);
  RecentList named = *this;
  named.prefix_ = prefix;
  return plat::UpdateProfile(file, [&](plat::IniDocument& ini) {
    named.Write(ini);
    return true;
  });
}

}  // namespace tvx
