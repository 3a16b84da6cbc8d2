/*
 * Wraps a table's row count, record data, record length and flag bytes for the plots.
 */
#include "host/plot/row_source.h"

namespace tvx::plot {

RowSource RowsOf(Table* table) {
  // No table gives count 0, so Paint erases the window and draws no points.
  if (!table) return {};
  RowSource rows;
  rows.count = TableRows(table);
  rows.data = static_cast<const char*>(TableDataArray(table));
  rows.record_length = TableRecordLength(table);
  rows.flags = TableControlArray(table);
  return rows;
}

}  // namespace tvx::plot
