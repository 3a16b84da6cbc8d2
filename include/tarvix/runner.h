/* Runner and interpreter records, reached from any runner or interpreter
 * thread through the thread-local slots TLS_RUNNERDATA and TLS_INTERPDATA. */
#ifndef TARVIX_RUNNER_H
#define TARVIX_RUNNER_H

#include <setjmp.h>
#include "tarvix/types.h"
#include "tarvix/value.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TvxHeap TvxHeap;
typedef struct LList LList;
typedef struct OutputRec OutputRec;

/* One per runner, zero-filled system memory. Owned by the runner thread;
 * the interpreter thread reads it and only abort_flag is written across
 * threads (always through the atomic accessors below). */
typedef struct RunnerRec {
  LList* interps;              /* interpreter records of live script threads */
  Evalue last_result;          /* result of the last script thread to end */
  char script_path[TVX_MAX_PATH];
  TvxWindow parent;            /* receives the end-of-runner message */
  TvxWindow window;            /* the runner window */
  TvxWindow experiment;        /* cook window of the acquiring curve, or 0 */
  TvxHeap* heap;               /* the runner heap (pool and its lock) */
  SymList* globals;
  SymList* libraries;
  int32_t show;                /* 1: run in a window; 0: compile only */
  int32_t abort_flag;          /* 1: abort; read before every instruction */
  Evalue final_result;         /* Main's result as kept by InterpFinish */
  TvxWindow button_target[4];
  int32_t button_code[4];
  OutputRec* output;           /* current output file, or none */
  TvxWindow shown_output;
  uint32_t next_control_id;
  TvxWindow active_output;
  uint16_t argc;
  Evalue* args;                /* argc primitive values or STRINGs (as text) */
  char** arg_texts;            /* text of STRING arguments, parallel to args */
  void* host;                  /* the host's own per-runner state */
  uint32_t id;                 /* unique for the process's life; never 0 */
} RunnerRec;

static inline int RunnerAborted(const RunnerRec* r) { return __atomic_load_n(&r->abort_flag, __ATOMIC_RELAXED); }
static inline void RunnerSetAbort(RunnerRec* r) { __atomic_store_n(&r->abort_flag, 1, __ATOMIC_RELAXED); }

#define TVX_STACK_SIZE 200
#define TVX_MSG_SIZE 300

/* One per run, system memory; owned by the interpreter thread. */
typedef struct InterpRec {
  void* thread;                /* platform thread handle */
  uint32_t thread_id;
  int32_t run_state;           /* 2 once finished */
  Evalue value;                /* delivered by a thaw; at the end the result */
  RunnerRec* runner;
  TvxWindow modal_dialog;      /* native modal dialog, ended at the end */
  TvxWindow wait_window;       /* native wait window, closed at the end */
  Evalue* result_slot;         /* the stack's bottom element */
  Evalue* stack;               /* TVX_STACK_SIZE elements in the runner heap */
  /* saved registers */
  Evalue* top;
  Evalue* call_slot;
  Evalue* ap;
  Evalue* fp;
  const uint8_t* code_base;
  const uint8_t* pc;
  uint32_t file_name;          /* offset of the current file name STRING */
  uint16_t line;
  const char* selector;        /* current selector, or none */
  const char* class_name;      /* current class name, or none */
  char message[TVX_MSG_SIZE];
  char caption[TVX_MSG_SIZE];
  jmp_buf error_exit;
  const char* entry_name;
  uint16_t argc;
  Evalue* args;
  char** arg_texts;
  void* setup_scratch;
  void* wake;                  /* freeze/thaw permit, host-owned */
  int32_t in_native;           /* 1 while a native function runs */
} InterpRec;

/* The calling thread's records, or none. */
RunnerRec* TvxCurrentRunner(void);
/* The id of the calling thread's runner (what owns a device), 0 for none. */
uint32_t TvxCurrentRunnerId(void);
InterpRec* TvxCurrentInterp(void);
void TvxSetCurrentRunner(RunnerRec* runner);
void TvxSetCurrentInterp(InterpRec* interp);

/* Parks the interpreter thread until InterpThaw; then *result := the value. */
void InterpFreeze(InterpRec* interp, Evalue* result);
void InterpThaw(InterpRec* interp, uint16_t type, uint32_t payload);

#ifdef __cplusplus
}
#endif

#endif
