// Natives standing in for the print functions of the parameter objects, the
// potentiostat, the multiplexer and the curves, which later layers bring:
// each writes its lines through the host's line formats and commits, as
// those print functions will. Bound by the golden script with callin.
//
// Table rows are generated: in row i the real k is
//   (-1)^k * (i + 1) * 1.25 * 10^(k - 4)   (as a 32-bit float)
// and the status bits are (5 * i) & 0x3F; the reader in read_back.py
// computes the same.
#include <cmath>

#include "tarvix/native.h"
#include "tarvix/output.h"

namespace {

const char* Text(Evalue* argv, int k) {
  const char* s = EvalueString(argv - k);
  return s ? s : "";
}
float Real(Evalue* argv, int k) { return (argv - k)->p.r; }
int32_t Int(Evalue* argv, int k) { return (argv - k)->p.i; }
int Flag(Evalue* argv, int k) { return (argv - k)->p.u != 0; }

void Quant(Evalue*, int, Evalue* a) { OutQuantLine(Text(a, 0), Real(a, 1), Text(a, 2)); OutCommit(); }
void IQuant(Evalue*, int, Evalue* a) { OutIQuantLine(Text(a, 0), Int(a, 1), Text(a, 2)); OutCommit(); }
void Toggle(Evalue*, int, Evalue* a) { OutToggleLine(Text(a, 0), Flag(a, 1), Text(a, 2)); OutCommit(); }
void Poten(Evalue*, int, Evalue* a) { OutPotenLine(Text(a, 0), Real(a, 1), Flag(a, 2), Text(a, 3)); OutCommit(); }
void Selector(Evalue*, int, Evalue* a) { OutSelectorLine(Text(a, 0), Int(a, 1), Text(a, 2)); OutCommit(); }
void Label(Evalue*, int, Evalue* a) { OutLabelLine(Text(a, 0), Text(a, 1), Text(a, 2)); OutCommit(); }
void OneParam(Evalue*, int, Evalue* a) {
  OutOneParamLine(Text(a, 0), Flag(a, 1), Real(a, 2), Text(a, 3), Text(a, 4));
  OutCommit();
}
void TwoParam(Evalue*, int, Evalue* a) {
  OutTwoParamLine(Text(a, 0), Flag(a, 1), Real(a, 2), Real(a, 3), Text(a, 4), Text(a, 5), Text(a, 6));
  OutCommit();
}
void Pstat(Evalue*, int, Evalue* a) { OutPstatLine(Text(a, 0), Text(a, 1)); OutCommit(); }
void Notes(Evalue*, int, Evalue* a) { OutNotesLines(Text(a, 0), Text(a, 1), Text(a, 2)); OutCommit(); }
void MuxNotes(Evalue*, int, Evalue* a) { OutMuxNotesLines(Text(a, 0), Text(a, 1)); OutCommit(); }

void Row(OutTableKind kind, uint32_t i, int32_t cycle) {
  float reals[9];
  for (int k = 0; k < 9; ++k) reals[k] = float((k % 2 ? -1 : 1) * (i + 1.0) * 1.25 * std::pow(10.0, k - 4));
  char over[7];
  uint32_t status = (5 * i) & 0x3F;
  if (kind == OUT_TABLE_FRA || kind == OUT_TABLE_RU)
    OutImpedanceOverText(status, over);
  else
    OutOverText(status, over);
  OutTableRow(kind, i, reals, over, cycle);
}

// Table(kind, tag, rows): a whole block; RCV rows are in cycles of three.
void Table(Evalue*, int, Evalue* a) {
  auto kind = OutTableKind(Int(a, 0));
  uint32_t rows = uint32_t(Int(a, 2));
  OutTableHeader(Text(a, 1), rows);
  OutTableColumns(kind);
  for (uint32_t i = 0; i < rows; ++i) Row(kind, i, int32_t(i / 3));
  OutCommit();
}

// CycleTable(kind, tag, rows, per_cycle): a per-cycle print, a block for
// each cycle of per_cycle rows (0: all rows one block); rows are numbered
// on across the blocks.
void CycleTable(Evalue*, int, Evalue* a) {
  auto kind = OutTableKind(Int(a, 0));
  uint32_t rows = uint32_t(Int(a, 2)), per_cycle = uint32_t(Int(a, 3));
  int32_t previous = -1;
  for (uint32_t i = 0; i < rows; ++i) {
    int32_t cycle = per_cycle ? int32_t(i / per_cycle) : 0;
    if (cycle != previous) {
      OutTableCycleHeader(Text(a, 1), cycle + 1);
      OutTableColumns(kind);
      previous = cycle;
    }
    Row(kind, i, cycle);
  }
  OutCommit();
}

template <class F>
TvxAnyFn Fn(F* f) {
  return reinterpret_cast<TvxAnyFn>(f);
}

const TvxExport kExports[] = {
    {"ExpTestQuant", 0, Fn(Quant), 0},       {"ExpTestIQuant", 0, Fn(IQuant), 0},
    {"ExpTestToggle", 0, Fn(Toggle), 0},     {"ExpTestPoten", 0, Fn(Poten), 0},
    {"ExpTestSelector", 0, Fn(Selector), 0}, {"ExpTestLabel", 0, Fn(Label), 0},
    {"ExpTestOneParam", 0, Fn(OneParam), 0}, {"ExpTestTwoParam", 0, Fn(TwoParam), 0},
    {"ExpTestPstat", 0, Fn(Pstat), 0},       {"ExpTestNotes", 0, Fn(Notes), 0},
    {"ExpTestMuxNotes", 0, Fn(MuxNotes), 0}, {"ExpTestTable", 0, Fn(Table), 0},
    {"ExpTestCycleTable", 0, Fn(CycleTable), 0},
};

}  // namespace

extern "C" {
TVX_EXPORT_TABLE(kExports)
}
