/*
 * Holds list-box and combo-box items in a vector indexed by int. A sorted Add uses upper_bound,
 * which places a new item after any items equal to it ignoring case, so equal items keep their
 * order of arrival; the position is in order only when the list already is. Lookups compare
 * without regard to case.
 */
#include "platform/item_list.h"

#include <algorithm>

#include "platform/text.h"

namespace tvx::plat {

int ItemList::Add(std::string text, bool sorted) {
  auto pos = items_.end();
  if (sorted)
    pos = std::upper_bound(items_.begin(), items_.end(), text, [](const std::string& t, const ListItem& i) {
      return CompareNoCase(t, i.text) < 0;
    });
  pos = items_.insert(pos, ListItem{std::move(text), 0});
  return static_cast<int>(pos - items_.begin());
}

int ItemList::Insert(int index, std::string text) {
  // -1 appends; otherwise the index may equal Count(), which also appends.
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, ListItem{std::move(text), 0});
  return index;
}

int ItemList::Delete(int index) {
  if (!Valid(index)) return -1;
  items_.erase(items_.begin() + index);
  return Count();
}

int ItemList::FindExact(int start, std::string_view text) const {
  int n = Count();
  if (n == 0) return -1;
  // The search begins just after `start` and wraps round. With n=4 and start=2 it checks 3, 0, 1,
  // 2; an out-of-range start checks from 0.
  int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    if (EqualNoCase(items_[static_cast<size_t>(i)].text, text)) return i;
  }
  return -1;
}

}  // namespace tvx::plat
