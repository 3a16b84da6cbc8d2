// The script side of tables: the TABLE class's functions and the five
// column kinds its column specifiers name. Raising errors leaves through
// the interpreter's error exit, so nothing here holds an object with a
// destructor.
//
// Column fields may sit at any byte offset, so they are read and written
// with memcpy.
#include <cstring>

#include "host/data/datacol.h"
#include "host/data/table.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/native.h"
#include "tarvix/numtext.h"
#include "tarvix/table.h"

using namespace tvx::data;
using tvx::Arg;

namespace {

// A STRING column's fixed width. CopyField never writes past it.
constexpr size_t kStringField = 20;  // 19 characters and the NUL

// Copies sizeof(T) bytes, so Load<uint8_t> reads just the one byte of a BYTE field.
template <class T>
T Load(const void* field) {
  T v;
  std::memcpy(&v, field, sizeof v);
  return v;
}

template <class T>
void Store(void* field, T v) {
  std::memcpy(field, &v, sizeof v);
}

// The value 0 to 15 of one hexadecimal digit in either case, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// At most `digits` hexadecimal digits up to the end of the text; any other
// character makes the whole value 0.
uint32_t ParseHex(const char* text, int digits) {
  uint32_t v = 0;
  // Examples: "1f" gives 31, "1g" gives 0, and with 8 digits "123456789" stops after "12345678".
  for (int i = 0; i < digits && text[i]; ++i) {
    int d = HexDigit(text[i]);
    if (d < 0) return 0;
    v = v << 4 | uint32_t(d);
  }
  return v;
}

// Copies at most 19 characters and always adds a NUL, so dest needs 20 bytes and a longer source
// is cut.
void CopyField(char* dest, const char* src) {
  size_t n = strnlen(src, kStringField - 1);
  std::memcpy(dest, src, n);
  dest[n] = '\0';
}

// ---- REAL: a 32-bit float ----
uint16_t RealWidth() { return 4; }
// Only a REAL value is accepted. Any other type raises before the field is touched.
void RealFrom(void* f, const Evalue* v) {
  if (v->type != EV_REAL) RunError("Cannot convert column to real.");
  Store(f, v->p.r);
}
void RealTo(const void* f, Evalue* r) { RealSet(r, Load<float>(f)); }
// Formatting widens the stored float to double. Parsing narrows latof's result to float.
void RealFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%$G", double(Load<float>(f))); }
void RealParse(void* f, const char* text) { Store(f, float(latof(text, 1))); }

// ---- INDEX: a signed 32-bit integer ----
uint16_t IndexWidth() { return 4; }
void IndexFrom(void* f, const Evalue* v) {
  if (v->type != EV_INDEX) RunError("Cannot convert column to index.");
  Store(f, v->p.i);
}
void IndexTo(const void* f, Evalue* r) { IndexSet(r, Load<int32_t>(f)); }
void IndexFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%d", Load<int32_t>(f)); }
void IndexParse(void* f, const char* text) { Store(f, latol(text)); }

// ---- BITS: an unsigned 32-bit word ----
uint16_t BitsWidth() { return 4; }
void BitsFrom(void* f, const Evalue* v) {
  if (v->type != EV_BITS) RunError("Cannot convert column to bits.");
  Store(f, v->p.u);
}
void BitsTo(const void* f, Evalue* r) { BitsSet(r, Load<uint32_t>(f)); }
void BitsFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%x", Load<uint32_t>(f)); }
// Eight digits at most. Any non-hex character stores 0.
void BitsParse(void* f, const char* text) { Store(f, ParseHex(text, 8)); }

// ---- STRING: 19 characters and a NUL ----
uint16_t StringWidth() { return kStringField; }
void StringFrom(void* f, const Evalue* v) {
  if (v->type != EV_STRING) RunError("Cannot convert column to string.");
  CopyField(static_cast<char*>(f), EvalueString(v));
}
// Goes through a 20-byte buffer, so the string ends by the 19th character even when the field
// lacks a NUL.
void StringTo(const void* f, Evalue* r) {
  char text[kStringField];
  CopyField(text, static_cast<const char*>(f));
  StringSet(r, RunStringMake(text));
}
void StringFormat(const void* f, char* text) { CopyField(text, static_cast<const char*>(f)); }
void StringParse(void* f, const char* text) { CopyField(static_cast<char*>(f), text); }

// ---- a byte, as the low 8 bits of BITS ----
uint16_t ByteWidth() { return 1; }
// Keeps only the low 8 bits: BITS 0x1FF stores 0xFF.
void ByteFrom(void* f, const Evalue* v) {
  if (v->type != EV_BITS) RunError("Cannot convert column to bits.");
  Store(f, uint8_t(v->p.u));
}
void ByteTo(const void* f, Evalue* r) { BitsSet(r, Load<uint8_t>(f)); }
void ByteFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%x", unsigned(Load<uint8_t>(f))); }
// Two digits at most: "abc" stores 0xAB.
void ByteParse(void* f, const char* text) { Store(f, uint8_t(ParseHex(text, 2))); }

// Copies the kind's converter into the caller's skill record and reports success with 1.
int Fill(void* record, const ColumnConverter& kind) {
  *static_cast<ColumnConverter*>(record) = kind;
  return 1;
}

// ExpTableNew accepts at most this many column specifiers, one for each argument after the tag and
// prompt.
constexpr int kMaxColumns = 8;
// Rows of script-made tables (at most 8 columns of 20 bytes) are converted
// in a scratch row first, so a wrong value leaves the table unchanged.
constexpr size_t kScratchRow = 1024;

// Argument 0 must be a table. Otherwise a parameter error is raised, so a return is never null.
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

// A missing variable and a non-string one each raise, with texts that name the variable.
Evalue* SpecifierVar(Evalue* specifier, const char* name) {
  Evalue* v = InstanceVarByName(specifier, name);
  if (!v) RunError("Column specifier does not contain %s", name);
  if (v->type != EV_STRING) RunError("Column specifier does not contain string in %s", name);
  return v;
}

// Checks ExpTableNew's column specifiers before anything is allocated and
// returns the record length, the sum of their widths.
unsigned CheckSpecifiers(Evalue* argv, int columns) {
  // Raises on the first bad specifier, before any table memory exists. Example: REAL, STRING and
  // BYTE specifiers give 4 + 20 + 1 = 25.
  unsigned length = 0;
  for (int k = 0; k < columns; ++k) {
    Evalue* specifier = Arg(argv, 3 + k);
    SpecifierVar(specifier, "Label");
    SpecifierVar(specifier, "Tag");
    ColumnConverter conv{};
    // The specifier must provide the column skill with a width function. The item number in the
    // error counts from 0.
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
  // Index of the next specifier, counted from argument 3.
  int next;
  // Byte offset where the next column starts.
  unsigned offset;
};

// Relies on CheckSpecifiers and never fails. Columns are packed back to back, e.g. REAL at 0,
// STRING at 4 and BYTE at 24, which matches the 25-byte length checked earlier.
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
  // A negative or too-large index, an unknown label and any other type each raise with their own
  // text.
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
  // A negative INDEX passes this test but is caught by i < 0, as is an unknown label. Both -2 and
  // "nope" give the invalid-value error.
  if (c->type == EV_INDEX)
    i = c->p.i < t->column_count ? c->p.i : -1;
  else if (c->type == EV_STRING)
    i = FindLabel(t, EvalueString(c));
  else
    ParameterError("Column", PARAM_INVALID_TYPE);
  if (i < 0) ParameterError("Column", PARAM_INVALID_VALUE);
  return uint32_t(i);
}

// Argument 1 + k feeds column k. A converter may raise after earlier columns were written into
// row.
void FillRow(const Table* t, char* row, Evalue* argv) {
  for (int k = 0; k < t->column_count; ++k) {
    const ColumnDef& c = t->columns[k];
    c.conv.ColumnFromValue(row + c.offset, Arg(argv, 1 + k));
  }
}

}  // namespace

