// Tables: the record behind the C interface of tarvix/table.h, the memory
// its rows live in, and the TABLE objects that hold them.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "tarvix/table.h"
#include "tarvix/wintypes.h"

namespace tvx::data {

// The address range of a table's rows: reserved whole at creation (no
// memory behind it), committed as rows are handed out, given back by a
// clear. A range once committed stays readable after a clear (its pages read
// as zeros until written again), so a reader holding a stale row count
// never faults. Owned by its table; the table serialises Commit and
// Decommit.
class RowStore {
 public:
  RowStore() = default;
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;
  ~RowStore();

  bool Reserve(size_t bytes);
  // Makes [0, bytes) usable; false when the system refuses.
  bool Commit(size_t bytes);
  // Gives the memory of everything committed back to the system.
  void Decommit();
  char* base() const { return base_; }

 private:
  char* base_ = nullptr;
  size_t reserved_ = 0;
  size_t writable_ = 0;  // pages made writable so far (whole pages)
};

struct ColumnDef {
  char tag[TVX_COLUMN_TAG_MAX + 1];
  char label[TVX_COLUMN_LABEL_MAX + 1];
  uint16_t offset;
  uint16_t width;
  ColumnConverter conv;
};

// What the table's Setup widget remembers between its callbacks (the
// script thread running the dialog).
struct WidgetState {
  int unit = 0;         // the dialog's character-width unit
  int line = 0;         // the dialog's line height
  uint16_t shown = 0;   // rows shown: min(rows, 8) when registered
  uint16_t rows = 0;    // rows when registered
};

// Copies at most max characters of src (none: empty) and a NUL.
inline void CopyText(char* dest, const char* src, size_t max) {
  size_t n = src ? strnlen(src, max) : 0;
  for (size_t i = 0; i < n; ++i) dest[i] = src[i];
  dest[n] = '\0';
}

// Why a table could not be made; each has its run-time error text.
enum class TableError { kNone, kObject, kLock, kDataSpace, kControlSpace, kLayout };
const char* TableErrorText(TableError e);

}  // namespace tvx::data

// Threads: the writer owns rows_handed and rows_committed (under `append`,
// which TableClear also takes); rows_used is published with release
// semantics after the rows below it are complete. The columns, the record
// length and the store's base never change after creation. A table is
// shared by its object and the data columns made from it (refs).
struct Table {
  char name[TVX_TABLE_NAME_MAX + 1];
  HANDLE lock = nullptr;
  uint16_t record_length = 0;
  std::atomic<uint16_t> rows_used{0};
  uint16_t column_count = 0;
  uint8_t* control = nullptr;
  char* data = nullptr;
  uint16_t rows_committed = 0;
  std::vector<tvx::data::ColumnDef> columns;

  uint32_t rows_handed = 0;
  std::mutex append;
  std::atomic<int> refs{1};
  tvx::data::RowStore store;
  tvx::data::WidgetState widget;

  Table() = default;
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Sets up the lock and the memory for the columns already in place.
  tvx::data::TableError Init();
  void* NextRows(uint32_t n);
  void EndRows();
  void* CommitRows(uint32_t n);
  void Clear();
  uint16_t Rows() const { return rows_used.load(std::memory_order_acquire); }
  char* Row(uint32_t row) const { return data + size_t(row) * record_length; }
  const tvx::data::ColumnDef* Column(uint32_t c) const { return c < column_count ? &columns[c] : nullptr; }

 private:
  void* CommitLocked(uint32_t n);
};

namespace tvx::data {

void TableRetain(Table* t);
void TableRelease(Table* t);

// Makes a TABLE object whose columns `next_column` supplies one by one
// (false: it could not). None, with the reason, on failure; raises only
// what ObjectNew raises.
using ColumnSource = bool (*)(void* context, ColumnDef* column);
ObjectRec* MakeTableObject(const char* tag, const char* name, unsigned count, unsigned length,
                           ColumnSource next_column, void* context, TableError* error);
// The table of an object made by TableNew, or none for any other value.
Table* TableOfValue(const Evalue* v);

}  // namespace tvx::data
