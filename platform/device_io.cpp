/*
 * Emulates device I/O. CreateFile resolves a driver, registered by device name and optional link
 * name, asks it to Create, and wraps the open in a FileObject stored in the handle table.
 * DeviceIoControl and CallDriverInternal build an IoRequest and dispatch it through the handle. A
 * driver either returns a final status, or returns STATUS_PENDING and calls Complete later.
 * Complete publishes the result into the caller's OVERLAPPED, sets its event and wakes Wait, so
 * synchronous callers block on the request and overlapped callers use GetOverlappedResult.
 */
#include "platform/device_io.h"

#include <cctype>
#include <map>

#include "platform/event.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "platform/wait.h"

namespace tvx::plat {

namespace {

// One open of a device. Dropping the last reference (the last handle and
// the last request being dispatched) runs the driver's Cleanup and Close.
class FileObject final : public KernelObject {
 public:
  explicit FileObject(std::shared_ptr<DeviceDriver> driver) : driver_(std::move(driver)) {}
  ~FileObject() override {
    // A driver that refused Create never gets Cleanup or Close.
    if (!opened_) return;
    driver_->Cleanup(file_);
    driver_->Close(file_);
  }
  // The driver accepted the open: from now on it gets Cleanup and Close.
  void SetOpened() { opened_ = true; }
  bool Signaled() const override { return false; }

  DeviceDriver& driver() { return *driver_; }
  DeviceFile& file() { return file_; }