extern "C" {

// Each kind fills the skill record with its converter. The fourth slot is null in all five.
int TableColumnReal(Evalue*, void* c) { return Fill(c, {RealWidth, RealFrom, RealTo, nullptr, RealFormat, RealParse}); }
int TableColumnIndex(Evalue*, void* c) {
  return Fill(c, {IndexWidth, IndexFrom, IndexTo, nullptr, IndexFormat, IndexParse});
}
int TableColumnBits(Evalue*, void* c) { return Fill(c, {BitsWidth, BitsFrom, BitsTo, nullptr, BitsFormat, BitsParse}); }
int TableColumnString(Evalue*, void* c) {
  return Fill(c, {StringWidth, StringFrom, StringTo, nullptr, StringFormat, StringParse});
}
int TableColumnByte(Evalue*, void* c) { return Fill(c, {ByteWidth, ByteFrom, ByteTo, nullptr, ByteFormat, ByteParse}); }

void ExpTableNew(Evalue* result, int argc, Evalue* argv) {
  // Arguments 1 and 2 are the tag and prompt, and each from 3 on is a column specifier. So at
  // least one column is needed, and 11 arguments give the maximum of 8.
  if (argc < 4) RunError("TableNew: Three or more arguments required.");
  int columns = argc - 3;
  if (columns > kMaxColumns) {
    char text[40];
    lsprintf(text, sizeof text, "Maximum %d columns allowed", kMaxColumns);
    ParameterError(text, PARAM_ERROR);
  }
  if (Arg(argv, 1)->type != EV_STRING) ParameterError("Tag", PARAM_INVALID_TYPE);
  if (Arg(argv, 2)->type != EV_STRING) ParameterError("Prompt", PARAM_INVALID_TYPE);
  // All specifiers are checked here, so the column source below can take them as valid.
  unsigned length = CheckSpecifiers(argv, columns);
  // Columns start at specifier 0 and byte offset 0.
  SpecifierColumns specifiers{argv, 0, 0};
  TableError error;
  // The prompt becomes the table's name.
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
  // The published count, which leaves out rows handed out but not yet ended.
  IndexSet(result, Self(argv)->Rows());
}

void ExpTableElement(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("2 arguments required");
  Table* t = Self(argv);
  uint32_t column = ElementColumn(t, Arg(argv, 1));
  Evalue* point = Arg(argv, 2);
  if (point->type != EV_INDEX) ParameterError("Point", PARAM_INVALID_TYPE);
  // Bounded by the published row count, so a row still being filled cannot be read.
  if (point->p.i < 0 || point->p.i >= t->Rows()) ParameterError("Point", PARAM_INVALID_VALUE);
  TableDataValue(t, uint32_t(point->p.i), column, result);
}

void ExpTableSetElement(Evalue* result, int argc, Evalue* argv) {
  if (argc != 4) RunError("Function takes three arguments.");
  Table* t = Self(argv);
  // Unlike ExpTableElement, failures here are raised as run-time errors with their own texts.
  uint32_t column = SetElementColumn(t, Arg(argv, 1));
  Evalue* row = Arg(argv, 2);
  if (row->type != EV_INDEX) RunError("Argument 2: INDEX required.");
  if (row->p.i < 0 || row->p.i >= t->Rows()) RunError("Row index out of bounds.");
  const ColumnDef& c = t->columns[column];
  // The five kinds in this file check the value's type before they write.
  c.conv.ColumnFromValue(t->Row(uint32_t(row->p.i)) + c.offset, Arg(argv, 3));
  NilSet(result);
}

void ExpTableAddRow(Evalue* result, int argc, Evalue* argv) {
  Table* t = Self(argv);
  // argc counts the table itself, so a 3-column table takes 4 arguments.
  if (argc - 1 != t->column_count) ParameterError("Argument count doesn't match number of columns", PARAM_ERROR);
  char scratch[kScratchRow];
  // Script-made tables are at most 160 bytes, so they are always staged. A larger record can only
  // come from TableNew and is converted straight into the handed row.
  bool staged = t->record_length <= kScratchRow;
  if (staged) {
    std::memset(scratch, 0, t->record_length);
    FillRow(t, scratch, argv);
  }
  // With staging, a conversion error raises before any row is handed out.
  auto* row = static_cast<char*>(TableNextNRows(t, 1));
  if (!row) RunError("TABLE: Failure allocating new row.");
  if (staged)
    std::memcpy(row, scratch, t->record_length);
  else
    FillRow(t, row, argv);
  // Publishing after the copy lets readers see the row only once it is complete.
  TableEndNRows(t);
  NilSet(result);
}

void ExpTableDataCol(Evalue* result, int argc, Evalue* argv) {
  Table* t = Self(argv);
  Evalue* n = argc >= 2 ? Arg(argv, 1) : nullptr;
  // A missing argument and a non-INDEX one both give the invalid-type error.
  if (!n || n->type != EV_INDEX) ParameterError("ColumnNumber", PARAM_INVALID_TYPE);
  if (n->p.i < 0 || n->p.i >= t->column_count) ParameterError("ColumnNumber", PARAM_INVALID_VALUE);
  char tag[TVX_TAG_SIZE + 16];
  // The column's tag is the table object's tag, then "_C" and the column number, e.g. "T1_C2".
  lsprintf(tag, sizeof tag, "%s_C%d", ObjectTag(EvalueObject(argv)), n->p.i);
  ObjectRec* o = MakeDataColObject(tag, t, uint32_t(n->p.i));
  if (!o) RunError("Unable to allocate DataCol");
  ObjectSet(result, o);
}

}  // extern "C"

namespace {
// The TABLE class's script functions and the five column kinds' skill functions.
const tvx::HostExport kTableNatives[] = {
    TVX_NATIVE(ExpTableNew),        TVX_NATIVE(ExpTableCols),    TVX_NATIVE(ExpTableRows),
    TVX_NATIVE(ExpTableElement),    TVX_NATIVE(ExpTableSetElement), TVX_NATIVE(ExpTableAddRow),
    TVX_NATIVE(ExpTableDataCol),    TVX_CAPABILITY(TableColumnReal), TVX_CAPABILITY(TableColumnIndex),
    TVX_CAPABILITY(TableColumnBits),    TVX_CAPABILITY(TableColumnString), TVX_CAPABILITY(TableColumnByte),
};
// Constructed at static initialisation with the list above.
const tvx::HostExportRegistrar kRegistrar(kTableNatives);
}  // namespace
