/*
 * Delivers one ISA line's interrupts to the registered boards. Registrations live under
 * table_mutex_ and line state under line_mutex_, and every path that serves takes the table lock
 * first. Assert serves inline on the asserting thread, while a re-arm from elsewhere wakes the
 * Serve thread, which rechecks under the same locks. The tickets requested_ and served_ let
 * WaitIdle see that each fired interrupt has finished.
 */
#include "drivers/irqdrv/interrupt_manager.h"

#include <cstring>

#include "tarvix/devctl.h"

namespace tvx::drv {

using namespace tvx::plat;

InterruptManager::InterruptManager(int line) : line_(line) {
  // The thread starts in the body, after every member is initialized; Shutdown joins it before the
  // members are destroyed.
  thread_ = std::thread([this] { Serve(); });
}

InterruptManager::~InterruptManager() { Shutdown(); }

void InterruptManager::Shutdown() {
  {
    std::lock_guard lock(line_mutex_);
    stop_ = true;
  }
  work_.notify_all();
  progress_.notify_all();
  // The joinable check lets the destructor's call follow an explicit Shutdown.
  if (thread_.joinable()) thread_.join();
}

NTSTATUS InterruptManager::InternalDeviceControl(DeviceFile&, const IoRequestPtr& request) {
  IrqRegistration* r = nullptr;
  if (!request->input() || request->input_size() < sizeof(uint64_t)) return STATUS_INVALID_PARAMETER;
  uint64_t address;
  std::memcpy(&address, request->input(), sizeof address);
  r = reinterpret_cast<IrqRegistration*>(static_cast<uintptr_t>(address));
  switch (request->code()) {
    case TVX_IRQDRV_REGISTER: return Register(r, &request->information);
    case TVX_IRQDRV_UNREGISTER: return Unregister(r);
    default: return STATUS_INVALID_PARAMETER;
  }
}

NTSTATUS InterruptManager::Register(IrqRegistration* r, ULONG_PTR* information) {
  if (!r || !r->board || !r->routine) return STATUS_INVALID_PARAMETER;
  std::lock_guard lock(table_mutex_);
  // With count_ below kEntries, the scan below always finds a free slot; information returns the
  // line to the caller.
  if (count_ >= kEntries) return STATUS_TOO_MANY_NODES;
  for (auto& entry : table_) {
    if (!entry) {
      entry = r;
      break;
    }
  }
  ++count_;
  *information = static_cast<ULONG_PTR>(line_);
  return STATUS_SUCCESS;
}

NTSTATUS InterruptManager::Unregister(IrqRegistration* r) {
  std::lock_guard lock(table_mutex_);
  if (count_ == 0 || !r) return STATUS_INVALID_PARAMETER;
  for (auto& entry : table_) {
    if (entry == r) {
      entry = nullptr;
      --count_;
      return STATUS_SUCCESS;
    }
  }
  return STATUS_INVALID_PARAMETER;
}

size_t InterruptManager::Registered() const {
  std::lock_guard lock(table_mutex_);
  return count_;
}

// The look at the requests, the disarm and the service are one step under
// the table lock, so a re-arm's recheck and an assertion never both take
// the same request, and a late edge whose request a recheck already served
// finds nobody requesting.
void InterruptManager::Assert() {
  std::lock_guard table(table_mutex_);
  if (!RequestingLocked()) return;
  std::unique_lock lock(line_mutex_);
  // Disarmed with no service running: the edge is lost, as on a line
  // nobody re-armed.
  if (stop_ || !armed_) return;
  ServeHere(lock);
}

void InterruptManager::ServeHere(std::unique_lock<std::mutex>& lock) {
  serving_ = std::this_thread::get_id();
  for (;;) {
    armed_ = false;
    uint64_t ticket = ++requested_;
    // The line lock is dropped around the routine so the routine's own Rearm can take it; the
    // table lock stays held, so registrations cannot change meanwhile.
    lock.unlock();
    RunInterruptLocked();
    lock.lock();
    served_ = ticket;
    // Another round only follows a re-arm written on this thread while a board still requests;
    // RequestingLocked reads under the table lock still held by the caller.
    bool again = inline_recheck_ && armed_ && !stop_;
    inline_recheck_ = false;
    if (!again) break;
    lock.unlock();
    again = RequestingLocked();
    lock.lock();
    if (!again || !armed_ || stop_) break;
  }
  serving_ = {};
  progress_.notify_all();
}

void InterruptManager::Rearm() {
  std::lock_guard lock(line_mutex_);
  armed_ = true;
  // From inside an inline service, the re-arm is left to ServeHere's loop rather than to the
  // manager thread.
  if (serving_ == std::this_thread::get_id()) {
    inline_recheck_ = true;
    return;
  }
  recheck_ = true;
  work_.notify_one();
}

bool InterruptManager::Armed() const {
  std::lock_guard lock(line_mutex_);
  return armed_;
}

bool InterruptManager::WaitIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(line_mutex_);
  return progress_.wait_for(lock, timeout, [&] {
    return !recheck_ && !rechecking_ && serving_ == std::thread::id{} && served_ == requested_;
  });
}

uint64_t InterruptManager::Unhandled() const {
  std::lock_guard lock(line_mutex_);
  return unhandled_;
}

bool InterruptManager::RequestingLocked() const {
  for (IrqRegistration* r : table_)
    if (r && r->board->Requesting()) return true;
  return false;
}

void InterruptManager::Serve() {
  std::unique_lock lock(line_mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stop_ || recheck_; });
    if (stop_) return;
    recheck_ = false;
    // Set before unlocking, so WaitIdle does not report idle while this recheck waits for the
    // table lock.
    rechecking_ = true;
    lock.unlock();
    {
      // Waits out a service running elsewhere; its routine may re-arm.
      std::lock_guard table(table_mutex_);
      bool any = RequestingLocked();
      lock.lock();
      if (any && armed_ && !stop_) ServeHere(lock);
      rechecking_ = false;
      lock.unlock();
    }
    lock.lock();
    progress_.notify_all();
  }
}

void InterruptManager::RunInterruptLocked() {
  for (IrqRegistration* r : table_) {
    // Each interrupt serves one board, the first in table order; another board still requesting is
    // found after the routine's re-arm.
    if (r && (r->board->ReadWord(sim::kRegStatus) & sim::kStatusRequest)) {
      r->routine(r);
      return;
    }
  }
  // line_mutex_ is free here because ServeHere released it around this call.
  std::lock_guard line_lock(line_mutex_);
  ++unhandled_;
}

}  // namespace tvx::drv
