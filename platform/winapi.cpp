// The C face of the layer (include/tarvix/winapi.h): argument checks and a
// call into the C++ inside. No exception leaves through here.
#include "tarvix/winapi.h"

#include <new>

#include "platform/api_guard.h"
#include "platform/device_io.h"
#include "platform/event.h"
#include "platform/last_error.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/profile.h"
#include "platform/semaphore.h"
#include "platform/send_message.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "platform/tls.h"
#include "platform/wait.h"
#include "platform/window.h"

namespace plat = tvx::plat;

namespace {
using plat::Guard;

// Named objects are not supported. A non-null name sets ERROR_NOT_SUPPORTED and returns true, and
// the caller then returns null without calling into the layer.
bool Named(const char* name) {
  if (!name) return false;
  plat::SetLastError(ERROR_NOT_SUPPORTED);
  return true;
}
}  // namespace

extern "C" {

BOOL PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Each wrapper gives Guard the value this function returns as failure, together with the call
  // into the layer.
  return Guard<BOOL>(FALSE, [&] { return plat::PostMessage(w, m, wp, lp); });
}
BOOL PostThreadMessage(DWORD t, UINT m, WPARAM wp, LPARAM lp) {
  return Guard<BOOL>(FALSE, [&] { return plat::PostThreadMessage(t, m, wp, lp); });
}
LRESULT SendMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return Guard<LRESULT>(0, [&] { return plat::SendMessage(w, m, wp, lp); });
}
BOOL ReplyMessage(LRESULT r) { return Guard<BOOL>(FALSE, [&] { return plat::ReplyMessage(r); }); }
BOOL InSendMessage(void) { return Guard<BOOL>(FALSE, [&] { return plat::InSendMessage(); }); }
BOOL IsWindow(HWND w) { return Guard<BOOL>(FALSE, [&] { return plat::IsWindow(w); }); }
BOOL DestroyWindow(HWND w) { return Guard<BOOL>(FALSE, [&] { return plat::DestroyWindow(w); }); }
LRESULT DefWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return Guard<LRESULT>(0, [&] { return plat::DefWindowProc(w, m, wp, lp); });
}
LRESULT CallWindowProc(WNDPROC p, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return Guard<LRESULT>(0, [&] { return plat::CallWindowProc(p, w, m, wp, lp); });
}
LONG_PTR GetWindowLongPtr(HWND w, int i) {
  return Guard<LONG_PTR>(0, [&] { return plat::GetWindowLongPtr(w, i); });
}
LONG_PTR SetWindowLongPtr(HWND w, int i, LONG_PTR v) {
  return Guard<LONG_PTR>(0, [&] { return plat::SetWindowLongPtr(w, i, v); });
}
BOOL GetMessage(MSG* msg, HWND w, UINT first, UINT last) {
  // Falls back to -1, GetMessage's error result. FALSE is kept for a retrieved WM_QUIT.
  return Guard<BOOL>(-1, [&] { return plat::GetMessage(msg, w, first, last); });
}
BOOL PeekMessage(MSG* msg, HWND w, UINT first, UINT last, UINT remove) {
  return Guard<BOOL>(FALSE, [&] { return plat::PeekMessage(msg, w, first, last, remove); });
}
LRESULT DispatchMessage(const MSG* msg) {
  return Guard<LRESULT>(0, [&] { return plat::DispatchMessage(msg); });
}
void PostQuitMessage(int code) {
  // The lambda returns a dummy 0 so that Guard<int> has a value type to work with. The same
  // pattern serves Sleep below.
  Guard<int>(0, [&] {
    plat::PostQuitMessage(code);
    return 0;
  });
}
uintptr_t SetTimer(HWND w, uintptr_t id, UINT ms, TIMERPROC proc) {
  return Guard<uintptr_t>(0, [&] { return plat::SetTimer(w, id, ms, proc); });
}
BOOL KillTimer(HWND w, uintptr_t id) { return Guard<BOOL>(FALSE, [&] { return plat::KillTimer(w, id); }); }
int MessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  return Guard<int>(0, [&] { return plat::MessageBox(owner, text, caption, style); });
}

