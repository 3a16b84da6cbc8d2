/*
 * Manages the address range of a table's rows with the POSIX mapping calls. Reserve maps the whole
 * range once, with no access and no swap reservation. Commit opens pages to reading and writing
 * from the front, and Decommit hands their contents back while they stay accessible. The
 * destructor unmaps the full reserved length.
 */
#include "host/data/row_store.h"

#include <sys/mman.h>
#include <unistd.h>

namespace tvx::data {

namespace {
size_t PageSize() { return size_t(sysconf(_SC_PAGESIZE)); }
// With 4096-byte pages, 5000 rounds up to 8192 and 4096 stays 4096.
size_t RoundUp(size_t n, size_t page) { return (n + page - 1) / page * page; }
}  // namespace

RowStore::~RowStore() {
  if (base_) munmap(base_, reserved_);
}

bool RowStore::Reserve(size_t bytes) {
  if (base_ || bytes == 0) return false;
  size_t length = RoundUp(bytes, PageSize());
  void* p = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  base_ = static_cast<char*>(p);
  reserved_ = length;
  return true;
}

bool RowStore::Commit(size_t bytes) {
  size_t want = RoundUp(bytes, PageSize());
  if (want > reserved_) return false;
  if (want <= writable_) return true;
  // Only the pages past writable_ change protection, so growing commits touch just the new tail.
  if (mprotect(base_ + writable_, want - writable_, PROT_READ | PROT_WRITE) != 0) return false;
  writable_ = want;
  return true;
}

// The pages stay mapped and writable: freed, they read as zeros.
void RowStore::Decommit() {
  if (writable_) madvise(base_, writable_, MADV_DONTNEED);
}

}  // namespace tvx::data
