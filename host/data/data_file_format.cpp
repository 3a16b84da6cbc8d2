// The curves' table blocks and the helpers every line shares.
#include "host/data/data_file_format.h"

#include <array>
#include <cstring>

#include "host/data/output_writer.h"

namespace tvx::data {

namespace {

#define REAL5 "\t%$.5E"
#define UNITS_IVT "\t#\ts\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n"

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
static_assert(std::size(kLayouts) == OUT_TABLE_KIND_COUNT);

constexpr bool InKindOrder() {
  for (size_t k = 0; k < std::size(kLayouts); ++k)
    if (kLayouts[k].kind != OutTableKind(k)) return false;
  return true;
}
static_assert(InKindOrder());

// The row formats as the curves' Parts give them.
static_assert(ShapeOf(kLayouts[OUT_TABLE_IVT].row).reals == 6 && ShapeOf(kLayouts[OUT_TABLE_IVT].row).over);
static_assert(ShapeOf(kLayouts[OUT_TABLE_RCV].row).cycle && !ShapeOf(kLayouts[OUT_TABLE_IVT].row).cycle);
static_assert(ShapeOf(kLayouts[OUT_TABLE_CCAL].row).reals == 9 && ShapeOf(kLayouts[OUT_TABLE_PV].row).reals == 9);
static_assert(!ShapeOf(kLayouts[OUT_TABLE_CGEN].row).over && !ShapeOf(kLayouts[OUT_TABLE_CGEN].row).time);
static_assert(!ShapeOf(kLayouts[OUT_TABLE_FRA].row).time && ShapeOf(kLayouts[OUT_TABLE_FRA].row).reals == 2);

constexpr int kMaxRowArgs = 1 + 9 + 1 + 1;

constexpr std::array<RowShape, OUT_TABLE_KIND_COUNT> kShapes = [] {
  std::array<RowShape, OUT_TABLE_KIND_COUNT> shapes{};
  for (size_t k = 0; k < shapes.size(); ++k) shapes[k] = ShapeOf(kLayouts[k].row);
  return shapes;
}();

bool ValidKind(OutTableKind kind) { return unsigned(kind) < OUT_TABLE_KIND_COUNT; }

char* OverText(uint32_t status, char out[7], const char* letters, bool letter_when_set) {
  for (int i = 0; i < 6; ++i) {
    bool set = (status & (0x20u >> i)) != 0;
    out[i] = set == letter_when_set ? letters[i] : '.';
  }
  out[6] = '\0';
  return out;
}

}  // namespace

const TableLayout& LayoutOf(OutTableKind kind) { return kLayouts[ValidKind(kind) ? kind : OUT_TABLE_IVT]; }

RowShape ShapeOfKind(OutTableKind kind) { return kShapes[ValidKind(kind) ? kind : OUT_TABLE_IVT]; }

std::string FieldText(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return s;
}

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

extern "C" {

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
  WriteFormatArgs(*o, "%s%d\tTABLE\r\n", args);
}

void OutTableColumns(OutTableKind kind) {
  OutputRec* o = WritableOutput();
  if (!o || !ValidKind(kind)) return;
  const TableLayout& layout = LayoutOf(kind);
  WriteText(*o, layout.columns, std::strlen(layout.columns));
  if (layout.units) WriteText(*o, layout.units, std::strlen(layout.units));
}

void OutTableRow(OutTableKind kind, uint32_t point, const float* reals, const char* over, int32_t cycle) {
  OutputRec* o = WritableOutput();
  if (!o || !ValidKind(kind)) return;
  RowShape shape = ShapeOfKind(kind);
  FormatArg args[kMaxRowArgs];
  int n = 0;
  args[n++] = FormatArg::Int(int32_t(point));
  for (int k = 0; k < shape.reals; ++k) args[n++] = FormatArg::Real(reals ? reals[k] : 0.0);
  if (shape.over) args[n++] = FormatArg::Text(over ? over : "");
  if (shape.cycle) args[n++] = FormatArg::Int(cycle);
  WriteFormatArgs(*o, LayoutOf(kind).row, std::span<const FormatArg>(args, size_t(n)));
}

int OutTableReals(OutTableKind kind) { return ValidKind(kind) ? kShapes[kind].reals : 0; }

char* OutOverText(uint32_t status, char out[7]) { return OverText(status, out, "techih", false); }

char* OutImpedanceOverText(uint32_t status, char out[7]) { return OverText(status, out, "tcVvIi", true); }

}  // extern "C"