HANDLE CreateEvent(void*, BOOL manual, BOOL initial, const char* name) {
  // Security attributes are ignored. The name check runs before Guard, so the last error it sets
  // is what the caller sees.
  if (Named(name)) return nullptr;
  // BOOL arguments become bool by comparing with FALSE, so any nonzero value counts as true.
  return Guard<HANDLE>(nullptr, [&] { return plat::CreateEvent(manual != FALSE, initial != FALSE); });
}
BOOL SetEvent(HANDLE e) { return Guard<BOOL>(FALSE, [&] { return plat::SetEvent(e); }); }
BOOL ResetEvent(HANDLE e) { return Guard<BOOL>(FALSE, [&] { return plat::ResetEvent(e); }); }
HANDLE CreateSemaphore(void*, long initial, long maximum, const char* name) {
  if (Named(name)) return nullptr;
  return Guard<HANDLE>(nullptr, [&] { return plat::CreateSemaphore(initial, maximum); });
}
BOOL ReleaseSemaphore(HANDLE s, long n, long* previous) {
  return Guard<BOOL>(FALSE, [&] { return plat::ReleaseSemaphore(s, n, previous); });
}
BOOL CloseHandle(HANDLE h) { return Guard<BOOL>(FALSE, [&] { return plat::CloseHandle(h); }); }
DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
  return Guard<DWORD>(WAIT_FAILED, [&] { return plat::WaitForSingleObject(h, ms); });
}
DWORD WaitForMultipleObjects(DWORD n, const HANDLE* hs, BOOL all, DWORD ms) {
  return Guard<DWORD>(WAIT_FAILED, [&] { return plat::WaitForMultipleObjects(n, hs, all, ms); });
}
HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, void* param, DWORD flags, DWORD* id) {
  // A null start routine is rejected here, before any thread state is created.
  if (!start) {
    plat::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // start and param are captured by value because the lambda runs later on the new thread, after
  // this frame has returned. The stack size is ignored.
  return Guard<HANDLE>(nullptr, [&] { return plat::CreateThread([start, param] { return start(param); }, flags, id); });
}
// Falls back to (DWORD)-1, ResumeThread's failure value.
DWORD ResumeThread(HANDLE t) { return Guard<DWORD>(static_cast<DWORD>(-1), [&] { return plat::ResumeThread(t); }); }
BOOL GetExitCodeThread(HANDLE t, DWORD* code) {
  return Guard<BOOL>(FALSE, [&] { return plat::GetExitCodeThread(t, code); });
}
DWORD GetCurrentThreadId(void) { return Guard<DWORD>(0, [] { return plat::GetCurrentThreadId(); }); }
void Sleep(DWORD ms) {
  Guard<int>(0, [&] {
    plat::Sleep(ms);
    return 0;
  });
}
// Called without Guard, as are the last-error functions below.
DWORD GetTickCount(void) { return plat::TickCount(); }

DWORD GetLastError(void) { return plat::GetLastError(); }
void SetLastError(DWORD code) { plat::SetLastError(code); }

// Only TlsAlloc goes through Guard. It takes a mutex, and a lock can throw std::system_error; the
// other three slot functions take no lock.
DWORD TlsAlloc(void) { return Guard<DWORD>(TLS_OUT_OF_INDEXES, [] { return plat::TlsAlloc(); }); }
BOOL TlsFree(DWORD i) { return plat::TlsFree(i); }
void* TlsGetValue(DWORD i) { return plat::TlsGetValue(i); }
BOOL TlsSetValue(DWORD i, void* v) { return plat::TlsSetValue(i, v); }

DWORD GetPrivateProfileString(const char* s, const char* k, const char* d, char* b, DWORD n, const char* f) {
  return Guard<DWORD>(0, [&] { return plat::GetPrivateProfileString(s, k, d, b, n, f); });
}
UINT GetPrivateProfileInt(const char* s, const char* k, int d, const char* f) {
  // If the call does not complete, the caller's default comes back, converted to UINT.
  return Guard<UINT>(static_cast<UINT>(d), [&] { return plat::GetPrivateProfileInt(s, k, d, f); });
}
BOOL WritePrivateProfileString(const char* s, const char* k, const char* v, const char* f) {
  return Guard<BOOL>(FALSE, [&] { return plat::WritePrivateProfileString(s, k, v, f); });
}

HANDLE CreateFile(const char* name, DWORD access, DWORD share, void*, DWORD creation, DWORD flags, HANDLE) {
  // Falls back to INVALID_HANDLE_VALUE, CreateFile's failure value, rather than null. Security
  // attributes and the template handle are ignored.
  return Guard<HANDLE>(INVALID_HANDLE_VALUE,
                       [&] { return plat::CreateFile(name, access, share, creation, flags); });
}
BOOL DeviceIoControl(HANDLE d, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size, DWORD* returned,
                     OVERLAPPED* ov) {
  // The OVERLAPPED pointer is passed through unchanged, so asynchronous use stays with the device
  // layer.
  return Guard<BOOL>(FALSE, [&] { return plat::DeviceIoControl(d, code, in, in_size, out, out_size, returned, ov); });
}
BOOL GetOverlappedResult(HANDLE d, OVERLAPPED* ov, DWORD* transferred, BOOL wait) {
  // wait is passed through to the layer as given.
  return Guard<BOOL>(FALSE, [&] { return plat::GetOverlappedResult(d, ov, transferred, wait); });
}

}  // extern "C"
