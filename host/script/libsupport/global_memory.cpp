// System memory blocks for the libraries. Page-locked blocks and reserved
// ranges are mappings of their own; a header in front of the caller's part
// remembers the mapping's length for the release.
#include "tarvix/global_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Keeps the caller's part aligned for any type.
constexpr size_t kHeader = 64;

struct MappingHeader {
  size_t length;
};

size_t PageSize() { return size_t(sysconf(_SC_PAGESIZE)); }

void* Map(size_t size, size_t header, int flags, size_t* length) {
  if (size > SIZE_MAX - header - PageSize()) return nullptr;
  *length = size + header;
  void* p = mmap(nullptr, *length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  static_cast<MappingHeader*>(p)->length = *length;
  return p;
}

MappingHeader* HeaderOf(void* block, size_t header) {
  return reinterpret_cast<MappingHeader*>(static_cast<char*>(block) - header);
}

}  // namespace

extern "C" {

void* GlobalAllocLocked(size_t size) { return std::calloc(size ? size : 1, 1); }

void GlobalFreeLocked(void* block) { std::free(block); }

void* GlobalAllocPageLocked(size_t size) {
  size_t length;
  void* p = Map(size, kHeader, 0, &length);  // fresh anonymous pages are zero
  if (!p) return nullptr;
  if (mlock(p, length) != 0) {
    munmap(p, length);
    return nullptr;
  }
  return static_cast<char*>(p) + kHeader;
}

void GlobalFreePageLocked(void* block) {
  if (!block) return;
  MappingHeader* h = HeaderOf(block, kHeader);
  size_t length = h->length;
  munlock(h, length);
  munmap(h, length);
}

// The header takes a page of its own, so the caller's range starts on a page.
void* VirtualAllocReserved(size_t size) {
  size_t length;
  void* p = Map(size, PageSize(), MAP_NORESERVE, &length);
  return p ? static_cast<char*>(p) + PageSize() : nullptr;
}

void VirtualFreeReserved(void* address) {
  if (!address) return;
  MappingHeader* h = HeaderOf(address, PageSize());
  munmap(h, h->length);
}

uintptr_t LpAlign(uintptr_t n) { return (n + 3) & ~uintptr_t(3); }

}  // extern "C"
