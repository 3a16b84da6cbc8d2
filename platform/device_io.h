// Device requests: the user-space stand-in for opening a driver's device by
// name and sending it control requests, synchronous or overlapped.
//
// A driver is an object that registers itself under a device name (opened
// as "\Device\<name>") and optionally a link name (opened as "\\.\<link>");
// names compare without regard to case. CreateFile gives a handle to one
// open of the device (a file object); the driver sees Create, then one
// DeviceControl per request, and Cleanup and Close once the last handle
// and the last request using the open are gone.
//
// A driver answers a request with its final status, or keeps the request
// and answers STATUS_PENDING; it then completes it later, from any thread,
// with IoRequest::Complete. An overlapped caller gets ERROR_IO_PENDING at
// once and learns the outcome from its OVERLAPPED (status and byte count,
// then its event is set); a caller without one waits for the completion.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "tarvix/wintypes.h"

namespace tvx::plat {

using NTSTATUS = int32_t;

inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_PENDING = 0x00000103;
inline constexpr NTSTATUS STATUS_UNSUCCESSFUL = int32_t(0xC0000001u);
inline constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = int32_t(0xC0000002u);
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = int32_t(0xC000000Du);
inline constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = int32_t(0xC0000010u);
inline constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = int32_t(0xC0000023u);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = int32_t(0xC0000034u);
inline constexpr NTSTATUS STATUS_INSUFFICIENT_RESOURCES = int32_t(0xC000009Au);
inline constexpr NTSTATUS STATUS_CANCELLED = int32_t(0xC0000120u);
inline constexpr NTSTATUS STATUS_TOO_MANY_NODES = int32_t(0xC000020Eu);

inline bool NtSuccess(NTSTATUS status) { return status >= 0; }
// The last-error code a caller sees for a failed request.
DWORD NtStatusToError(NTSTATUS status);

// One request in flight. The caller's buffers are used in place (every
// method here is "neither": nothing is copied) and must outlive it.
class IoRequest {
 public:
  IoRequest(DWORD code, void* input, DWORD input_size, void* output, DWORD output_size,
            OVERLAPPED* overlapped);
  IoRequest(const IoRequest&) = delete;
  IoRequest& operator=(const IoRequest&) = delete;

  DWORD code() const { return code_; }
  void* input() const { return input_; }
  DWORD input_size() const { return input_size_; }
  void* output() const { return output_; }
  DWORD output_size() const { return output_size_; }

  // Bytes returned (the request's information field); set before Complete.
  ULONG_PTR information = 0;

  // Ends the request with its status: the first call counts, later ones are
  // ignored. Safe from any thread; never blocks on the caller.
  void Complete(NTSTATUS status);
  // Blocks until Complete has run; its status.
  NTSTATUS Wait();

 private:
  const DWORD code_;
  void* const input_;
  const DWORD input_size_;
  void* const output_;
  const DWORD output_size_;
  OVERLAPPED* const overlapped_;
  std::atomic<bool> claimed_{false};  // Complete has begun
  std::mutex mutex_;
  std::condition_variable completed_;
  bool done_ = false;  // under mutex_
  NTSTATUS status_ = STATUS_PENDING;  // under mutex_
};
using IoRequestPtr = std::shared_ptr<IoRequest>;

// One open of a device. `context` is the driver's, for per-open state.
struct DeviceFile {
  void* context = nullptr;
};

// What a driver implements. The dispatch functions run on the caller's
// thread; a driver that serves several opens guards its own state.
class DeviceDriver {
 public:
  virtual ~DeviceDriver() = default;
  // A failure status refuses the open.
  virtual NTSTATUS Create(DeviceFile& file) { return STATUS_SUCCESS; }
  // The last handle of the open was closed.
  virtual void Cleanup(DeviceFile& file) {}
  // The open is gone; no request of it is still being dispatched.
  virtual void Close(DeviceFile& file) {}
  virtual NTSTATUS DeviceControl(DeviceFile& file, const IoRequestPtr& request) {
    return STATUS_INVALID_DEVICE_REQUEST;
  }
  // Requests between drivers (never from user mode).
  virtual NTSTATUS InternalDeviceControl(DeviceFile& file, const IoRequestPtr& request) {
    return STATUS_NOT_IMPLEMENTED;
  }
};

// Registers a driver's device; an empty link name gives none. False when
// either name is taken. Opens already made keep their driver when the
// device is removed.
bool RegisterDevice(const std::string& device_name, const std::string& link_name,
                    std::shared_ptr<DeviceDriver> driver);
// Registers, replacing whatever device has that name (and its link).
void ReplaceDevice(const std::string& device_name, const std::string& link_name,
                   std::shared_ptr<DeviceDriver> driver);
bool UnregisterDevice(const std::string& device_name);

// INVALID_HANDLE_VALUE on failure: ERROR_FILE_NOT_FOUND for an unknown
// name, else the error of the driver's refusal. Access and sharing are the
// driver's business; FILE_FLAG_OVERLAPPED is accepted and not needed.
HANDLE CreateFile(const char* name, DWORD access, DWORD share, DWORD creation, DWORD flags);

// TRUE when the request succeeded at once (*returned = bytes returned).
// FALSE with ERROR_IO_PENDING when it was left pending and `overlapped` is
// given; without one the call waits for the outcome. Otherwise FALSE with
// the error of the driver's status. The OVERLAPPED's event is reset first.
BOOL DeviceIoControl(HANDLE file, DWORD code, void* input, DWORD input_size, void* output,
                     DWORD output_size, DWORD* returned, OVERLAPPED* overlapped);

// The outcome of an overlapped request; with `wait`, waits on its event for
// it. ERROR_IO_INCOMPLETE when still pending and not waiting.
BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait);

// An internal request from one driver to another, synchronous; the status,
// with the request's information in *information.
NTSTATUS CallDriverInternal(HANDLE file, DWORD code, void* input, DWORD input_size,
                            ULONG_PTR* information);

}  // namespace tvx::plat
