// Data columns: the native data of a DATACOL object, a view of one column
// of a table. The view is taken when the column is made (later rows are not
// seen); the column holds a reference to its table, so the rows it views
// stay mapped for as long as it exists. Owned by the script thread.
#pragma once
#include <cstring>

#include "host/data/table.h"
#include "tarvix/datacol_view.h"

namespace tvx::data {

struct DataColRecord {
  DataColView view;
  Table* table;  // none for an empty column
};

// A DATACOL object over column `column` of `table` (none: an empty one)
// tagged `tag` (empty: "DATACOL"). None when the class DATACOL does not
// exist or memory runs out; raises only what ObjectNew raises.
ObjectRec* MakeDataColObject(const char* tag, Table* table, uint32_t column);
// The record of a DATACOL object made here, or none.
DataColRecord* DataColOfValue(const Evalue* v);

// Row `row` of the viewed column. Rows have no alignment, hence the copy.
inline float DataColValue(const DataColView& v, uint32_t row) {
  float x;
  std::memcpy(&x, static_cast<const char*>(v.base) + size_t(row) * v.row_stride + v.column_offset, sizeof x);
  return x;
}

}  // namespace tvx::data
