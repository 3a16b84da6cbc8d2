// Tables: the row store, the table record, TABLE objects and the C
// interface of tarvix/table.h.
#include "host/data/table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <new>

#include "platform/event.h"
#include "platform/wait.h"
#include "tarvix/native.h"

namespace tvx::data {

namespace {
size_t PageSize() { return size_t(sysconf(_SC_PAGESIZE)); }
// Rounds n up to a multiple of page: with 4096-byte pages, 1 becomes 4096 and 8193 becomes 12288.
size_t RoundUp(size_t n, size_t page) { return (n + page - 1) / page * page; }
}  // namespace

RowStore::~RowStore() {
  if (base_) munmap(base_, reserved_);
}

// Refuses a second reservation and zero bytes. The range is mapped inaccessible and without swap
// reservation, so room for every row costs no memory until Commit.
bool RowStore::Reserve(size_t bytes) {
  if (base_ || bytes == 0) return false;
  size_t length = RoundUp(bytes, PageSize());
  void* p = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  base_ = static_cast<char*>(p);
  reserved_ = length;
  return true;
}

// Only whole pages past the writable prefix change protection. A request no larger than what is
// already writable succeeds at once.
bool RowStore::Commit(size_t bytes) {
  size_t want = RoundUp(bytes, PageSize());
  if (want > reserved_) return false;
  if (want <= writable_) return true;
  if (mprotect(base_ + writable_, want - writable_, PROT_READ | PROT_WRITE) != 0) return false;
  writable_ = want;
  return true;
}

// The pages stay mapped and writable: freed, they read as zeros.
void RowStore::Decommit() {
  // writable_ is kept, so after a clear Commit finds these pages already writable and changes only
  // a new tail.
  if (writable_) madvise(base_, writable_, MADV_DONTNEED);
}

}  // namespace tvx::data

using tvx::data::TableError;

// free of a null block does nothing, so a table whose Init stopped part-way can still be deleted.
// The store's destructor unmaps the reservation.
Table::~Table() {
  std::free(control);
  if (lock) tvx::plat::CloseHandle(lock);
}

// Rejects a column that ends past the record, e.g. offset 16 and width 4 in an 18-byte record. It
// then creates the lock event, reserves every row's address range and zeroes one control byte per
// row. Each step has its own error, and what was made is left to the destructor.
TableError Table::Init() {
  for (const auto& c : columns)
    if (c.offset + c.width > record_length) return TableError::kLayout;
  lock = tvx::plat::CreateEvent(false, true);
  if (!lock) return TableError::kLock;
  if (!store.Reserve(size_t(TVX_TABLE_MAX_ROWS) * record_length)) return TableError::kDataSpace;
  data = store.base();
  control = static_cast<uint8_t*>(std::calloc(TVX_TABLE_MAX_ROWS, 1));
  if (!control) return TableError::kControlSpace;
  return TableError::kNone;
}

// Called with append held. The first check is a subtraction, so no sum can overflow. It commits up
// to the byte end of the new rows and returns the first of them, or null with no count changed.
void* Table::CommitLocked(uint32_t n) {
  if (TVX_TABLE_MAX_ROWS - rows_committed < n) return nullptr;
  size_t end = (size_t(rows_committed) + n) * record_length;
  if (!store.Commit(end)) return nullptr;
  char* first = Row(rows_committed);
  rows_committed = uint16_t(rows_committed + n);
  return first;
}

// rows_used is published as the count before this batch, so readers see the new rows only after
// EndRows. Example: with 10 handed, 12 committed ahead and n = 5, only 3 more rows are committed
// and rows 10 to 14 are returned.
void* Table::NextRows(uint32_t n) {
  std::lock_guard guard(append);
  if (n > TVX_TABLE_MAX_ROWS - rows_handed) return nullptr;
  // Rows committed ahead (TableCommitNRows) count: only the shortfall is
  // committed, never a wrapped-round difference.
  if (rows_handed + n > rows_committed && !CommitLocked(rows_handed + n - rows_committed)) return nullptr;
  rows_used.store(uint16_t(rows_handed), std::memory_order_release);
  char* first = Row(rows_handed);
  rows_handed += n;
  return first;
}

