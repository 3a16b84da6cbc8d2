// A recent-file list of the main window ("EXPT" scripts run, "ANAL" data
// files): up to 8 paths, newest first, kept in "KORVEL.INI" (section
// Tarvix, keys EXPT0..EXPT7 or ANAL0..ANAL7). Main thread only.
#pragma once
#include <string>
#include <vector>

namespace tvx {

class RecentList {
 public:
  static constexpr size_t kEntries = 8;
  static constexpr size_t kMaxPath = 260;

  // The path, lower-cased, goes to the top; an equal entry is removed.
  void Add(const std::string& path);
  const std::vector<std::string>& entries() const { return entries_; }
  // The menu text of entry k: "&1 path" for the first.
  std::string MenuText(size_t k) const;

  // Reads keys prefix0..prefix7; empty and over-long values are skipped.
  void Load(const char* prefix);
  // Writes the eight keys in one rewrite of the file, unused ones empty;
  // makes the configuration directory when it is missing.
  bool Save(const char* prefix) const;

 private:
  std::vector<std::string> entries_;
};

}  // namespace tvx
