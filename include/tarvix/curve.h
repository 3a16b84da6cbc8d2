/* Curves: the script objects that own one experiment's points while they
 * are acquired and shown. Every experiment class allocates its whole record
 * through CurveNew and keeps its own fields after the CurveHeader.
 *
 * Threads. Three meet here: the script thread (CurveNew, the script
 * functions), the cook thread (drains the queue into the table, posts
 * CURVE_WM_NEW_ROWS) and the runner thread, which owns the curve window and
 * does all painting. The plots, their drawing context and the axes and
 * title they draw are the runner thread's: the script functions change
 * them by sending the curve window a message, never directly. The cook
 * thread only appends rows, calls CurveSetLastPoint and CurveBatchOverload,
 * and posts.
 *
 * Lifetime. The curve window is closed before the record is freed; closing
 * it ends the cook thread (CurveCookDelete), so nothing outlives the data. */
#ifndef TARVIX_CURVE_H
#define TARVIX_CURVE_H

#include <stdint.h>

#include "tarvix/curve_axis.h"
#include "tarvix/queue.h"
#include "tarvix/runner.h"
#include "tarvix/runner_window.h"
#include "tarvix/table.h"
#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CURVE_TITLE_MAX 40
#define CURVE_COOK_CLASS "VEX_COOK"
#define CURVE_COOK_TITLE "CookWnd"

/* ---- messages to the curve window (WM_USER is 1024) ---- */
#define CURVE_WM_TAG (WM_USER + 2)        /* returns the curve object's tag (char*) */
/* From the cook thread, posted: rows [first, end) are new. wParam: 1 when
 * the batch began at the table's first row (paint everything), else 0;
 * lParam: CurveNewRows(first, end). Full 32-bit rows each way. */
#define CURVE_WM_NEW_ROWS (WM_USER + 4)
#define CURVE_WM_TICK RUNNER_WM_CURVE_TICK /* the runner's 250 ms refresh */
#define CURVE_WM_DELETED RUNNER_WM_CURVE_DELETED
#define CURVE_WM_PRINT RUNNER_WM_PRINT   /* lParam: the runner's print request */
#define CURVE_WM_GONE (WM_USER + 116)    /* posted to the runner window on WM_DESTROY */

/* The system's mouse and colour messages, Windows values. */
#ifndef WM_LBUTTONDOWN
#define WM_LBUTTONDOWN 0x0201
#endif
#ifndef WM_RBUTTONDOWN
#define WM_RBUTTONDOWN 0x0204
#endif
#ifndef WM_SYSCOLORCHANGE
#define WM_SYSCOLORCHANGE 0x0015
#endif

static inline LPARAM CurveNewRows(uint32_t first, uint32_t end) {
  return (LPARAM)(((uint64_t)end << 32) | first);
}
static inline uint32_t CurveNewRowsFirst(LPARAM lp) { return (uint32_t)((uint64_t)lp & 0xFFFFFFFFu); }
static inline uint32_t CurveNewRowsEnd(LPARAM lp) { return (uint32_t)((uint64_t)lp >> 32); }

/* ---- row flags (one byte per row in the table's control array) ---- */
#define CURVE_ROW_DRAWN 0x01  /* drawn on plot 1; the cook code clears it */
#define CURVE_ROW_WHITE 0x02  /* stamped in white */
#define CURVE_ROW_HIDDEN 0x04 /* drawn only with ShowHiddenPoints */
#define CURVE_ROW_COLOR_MASK 0xC0
#define CURVE_ROW_RED 0x80    /* colour index 2: taken during an overload */

#define CURVE_PLOT_VIEW_MAX 2

typedef struct CurveHost CurveHost;

/* The first part of every curve object's data, zero-filled by CurveNew.
 * `running` is the experiment class's (use atomic access across threads);
 * the axes, title and plot view are written on the curve window's thread
 * while the script thread that asked waits, and read by both. */
