// The table's Setup widget: a small grid editor of the first rows. With N
// columns and R rows, V = min(R, 8) rows are shown. Identifiers, relative
// to the widget's first: 0 the title (the table's name), 1 ... N the column
// labels, 1 + i + N * (j + 1) the cell of row j and column i, and after the
// last cell a vertical scroll bar when R > 8. The model lives in the table
// (WidgetState) and runs on the script thread that runs the dialog.
#pragma once
#include <cstdint>
#include <vector>

#include "host/data/table.h"
#include "tarvix/setup_item.h"

namespace tvx::data {

inline constexpr uint16_t kWidgetRows = 8;
inline constexpr uint16_t kEditNotifyKillFocus = 0x0200;  // EN_KILLFOCUS

// One control of the widget, as the Setup dialog's template will hold it.
struct WidgetControl {
  uint32_t id_offset;
  uint16_t class_ordinal;  // 0x81 edit, 0x82 static, 0x84 scroll bar
  DWORD style;
  int x, y, cx, cy;
};

// Fills the record for the table; returns 1.
int FillTableSetupItem(Table* table, SetupItem* item);
// The controls at (x, y), with the units given to SetUnits.
std::vector<WidgetControl> TableWidgetLayout(const Table& table, int x, int y);

}  // namespace tvx::data
