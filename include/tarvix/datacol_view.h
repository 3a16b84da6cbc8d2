/* The data-column view: what an object with the "DataCol" capability fills
 * in when asked through ClassSkill. A snapshot: the row count is the table's
 * at the time of the call, and the view does not keep the table alive. */
#ifndef TARVIX_DATACOL_VIEW_H
#define TARVIX_DATACOL_VIEW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DataColView {
  const void* base;       /* row 0 of the table's data; none for an empty column */
  uint16_t column_offset; /* byte offset of the column's 32-bit float in a row */
  uint16_t row_stride;    /* bytes per row */
  uint16_t row_count;
} DataColView;

#define TVX_DATACOL_SKILL "DataCol"

#ifdef __cplusplus
}
#endif

#endif
