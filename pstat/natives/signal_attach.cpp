// Attaching a signal object to a board and preparing it for a run. Only
// the owning runner may call them.
//
// The board keeps the signal's record and a counted reference to its
// object, so the record lives while attached even when the script drops
// the object; detaching and closing the board release the reference.
#include "pstat/natives/arguments.h"
#include "pstat/natives/script_natives.h"
#include "pstat/operations.h"
#include "pstat/signal_ops.h"
#include "tarvix/devices.h"
#include "tarvix/native.h"
#include "tarvix/winapi.h"

using namespace tvx::pstat::natives;

extern "C" {

void ExpPstatSetSignal(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  Evalue* v = argc > 1 ? Arg(argv, 1) : nullptr;
  if (!v || v->type == EV_NIL) {
    p->signal = nullptr;
    NilSet(&p->signal_value);
    NilSet(result);
    return;
  }
  // Every signal class answers the "Signal" capability with its type's
  // operation table.
  const uint64_t* table = nullptr;
  if (v->type != EV_OBJECT || !ClassSkill(v, "Signal", &table) || !table || !ObjectData(v))
    ParameterError("Signal", PARAM_INVALID_TYPE);
  EvalueCopy(&p->signal_value, v);
  p->signal = ObjectData(v);
  NilSet(result);
}

void ExpPstatInitSignal(Evalue* result, int, Evalue* argv) {
  Pstat* p = OwnedBoard(argv);
  if (!PstatInitSignal(p)) {
    // The signal errors' texts name no device; the label fills a %s if one
    // ever does.
    RunError(ErrorFormat(int(GetLastError())), p->label);
  }
  BoolSet(result, 1);
}

}  // extern "C"
