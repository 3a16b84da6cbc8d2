// The items of a list box or combo box: texts with a data word each.
// Indexes are ints as in the control messages; -1 means "none" or "error".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

struct ListItem {
  std::string text;
  LPARAM data = 0;
};

class ItemList {
 public:
  // At the end, or in case-insensitive order when sorted; returns the index.
  int Add(std::string text, bool sorted);
  // Before `index`, or at the end for -1; -1 when index is past the end.
  int Insert(int index, std::string text);
  // The number of items left, or -1 for a bad index.
  int Delete(int index);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const ListItem& At(int index) const { return items_[static_cast<size_t>(index)]; }
  ListItem& At(int index) { return items_[static_cast<size_t>(index)]; }
  // The first item after `start` (from the top for -1) whose text equals
  // `text` ignoring case, wrapping round; -1 when none.
  int FindExact(int start, std::string_view text) const;
  const std::vector<ListItem>& items() const { return items_; }

 private:
  std::vector<ListItem> items_;
};

}  // namespace tvx::plat
