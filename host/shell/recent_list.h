// A recent-file list of the main window ("EXPT" scripts run, "ANAL" data
// files): up to 8 paths, newest first. Main thread only.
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

 private:
  std::vector<std::string> entries_;
};

}  // namespace tvx
