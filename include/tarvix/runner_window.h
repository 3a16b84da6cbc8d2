/* Runners and their windows: starting a runner, the calls with which
 * libraries and curves drive a runner window, and the window messages that
 * other layers exchange with it.
 *
 * Threads: every call may be made from any thread. The runner window and
 * everything in it belong to the runner thread; calls from other threads
 * reach it with SendMessage, so they wait while the runner thread serves them. */
#ifndef TARVIX_RUNNER_WINDOW_H
#define TARVIX_RUNNER_WINDOW_H

#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Thread-local slot indexes of the runner and interpreter records. */
extern DWORD TLS_RUNNERDATA;
extern DWORD TLS_INTERPDATA;

/* ---- messages (WM_USER is 1024) ---- */
#define RUNNER_WM_BUTTON (WM_USER + 1)             /* to a button's target; wParam: the code */
#define RUNNER_WM_CURVE_TICK (WM_USER + 7)         /* to the shown curve window; wParam: timer id */
#define RUNNER_WM_ABORT_EXPERIMENT (WM_USER + 8)   /* to the experiment window on abort */
#define RUNNER_WM_CREATE_WINDOW (WM_USER + 15)     /* lParam: RunnerCreateRecord*; returns the window */
#define RUNNER_WM_CURVE_DELETED (WM_USER + 102)    /* to a curve window taken off the runner */
#define RUNNER_WM_CHILD_WINDOW (WM_USER + 106)     /* to a runner's parent: its window exists */
#define RUNNER_WM_CHILD_ENDED (WM_USER + 107)      /* to a runner's parent: wParam type, lParam payload */
#define RUNNER_WM_PRINT_KIND (WM_USER + 110)       /* returns 2: STDOUT shown, 3: a curve */
#define RUNNER_WM_PRINT (WM_USER + 111)            /* lParam: a print request of the host */
#define RUNNER_WM_FORWARD (WM_USER + 118)          /* passed on to the shown output window */

/* Button codes; the runner's INI labels are indexed by them. */
enum {
  RUNNER_BLANK = 0,
  RUNNER_PAUSE = 1,
  RUNNER_CONT = 2,
  RUNNER_ABORT = 3,
  RUNNER_SKIP = 4,
  RUNNER_ADVANCE = 5,
  RUNNER_VIEW = 6,
  RUNNER_POINT = 7
};

/* A window made on the runner thread for another thread (RUNNER_WM_CREATE_WINDOW). */
typedef struct RunnerCreateRecord {
  const char* class_name;
  const char* title;
  DWORD style;
  int x, y, width, height;
  HWND parent;
  intptr_t menu_or_id;
  void* instance;
  void* param;
} RunnerCreateRecord;

/* For RunnerCreateCurveWindow: the default position or size. */
#define RUNNER_DEFAULT ((int)0x80000000)

/* Starts a runner for a script: show 1 runs it in a runner window, 0 only
 * compiles it. After argc come argc pairs (unsigned type, uint32_t payload)
 * of NIL, REAL, INDEX, BOOL, BITS or STRING values; a STRING payload is the
 * string's arena offset, read before RunnerStart returns. 1 when the runner
 * thread was started, else 0. */
int RunnerStart(int show, HWND parent, const char* script_path, int argc, ...);

void RunnerSetCaption(HWND runner_window, const char* text);
void RunnerTitle(HWND runner_window, const char* text);
void RunnerSetStatus(HWND runner_window, const char* text);
void RunnerSetStatus2(HWND runner_window, const char* text);
/* Copies the status text when it has at most length characters (the buffer
 * holds length + 1); returns its length, or 0 otherwise. */
int RunnerGetStatus(HWND runner_window, char* buffer, int length);

/* A device's overload query: whether condition `which` (1, 2 or 4) holds for
 * the status bits. The potentiostat's operation table provides it. */
typedef int (*RunnerOverloadQuery)(void* device, uint32_t status, int which);
/* Shows the overload icons of conditions 1, 2 and 4 in status parts 1 to 3;
 * returns whether any holds. */
int RunnerSetStatusOverload(HWND runner_window, RunnerOverloadQuery query, void* device, uint16_t status);
void RunnerClearStatusOverload(HWND runner_window);

/* Binds button 0..3 (F1..F4) to target with a code; no target disables it. */
void RunnerButtonEnable(HWND runner_window, int button, HWND target, int code);

HWND RunnerCreateCurveWindow(HWND runner_window, WNDPROC proc, const char* name, DWORD style, int x, int y,
                             int width, int height, void* param);
void RunnerDeleteCurveWindow(HWND runner_window, const char* name, HWND curve);
void RunnerActivateCurve(HWND runner_window, HWND curve);

/* The experiment window (the acquiring curve's cook window) and an
 * interpreter's wait window and modal dialog are written on one thread and
 * read on the runner thread when it aborts: always through these. */
static inline void RunnerSetExperiment(RunnerRec* r, HWND w) { __atomic_store_n(&r->experiment, w, __ATOMIC_SEQ_CST); }
static inline HWND RunnerExperiment(RunnerRec* r) { return __atomic_load_n(&r->experiment, __ATOMIC_SEQ_CST); }
static inline void InterpSetWaitWindow(InterpRec* ip, HWND w) { __atomic_store_n(&ip->wait_window, w, __ATOMIC_SEQ_CST); }
static inline HWND InterpWaitWindow(InterpRec* ip) { return __atomic_load_n(&ip->wait_window, __ATOMIC_SEQ_CST); }
static inline void InterpSetModalDialog(InterpRec* ip, HWND w) { __atomic_store_n(&ip->modal_dialog, w, __ATOMIC_SEQ_CST); }
static inline HWND InterpModalDialog(InterpRec* ip) { return __atomic_load_n(&ip->modal_dialog, __ATOMIC_SEQ_CST); }

#ifdef __cplusplus
}
#endif

#endif
