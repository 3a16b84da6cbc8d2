// What the ISA and PCI board drivers share: the device requests a board
// answers, attach and detach, set-mode, the signal-routine table, the wake
// event, and the board interrupt routine. A subclass adds its bus: how the
// request offsets map to the board, attach's registration, re-arm, and the
// requests only its bus has.
//
// Threads: requests arrive on callers' threads; the interrupt routine runs
// on the thread that delivers the board's interrupt. Lock order:
// interrupt-manager table, then state_mutex_, then the record's spin lock,
// then the board's own lock. Nothing here is called with a caller's record
// lock held except register requests, which take only the board's lock.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "drivers/common/board_port.h"
#include "drivers/common/sampling_routines.h"
#include "drivers/memdrv/memdrv_device.h"
#include "platform/device_io.h"
#include "platform/handle.h"
#include "sim/board.h"
#include "tarvix/pstat_shared.h"

namespace tvx::drv {

class BoardDevice : public plat::DeviceDriver {
 public:
  explicit BoardDevice(std::shared_ptr<sim::Board> board);
  ~BoardDevice() override;

  plat::NTSTATUS Create(plat::DeviceFile& file) override;
  void Cleanup(plat::DeviceFile& file) override;
  plat::NTSTATUS DeviceControl(plat::DeviceFile& file, const plat::IoRequestPtr& request) override;

  // The board interrupt routine: runs the current mode's routine on the
  // attached record, wakes the queue's reader, acknowledges and re-enables.
  void ServiceInterrupt();

  // False while the attached record's output queue is full: the board's
  // timer then waits for the reader instead of making a record to drop.
  bool QueueHasRoom() const;

  const std::shared_ptr<sim::Board>& board() const { return board_; }
  bool Attached() const;

 protected:
  // Bytes of register window the requests address.
  virtual uint32_t RegisterSpan() const = 0;
  // A request offset to the board's (ISA) offset; PCI halves it.
  virtual uint16_t BoardOffset(uint32_t request_offset) const = 0;
  virtual plat::NTSTATUS OnCreate() { return plat::STATUS_SUCCESS; }
  // Attach's bus part, after the record is known and checked.
  virtual plat::NTSTATUS AttachBus(PstatShared& record) = 0;
  virtual void DetachBus() = 0;
  virtual uint32_t InterruptNumber() const = 0;
  virtual plat::NTSTATUS Rearm(uint32_t port) = 0;
  // The port that re-arms the board's line after an interrupt or a
  // set-mode, read from the record's interrupt slot (ISA); 0 for none.
  virtual uint16_t RearmPortOf(const PstatShared& record) const { return 0; }
  // Requests of one bus only; the rest are invalid.
  virtual plat::NTSTATUS BusRequest(const plat::IoRequestPtr& request, void* buffer, uint32_t size) {
    return plat::STATUS_INVALID_PARAMETER;
  }

  std::shared_ptr<sim::Board> board_;
  BoardPort port_;

 private:
  plat::NTSTATUS ReadRegister(void* buffer, uint32_t size, bool word, const plat::IoRequestPtr& request);
  plat::NTSTATUS WriteRegister(void* buffer, uint32_t size, bool word);
  plat::NTSTATUS Attach(plat::DeviceFile& file, void* buffer, uint32_t size);
  plat::NTSTATUS SetModeRequest(void* buffer, uint32_t size);
  plat::NTSTATUS SignalTable(void* buffer, uint32_t size);
  plat::NTSTATUS EventReference(void* buffer, uint32_t size);
  plat::NTSTATUS GetInterrupt(void* buffer, uint32_t size, const plat::IoRequestPtr& request);
  // The attached record when it still lies in a held block.
  PstatShared* CheckedRecordLocked() const;

  mutable std::mutex state_mutex_;
  // Under state_mutex_:
  PstatShared* record_ = nullptr;
  uint32_t record_size_ = 0;
  const void* attached_by_ = nullptr;  // the open that attached
  ModeRoutine routine_ = AcknowledgeOnly;
  std::shared_ptr<plat::KernelObject> wake_event_;
};

// Checks an address taken from shared memory: inside a block the memory
// manager holds, with room for the object.
template <class T>
T* HeldObject(uint64_t address) {
  const void* p = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
  return address && LockedBlockHeld(p, sizeof(T)) ? static_cast<T*>(const_cast<void*>(p)) : nullptr;
}

}  // namespace tvx::drv
