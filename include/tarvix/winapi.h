/* The Windows-style services of the host, for libraries and drivers: the
 * functions below keep their Windows names and meanings (as far as a library
 * of this system uses them) and are exported by libtarvix.
 *
 * Threads: every function may be called from any thread. A window's
 * procedure runs only on the thread that created the window; SendMessage
 * to it from another thread blocks until that thread has handled it.
 * Timeouts are milliseconds of the host's clock, which tests may run faster
 * than real time: never measure them with another clock. */
#ifndef TARVIX_WINAPI_H
#define TARVIX_WINAPI_H

#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- windows and messages ---- */
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessage(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL ReplyMessage(LRESULT result);
BOOL InSendMessage(void);
BOOL IsWindow(HWND window);
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exit_code);
uintptr_t SetTimer(HWND window, uintptr_t id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND window, uintptr_t id);
/* Asks the front end; blocks until it answers. Style and answers as in Windows. */
int MessageBox(HWND owner, const char* text, const char* caption, UINT style);

/* ---- threads and synchronisation ---- */
/* Named objects are not supported: a name gives NULL (ERROR_NOT_SUPPORTED).
 * The security attributes are ignored. */
HANDLE CreateEvent(void* security, BOOL manual_reset, BOOL initial_state, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
HANDLE CreateSemaphore(void* security, long initial_count, long maximum_count, const char* name);
BOOL ReleaseSemaphore(HANDLE semaphore, long release_count, long* previous_count);
BOOL CloseHandle(HANDLE object);
DWORD WaitForSingleObject(HANDLE object, DWORD ms);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD ms);
/* The stack size is ignored. */
HANDLE CreateThread(void* security, size_t stack_size, LPTHREAD_START_ROUTINE start, void* param,
                    DWORD flags, DWORD* thread_id);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);
DWORD GetCurrentThreadId(void);
/* Sleeps on the host's clock; the host may cut a sleep short (abort). */
void Sleep(DWORD ms);
DWORD GetTickCount(void);

DWORD GetLastError(void);
void SetLastError(DWORD code);

DWORD TlsAlloc(void);
BOOL TlsFree(DWORD index);
void* TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, void* value);

/* ---- private-profile (INI) files ---- */
DWORD GetPrivateProfileString(const char* section, const char* key, const char* fallback,
                              char* buffer, DWORD size, const char* file);
UINT GetPrivateProfileInt(const char* section, const char* key, int fallback, const char* file);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

/* ---- devices ---- */
/* Opens a driver's device: "\\.\<link name>" or "\Device\<device name>",
 * any case. INVALID_HANDLE_VALUE on failure (ERROR_FILE_NOT_FOUND for an
 * unknown device). Close with CloseHandle. */
HANDLE CreateFile(const char* name, DWORD access, DWORD share, void* security, DWORD creation,
                  DWORD flags, HANDLE template_file);
/* With an OVERLAPPED, a request the driver keeps pending returns FALSE with
 * ERROR_IO_PENDING; its outcome arrives in the OVERLAPPED, whose event is
 * then set. Without one the call waits for the outcome. */
BOOL DeviceIoControl(HANDLE device, DWORD code, void* input, DWORD input_size, void* output,
                     DWORD output_size, DWORD* returned, OVERLAPPED* overlapped);
BOOL GetOverlappedResult(HANDLE device, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait);

#ifdef __cplusplus
}
#endif

#endif
