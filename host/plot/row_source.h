// The rows a plot draws: a curve's table seen as records of REAL fields
// and one flag byte per row. Row numbers are 32-bit throughout, so a view
// longer than a table's 65535 rows still draws.
#pragma once
#include <cstdint>
#include <cstring>
#include <limits>

#include "tarvix/table.h"

namespace tvx::plot {

// Bits of a row's flag byte.
inline constexpr uint8_t kRowDrawn = 0x01;   // drawn on plot 1
inline constexpr uint8_t kRowWhite = 0x02;   // stamped in white
inline constexpr uint8_t kRowHidden = 0x04;  // drawn only with ShowHiddenPoints
inline constexpr int kRowColorShift = 6;     // bits 0xC0: the colour index

// Does not own the memory: valid while the table's rows below `count` are.
// The GUI thread reads it; only the drawn flag is written.
struct RowSource {
  const char* data = nullptr;
  uint32_t record_length = 0;
  uint32_t count = 0;
  uint8_t* flags = nullptr;

  // A field that does not fit in the record reads as not a number, so a
  // bad offset draws nothing instead of reading past the row.
  float Value(uint32_t row, uint32_t offset) const {
    if (!data || uint64_t(offset) + sizeof(float) > record_length)
      return std::numeric_limits<float>::quiet_NaN();
    float v;
    std::memcpy(&v, data + uint64_t(row) * record_length + offset, sizeof v);
    return v;
  }
  uint8_t Flags(uint32_t row) const { return flags ? flags[row] : 0; }
  void MarkDrawn(uint32_t row) const {
    if (flags) flags[row] |= kRowDrawn;
  }
};

// The published rows of a table (none for no table).
RowSource RowsOf(Table* table);

}  // namespace tvx::plot
