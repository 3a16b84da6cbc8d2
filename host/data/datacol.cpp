#include "host/data/datacol.h"

#include <new>

namespace tvx::data {

namespace {

void DestroyDataColObject(ObjectRec* o) {
  auto* d = static_cast<DataColRecord*>(o->data);
  TableRelease(d->table);
  delete d;
}

}  // namespace

ObjectRec* MakeDataColObject(const char* tag, Table* table, uint32_t column) {
  ClassRec* cls = FindClassByName("DATACOL");
  if (!cls) return nullptr;
  auto* d = new (std::nothrow) DataColRecord{};
  if (!d) return nullptr;
  if (table) {
    const ColumnDef* c = table->Column(column);
    d->view.base = table->data;
    d->view.column_offset = c ? c->offset : 0;
    d->view.row_stride = table->record_length;
    d->view.row_count = table->Rows();
    d->table = table;
    TableRetain(table);
  }
  Evalue cls_value{};
  ClassSet(&cls_value, cls);
  ObjectRec* o = ObjectNew(&cls_value, d, DestroyDataColObject);
  if (!o) {
    TableRelease(d->table);
    delete d;
    return nullptr;
  }
  SetTag(o->tag, tag, "DATACOL");
  return o;
}

DataColRecord* DataColOfValue(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  return o && o->destroy == DestroyDataColObject ? static_cast<DataColRecord*>(o->data) : nullptr;
}

}  // namespace tvx::data
