// Locked blocks through the memory manager device. Each block is a request
// record from the process heap whose allocation request the driver keeps
// pending; releasing the block completes that request.
#include "host/devices/locked_memory.h"

#include <cstdlib>
#include <cstring>

#include "platform/message_box.h"
#include "tarvix/locked_memory.h"
#include "tarvix/message_boxes.h"
#include "tarvix/winapi.h"

extern "C" {
HANDLE GhVEXDRV = nullptr;
}

namespace {

TvxLockedRecord* RecordOf(void* block) {
  return reinterpret_cast<TvxLockedRecord*>(static_cast<char*>(block) - TVX_LOCKED_HEADER);
}

void* Fail() {
  SetLastError(TVX_ERROR_LOCKED_ALLOC);
  return nullptr;
}

void FreeRecord(TvxLockedRecord* record) {
  if (record->overlapped.hEvent) CloseHandle(record->overlapped.hEvent);
  std::free(record);
}

// Waits until the request has its outcome, whatever it is; false when the
// wait itself failed.
bool Finish(OVERLAPPED* ov) {
  while (!HasOverlappedIoCompleted(ov))
    if (WaitForSingleObject(ov->hEvent, INFINITE) == WAIT_FAILED) return false;
  return true;
}

}  // namespace

namespace tvx {

bool MemoryManagerOpen(TvxWindow owner) {
  HANDLE h = CreateFile("\\\\.\\memdrvdevice0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    VMessageBox(owner, nullptr, plat::MB_ICONERROR | plat::MB_OK,
                "Unable to access Korvel Potentiostat Memory Manager-Error No %d", int(GetLastError()));
    return false;
  }
  GhVEXDRV = h;
  return true;
}

void MemoryManagerClose() {
  if (GhVEXDRV) CloseHandle(GhVEXDRV);
  GhVEXDRV = nullptr;
}

}  // namespace tvx

extern "C" {

void* SystemAllocLocked(size_t size) {
  size_t data = size < TVX_LOCKED_MIN_DATA ? TVX_LOCKED_MIN_DATA : size;
  if (data > 0xFFFFFFFFu - TVX_LOCKED_HEADER - 63) return Fail();
  // Whole cache lines, so that a queue's header shares none with its
  // neighbours.
  size_t total = (TVX_LOCKED_HEADER + data + 63) & ~size_t(63);
  auto* record = static_cast<TvxLockedRecord*>(std::aligned_alloc(64, total));
  if (!record) return Fail();
  std::memset(record, 0, total);
  record->overlapped.hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!record->overlapped.hEvent) {
    std::free(record);
    return Fail();
  }
  DWORD returned;
  BOOL done = DeviceIoControl(GhVEXDRV, TVX_IOCTL_ALLOCATE, nullptr, 0, record, DWORD(total), &returned,
                              &record->overlapped);
  if (done || GetLastError() != ERROR_IO_PENDING) {
    // Completed at once, either way: the driver holds nothing of it.
    FreeRecord(record);
    return Fail();
  }
  char* block = reinterpret_cast<char*>(record) + TVX_LOCKED_HEADER;
  uint64_t caller;
  std::memcpy(&caller, block, sizeof caller);
  if (caller != reinterpret_cast<uintptr_t>(block)) {
    SystemFreeLocked(block);
    return Fail();
  }
  // The address is also in the header; the caller gets a zero-filled block.
  std::memset(block, 0, sizeof caller);
  return block;
}

void SystemFreeLocked(void* block) {
  if (!block) return;
  TvxLockedRecord* record = RecordOf(block);
  std::memset(block, 0xCD, record->length - TVX_LOCKED_HEADER);
  // A request the driver already ended (its open was closed) holds nothing.
  if (!HasOverlappedIoCompleted(&record->overlapped)) {
    OVERLAPPED release{};
    release.hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!release.hEvent) return;
    DWORD returned;
    BOOL done = DeviceIoControl(GhVEXDRV, TVX_IOCTL_RELEASE, record, sizeof *record, nullptr, 0, &returned,
                                &release);
    bool pending = !done && GetLastError() == ERROR_IO_PENDING;
    if (!done && !pending) {
      CloseHandle(release.hEvent);
      return;  // the driver keeps it: the block stays allocated
    }
    bool ok = Finish(&record->overlapped) && (!pending || Finish(&release));
    CloseHandle(release.hEvent);
    if (!ok) return;
  }
  FreeRecord(record);
}

}  // extern "C"
