// The address range of a table's rows: reserved whole at creation (no
// memory behind it), committed as rows are handed out, given back by a
// clear. A range once committed stays readable after a clear (its pages read
// as zeros until written again), so a reader holding a stale row count
// never faults. Owned by its table; the table serialises Commit and
// Decommit.
#pragma once
#include <cstddef>

namespace tvx::data {

class RowStore {
 public:
  RowStore() = default;
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;
  ~RowStore();

  bool Reserve(size_t bytes);
  // Makes [0, bytes) usable; false when the system refuses.
  bool Commit(size_t bytes);
  // Gives the memory of everything committed back to the system.
  void Decommit();
  char* base() const { return base_; }

 private:
  char* base_ = nullptr;
  size_t reserved_ = 0;
  size_t writable_ = 0;  // pages made writable so far (whole pages)
};

}  // namespace tvx::data