// The release store pairs with the acquire load in Rows: a reader that sees the count also sees
// the bytes written into those rows.
void Table::EndRows() {
  std::lock_guard guard(append);
  rows_used.store(uint16_t(rows_handed), std::memory_order_release);
}

// Commits n rows past those committed without handing them out. A later NextRows uses them before
// it commits more.
void* Table::CommitRows(uint32_t n) {
  std::lock_guard guard(append);
  return CommitLocked(n);
}

void Table::Clear() {
  // Takes the table lock before append, so a TableLock holder holds off a clear. The counts drop
  // to zero before the pages are released.
  tvx::plat::WaitForSingleObject(lock, INFINITE);
  {
    std::lock_guard guard(append);
    rows_used.store(0, std::memory_order_release);
    rows_handed = 0;
    rows_committed = 0;
    store.Decommit();
  }
  tvx::plat::SetEvent(lock);
}

namespace tvx::data {

// kNone, kObject and kLayout have no text of their own and fall to the default.
const char* TableErrorText(TableError e) {
  switch (e) {
    case TableError::kLock: return "Cannot create table synchronization object.";
    case TableError::kDataSpace: return "Unable to allocate table data space";
    case TableError::kControlSpace: return "Unable to allocate table control space";
    default: return "Unable to create table object";
  }
}

// Relaxed is enough: the caller already holds a reference, so the count cannot reach zero
// meanwhile.
void TableRetain(Table* t) { t->refs.fetch_add(1, std::memory_order_relaxed); }

void TableRelease(Table* t) {
  // Null is ignored. The acq_rel decrement orders every holder's earlier use before the delete by
  // whoever drops the last reference.
  if (t && t->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete t;
}

namespace {

// Drops the reference the object was created with. The data columns hold their own references.
void DestroyTableObject(ObjectRec* o) { TableRelease(static_cast<Table*>(o->data)); }

// One column of TableNew's argument list.
bool NextVarArgColumn(void* context, ColumnDef* c) {
  // Four arguments per column, in this order: tag, label, converter pointer, offset. A null
  // converter, or one with no width function, fails the column. The width comes from the
  // converter.
  va_list& args = *static_cast<va_list*>(context);
  CopyText(c->tag, va_arg(args, const char*), TVX_COLUMN_TAG_MAX);
  CopyText(c->label, va_arg(args, const char*), TVX_COLUMN_LABEL_MAX);
  const auto* conv = va_arg(args, const ColumnConverter*);
  c->offset = uint16_t(va_arg(args, unsigned));
  if (!conv || !conv->ColumnWidth) return false;
  c->conv = *conv;
  c->width = conv->ColumnWidth();
  return true;
}

// Sizing the vector is the only step that can throw, and the exception stops here. The source then
// fills the columns in order, and the first false ends the read.
bool ReadColumns(Table* t, unsigned count, ColumnSource next_column, void* context) {
  try {
    t->columns.resize(count);
  } catch (...) {
    return false;
  }
  for (ColumnDef& c : t->columns)
    if (!next_column(context, &c)) return false;
  return true;
}

}  // namespace

// No object with a destructor lives in this frame when ObjectNew (which may
// raise) is called.
ObjectRec* MakeTableObject(const char* tag, const char* name, unsigned count, unsigned length,
                           ColumnSource next_column, void* context, TableError* error) {
  *error = TableError::kObject;
  // error stays kObject for a missing class, a count or length above 65535, a failed allocation or
  // a failed column read. Only Init replaces it. The table is deleted here on any such failure.
  ClassRec* cls = FindClassByName("TABLE");
  if (!cls || count > 0xFFFF || length > 0xFFFF) return nullptr;
  Table* t = new (std::nothrow) Table;
  if (!t) return nullptr;
  t->record_length = uint16_t(length);
  t->column_count = uint16_t(count);
  CopyText(t->name, name, TVX_TABLE_NAME_MAX);
  if (!ReadColumns(t, count, next_column, context) || (*error = t->Init()) != TableError::kNone) {
    delete t;
    return nullptr;
  }
  Evalue cls_value{};
  ClassSet(&cls_value, cls);
  // On success the object owns the table's first reference.
  ObjectRec* o = ObjectNew(&cls_value, t, DestroyTableObject);
  if (!o) {
    *error = TableError::kObject;
    delete t;
    return nullptr;
  }
  SetTag(o->tag, tag, "TABLE");
  return o;
}

Table* TableOfValue(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  // Only an object made with this file's destroy function counts as a table. Any other object or
  // value gives null.
  return o && o->destroy == DestroyTableObject ? static_cast<Table*>(o->data) : nullptr;
}

}  // namespace tvx::data

extern "C" {

using namespace tvx::data;

ObjectRec* TableNew(const char* tag, const char* name, unsigned column_count, unsigned record_length, ...) {
  va_list args;
  va_start(args, record_length);
  TableError error;
  // va_end runs before RunError reports the reason.
  ObjectRec* o = MakeTableObject(tag, name, column_count, record_length, NextVarArgColumn, &args, &error);
  va_end(args);
  if (!o) RunError("%s", TableErrorText(error));
  return o;
}

// Wraps the object in an object-typed value, so TableOfValue's destroy-function check decides.
// Null gives null.
Table* TableOf(ObjectRec* table_object) {
  Evalue v{};
  if (!table_object) return nullptr;
  v.type = EV_OBJECT;
  v.p.u = TvxOffset(table_object);
  return TableOfValue(&v);
}

void* TableNextNRows(Table* t, uint32_t n) { return t->NextRows(n); }
void TableEndNRows(Table* t) { t->EndRows(); }
void* TableCommitNRows(Table* t, uint32_t n) { return t->CommitRows(n); }
void TableClear(Table* t) { t->Clear(); }

// Waiting takes the lock event and setting it gives it back, so each TableLock must be paired with
// a TableUnlock.
void TableLock(Table* t) { tvx::plat::WaitForSingleObject(t->lock, INFINITE); }
void TableUnlock(Table* t) { tvx::plat::SetEvent(t->lock); }
// Waiting takes the auto-reset event; give it straight back.
void TableWait(Table* t) {
  tvx::plat::WaitForSingleObject(t->lock, INFINITE);
  tvx::plat::SetEvent(t->lock);
}

uint16_t TableRows(Table* t) { return t->Rows(); }
uint16_t TableCols(Table* t) { return t->column_count; }
uint16_t TableRecordLength(Table* t) { return t->record_length; }
// Same value as TableRecordLength.
uint16_t TableWidth(Table* t) { return t->record_length; }
uint32_t TableMaxRowCount(Table*) { return TVX_TABLE_MAX_ROWS; }
// Not bounds-checked. The row is scaled by the record length from the base, so it must lie below
// the committed rows.
void* TableNthRow(Table* t, uint32_t row) { return t->Row(row); }

// A column at or past column_count gives null. The row is not checked.
void* TableNthPoint(Table* t, uint32_t column, uint32_t row) {
  const ColumnDef* c = t->Column(column);
  return c ? t->Row(row) + c->offset : nullptr;
}

uint16_t TableColOffset(Table* t, uint32_t column) {
  const ColumnDef* c = t->Column(column);
  return c ? c->offset : 0;
}

// An unknown column gives nil. Otherwise the column's converter turns the field into a value.
void TableDataValue(Table* t, uint32_t row, uint32_t column, Evalue* result) {
  const ColumnDef* c = t->Column(column);
  if (c)
    c->conv.ColumnToValue(t->Row(row) + c->offset, result);
  else
    NilSet(result);
}

void* TableDataArray(Table* t) { return t->data; }
uint8_t* TableControlArray(Table* t) { return t->control; }

}  // extern "C"
