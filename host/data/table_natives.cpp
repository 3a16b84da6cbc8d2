// Script functions of the TABLE class. Raising errors leaves through the
// interpreter's error exit, so nothing here holds an object with a
// destructor.
#include <cstring>

#include "host/data/datacol.h"
#include "host/data/table_record.h"
#include "host/script/host_exports.h"
#include "host/script/native_args.h"
#include "tarvix/native.h"
#include "tarvix/numtext.h"

using namespace tvx::data;
using tvx::Arg;

namespace {

constexpr int kMaxColumns = 8;
// Rows of script-made tables (at most 8 columns of 20 bytes) are converted
// in a scratch row first, so a wrong value leaves the table unchanged.
constexpr size_t kScratchRow = 1024;

Table* Self(Evalue* argv) {
  Table* t = TableOfValue(argv);
  if (!t) ParameterError("Table", PARAM_INVALID_TYPE);
  return t;
}

// Column by label, compared with case, first match; -1 when none.
int FindLabel(const Table* t, const char* label) {
  for (int i = 0; i < t->column_count; ++i)
    if (std::strcmp(t->columns[i].label, label) == 0) return i;
  return -1;
}

Evalue* SpecifierVar(Evalue* specifier, const char* name) {
  Evalue* v = InstanceVarByName(specifier, name);
  if (!v) RunError("Column specifier does not contain %s", name);
  if (v->type != EV_STRING) RunError("Column specifier does not contain string in %s", name);
  return v;
}

// Checks ExpTableNew's column specifiers before anything is allocated and
// returns the record length, the sum of their widths.
unsigned CheckSpecifiers(Evalue* argv, int columns) {
  unsigned length = 0;
  for (int k = 0; k < columns; ++k) {
    Evalue* specifier = Arg(argv, 3 + k);
    SpecifierVar(specifier, "Label");
    SpecifierVar(specifier, "Tag");
    ColumnConverter conv{};
    if (!ClassSkill(specifier, TVX_TABLE_COLUMN_SKILL, &conv) || !conv.ColumnWidth) {
      char item[16];
      lsprintf(item, sizeof item, "Item %d", k);
      ParameterError(item, PARAM_INVALID_TYPE);
    }
    length += conv.ColumnWidth();
  }
  return length;
}

// The checked specifiers, one column after the other.
struct SpecifierColumns {
  Evalue* argv;
  int next;
  unsigned offset;
};

bool NextSpecifierColumn(void* context, ColumnDef* c) {
  auto* s = static_cast<SpecifierColumns*>(context);
  Evalue* specifier = Arg(s->argv, 3 + s->next++);
  CopyText(c->label, EvalueString(InstanceVarByName(specifier, "Label")), TVX_COLUMN_LABEL_MAX);
  CopyText(c->tag, EvalueString(InstanceVarByName(specifier, "Tag")), TVX_COLUMN_TAG_MAX);
  ClassSkill(specifier, TVX_TABLE_COLUMN_SKILL, &c->conv);
  c->width = c->conv.ColumnWidth();
  c->offset = uint16_t(s->offset);
  s->offset += c->width;
  return true;
}

// Column argument of ExpTableSetElement.
uint32_t SetElementColumn(const Table* t, Evalue* c) {
  if (c->type == EV_INDEX) {
    if (c->p.i < 0 || c->p.i >= t->column_count) RunError("Column index out of bounds.");
    return uint32_t(c->p.i);
  }
  if (c->type == EV_STRING) {
    int i = FindLabel(t, EvalueString(c));
    if (i < 0) RunError("Column specifier not found.");
    return uint32_t(i);
  }
  RunError("Argument 1: INDEX or STRING required.");
}

// Column argument of ExpTableElement.
uint32_t ElementColumn(const Table* t, Evalue* c) {
  int i = -1;
  if (c->type == EV_INDEX)
    i = c->p.i < t->column_count ? c->p.i : -1;
  else if (c->type == EV_STRING)
    i = FindLabel(t, EvalueString(c));
  else
    ParameterError("Column", PARAM_INVALID_TYPE);
  if (i < 0) ParameterError("Column", PARAM_INVALID_VALUE);
  return uint32_t(i);
}

void FillRow(const Table* t, char* row, Evalue* argv) {
  for (int k = 0; k < t->column_count; ++k) {
    const ColumnDef& c = t->columns[k];
    c.conv.ColumnFromValue(row + c.offset, Arg(argv, 1 + k));
  }
}

}  // namespace

