// Values and data columns in the data file, and the Tag argument of the
// print functions.
#include <cstring>
#include <string>

#include "host/data/data_file_format.h"
#include "host/data/output_writer.h"

using namespace tvx::data;
using tvx::FormatArg;

namespace {

void Formatted(OutputRec& o, const char* format, FormatArg arg) {
  // Wraps one argument as a one-element span.
  WriteFormatArgs(o, format, std::span<const FormatArg>(&arg, 1));
}

float ColumnValue(const DataColView& v, uint32_t row) {
  float x;
  // memcpy reads a float that need not be aligned within the record. Row 2 with a stride of 12 and
  // a column offset of 4 reads at byte 28.
  std::memcpy(&x, static_cast<const char*>(v.base) + size_t(row) * v.row_stride + v.column_offset, sizeof x);
  return x;
}

}  // namespace

extern "C" {

const char* OutTagArg(int argc, Evalue* argv) {
  if (argc >= 2) {
    // With two or more arguments the tag is the value just before argv. With fewer, it is the tag
    // of the object in argv.
    Evalue* tag = argv - 1;
    if (tag->type != EV_STRING) ParameterError("Tag", PARAM_INVALID_TYPE);
    return EvalueString(tag);
  }
  ObjectRec* self = EvalueObject(argv);
  // With no object the tag is empty.
  return self ? self->tag : "";
}

// The print form: the hexadecimal forms show the payload (an offset in the
// runner's pool, or for CODE the index of the native).
void OutValue(const Evalue* v) {
  OutputRec* o = WritableOutput();
  // With no writable output or no value, nothing is written.
  if (!o || !v) return;
  switch (v->type) {
    case EV_NIL: return WriteText(*o, "NIL", 3);
    case EV_REAL: return Formatted(*o, "%$G", FormatArg::Real(v->p.r));
    case EV_INDEX: return Formatted(*o, "%ld", FormatArg::Int(v->p.i));
    case EV_BOOL: return WriteText(*o, v->p.u ? "T" : "F", 1);
    case EV_BITS: return Formatted(*o, "0x%lX", FormatArg::Unsigned(v->p.u));
    case EV_STRING: {
      const char* text = EvalueString(v);
      // A null string text writes zero bytes.
      return WriteText(*o, text, text ? std::strlen(text) : 0);
    }
    case EV_CLASS: return Formatted(*o, "#<CLASS:%x>", FormatArg::Unsigned(v->p.u));
    case EV_BYTECODE: return Formatted(*o, "#<BYTECODE:%x>", FormatArg::Unsigned(v->p.u));
    case EV_CODE: return Formatted(*o, "#<CODE:0x%lX>", FormatArg::Unsigned(v->p.u));
    case EV_OBJECT: return Formatted(*o, "#<OBJECT:%x>", FormatArg::Unsigned(v->p.u));
    case EV_VECTOR: return Formatted(*o, "#<VECTOR:%x>", FormatArg::Unsigned(v->p.u));
    default: return Formatted(*o, "#<INVALID:%d>", FormatArg::Int(v->type));
  }
}

void OutDataColBlock(const char* tag, const DataColView* view) {
  OutputRec* o = WritableOutput();
  if (!o) return;
  // A null view or a null base gives a header with a count of 0 and no rows.
  uint32_t count = view && view->base ? view->row_count : 0;
  std::string t = FieldText(tag);
  const FormatArg head[] = {FormatArg::Text(t.c_str()), FormatArg::Int(int32_t(count))};
  // Writes the tag, DATACOL and the count, then a column header, then each row's index and value
  // in exponential form with 5 digits.
  WriteFormatArgs(*o, "%s\tDATACOL\t%d\r\n", head);
  WriteText(*o, "\tPt\tVal\r\n", 9);
  for (uint32_t row = 0; row < count; ++row) {
    const FormatArg args[] = {FormatArg::Int(int32_t(row)), FormatArg::Real(ColumnValue(*view, row))};
    WriteFormatArgs(*o, "\t%d\t%$.5E\r\n", args);
  }
}

}  // extern "C"
