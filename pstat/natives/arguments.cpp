/*
 * Turns the calling convention of PSTAT natives into typed values and back. Arguments are read
 * downward from argv, with the receiver at index 0. Each typed reader passes through Typed, so a
 * wrong or missing argument leaves by ParameterError before the native touches the board.
 */
#include "pstat/natives/arguments.h"

#include "pstat/operations.h"
#include "tarvix/native.h"

namespace tvx::pstat::natives {

namespace {

// Being EV_NIL, it fails every type check in Typed, so a missing argument is reported as the wrong
// type.
const Evalue kNil = {EV_NIL, 0, {0}};

const Evalue* Typed(int argc, Evalue* argv, int k, uint16_t type, const char* name) {
  const Evalue* v = ArgOrNil(argc, argv, k);
  if (v->type != type) ParameterError(name, PARAM_INVALID_TYPE);
  return v;
}

}  // namespace

// With argc 2, k 1 reads argv - 1 and k 2 yields kNil.
const Evalue* ArgOrNil(int argc, Evalue* argv, int k) { return k < argc ? Arg(argv, k) : &kNil; }

Pstat* BoardOf(Evalue* argv) {
  auto* p = static_cast<Pstat*>(ObjectData(Arg(argv, 0)));
  if (!p) RunError("Invalid Pstat");
  return p;
}

Pstat* OwnedBoard(Evalue* argv) {
  Pstat* p = BoardOf(argv);
  // Only setters go through this. Readers use BoardOf alone, so they work on any runner's board.
  if (!PstatTestIsMine(p)) RunError("Pstat %s not open.", p->label);
  return p;
}

int IndexArg(int argc, Evalue* argv, int k, const char* name) { return Typed(argc, argv, k, EV_INDEX, name)->p.i; }
int BoolArg(int argc, Evalue* argv, int k, const char* name) { return Typed(argc, argv, k, EV_BOOL, name)->p.u != 0; }
double RealArg(int argc, Evalue* argv, int k, const char* name) { return Typed(argc, argv, k, EV_REAL, name)->p.r; }

const char* StringArg(int argc, Evalue* argv, int k, const char* name) {
  return EvalueString(Typed(argc, argv, k, EV_STRING, name));
}

int Accepted(int answer, const char* name) {
  if (answer == -1) ParameterError(name, PARAM_INVALID_VALUE);
  return answer;
}

void PutIndex(Evalue* result, int value) { IndexSet(result, value); }
void PutBool(Evalue* result, int value) { BoolSet(result, value != 0); }
// The value is narrowed to float, so a double's extra precision is dropped.
void PutReal(Evalue* result, double value) { RealSet(result, float(value)); }
void PutBits(Evalue* result, int value) { BitsSet(result, uint32_t(value)); }

void PutText(Evalue* result, const char* text) {
  char* s = StringMake(text ? text : "");
  if (!s) RunError("Unable to allocate STRING");
  StringSet(result, s);
}

void PutRangeOrFalse(Evalue* result, int value) {
  // Choice 4 means none and comes back as FALSE.
  if (value == 4)
    BoolSet(result, 0);
  else
    IndexSet(result, value);
}

}  // namespace tvx::pstat::natives
