#include "drivers/irqdrv/interrupt_manager.h"

#include <cstring>

#include "tarvix/devctl.h"

namespace tvx::drv {

using namespace tvx::plat;

namespace {
// A board's tick waits this long at most for its interrupt to be served;
// past it the tick goes on and the interrupt is served when it can.
constexpr std::chrono::seconds kServeWait{5};
}  // namespace

InterruptManager::InterruptManager(int line) : line_(line) {
  thread_ = std::thread([this] { Serve(); });
}

InterruptManager::~InterruptManager() { Shutdown(); }

void InterruptManager::Shutdown() {
  {
    std::lock_guard lock(line_mutex_);
    stop_ = true;
  }
  line_changed_.notify_all();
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

// A board raises its request before it asserts the line, so a re-arm's
// recheck can serve the request first; the late edge then finds nobody
// requesting, and taking it would leave the line disarmed for good. The
// look at the requests and the disarm are one step under the table lock,
// which a service holds throughout, so no service falls between them.
void InterruptManager::Assert() {
  std::unique_lock table(table_mutex_);
  if (!RequestingLocked()) return;
  std::unique_lock lock(line_mutex_);
  table.unlock();
  if (stop_) return;
  uint64_t ticket;
  if (armed_) {
    armed_ = false;
    ticket = ++requested_;
    line_changed_.notify_all();
  } else if (requested_ > served_) {
    // A re-arm's recheck saw this request first and took the line: the
    // tick still waits for that service, as for its own.
    ticket = requested_;
  } else {
    return;  // the edge is lost, as on a line nobody re-armed
  }
  line_changed_.wait_for(lock, kServeWait, [&] { return served_ >= ticket || stop_; });
}

void InterruptManager::Rearm() {
  {
    std::lock_guard lock(line_mutex_);
    armed_ = true;
    recheck_ = true;
  }
  line_changed_.notify_all();
}

bool InterruptManager::Armed() const {
  std::lock_guard lock(line_mutex_);
  return armed_;
}

bool InterruptManager::WaitIdle(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(line_mutex_);
  return line_changed_.wait_for(lock, timeout, [&] { return !recheck_ && served_ == requested_; });
}

uint64_t InterruptManager::Unhandled() const {
  std::lock_guard lock(line_mutex_);
  return unhandled_;
}

bool InterruptManager::AnyRequesting() const {
  std::lock_guard lock(table_mutex_);
  return RequestingLocked();
}

bool InterruptManager::RequestingLocked() const {
  for (IrqRegistration* r : table_)
    if (r && r->board->Requesting()) return true;
  return false;
}

void InterruptManager::Serve() {
  std::unique_lock lock(line_mutex_);
  for (;;) {
    line_changed_.wait(lock, [&] { return stop_ || recheck_ || requested_ > served_; });
    if (stop_) return;
    if (requested_ == served_ && recheck_) {
      recheck_ = false;
      lock.unlock();
      bool any = AnyRequesting();
      lock.lock();
      if (any && armed_) {
        armed_ = false;
        ++requested_;
      }
      line_changed_.notify_all();
      continue;
    }
    uint64_t target = requested_;
    lock.unlock();
    RunInterrupt();
    lock.lock();
    served_ = target;
    line_changed_.notify_all();
  }
}

void InterruptManager::RunInterrupt() {
  std::lock_guard lock(table_mutex_);
  for (IrqRegistration* r : table_) {
    if (r && (r->board->ReadWord(sim::kRegStatus) & sim::kStatusRequest)) {
      r->routine(r);
      return;
    }
  }
  std::lock_guard line_lock(line_mutex_);
  ++unhandled_;
}

}  // namespace tvx::drv
