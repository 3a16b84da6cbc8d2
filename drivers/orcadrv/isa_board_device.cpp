/*
 * Drives an ISA board for BoardDevice through its port range and its interrupt. On attach it opens
 * the interrupt manager devices in turn and hands the first one that accepts the address of
 * registration_. Each interrupt then reaches ServiceInterrupt through the static Routine and the
 * owner pointer. DetachBus unregisters that same address and closes the handle, and the destructor
 * calls it. mutex_ guards manager_ and irq_ across attach, detach and InterruptNumber.
 */
#include "drivers/orcadrv/isa_board_device.h"

#include <string>

#include "drivers/irqdrv/interrupt_lines.h"
#include "tarvix/devctl.h"
#include "tarvix/irq_slots.h"

namespace tvx::drv {

using namespace tvx::plat;

namespace {
constexpr int kManagerInstances = 4;
}  // namespace

IsaBoardDevice::IsaBoardDevice(std::shared_ptr<sim::Board> board)
    : BoardDevice(std::move(board)),
      identity_(static_cast<uint32_t>(board_->config().io_base) | (static_cast<uint32_t>(board_->config().selector) << 12)) {
  registration_.board = board_.get();
  registration_.routine = &IsaBoardDevice::Routine;
  registration_.owner = this;
}

IsaBoardDevice::~IsaBoardDevice() { DetachBus(); }

void IsaBoardDevice::Routine(IrqRegistration* r) { static_cast<IsaBoardDevice*>(r->owner)->ServiceInterrupt(); }

void IsaBoardDevice::RaiseLine() {
  // With no manager set for the selected line, the request is dropped.
  auto manager = LineManager(board_->SelectedLine());
  if (manager)
    manager->Assert();
}

// Writes the identity, then registers with the first interrupt manager of
// instances 0-3 that takes the board.
NTSTATUS IsaBoardDevice::AttachBus(PstatShared& record) {
  record.identity = identity_;
  std::lock_guard lock(mutex_);
  if (manager_) return STATUS_SUCCESS;  // a second attach keeps the registration
  for (int i = 0; i < kManagerInstances; ++i) {
    std::string name = "\\Device\\irqdrvDevice" + std::to_string(i);
    HANDLE h = CreateFile(name.c_str(), 0, 0, 0, 0);
    if (h == INVALID_HANDLE_VALUE) continue;
    // The manager gets the address of registration_, so unregistering must pass the same address.
    uint64_t address = reinterpret_cast<uintptr_t>(&registration_);
    ULONG_PTR line = 0;
    // On success the handle stays open as manager_, and the returned line becomes irq_. On failure
    // the handle is closed and the next instance is tried.
    if (NtSuccess(CallDriverInternal(h, TVX_IRQDRV_REGISTER, &address, sizeof address, &line))) {
      manager_ = h;
      irq_ = static_cast<uint32_t>(line);
      registration_.irq = irq_;
      return STATUS_SUCCESS;
    }
    CloseHandle(h);
  }
  // manager_ stays null, so a later attach tries every instance again.
  return STATUS_UNSUCCESSFUL;
}

void IsaBoardDevice::DetachBus() {
  std::lock_guard lock(mutex_);
  // A detach with nothing registered does nothing, so the destructor's call after an explicit
  // detach is harmless.
  if (!manager_) return;
  uint64_t address = reinterpret_cast<uintptr_t>(&registration_);
  CallDriverInternal(manager_, TVX_IRQDRV_UNREGISTER, &address, sizeof address, nullptr);
  CloseHandle(manager_);
  manager_ = nullptr;
  irq_ = 0;
}

uint32_t IsaBoardDevice::InterruptNumber() const {
  std::lock_guard lock(mutex_);
  return irq_;
}

NTSTATUS IsaBoardDevice::Rearm(uint32_t port) {
  if (RearmPortLine(port) < 0) return STATUS_INVALID_PARAMETER;
  WriteRearmPort(port);
  return STATUS_SUCCESS;
}

// Re-arm only through a slot the host marked installed, and only when the
// slot lies in a block the memory manager holds.
uint16_t IsaBoardDevice::RearmPortOf(const PstatShared& record) const {
  const IrqSlot* slot = HeldObject<IrqSlot>(record.slot);
  // Returns 0 to mean there is no port to re-arm through.
  if (!slot || !slot->installed_a || !slot->installed_b) return 0;
  return RearmPortLine(slot->rearm_port) >= 0 ? slot->rearm_port : 0;
}

}  // namespace tvx::drv
