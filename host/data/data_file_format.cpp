// Every line of the data file. Each text field goes through FieldText, so
// no tag, prompt or label can split a record.
#include "host/data/data_file_format.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>

#include "host/data/datacol.h"
#include "host/data/output.h"

namespace tvx::data {

namespace {

// REAL5 adds one tab-separated real in exponent form with five digits. UNITS_IVT is the units line
// shared by IVT and RCV.
#define REAL5 "\t%$.5E"
#define UNITS_IVT "\t#\ts\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n"

// For each table kind: the column header line, the units line (null for CGEN and RU, which then
// write none) and the printf format for a row.
constexpr TableLayout kLayouts[] = {
    {OUT_TABLE_IVT, "\tPt\tT\tVf\tIm\tVu\tSig\tAch\tOver\r\n", UNITS_IVT,
     "\t%d\t%$G" REAL5 REAL5 REAL5 REAL5 REAL5 "\t%s\r\n"},
    {OUT_TABLE_CHRONOC, "\tPt\tT\tQ\tVf\tIm\tVu\tSig\tAch\tOver\r\n", "\t#\ts\tC\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n",
     "\t%d\t%$G" REAL5 REAL5 REAL5 REAL5 REAL5 REAL5 "\t%s\r\n"},
    {OUT_TABLE_RCV, "\tPt\tT\tVf\tIm\tVu\tSig\tAch\tOver\tCycle\r\n", UNITS_IVT,
     "\t%d\t%$G" REAL5 REAL5 REAL5 REAL5 REAL5 "\t%s\t%d\r\n"},
    {OUT_TABLE_OCV, "\tPt\tT\tVf\tVm\tAch\tOver\r\n", "\t#\ts\tV vs. Ref.\tV\tV\tbits\r\n",
     "\t%d\t%$G" REAL5 REAL5 REAL5 "\t%s\r\n"},
    {OUT_TABLE_CCAL, "\tPt\tT\tSig\tI\tV\tIch\tAch\tVch\tVchOff1\tVchOff2\tOver\r\n",
     "\t#\ts\tV\tA\tV\tV\tV\tV\tV\tV\tbits\r\n", "\t%d\t%$G" REAL5 REAL5 REAL5 REAL5 REAL5 REAL5 REAL5 REAL5 "\t%s\r\n"},
    {OUT_TABLE_CGEN, "\tPt\tC1\tC2\tC3\tC4\r\n", nullptr, "\t%d" REAL5 REAL5 REAL5 REAL5 "\r\n"},
    {OUT_TABLE_PV, "\tPt\tT\tVfwd\tVrev\tVstep\tIfwd\tIrev\tIdif\tSig\tAch\tOver\r\n",
     "\t#\ts\tV\tV\tV\tA\tA\tA\tV\tV\tbits\r\n", "\t%d\t%$G" REAL5 REAL5 REAL5 REAL5 REAL5 REAL5 REAL5 REAL5 "\t%s\r\n"},
    {OUT_TABLE_FRA, "\tPt\tV\tI\tOver\r\n", "\t#\tV\tA\tbits\r\n", "\t%d" REAL5 REAL5 "\t%s\r\n"},
    {OUT_TABLE_RU, "\tPt\tV\tI\tOver\r\n", nullptr, "\t%d" REAL5 REAL5 "\t%s\r\n"},
    {OUT_TABLE_EFM, "\tPt\tT\tV\tI\tOver\r\n", "\t#\ts\tV\tA\tbits\r\n", "\t%d\t%$G" REAL5 REAL5 "\t%s\r\n"},
};
// One layout for each kind.
static_assert(std::size(kLayouts) == OUT_TABLE_KIND_COUNT);

// Checks that entry k describes kind k, since every lookup indexes kLayouts by kind.
constexpr bool InKindOrder() {
  for (size_t k = 0; k < std::size(kLayouts); ++k)
    if (kLayouts[k].kind != OutTableKind(k)) return false;
  return true;
}
static_assert(InKindOrder());

// A few row formats pinned down, so that an edit of the table above that
// changes what a curve's rows hold fails here first.
static_assert(ShapeOf(kLayouts[OUT_TABLE_IVT].row).reals == 6 && ShapeOf(kLayouts[OUT_TABLE_IVT].row).over);
static_assert(ShapeOf(kLayouts[OUT_TABLE_RCV].row).cycle && !ShapeOf(kLayouts[OUT_TABLE_IVT].row).cycle);
static_assert(ShapeOf(kLayouts[OUT_TABLE_CCAL].row).reals == 9 && ShapeOf(kLayouts[OUT_TABLE_PV].row).reals == 9);
static_assert(!ShapeOf(kLayouts[OUT_TABLE_CGEN].row).over && !ShapeOf(kLayouts[OUT_TABLE_CGEN].row).time);
static_assert(!ShapeOf(kLayouts[OUT_TABLE_FRA].row).time && ShapeOf(kLayouts[OUT_TABLE_FRA].row).reals == 2);

// The point, up to 9 reals (CCAL and PV), the over text and the cycle: 12 arguments at most.
constexpr int kMaxRowArgs = 1 + 9 + 1 + 1;

// The argument shape of each kind's row, computed once at compile time from its format.
constexpr std::array<RowShape, OUT_TABLE_KIND_COUNT> kShapes = [] {
  std::array<RowShape, OUT_TABLE_KIND_COUNT> shapes{};
  for (size_t k = 0; k < shapes.size(); ++k) shapes[k] = ShapeOf(kLayouts[k].row);
  return shapes;
}();

// The unsigned cast makes negative kinds fail the test as well.
bool ValidKind(OutTableKind kind) { return unsigned(kind) < OUT_TABLE_KIND_COUNT; }

// Status bits 0x20 down to 0x01 map to out[0] to out[5]. With OutOverText, status 0x21 gives
// ".echi.", since there a set bit shows a dot.
char* OverText(uint32_t status, char out[7], const char* letters, bool letter_when_set) {
  for (int i = 0; i < 6; ++i) {
    bool set = (status & (0x20u >> i)) != 0;
    out[i] = set == letter_when_set ? letters[i] : '.';
  }
  out[6] = '\0';
  return out;
}

}  // namespace

// An invalid kind falls back to the IVT layout, as does ShapeOfKind below.
const TableLayout& LayoutOf(OutTableKind kind) { return kLayouts[ValidKind(kind) ? kind : OUT_TABLE_IVT]; }

RowShape ShapeOfKind(OutTableKind kind) { return kShapes[ValidKind(kind) ? kind : OUT_TABLE_IVT]; }

// A null text becomes empty; tabs, CR and LF become spaces.
std::string FieldText(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return s;
}

// Splits at LF and drops a CR just before it. "a\r\nb\n" gives "a" and "b", a final LF adds no
// empty line, and null or empty text gives one empty line.
std::vector<std::string> NotesLines(const char* text) {
  std::string_view rest = text ? text : "";
  std::vector<std::string> lines;
  for (;;) {
    size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(FieldText(std::string(line).c_str()));
    if (lf == std::string_view::npos || lf + 1 == rest.size()) break;
    rest.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace tvx::data

using namespace tvx::data;
using tvx::FormatArg;

namespace {

// An argument of a parameter line: a number, or a text made into a field.
struct Field {
  // Converting constructors let one initializer list mix reals, integers and texts.
  Field(float r) : arg(FormatArg::Real(r)) {}
  Field(int32_t i) : arg(FormatArg::Int(i)) {}
  // The text's pointer is filled in by Line, since it must point into this Field's own cleaned
  // copy.
  Field(const char* text) : text(FieldText(text)) { arg = FormatArg::Text(nullptr); }
  FormatArg arg;
  std::string text;
};

void Line(const char* format, std::initializer_list<Field> fields) {
  OutputRec* o = WritableOutput();
  if (!o) return;
  // Room for 8 arguments; the largest call, OutTwoParamLine, passes 7.
  FormatArg args[8];
  size_t n = 0;
  for (const Field& f : fields) {
    args[n] = f.arg;
    // Points at the Field's copy, which lives as long as the initializer list, through
    // WriteFormatArgs.
    if (f.arg.kind == FormatArg::Kind::Text) args[n].s = f.text.c_str();
    ++n;
  }
  WriteFormatArgs(*o, format, std::span<const FormatArg>(args, n));
}

// 'T' or 'F' as an int, for a %c field.
inline int32_t Flag(int on) { return on ? 'T' : 'F'; }

void NotesRecords(const char* head_format, const char* tag, const char* text, const char* prompt) {
  std::vector<std::string> lines = NotesLines(text);
  // The head record gives the tag, the number of text lines and the prompt; each line follows as
  // its own tab-led record.
  Line(head_format, {tag, int32_t(lines.size()), prompt});
  for (const std::string& line : lines) Line("\t%s\r\n", {line.c_str()});
}

void Formatted(OutputRec& o, const char* format, FormatArg arg) {
  WriteFormatArgs(o, format, std::span<const FormatArg>(&arg, 1));
}

}  // namespace

extern "C" {

// ---- Parameter lines ----
// One line per parameter object; NOTES: a line, then a record per text line.

void OutQuantLine(const char* tag, float value, const char* prompt) {
  Line("%s\tQUANT\t%$.5E\t%s\r\n", {tag, value, prompt});
}

void OutIQuantLine(const char* tag, int32_t value, const char* prompt) {
  Line("%s\tIQUANT\t%ld\t%s\r\n", {tag, value, prompt});
}

void OutToggleLine(const char* tag, int on, const char* prompt) {
  Line("%s\tTOGGLE\t%c\t%s\r\n", {tag, Flag(on), prompt});
}

void OutPotenLine(const char* tag, float value, int vs_eoc, const char* prompt) {
  Line("%s\tPOTEN\t%$.5E\t%c\t%s\r\n", {tag, value, Flag(vs_eoc), prompt});
}

void OutSelectorLine(const char* tag, int32_t selection, const char* prompt) {
  Line("%s\tSELECTOR\t%d\t%s\r\n", {tag, selection, prompt});
}

void OutLabelLine(const char* tag, const char* text, const char* prompt) {
  Line("%s\tLABEL\t%s\t%s\r\n", {tag, text, prompt});
}

void OutOneParamLine(const char* tag, int on, float value, const char* prompt, const char* value_prompt) {
  Line("%s\tONEPARAM\t%c\t%$.5E\t%s\t%s\r\n", {tag, Flag(on), value, prompt, value_prompt});
}

void OutTwoParamLine(const char* tag, int on, float value1, float value2, const char* prompt,
                     const char* value1_prompt, const char* value2_prompt) {
  Line("%s\tTWOPARAM\t%c\t%$.5E\t%$.5E\t%s\t%s\t%s\r\n",
       {tag, Flag(on), value1, value2, prompt, value1_prompt, value2_prompt});
}

void OutPstatLine(const char* tag, const char* label) {
  // The prompt is always "Potentiostat".
  Line("%s\tPSTAT\t%s\t%s\r\n", {tag, label, "Potentiostat"});
}

void OutNotesLines(const char* tag, const char* text, const char* prompt) {
  NotesRecords("%s\tNOTES\t%d\t%s\r\n", tag, text, prompt);
}

void OutMuxNotesLines(const char* tag, const char* text) {
  // Unlike OutNotesLines, the record starts with "NOTES" before the tag, and the prompt is fixed.
  NotesRecords("NOTES\t%s\t%d\t%s\r\n", tag, text, "Notes...");
}

// ---- Values and data columns ----

const char* OutTagArg(int argc, Evalue* argv) {
  if (argc >= 2) {
    Evalue* tag = argv - 1;
    if (tag->type != EV_STRING) ParameterError("Tag", PARAM_INVALID_TYPE);
    return EvalueString(tag);
  }
  // With fewer than two arguments, the receiver's own tag is used, or an empty text when argv
  // holds no object.
  ObjectRec* self = EvalueObject(argv);
  return self ? self->tag : "";
}

// The print form: the hexadecimal forms show the payload (an offset in the
// runner's pool, or for CODE the index of the native).
void OutValue(const Evalue* v) {
  OutputRec* o = WritableOutput();
  if (!o || !v) return;
  switch (v->type) {
    // NIL and BOOL are written as fixed text, not formatted.
    case EV_NIL: return WriteText(*o, "NIL", 3);
    case EV_REAL: return Formatted(*o, "%$G", FormatArg::Real(v->p.r));
    case EV_INDEX: return Formatted(*o, "%ld", FormatArg::Int(v->p.i));
    case EV_BOOL: return WriteText(*o, v->p.u ? "T" : "F", 1);
    case EV_BITS: return Formatted(*o, "0x%lX", FormatArg::Unsigned(v->p.u));
    case EV_STRING: {
      const char* text = EvalueString(v);
      return WriteText(*o, text, text ? std::strlen(text) : 0);
    }
    case EV_CLASS: return Formatted(*o, "#<CLASS:%x>", FormatArg::Unsigned(v->p.u));
    case EV_BYTECODE: return Formatted(*o, "#<BYTECODE:%x>", FormatArg::Unsigned(v->p.u));
    case EV_CODE: return Formatted(*o, "#<CODE:0x%lX>", FormatArg::Unsigned(v->p.u));
    case EV_OBJECT: return Formatted(*o, "#<OBJECT:%x>", FormatArg::Unsigned(v->p.u));
    case EV_VECTOR: return Formatted(*o, "#<VECTOR:%x>", FormatArg::Unsigned(v->p.u));
    // An unknown type prints its type number.
    default: return Formatted(*o, "#<INVALID:%d>", FormatArg::Int(v->type));
  }
}

void OutDataColBlock(const char* tag, const DataColView* view) {
  OutputRec* o = WritableOutput();
  if (!o) return;
  // A null view or base writes the header with a count of 0 and no rows.
  uint32_t count = view && view->base ? view->row_count : 0;
  std::string t = FieldText(tag);
  const FormatArg head[] = {FormatArg::Text(t.c_str()), FormatArg::Int(int32_t(count))};
  WriteFormatArgs(*o, "%s\tDATACOL\t%d\r\n", head);
  // 9 is the length of the literal.
  WriteText(*o, "\tPt\tVal\r\n", 9);
  for (uint32_t row = 0; row < count; ++row) {
    // Each row is its index and its value in five-digit exponent form.
    const FormatArg args[] = {FormatArg::Int(int32_t(row)), FormatArg::Real(DataColValue(*view, row))};
    WriteFormatArgs(*o, "\t%d\t%$.5E\r\n", args);
  }
}

// ---- Table blocks ----

void OutTableHeader(const char* tag, uint32_t rows) {
  OutputRec* o = WritableOutput();
  if (!o) return;
  std::string t = FieldText(tag);
  const FormatArg args[] = {FormatArg::Text(t.c_str()), FormatArg::Int(int32_t(rows))};
  WriteFormatArgs(*o, "%s\tTABLE\t%d\r\n", args);
}

void OutTableCycleHeader(const char* tag, int32_t number) {
  OutputRec* o = WritableOutput();
  if (!o) return;
  std::string t = FieldText(tag);
  const FormatArg args[] = {FormatArg::Text(t.c_str()), FormatArg::Int(number)};
  // The number follows the tag directly, so "CURVE" and 3 give "CURVE3", with no row count.
  WriteFormatArgs(*o, "%s%d\tTABLE\r\n", args);
}

void OutTableColumns(OutTableKind kind) {
  OutputRec* o = WritableOutput();
  if (!o || !ValidKind(kind)) return;
  const TableLayout& layout = LayoutOf(kind);
  WriteText(*o, layout.columns, std::strlen(layout.columns));
  // Only kinds with a units line write one.
  if (layout.units) WriteText(*o, layout.units, std::strlen(layout.units));
}

void OutTableRow(OutTableKind kind, uint32_t point, const float* reals, const char* over, int32_t cycle) {
  OutputRec* o = WritableOutput();
  if (!o || !ValidKind(kind)) return;
  RowShape shape = ShapeOfKind(kind);
  FormatArg args[kMaxRowArgs];
  int n = 0;
  args[n++] = FormatArg::Int(int32_t(point));
  // A null reals gives zeros; otherwise it must hold shape.reals values.
  for (int k = 0; k < shape.reals; ++k) args[n++] = FormatArg::Real(reals ? reals[k] : 0.0);
  // A null over text is written as empty.
  if (shape.over) args[n++] = FormatArg::Text(over ? over : "");
  if (shape.cycle) args[n++] = FormatArg::Int(cycle);
  WriteFormatArgs(*o, LayoutOf(kind).row, std::span<const FormatArg>(args, size_t(n)));
}

// An invalid kind has 0 reals.
int OutTableReals(OutTableKind kind) { return ValidKind(kind) ? kShapes[kind].reals : 0; }

// A letter marks a clear bit and a dot a set one; status 0 gives "techih".
char* OutOverText(uint32_t status, char out[7]) { return OverText(status, out, "techih", false); }

// The reverse of OutOverText: a letter marks a set bit, so status 0 gives "......".
char* OutImpedanceOverText(uint32_t status, char out[7]) { return OverText(status, out, "tcVvIi", true); }

}  // extern "C"
