/*
 * Holds each allocation request pending, with its data part registered in held_, until a release
 * naming its identity completes it or the open closes. Allocation fills the header, and held_
 * covers only the part after TVX_LOCKED_HEADER.
 */
#include "drivers/memdrv/memory_manager.h"

#include <cstring>
#include <vector>

#include "tarvix/devctl.h"

namespace tvx::drv {

using namespace tvx::plat;

NTSTATUS MemoryManager::Create(DeviceFile&) {
  std::lock_guard lock(mutex_);
  // Only one open at a time: a second Create fails until Close clears open_.
  if (open_) return STATUS_UNSUCCESSFUL;
  open_ = true;
  return STATUS_SUCCESS;
}

// The caller is gone: nothing can release what it holds, so its
// allocations end here, cancelled.
void MemoryManager::Close(DeviceFile&) {
  // Requests are completed only after the lock is released, so completion never runs under mutex_.
  std::vector<IoRequestPtr> doomed;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, request] : requests_) {
      held_.Remove(static_cast<char*>(request->output()) + TVX_LOCKED_HEADER);
      doomed.push_back(std::move(request));
    }
    requests_.clear();
    open_ = false;
  }
  for (auto& request : doomed) request->Complete(STATUS_CANCELLED);
}

NTSTATUS MemoryManager::DeviceControl(DeviceFile&, const IoRequestPtr& request) {
  switch (request->code()) {
    case TVX_IOCTL_ALLOCATE: return Allocate(request);
    case TVX_IOCTL_RELEASE: return Release(request);
    default: return STATUS_INVALID_PARAMETER;
  }
}

NTSTATUS MemoryManager::Allocate(const IoRequestPtr& request) {
  auto* out = static_cast<char*>(request->output());
  DWORD size = request->output_size();
  if (!out || size < TVX_LOCKED_HEADER + TVX_LOCKED_MIN_DATA) return STATUS_INVALID_PARAMETER;
  char* data = out + TVX_LOCKED_HEADER;
  std::lock_guard lock(mutex_);
  // The limit is checked before any field is written, so a refused request leaves its record
  // untouched.
  if (requests_.size() >= limit_) return STATUS_INSUFFICIENT_RESOURCES;
  auto* record = reinterpret_cast<TvxLockedRecord*>(out);
  uint64_t address = reinterpret_cast<uintptr_t>(data);
  record->request_id = ++sequence_;
  record->system_address = address;
  record->caller_address = address;
  record->length = size;
  // The data's first eight bytes carry its own address; sequence_ is pre-incremented, so
  // identities start at 1.
  std::memcpy(data, &address, sizeof address);
  requests_.emplace(record->request_id, request);
  held_.Add(data, size - TVX_LOCKED_HEADER);
  return STATUS_PENDING;
}

NTSTATUS MemoryManager::Release(const IoRequestPtr& request) {
  const auto* record = static_cast<const TvxLockedRecord*>(request->input());
  if (!record || request->input_size() < sizeof(TvxLockedRecord)) return STATUS_INVALID_PARAMETER;
  IoRequestPtr allocation;
  {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(record->request_id);
    if (it == requests_.end()) return STATUS_INVALID_PARAMETER;
    allocation = std::move(it->second);
    requests_.erase(it);
    held_.Remove(static_cast<char*>(allocation->output()) + TVX_LOCKED_HEADER);
  }
  // The held allocation completes with its full output size as information, and the release
  // request itself succeeds at once.
  allocation->information = allocation->output_size();
  allocation->Complete(STATUS_SUCCESS);
  return STATUS_SUCCESS;
}

size_t MemoryManager::pending() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

}  // namespace tvx::drv
