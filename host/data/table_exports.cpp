// The C interface of tables (tarvix/table.h).
#include <cstdarg>
#include <cstring>
#include <new>

#include "host/data/table_record.h"
#include "platform/event.h"
#include "platform/wait.h"
#include "tarvix/native.h"

namespace tvx::data {

namespace {

// Releases the reference the object was created with.
void DestroyTableObject(ObjectRec* o) { TableRelease(static_cast<Table*>(o->data)); }

// One column of TableNew's argument list.
bool NextVarArgColumn(void* context, ColumnDef* c) {
  // Reads tag, label, converter pointer and offset in that order. The width comes from the
  // converter, never from the caller.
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

// Only the resize can throw, and it is caught here. The first false from the source ends the read.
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
  // Until Init runs, every failure reports kObject. The table is deleted before any failure
  // return.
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
  // From here on the object owns the table and frees it through DestroyTableObject.
  ObjectRec* o = ObjectNew(&cls_value, t, DestroyTableObject);
  if (!o) {
    *error = TableError::kObject;
    delete t;
    return nullptr;
  }
  SetTag(o->tag, tag, "TABLE");
  return o;
}

// Tables are recognised by their destroy function, so any other object gives null.
Table* TableOfValue(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  return o && o->destroy == DestroyTableObject ? static_cast<Table*>(o->data) : nullptr;
}

}  // namespace tvx::data

extern "C" {

using namespace tvx::data;

ObjectRec* TableNew(const char* tag, const char* name, unsigned column_count, unsigned record_length, ...) {
  va_list args;
  va_start(args, record_length);
  TableError error;
  // The variadic list is consumed by the column source and closed before any error is raised.
  ObjectRec* o = MakeTableObject(tag, name, column_count, record_length, NextVarArgColumn, &args, &error);
  va_end(args);
  if (!o) RunError("%s", TableErrorText(error));
  return o;
}

// Null gives null. Otherwise the object is checked the same way TableOfValue checks a value.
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

void TableLock(Table* t) { tvx::plat::WaitForSingleObject(t->lock, INFINITE); }
void TableUnlock(Table* t) { tvx::plat::SetEvent(t->lock); }
// Waiting takes the auto-reset event; give it straight back.
void TableWait(Table* t) {
  // Returns only when no one holds TableLock, and leaves the lock free.
  tvx::plat::WaitForSingleObject(t->lock, INFINITE);
  tvx::plat::SetEvent(t->lock);
}

uint16_t TableRows(Table* t) { return t->Rows(); }
uint16_t TableCols(Table* t) { return t->column_count; }
uint16_t TableRecordLength(Table* t) { return t->record_length; }
uint16_t TableWidth(Table* t) { return t->record_length; }
uint32_t TableMaxRowCount(Table*) { return TVX_TABLE_MAX_ROWS; }
// Not bounds-checked: the row must be committed.
void* TableNthRow(Table* t, uint32_t row) { return t->Row(row); }

void* TableNthPoint(Table* t, uint32_t column, uint32_t row) {
  const ColumnDef* c = t->Column(column);
  return c ? t->Row(row) + c->offset : nullptr;
}

// An unknown column gives offset 0, which is also a valid offset.
uint16_t TableColOffset(Table* t, uint32_t column) {
  const ColumnDef* c = t->Column(column);
  return c ? c->offset : 0;
}

// The column's converter fills result. An unknown column gives nil.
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
