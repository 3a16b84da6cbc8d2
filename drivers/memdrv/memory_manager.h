// The memory manager's logic: it keeps callers' request records resident
// by holding their allocation requests pending, one open at a time.
//
// Allocation (the whole request record as output) fills the record's
// header, enters the request in the table and leaves it pending; release
// (the record's header as input) finds it by identity and completes it.
// When the table is full the allocation fails at once, so nothing is left
// that no release could free; closing the open cancels what is still held.
// Every request runs on its caller's thread; the table has its own lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "drivers/memdrv/held_blocks.h"
#include "platform/device_io.h"

namespace tvx::drv {

class MemoryManager final : public plat::DeviceDriver {
 public:
  static constexpr size_t kDefaultBlockLimit = 500;

  explicit MemoryManager(size_t block_limit = kDefaultBlockLimit) : limit_(block_limit) {}

  plat::NTSTATUS Create(plat::DeviceFile& file) override;
  void Close(plat::DeviceFile& file) override;
  plat::NTSTATUS DeviceControl(plat::DeviceFile& file, const plat::IoRequestPtr& request) override;

  // The blocks held now (data parts only), for the board drivers' checks.
  const HeldBlocks& held() const { return held_; }
  size_t pending() const;

 private:
  plat::NTSTATUS Allocate(const plat::IoRequestPtr& request);
  plat::NTSTATUS Release(const plat::IoRequestPtr& request);

  const size_t limit_;
  mutable std::mutex mutex_;
  bool open_ = false;                                           // under mutex_
  uint64_t sequence_ = 0;                                       // under mutex_
  std::unordered_map<uint64_t, plat::IoRequestPtr> requests_;  // by identity, under mutex_
  HeldBlocks held_;
};

}  // namespace tvx::drv
