/* Number text and numeric helpers that the host exports to every library.
 *
 * The formatting routines are the system's own: the decimal character is the
 * user's regional one unless a conversion asks for a point (the $ flag, or
 * use_point), exponents have three digits, and decimal digits round half up
 * (at most 16 significant digits; further ones are zeros). Integer
 * conversions take and store 32-bit integers with or without the l modifier.
 *
 * Every routine that writes text is told the size of its output and never
 * writes past it: it stores at most size - 1 characters and a NUL.
 */
#ifndef TARVIX_NUMTEXT_H
#define TARVIX_NUMTEXT_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "tarvix/value.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- text to number ---- */

/* Blanks and tabs, an optional minus, decimal digits; wraps silently in 32
 * bits. 0 when there are no digits (a plus sign is not accepted). */
int32_t latol(const char* text);
int32_t latoi(const char* text);

/* A decimal number with optional sign, fraction and exponent; the decimal
 * character is a point when use_point is nonzero, else the regional one.
 * Correctly rounded; with an exponent the magnitude is clamped to
 * 3.4028235e38. Text after the number is ignored; no number gives 0. */
double latof(const char* text, int use_point);

/* Scans input by the format:
 *   blank, tab or newline   skips any white space of the input
 *   %[*][width][$][l|h]c    c one of
 *     e E f g G   a number into float* (double* with l); $: point decimal
 *     d u         decimal integer into int32_t* / uint32_t* (int16_t* with h)
 *     o x         octal, hexadecimal into uint32_t* (uint16_t* with h)
 *     s           non-white characters into char[width + 1], NUL added
 *     [set] [^set] the longest run in (or not in) set into char[width + 1]
 *     c           exactly width characters (default 1), no NUL
 *     %           a percent sign in the input
 * %s and %[ need a width unless * suppresses the store: without one they
 * store nothing and end the scan. Returns the number of fields stored, or -1
 * when the input ends before the first conversion. */
int lsscanf(const char* input, const char* format, ...);
int lvsscanf(const char* input, const char* format, va_list args);

/* ---- number to text ---- */

/* Formats like printf with these conversions:
 *   %[flags][0][width|*][.[precision|*]][l]c, flags from - + blank # $
 *   d u o x X c s f e E g G %
 * Stores at most size - 1 characters and a NUL (nothing when size is 0).
 * Returns the number of characters stored, or -1 when an unknown conversion
 * ended the output. */
int lsprintf(char* out, size_t size, const char* format, ...);
int lvsprintf(char* out, size_t size, const char* format, va_list args);

/* The Sprint forms of count values, value k lying at value0[-k] (the order of
 * a native function's arguments), appended while each still fits in size
 * characters with the NUL. Returns out. */
char* Sprint(char* out, size_t size, int count, const Evalue* value0);

/* The value with an engineering prefix and the unit ("12.35kV"); with
 * use_value zero the prefix is chosen from the larger decade of low and high,
 * so that every value of a range shares it. Returns as lsprintf. */
int ConvertNum(float value, float low, float high, int use_value, const char* unit, char* out, size_t size);

/* Changes the ASCII capitals of text to small letters in place; returns text. */
char* lstrlower(char* text);

/* ---- numeric helpers ---- */

/* -1, 0 or 1 as a - b is below -2^-52, within, or above 2^-52. */
int CompareReal(float a, float b);
float Rabs(float x);
/* The larger of |x| and minimum. */
float RabsBound(float x, float minimum);
/* low when x is not at least low (NaN too), high when x exceeds high. */
float Bound(float x, float low, float high);
/* To nearest (ties to even), clamped to the type's range; NaN gives the low end. */
int16_t Round(double x);
uint32_t DWRound(double x);
/* Common logarithm, -37 below 1.1754944e-38 (zero, negatives and NaN
 * included) and 38 above 3.4028235e38. */
double Log10(double x);
double AbsLog10(double x);
/* The decade of x: floor(AbsLog10(x) + 0.0001). */
int NumExp(double x);
/* 10^n, n clamped to -37 ... 38. */
double Decade(int n);

/* Minimum and maximum of the float at column_offset of rows first ... end - 1
 * (each row_size bytes from rows). An empty range stores nothing. */
void FindMinMax(const void* rows, uint16_t row_size, uint16_t column_offset, uint16_t first, uint16_t end,
                float* minimum, float* maximum);
/* The same on absolute values. */
void FindAbsMinMax(const void* rows, uint16_t row_size, uint16_t column_offset, uint16_t first, uint16_t end,
                   float* minimum, float* maximum);

#ifdef __cplusplus
}
#endif

#endif
