/* Floating-point exceptions of script threads and dialog threads.
 *
 * The hardware runs with every floating-point exception masked, always: an
 * unmasked exception would fault inside the instruction, and the only way out
 * of that signal would be a jump out of the handler, which leaves the thread
 * in an undefined state. Traps are checks instead:
 *
 *   - each thread keeps a software control word in the x87 layout (a set bit
 *     masks that exception); SetFPExceptionTrap and FPUnMaskAll clear bits in
 *     it, nothing here touches the hardware's masks;
 *   - the hardware still records raised exceptions in its sticky flags;
 *     FPTrapCheck reads them, and when an exception that the thread unmasked
 *     was raised it clears the flags and calls the thread's handler with
 *     (SIGFPE, code), as the trap would have;
 *   - FPTrapArm clears the flags, so that a check reports only what happened
 *     since. The interpreter arms before and checks after every native call;
 *     REAL arithmetic of its own is checked on its results.
 *
 * Everything is per thread and needs no lock.
 */
#ifndef TARVIX_FPTRAP_H
#define TARVIX_FPTRAP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Exception codes handed to a handler. */
enum {
  FPE_INVALID = 0x81,
  FPE_DENORMAL = 0x82,
  FPE_ZERODIVIDE = 0x83,
  FPE_OVERFLOW = 0x84,
  FPE_UNDERFLOW = 0x85,
  FPE_INEXACT = 0x86,
  FPE_UNEMULATED = 0x87,
  FPE_SQRTNEG = 0x88,
  FPE_STACKOVERFLOW = 0x89,
  FPE_STACKUNDERFLOW = 0x8A,
  FPE_EXPLICITGEN = 0x8B
};

/* Bits of the software control word (set: exception masked). */
enum {
  FPCW_INVALID = 0x01,
  FPCW_DENORMAL = 0x02,
  FPCW_ZERODIVIDE = 0x04,
  FPCW_OVERFLOW = 0x08,
  FPCW_UNDERFLOW = 0x10,
  FPCW_INEXACT = 0x20
};
#define FPCW_DEFAULT 0x027Fu /* everything masked, 53-bit precision, nearest */

typedef void (*FPHandler)(int signal, int code);

/* Unmasks invalid operation, division by zero and overflow for the calling
 * thread and makes handler the thread's handler. 1, or 0 for no handler. */
int SetFPExceptionTrap(FPHandler handler);

/* For interpreter threads: clears the flags, then ends the run with
 * "Floating Point Exception - %s" and the exception's name. */
void fpHandlerScript(int signal, int code);
/* For other threads: clears the flags and shows the same text in an error
 * box; the program goes on. */
void fpHandlerDialog(int signal, int code);

/* Unmasks invalid operation, division by zero, overflow and inexact result;
 * returns the previous control word. */
uint32_t FPUnMaskAll(void);
/* Returns the control word; changes nothing. */
uint32_t FPMaskAll(void);

/* Clears the raised flags of the calling thread. */
void FPTrapArm(void);
/* Reports an unmasked exception raised since FPTrapArm to the thread's
 * handler (a script handler does not return). Returns the code reported, or
 * 0 when there was none or the thread has no handler. */
int FPTrapCheck(void);

/* "Invalid", "Div by 0", "Overflow", ... ; "Unknown" for other codes. */
const char* FPExceptionName(int code);

#ifdef __cplusplus
}
#endif

#endif
