// A recent-file list of the main window ("EXPT" scripts run, "ANAL" data
// files): up to 8 paths, newest first, kept in "KORVEL.INI" (section
// Tarvix, keys EXPT0..EXPT7 or ANAL0..ANAL7), and the package submenus that
// follow it in its menu (package_menu.h). Paths keep their case and compare
// exactly: file names here are case-sensitive. Main thread only.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/shell/package_menu.h"
#include "platform/ini_file.h"
#include "tarvix/wintypes.h"

namespace tvx {

class RecentList {
 public:
  static constexpr size_t kEntries = 8;
  static constexpr size_t kMaxPath = 260;

  RecentList() = default;
  // prefix "EXPT" or "ANAL"; the entries' commands start at first_command,
  // the packages' at first_package_command.
  RecentList(const char* prefix, WORD first_command, WORD first_package_command)
      : prefix_(prefix), first_command_(first_command), first_package_command_(first_package_command) {}

  // The path goes to the top; an equal entry is removed.
  void Add(const std::string& path);
  const std::vector<std::string>& entries() const { return entries_; }
  // The menu text of entry k: "&1 path" for the first.
  std::string MenuText(size_t k) const;
  const std::vector<PackageMenu>& packages() const { return packages_; }
  // The file a command of this list stands for: an entry or a package item.
  std::optional<std::string> PathOf(WORD command) const;
  WORD first_command() const { return first_command_; }

  // Reads keys prefix0..prefix7 (empty and over-long values are skipped) and
  // the package submenus. The overload with a prefix reads only the entries.
  void Load(const plat::IniDocument& ini);
  void Load(const char* prefix);
  // Sets the eight keys, unused ones empty.
  void Write(plat::IniDocument& ini) const;
  // Writes them in one rewrite of the file; makes the configuration
  // directory when it is missing.
  bool Save(const char* prefix) const;

 private:
  std::string prefix_ = "EXPT";
  WORD first_command_ = 292;
  WORD first_package_command_ = 512;
  std::vector<std::string> entries_;
  std::vector<PackageMenu> packages_;
};

}  // namespace tvx