 private:
  std::shared_ptr<DeviceDriver> driver_;
  DeviceFile file_;
  bool opened_ = false;
};

struct Registry {
  std::mutex mutex;
  // Every registration and lookup lower-cases the name first, so names match regardless of case.
  std::map<std::string, std::shared_ptr<DeviceDriver>> devices;  // by lower-case name
  std::map<std::string, std::string> links;                      // link → device name
};

Registry& Devices() {
  static Registry registry;
  return registry;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "\\.\link" names a link, "\Device\name" a device.
std::shared_ptr<DeviceDriver> Resolve(const char* name) {
  // The name is lower-cased, then split by prefix: \\.\Port looks up the link port, and
  // \Device\Port names the device port directly. Anything else, or a null name, resolves to
  // nothing.
  std::string n = Lower(name ? name : "");
  Registry& r = Devices();
  std::lock_guard lock(r.mutex);
  std::string device;
  if (StartsWith(n, "\\\\.\\")) {
    auto link = r.links.find(n.substr(4));
    if (link == r.links.end()) return nullptr;
    device = link->second;
  } else if (StartsWith(n, "\\device\\")) {
    device = n.substr(8);
  } else {
    return nullptr;
  }
  auto it = r.devices.find(device);
  return it == r.devices.end() ? nullptr : it->second;
}

void EraseLinksTo(Registry& r, const std::string& device) {
  // Removes every link that points at the device, however many there are.
  for (auto it = r.links.begin(); it != r.links.end();)
    it = it->second == device ? r.links.erase(it) : std::next(it);
}

// Atomic views of the OVERLAPPED words that two threads touch.
std::atomic_ref<ULONG_PTR> Status(OVERLAPPED* ov) { return std::atomic_ref<ULONG_PTR>(ov->Internal); }
std::atomic_ref<ULONG_PTR> Bytes(OVERLAPPED* ov) { return std::atomic_ref<ULONG_PTR>(ov->InternalHigh); }

NTSTATUS Dispatch(HANDLE file, bool internal, const IoRequestPtr& request) {
  auto object = LookupHandleAs<FileObject>(file);
  // Only handles that hold a FileObject are dispatched. The reference taken here keeps the open
  // alive for the whole call.
  if (!object) return STATUS_INVALID_PARAMETER;
  DeviceDriver& d = object->driver();
  return internal ? d.InternalDeviceControl(object->file(), request) : d.DeviceControl(object->file(), request);
}

}  // namespace

DWORD NtStatusToError(NTSTATUS status) {
  switch (status) {
    case STATUS_SUCCESS: return ERROR_SUCCESS;
    case STATUS_PENDING: return ERROR_IO_PENDING;
    case STATUS_INVALID_PARAMETER: return ERROR_INVALID_PARAMETER;
    case STATUS_NOT_IMPLEMENTED:
    case STATUS_INVALID_DEVICE_REQUEST: return ERROR_INVALID_FUNCTION;
    case STATUS_BUFFER_TOO_SMALL: return ERROR_INSUFFICIENT_BUFFER;
    case STATUS_OBJECT_NAME_NOT_FOUND: return ERROR_FILE_NOT_FOUND;
    case STATUS_INSUFFICIENT_RESOURCES: return ERROR_NO_SYSTEM_RESOURCES;
    case STATUS_CANCELLED: return ERROR_OPERATION_ABORTED;
    // Statuses not listed here collapse to ERROR_GEN_FAILURE.
    default: return ERROR_GEN_FAILURE;
  }
}

// ---- requests ----

IoRequest::IoRequest(DWORD code, void* input, DWORD input_size, void* output, DWORD output_size,
                     OVERLAPPED* overlapped)
    : code_(code),
      input_(input),
      input_size_(input_size),
      output_(output),
      output_size_(output_size),
      overlapped_(overlapped) {}

void IoRequest::Complete(NTSTATUS status) {
  // Only the first call has any effect, so the driver's own Complete and the caller's Complete
  // after a non-pending return cannot both publish a result.
  if (claimed_.exchange(true)) return;
  if (overlapped_) {
    Bytes(overlapped_).store(information, std::memory_order_relaxed);
    // The status is stored last, with release, after the byte count and before the event is set.
    // It replaces the STATUS_PENDING written when the request was submitted.
    Status(overlapped_).store(ULONG_PTR(uint32_t(status)), std::memory_order_release);
    if (overlapped_->hEvent) SetEvent(overlapped_->hEvent);
  }
  std::lock_guard lock(mutex_);
  status_ = status;
  done_ = true;
  completed_.notify_all();
}

NTSTATUS IoRequest::Wait() {
  std::unique_lock lock(mutex_);
  // Returns only after Complete has run, with the status it stored.
  completed_.wait(lock, [this] { return done_; });
  return status_;
}

// ---- the device registry ----

bool RegisterDevice(const std::string& device_name, const std::string& link_name,
                    std::shared_ptr<DeviceDriver> driver) {
  std::string device = Lower(device_name), link = Lower(link_name);
  // Fails on an empty device name, a null driver, or a device or link name that is already taken.
  if (device.empty() || !driver) return false;
  Registry& r = Devices();
  std::lock_guard lock(r.mutex);
  if (r.devices.count(device) || (!link.empty() && r.links.count(link))) return false;
  r.devices[device] = std::move(driver);
  if (!link.empty()) r.links[link] = device;
  return true;
}

void ReplaceDevice(const std::string& device_name, const std::string& link_name,
                   std::shared_ptr<DeviceDriver> driver) {
  std::shared_ptr<DeviceDriver> old;  // released outside the lock
  {
    std::string device = Lower(device_name), link = Lower(link_name);
    Registry& r = Devices();
    std::lock_guard lock(r.mutex);
    auto it = r.devices.find(device);
    // The old driver is moved out and released after the lock; open files keep their own reference
    // to it. Every link to the device is dropped before the new link is added.
    if (it != r.devices.end()) old = std::move(it->second);
    EraseLinksTo(r, device);
    r.devices[device] = std::move(driver);
    if (!link.empty()) r.links[link] = device;
  }
}

bool UnregisterDevice(const std::string& device_name) {
  std::shared_ptr<DeviceDriver> old;
  std::string device = Lower(device_name);
  Registry& r = Devices();
  std::lock_guard lock(r.mutex);
  auto it = r.devices.find(device);
  if (it == r.devices.end()) return false;
  // The driver is released after the lock, because old was declared before the lock and is
  // destroyed after it.
  old = std::move(it->second);
  r.devices.erase(it);
  EraseLinksTo(r, device);
  return true;
}

// ---- the caller's side ----

HANDLE CreateFile(const char* name, DWORD, DWORD, DWORD, DWORD) {
  std::shared_ptr<DeviceDriver> driver = Resolve(name);
  if (!driver) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto object = std::make_shared<FileObject>(driver);
  // The FileObject exists before Create, so the driver fills in its DeviceFile. On failure opened_
  // stays false, and destroying the object skips Cleanup and Close.
  NTSTATUS status = driver->Create(object->file());
  if (!NtSuccess(status)) {
    SetLastError(NtStatusToError(status));
    return INVALID_HANDLE_VALUE;
  }
  object->SetOpened();
  return InsertHandle(std::move(object));
}

BOOL DeviceIoControl(HANDLE file, DWORD code, void* input, DWORD input_size, void* output,
                     DWORD output_size, DWORD* returned, OVERLAPPED* overlapped) {
  // Checked first, so an invalid handle leaves the OVERLAPPED untouched.
  if (!LookupHandleAs<FileObject>(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (overlapped) {
    // Reset to pending before dispatch, so a result left by an earlier request cannot be read as
    // this one's.
    Status(overlapped).store(STATUS_PENDING, std::memory_order_relaxed);
    Bytes(overlapped).store(0, std::memory_order_relaxed);
    if (overlapped->hEvent) ResetEvent(overlapped->hEvent);
  }
  auto request = std::make_shared<IoRequest>(code, input, input_size, output, output_size, overlapped);
  NTSTATUS status = Dispatch(file, false, request);
  // A pending request with an OVERLAPPED returns FALSE with ERROR_IO_PENDING and finishes through
  // Complete later. Without an OVERLAPPED the call blocks in Wait.
  if (status == STATUS_PENDING) {
    if (overlapped) {
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    }
    status = request->Wait();
  } else {
    // A status returned directly is also published through Complete, so the OVERLAPPED and its
    // event reflect it just as they would for a pending request.
    request->Complete(status);
  }
  if (returned) *returned = DWORD(request->information);
  if (NtSuccess(status)) return TRUE;
  SetLastError(NtStatusToError(status));
  return FALSE;
}

BOOL GetOverlappedResult(HANDLE, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) {
  if (!overlapped) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!HasOverlappedIoCompleted(overlapped)) {
    if (!wait) {
      SetLastError(ERROR_IO_INCOMPLETE);
      return FALSE;
    }
    // Waiting needs an event to block on.
    if (!overlapped->hEvent) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // An event shared with other requests may be set for one of them.
    while (!HasOverlappedIoCompleted(overlapped))
      if (WaitForSingleObject(overlapped->hEvent, INFINITE) == WAIT_FAILED) return FALSE;
  }
  if (transferred) *transferred = DWORD(Bytes(overlapped).load(std::memory_order_relaxed));
  auto status = NTSTATUS(uint32_t(Status(overlapped).load(std::memory_order_acquire)));
  if (NtSuccess(status)) return TRUE;
  SetLastError(NtStatusToError(status));
  return FALSE;
}

NTSTATUS CallDriverInternal(HANDLE file, DWORD code, void* input, DWORD input_size,
                            ULONG_PTR* information) {
  // Internal requests carry no output buffer and no OVERLAPPED, so a pending one is always waited
  // for here.
  auto request = std::make_shared<IoRequest>(code, input, input_size, nullptr, 0, nullptr);
  NTSTATUS status = Dispatch(file, true, request);
  if (status == STATUS_PENDING)
    status = request->Wait();
  else
    request->Complete(status);
  if (information) *information = request->information;
  return status;
}

}  // namespace tvx::plat