typedef struct CurveHeader {
  TvxWindow window;          /* class "VEX_CURVE" */
  int32_t running;           /* nonzero while the measurement runs */
  Table* table;
  Queue* queue;              /* set by the experiment class */
  TvxWindow runner_window;   /* the creating thread's runner */
  RunnerRec* runner;
  InterpRec* interp;
  void* script_thread;       /* first word of that interpreter record */
  uint16_t plot_view;        /* 0 none, 1 one plot, 2 two */
  TvxWindow cook_window;
  HANDLE cook_thread;
  DWORD cook_thread_id;
  WNDPROC cook_proc;         /* the class's procedure for the cook window */
  CurveAxis axes[3];         /* X of both plots, Y of plot 1, Y of plot 2 */
  char title[CURVE_TITLE_MAX + 1];
  HANDLE startup_event;      /* only while CurveNew waits for the cook window */
  ObjectRec* object;         /* the curve object */
  /* The plots, their drawing context and paint state, and the published
   * display list; the curve window's thread's. */
  CurveHost* host;
} CurveHeader;

/* A new curve object of class `cls` with `size` zeroed bytes of data (at
 * least sizeof(CurveHeader)), tagged `tag` (none or empty: "CURVE"), its
 * "Table" ivar set to `table`. Creates the curve window in the runner with
 * `window_proc` (none: CurveWndProc) and the cook thread whose window runs
 * `cook_proc`, and builds the plots of `plot_view`. Raises a run-time error
 * on failure. The object is freed with `destroy` (none: CurveRelease, then
 * CurveFree), which must call CurveRelease first and CurveFree last.
 * Script thread. */
ObjectRec* CurveNew(const Evalue* cls, uint32_t size, const char* tag, ObjectDestroyFn destroy,
                    ObjectRec* table, WNDPROC window_proc, WNDPROC cook_proc, uint16_t plot_view);
/* Deletes the curve window (which ends the cook thread) and the queue and
 * sets "Table" to NIL: afterwards no other thread touches the data. The
 * acquisition must have stopped feeding the queue. */
void CurveRelease(ObjectRec* curve);
/* Frees the data of a released curve. */
void CurveFree(ObjectRec* curve);

/* The curve of a curve or cook window, or of a value; none otherwise. */
CurveHeader* CurveFromWindow(HWND window);
CurveHeader* CurveOfValue(const Evalue* value);

/* Closes the cook window and waits for the cook thread to end (serving
 * messages sent meanwhile). 1 when there was one, else 0. */
int CurveCookDelete(CurveHeader* curve);
/* Before a new run: no cursors, no last point. Any thread. */
void CurveClearPlots(CurveHeader* curve);
/* The newest row, for both plots' last-point readout. Cook thread. */
void CurveSetLastPoint(CurveHeader* curve, uint32_t row);
uint32_t CurveCount(CurveHeader* curve);
/* Any thread: carried to the curve window's thread. */
void CurveSetAxis(CurveHeader* curve, int axis, uint16_t column, uint16_t scale, float min_value,
                  const char* label, const char* units);
/* Curve window's thread: draws the rows of `table` new since the last
 * paint, or everything when `full`. */
void CurvePaint(CurveHeader* curve, Table* table, int full);
/* Curve window's thread: destroys both plots; the plot view becomes 0. */
void CurveDeletePlot(CurveHeader* curve);
/* `dc` is the host's drawing context (a recording DC). */
void CurveSetColor(void* dc);
void CurveFreeColor(void* dc);
LRESULT CurveWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* Cook thread: posts CURVE_WM_NEW_ROWS for a batch that found `before` rows
 * and left `after` (equal when no record arrived). */
void CurvePostNewRows(CurveHeader* curve, uint32_t before, uint32_t after);

/* The overload display, once per batch: the cook code asks for each row
 * whether the device reports an overload (CurveRowOverload, no message) and
 * shows the batch's last status once at the end (CurveBatchOverload). */
int CurveRowOverload(CurveHeader* curve, RunnerOverloadQuery query, void* device, uint16_t status);
void CurveBatchOverload(CurveHeader* curve);

#ifdef __cplusplus
}
#endif

#endif
