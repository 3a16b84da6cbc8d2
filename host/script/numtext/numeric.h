// Small numeric helpers: tolerant comparison of REALs, clamped rounding,
// decades and min/max scans of table columns.
#pragma once

#include <cstdint>

namespace tvx {

int CompareReals(float a, float b);
float BoundReal(float x, float low, float high);
int16_t RoundShort(double x);
uint32_t RoundDword(double x);
double ClampedLog10(double x);
int DecadeOf(double x);
double PowerOfTen(int n);

struct MinMax {
  float min;
  float max;
};

// Column scans over rows [first, end); false for an empty range.
bool ColumnMinMax(const void* rows, uint16_t row_size, uint16_t column_offset, uint16_t first, uint16_t end,
                  bool absolute, MinMax& out);

}  // namespace tvx
