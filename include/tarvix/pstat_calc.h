/* The potentiostat arithmetic that the driver library and the drivers'
 * sampling routines both need: counts to volts and amperes, the
 * calibration updates, the IE range set-up and the current-interrupt
 * step. Written once, over the shared record, so that a point converted at
 * interrupt time and one converted by the library agree to the bit.
 *
 * Nothing here touches a register: each operation returns the words to
 * write, and the caller writes them its own way (the library through
 * device requests, the drivers straight to the board). */
#ifndef TARVIX_PSTAT_CALC_H
#define TARVIX_PSTAT_CALC_H

#include <stdint.h>

#include "tarvix/pstat_shared.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Register 20's IE range field and the models 16/18 speed field. */
#define TVX_IE_RANGE_BITS 0x01E0u
#define TVX_FAST_BITS 0x0C00u
/* Register 22's amplifier field. */
#define TVX_AMPLIFIER_BITS 0x001Cu
/* Converter words beyond this call for a less sensitive range, words
 * within the small limit for a more sensitive one. */
#define TVX_RANGE_UP_COUNTS 26624
#define TVX_RANGE_DOWN_COUNTS 2431

/* The nearest integer, ties to even, of x limited to -32767..32767; 0 for
 * NaN. */
int TvxNearest(double x);

double TvxConvertIch(const PstatShared* p, int counts);
double TvxConvertI(const PstatShared* p, int counts);
double TvxConvertVch(const PstatShared* p, int counts);
double TvxConvertV(const PstatShared* p, int counts);
double TvxConvertAch(const PstatShared* p, int counts);

/* The potential free of the IR drop from the sample before the interrupt
 * (x) and the two after it (y, z). */
double TvxEfCalc(int calc_mode, double x, double y, double z);

/* The calibration updates: set the conversion constants of the channel
 * from the settings and the present ranges, and give the word for its
 * offset DAC (register 16 current, 18 voltage). */
uint16_t TvxCurrentCalib(PstatShared* p);
uint16_t TvxVoltageCalib(PstatShared* p);

/* The user offset a channel gets for volts: the offset DAC's nearest step
 * (`res` volts), at most 8000 steps either way; 0 while the channel's
 * offset is not enabled. The channel's calibration update then writes it. */
double TvxOffsetStep(double volts, double res, int enabled);

/* What putting the IE converter on `range` writes: register 20's fields
 * (and 22's when the speed follows the range). Sets ie_range, speed and
 * the positive-feedback code, the constants are the caller's next step
 * (both calibration updates). */
typedef struct TvxIeRangeWords {
  uint16_t range_clear, range_set;  /* register 20 */
  int mode_write;                   /* register 22 changes */
  uint16_t mode_clear, mode_set;
  int counter_load;                 /* timer counter 2 gets `counter` */
  uint16_t counter;
  int pf_write;                     /* register 6 gets pf_code */
} TvxIeRangeWords;
TvxIeRangeWords TvxIeRangeSetup(PstatShared* p, int range);

/* The positive-feedback code for the present IE range: sets pf_code and
 * pf_resistance; 1 when the code changed. */
int TvxPosFeedProgram(PstatShared* p);

/* The channel range codes of register 14 (three bits). */
uint16_t TvxChannelRangeCode(int range);
/* The channel range that holds volts at its input: 0 up to 0.03 V, 1 up to
 * 0.3, 2 up to 3, 3 up to 12; -2 beyond (and for NaN). */
int TvxTestChannelRange(double volts);

/* The bias DAC register word: the bias code plus, in potentiostat mode
 * with current-interrupt feedback, the interrupt code; negated. */
uint16_t TvxBiasWord(const PstatShared* p, int fb_mode);
/* The scan DAC: sets scan_code and scan for volts on the present scan
 * range and gives the register word (the code negated). */
uint16_t TvxScanSet(PstatShared* p, double volts);
/* The bias DAC: sets bias_code and bias for volts and gives the register
 * word (TvxBiasWord with the settings' feedback mode). */
uint16_t TvxBiasSet(PstatShared* p, double volts);
/* One step of the current-interrupt value: *value is the value to put on
 * the bias DAC (with TvxIruptValueSet); 1 when it moved by less than half
 * a millivolt. fb_mode 0 keeps the value and is converged. */
int TvxIruptStep(const PstatShared* p, int fb_mode, double gain, double a, double b, double* value);
/* Sets irupt_code and irupt_value for volts. */
void TvxIruptValueSet(PstatShared* p, double volts);

#ifdef __cplusplus
}
#endif

#endif
