/*
 * Gives the ISA and PCI drivers their common request handling: DeviceControl routes each request
 * code to a handler that checks the caller's buffer before reading or writing it, and passes
 * unknown codes to the subclass's BusRequest. Attach stores the caller's shared record and the
 * open that made it, and Cleanup by that open clears them. SetModeRequest installs the routine
 * that ServiceInterrupt then runs on each interrupt, holding state_mutex_ and the record's lock.
 * ServiceInterrupt wakes the queue's reader and re-arms only after both locks are released.
 */
#include "drivers/common/board_device.h"

#include <atomic>
#include <cstring>

#include "drivers/common/caller_memory.h"
#include "drivers/common/set_mode.h"
#include "drivers/common/signal_routines.h"
#include "platform/event.h"
#include "tarvix/devctl.h"
#include "tarvix/queue.h"

namespace tvx::drv {

using namespace tvx::plat;

namespace {

// Buffer sizes of the board requests.
constexpr uint32_t kOffsetOnly = 4;
constexpr uint32_t kOffsetAndValue = 8;
constexpr uint32_t kSetModeSize = 8;
constexpr uint32_t kEventReferenceSize = 20;  // wake-event handle and the three flags after it

// Copies through memcpy, so a caller buffer at any alignment can be read as a 32-bit value.
uint32_t LoadU32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Holds the record's spin lock for one scope, so every return path releases it; copying is deleted
// so one lock is never released twice.
class RecordLock {
 public:
  explicit RecordLock(PstatShared& r) : r_(r) { TvxPstatLock(&r_); }
  ~RecordLock() { TvxPstatUnlock(&r_); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  PstatShared& r_;
};

// Each flag may be written by another thread at the same time, so each is read with an acquire
// load; any one set is reason to wake the reader.
bool AnyQueueFlag(Queue& q) {
  auto flag = [](uint32_t& w) { return std::atomic_ref<uint32_t>(w).load(std::memory_order_acquire) != 0; };
  return flag(q.data_ready) || flag(q.ended) || flag(q.last_data);
}

}  // namespace

// port_ binds to *board_, so board_ must be set first; the header declares it before port_.
BoardDevice::BoardDevice(std::shared_ptr<sim::Board> board) : board_(std::move(board)), port_(*board_) {}

BoardDevice::~BoardDevice() = default;

NTSTATUS BoardDevice::Create(DeviceFile&) { return OnCreate(); }

// Only the open that attached detaches: another open (a discovery pass
// reading the board's identity) must not cut a running board loose. The
// board can be switched to detach on every cleanup.
void BoardDevice::Cleanup(DeviceFile& file) {
  bool detach;
  {
    std::lock_guard lock(state_mutex_);
    if (!record_) return;
    // The open is identified by its file's address.
    detach = attached_by_ == &file || board_->Faults().detach_on_any_cleanup;
    if (!detach) return;
    record_ = nullptr;
    attached_by_ = nullptr;
    // From here an interrupt only acknowledges the board.
    routine_ = AcknowledgeOnly;
    wake_event_.reset();
  }
  // DetachBus runs after state_mutex_ is released, because the bus side reaches the
  // interrupt-manager table, which comes first in the lock order.
  DetachBus();
}

bool BoardDevice::Attached() const {
  std::lock_guard lock(state_mutex_);
  return record_ != nullptr;
}

NTSTATUS BoardDevice::DeviceControl(DeviceFile& file, const IoRequestPtr& request) {
  // A request's parameters are in its input buffer when it has one, otherwise in its output
  // buffer; results are written back into the same buffer.
  void* buffer = request->input() ? request->input() : request->output();
  uint32_t size = request->input() ? request->input_size() : request->output_size();
  switch (request->code()) {
    case TVX_IOCTL_READ_WORD: return ReadRegister(buffer, size, true, request);
    case TVX_IOCTL_READ_BYTE: return ReadRegister(buffer, size, false, request);
    case TVX_IOCTL_WRITE_WORD: return WriteRegister(buffer, size, true);
    case TVX_IOCTL_WRITE_BYTE: return WriteRegister(buffer, size, false);
    case TVX_IOCTL_ATTACH: return Attach(file, buffer, size);
    case TVX_IOCTL_REARM:
      if (size < kOffsetOnly || !CallerReadable(buffer, kOffsetOnly)) return STATUS_INVALID_PARAMETER;
      return Rearm(LoadU32(buffer));
    case TVX_IOCTL_GET_INTERRUPT: return GetInterrupt(buffer, size, request);
    case TVX_IOCTL_SET_MODE: return SetModeRequest(buffer, size);
    case TVX_IOCTL_SIGNAL_TABLE: return SignalTable(buffer, size);
    case TVX_IOCTL_EVENT_REFERENCE: return EventReference(buffer, size);
    default: return BusRequest(request, buffer, size);
  }
}

NTSTATUS BoardDevice::ReadRegister(void* buffer, uint32_t size, bool word, const IoRequestPtr& request) {
  if (size < kOffsetOnly || !CallerReadable(buffer, kOffsetOnly)) return STATUS_INVALID_PARAMETER;
  uint32_t offset = LoadU32(buffer);
  uint32_t width = word ? 2 : 1;
  // The subtraction form cannot wrap: with a span of 64, offset 63 and a word width of 2, 64 - 63
  // = 1 < 2, so the request is rejected.
  if (offset >= RegisterSpan() || RegisterSpan() - offset < width) return STATUS_INVALID_PARAMETER;
  uint16_t at = BoardOffset(offset);
  uint32_t value = word ? board_->ReadWord(at) : board_->ReadByte(at);
  // The 32-bit result overwrites the offset at the start of the buffer, and information reports 4
  // bytes.
  if (!CallerWrite(buffer, &value, sizeof value)) return STATUS_INVALID_PARAMETER;
  request->information = sizeof value;
  return STATUS_SUCCESS;
}

NTSTATUS BoardDevice::WriteRegister(void* buffer, uint32_t size, bool word) {
  if (size < kOffsetAndValue || !CallerReadable(buffer, kOffsetAndValue)) return STATUS_INVALID_PARAMETER;
  uint32_t offset = LoadU32(buffer);
  uint32_t width = word ? 2 : 1;
  if (offset >= RegisterSpan() || RegisterSpan() - offset < width) return STATUS_INVALID_PARAMETER;
  uint16_t at = BoardOffset(offset);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // The value is bytes 4 and 5, low byte first; a byte write uses byte 4 alone.
  if (word)
    board_->WriteWord(at, static_cast<uint16_t>(bytes[4] | (bytes[5] << 8)));
  else
    board_->WriteByte(at, bytes[4]);
  return STATUS_SUCCESS;
}

// The record's system address is the word 32 bytes before it, where the
// memory manager put it; both must lie in a block it holds.
NTSTATUS BoardDevice::Attach(DeviceFile& file, void* buffer, uint32_t size) {
  if (!buffer || size < sizeof(PstatShared) || !LockedBlockHeld(buffer, size)) return STATUS_INVALID_PARAMETER;
  uint64_t system_address;
  std::memcpy(&system_address, static_cast<const char*>(buffer) - (TVX_LOCKED_HEADER - 32), sizeof system_address);
  const void* system = reinterpret_cast<const void*>(static_cast<uintptr_t>(system_address));
  // The address read from the header must itself be nonzero and lie in a held block of the same
  // size, so a zero or unknown address fails the attach.
  if (!system_address || !LockedBlockHeld(system, size)) return STATUS_INVALID_PARAMETER;
  auto* record = static_cast<PstatShared*>(const_cast<void*>(system));

  // The bus part registers with an interrupt manager, whose table lock
  // comes before state_mutex_: do it first.
  NTSTATUS status = AttachBus(*record);
  if (!NtSuccess(status)) return status;
  std::lock_guard lock(state_mutex_);
  record_ = record;
  record_size_ = size;
  attached_by_ = &file;
  // Attach starts the record acknowledge-only; a later set-mode request installs the acquisition
  // routine.
  routine_ = AcknowledgeOnly;
  return STATUS_SUCCESS;
}

NTSTATUS BoardDevice::SetModeRequest(void* buffer, uint32_t size) {
  if (size < kSetModeSize || !CallerReadable(buffer, kSetModeSize)) return STATUS_INVALID_PARAMETER;
  // The mode is the signed value in bytes 4 to 7; the first four bytes are not read.
  auto mode = static_cast<int32_t>(LoadU32(static_cast<const char*>(buffer) + 4));
  PstatShared* record;
  SetModeOutcome outcome;
  uint16_t rearm_port = 0;
  {
    std::lock_guard lock(state_mutex_);
    record = CheckedRecordLocked();
    if (!record) return STATUS_INVALID_PARAMETER;
    {
      RecordLock record_lock(*record);
      // With both locks held, ServiceInterrupt cannot run the old routine against a record that
      // SetMode has only partly changed.
      outcome = SetMode(port_, *record, mode);
    }
    if (outcome.changed) {
      routine_ = outcome.routine;
      // Only a changed mode re-arms, and its port is read while the record is still checked and
      // locked.
      rearm_port = RearmPortOf(*record);
    }
  }
  if (rearm_port) Rearm(rearm_port);
  return STATUS_SUCCESS;
}

NTSTATUS BoardDevice::SignalTable(void* buffer, uint32_t size) {
  if (size < sizeof(SignalTableRequest) || !CallerReadable(buffer, sizeof(SignalTableRequest)))
    return STATUS_INVALID_PARAMETER;
  SignalTableRequest tables;
  std::memcpy(&tables, buffer, sizeof tables);
  // Each signal type's table gets the id i + 1 in its routine slot, so ids start at 1; a null
  // table ends the request with failure, and earlier tables stay written.
  for (uint32_t i = 0; i < TVX_SIGNAL_TYPES; ++i) {
    auto* entry = reinterpret_cast<uint64_t*>(static_cast<uintptr_t>(tables.table[i])) + TVX_SIGNAL_ROUTINE_ENTRY;
    if (!tables.table[i]) return STATUS_INVALID_PARAMETER;
    uint64_t id = i + 1;
    if (!CallerWrite(entry, &id, sizeof id)) return STATUS_INVALID_PARAMETER;
  }
  return STATUS_SUCCESS;
}

// A new reference replaces the old one; a handle that is no event leaves
// none.
NTSTATUS BoardDevice::EventReference(void* buffer, uint32_t size) {
  // Only the handle is read: the flags after it belong to the queue's
  // producer and its forwarding thread, which may be writing them.
  HANDLE handle;
  if (size < kEventReferenceSize || !CallerReadable(buffer, sizeof handle)) return STATUS_INVALID_PARAMETER;
  std::memcpy(&handle, buffer, sizeof handle);
  auto event = ReferenceEvent(handle);
  std::lock_guard lock(state_mutex_);
  wake_event_ = std::move(event);
  return wake_event_ ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

NTSTATUS BoardDevice::GetInterrupt(void* buffer, uint32_t size, const IoRequestPtr& request) {
  if (size < kOffsetOnly) return STATUS_INVALID_PARAMETER;
  uint32_t number = InterruptNumber();
  if (!CallerWrite(buffer, &number, sizeof number)) return STATUS_INVALID_PARAMETER;
  request->information = sizeof number;
  return STATUS_SUCCESS;
}

bool BoardDevice::QueueHasRoom() const {
  std::lock_guard lock(state_mutex_);
  PstatShared* record = CheckedRecordLocked();
  // With no checked record or no queue, the board counts as having room, so its timer does not
  // wait.
  if (!record) return true;
  // Under the record's lock, as the library unbinds a queue before it frees
  // it: a queue seen here stays until the look is over.
  RecordLock record_lock(*record);
  Queue* q = HeldObject<Queue>(record->queue);
  if (!q) return true;
  uint32_t capacity = std::atomic_ref<uint32_t>(q->capacity).load(std::memory_order_acquire);
  if (capacity < 2) return true;
  uint32_t read = std::atomic_ref<uint32_t>(q->read_index).load(std::memory_order_acquire);
  uint32_t write = std::atomic_ref<uint32_t>(q->write_index).load(std::memory_order_acquire);
  // One slot is left empty to tell a full queue from an empty one: with capacity 8, write 6 and
  // read 7, (6 + 1) % 8 = 7 equals read, so the queue is full.
  return (write + 1) % capacity != read;
}

PstatShared* BoardDevice::CheckedRecordLocked() const {
  // The block is checked again on every use, so a record whose block is no longer held counts as
  // detached.
  if (!record_ || !LockedBlockHeld(record_, record_size_)) return nullptr;
  return record_;
}

void BoardDevice::ServiceInterrupt() {
  std::shared_ptr<KernelObject> wake;
  PstatShared* record = nullptr;
  uint16_t rearm_port = 0;
  {
    std::lock_guard lock(state_mutex_);
    record = CheckedRecordLocked();
    if (!record) {
      // The acknowledge read still clears the board's interrupt when no record is attached.
      port_.Read(kRegAcknowledge);
      return;
    }
    RecordLock record_lock(*record);
    InterruptContext context{port_, *record};
    routine_(context);
    // Copying the shared pointer under the lock keeps the event alive after the lock is dropped.
    if (Queue* q = HeldObject<Queue>(record->queue); q && AnyQueueFlag(*q)) wake = wake_event_;
    EnableBoardInterrupt(port_, *record);
    rearm_port = RearmPortOf(*record);
  }
  // The deferred call: wake the reader of the queue.
  if (wake) SetEventObject(*wake);
  if (rearm_port) Rearm(rearm_port);
}

}  // namespace tvx::drv
