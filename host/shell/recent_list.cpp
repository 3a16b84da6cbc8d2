#include "host/shell/recent_list.h"

#include <algorithm>

#include "platform/text.h"

namespace tvx {

void RecentList::Add(const std::string& path) {
  if (path.empty() || path.size() > kMaxPath) return;
  std::string entry = plat::ToLower(path);
  std::erase(entries_, entry);
  entries_.insert(entries_.begin(), std::move(entry));
  if (entries_.size() > kEntries) entries_.resize(kEntries);
}

}  // namespace tvx
