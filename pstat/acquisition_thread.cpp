/*
 * Runs a worker thread that owns a top-level window carrying the Pstat pointer in its extra bytes.
 * StartAcquisitionThread creates the thread suspended, resumes it and blocks on a manual-reset
 * event until the thread has created its window or given up. StopAcquisitionThread posts WM_CLOSE;
 * the procedure destroys the window, WM_DESTROY posts the quit message, GetMessage returns 0 and
 * the thread ends, after which the stopper closes the handles. Class registration is done once
 * under a mutex and flag, and UnregisterAcquisitionClass clears both.
 */
#include "pstat/acquisition_thread.h"

#include <mutex>

#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "pstat/family.h"
#include "tarvix/message_boxes.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {
namespace {

// One class per build: a class outlives neither the library whose
// procedure it names nor, therefore, the other build's unloading.
constexpr const char* kClassName = kBuildBus == kIsa ? "PSTAT_RUN" : "PSTAT_RUN_PCI";
constexpr UINT kStopMessage = WM_USER + 8;
constexpr UINT kQueueMessage = WM_USER + 20;
constexpr unsigned kWsExNoParentNotify = 0x00000004u;

std::mutex g_class_mutex;
bool g_class_registered = false;

LRESULT IdleWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case kStopMessage:
    case kQueueMessage: return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

bool RegisterClassOnce() {
  std::lock_guard lock(g_class_mutex);
  if (g_class_registered) return true;
  plat::WindowClassInfo info;
  info.name = kClassName;
  info.proc = IdleWindowProc;
  info.extra_bytes = sizeof(void*);
  // Finding the name already registered also counts as success, since the class can still be used
  // to create the window.
  g_class_registered = plat::RegisterClass(info) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return g_class_registered;
}

DWORD AcquisitionMain(void* param) {
  auto* p = static_cast<Pstat*>(param);
  HWND window = 0;
  try {
    if (RegisterClassOnce())
      window = plat::CreateWindowEx(kWsExNoParentNotify, kClassName, "CookWnd", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr);
  } catch (...) {
    window = 0;
  }
  // This is set before the event is signalled, so once the starter's wait returns it reads either
  // the window or 0.
  p->acq_window = window;
  if (window) SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(p));
  // The event is signalled on failure too, since the starter waits on it without a timeout.
  SetEvent(p->acq_window_ready);
  if (!window) {
    VMessageBox(0, nullptr, plat::MB_ICONERROR | plat::MB_OK, "Unable to create Pstat data handling Window.");
    return 0;
  }
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
  return 0;
}

}  // namespace

bool StartAcquisitionThread(Pstat* p) {
  p->acq_window_ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!p->acq_window_ready) return false;
  p->acq_thread = CreateThread(nullptr, 0, AcquisitionMain, p, CREATE_SUSPENDED, &p->acq_thread_id);
  if (!p->acq_thread) return false;
  ResumeThread(p->acq_thread);
  WaitForSingleObject(p->acq_window_ready, INFINITE);
  return true;
}

void StopAcquisitionThread(Pstat* p) {
  if (p->acq_thread) {
    if (p->acq_window) PostMessage(p->acq_window, WM_CLOSE, 0, 0);
    WaitForSingleObject(p->acq_thread, INFINITE);
    CloseHandle(p->acq_thread);
    p->acq_thread = nullptr;
  }
  p->acq_window = 0;
  if (p->acq_window_ready) CloseHandle(p->acq_window_ready);
  p->acq_window_ready = nullptr;
}

void UnregisterAcquisitionClass() {
  std::lock_guard lock(g_class_mutex);
  if (g_class_registered) plat::UnregisterClass(kClassName);
  g_class_registered = false;
}

}  // namespace tvx::pstat