extern "C" {

void ExpTableNew(Evalue* result, int argc, Evalue* argv) {
  if (argc < 4) RunError("TableNew: Three or more arguments required.");
  int columns = argc - 3;
  if (columns > kMaxColumns) {
    char text[40];
    lsprintf(text, sizeof text, "Maximum %d columns allowed", kMaxColumns);
    ParameterError(text, PARAM_ERROR);
  }
  if (Arg(argv, 1)->type != EV_STRING) ParameterError("Tag", PARAM_INVALID_TYPE);
  if (Arg(argv, 2)->type != EV_STRING) ParameterError("Prompt", PARAM_INVALID_TYPE);
  unsigned length = CheckSpecifiers(argv, columns);
  SpecifierColumns specifiers{argv, 0, 0};
  TableError error;
  ObjectRec* o = MakeTableObject(EvalueString(Arg(argv, 1)), EvalueString(Arg(argv, 2)), unsigned(columns),
                                 length, NextSpecifierColumn, &specifiers, &error);
  if (!o) RunError("%s", TableErrorText(error));
  ObjectSet(result, o);
}

void ExpTableCols(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1) RunError("Function takes no arguments.");
  IndexSet(result, Self(argv)->column_count);
}

void ExpTableRows(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1) RunError("Function takes no arguments.");
  IndexSet(result, Self(argv)->Rows());
}

void ExpTableElement(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("2 arguments required");
  Table* t = Self(argv);
  uint32_t column = ElementColumn(t, Arg(argv, 1));
  Evalue* point = Arg(argv, 2);
  if (point->type != EV_INDEX) ParameterError("Point", PARAM_INVALID_TYPE);
  if (point->p.i < 0 || point->p.i >= t->Rows()) ParameterError("Point", PARAM_INVALID_VALUE);
  TableDataValue(t, uint32_t(point->p.i), column, result);
}

void ExpTableSetElement(Evalue* result, int argc, Evalue* argv) {
  if (argc != 4) RunError("Function takes three arguments.");
  Table* t = Self(argv);
  uint32_t column = SetElementColumn(t, Arg(argv, 1));
  Evalue* row = Arg(argv, 2);
  if (row->type != EV_INDEX) RunError("Argument 2: INDEX required.");
  if (row->p.i < 0 || row->p.i >= t->Rows()) RunError("Row index out of bounds.");
  const ColumnDef& c = t->columns[column];
  c.conv.ColumnFromValue(t->Row(uint32_t(row->p.i)) + c.offset, Arg(argv, 3));
  NilSet(result);
}

void ExpTableAddRow(Evalue* result, int argc, Evalue* argv) {
  Table* t = Self(argv);
  if (argc - 1 != t->column_count) ParameterError("Argument count doesn't match number of columns", PARAM_ERROR);
  char scratch[kScratchRow];
  bool staged = t->record_length <= kScratchRow;
  if (staged) {
    std::memset(scratch, 0, t->record_length);
    FillRow(t, scratch, argv);
  }
  auto* row = static_cast<char*>(TableNextNRows(t, 1));
  if (!row) RunError("TABLE: Failure allocating new row.");
  if (staged)
    std::memcpy(row, scratch, t->record_length);
  else
    FillRow(t, row, argv);
  TableEndNRows(t);
  NilSet(result);
}

void ExpTableDataCol(Evalue* result, int argc, Evalue* argv) {
  Table* t = Self(argv);
  Evalue* n = argc >= 2 ? Arg(argv, 1) : nullptr;
  if (!n || n->type != EV_INDEX) ParameterError("ColumnNumber", PARAM_INVALID_TYPE);
  if (n->p.i < 0 || n->p.i >= t->column_count) ParameterError("ColumnNumber", PARAM_INVALID_VALUE);
  char tag[TVX_TAG_SIZE + 16];
  lsprintf(tag, sizeof tag, "%s_C%d", ObjectTag(EvalueObject(argv)), n->p.i);
  ObjectRec* o = MakeDataColObject(tag, t, uint32_t(n->p.i));
  if (!o) RunError("Unable to allocate DataCol");
  ObjectSet(result, o);
}

}  // extern "C"

namespace {
const tvx::HostExport kTableNatives[] = {
    TVX_NATIVE(ExpTableNew),        TVX_NATIVE(ExpTableCols),    TVX_NATIVE(ExpTableRows),
    TVX_NATIVE(ExpTableElement),    TVX_NATIVE(ExpTableSetElement), TVX_NATIVE(ExpTableAddRow),
    TVX_NATIVE(ExpTableDataCol),    TVX_CAPABILITY(TableColumnReal), TVX_CAPABILITY(TableColumnIndex),
    TVX_CAPABILITY(TableColumnBits),    TVX_CAPABILITY(TableColumnString), TVX_CAPABILITY(TableColumnByte),
};
const tvx::HostExportRegistrar kRegistrar(kTableNatives);
}  // namespace
