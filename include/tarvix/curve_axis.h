/* The axis record a curve keeps for each of its three axes (X of both
 * plots, Y of plot 1, Y of plot 2) and hands its plots to draw. A new
 * curve's axes are all zero: column 0, linear, minimum 0, no texts. */
#ifndef TARVIX_CURVE_AXIS_H
#define TARVIX_CURVE_AXIS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TVX_AXIS_LABEL_MAX 23
#define TVX_AXIS_UNITS_MAX 5
#define TVX_AXIS_LINEAR 0
#define TVX_AXIS_LOG 1

typedef struct CurveAxis {
  uint16_t column;  /* source column of the table */
  uint16_t scale;   /* TVX_AXIS_LOG or TVX_AXIS_LINEAR */
  /* Greater than 0 when set: the floor of a logarithmic axis, the smallest
   * span of a linear one. */
  float min_value;
  uint16_t offset;  /* the column's byte offset in a row (a REAL field) */
  char label[TVX_AXIS_LABEL_MAX + 1];
  char units[TVX_AXIS_UNITS_MAX + 1];
} CurveAxis;

#ifdef __cplusplus
}
#endif

#endif
