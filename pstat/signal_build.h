// What each signal type takes from a script and how a record is built from
// those values: levels, bias, scan range, type checks, point counts.
//
// Build raises the script's run-time errors (longjmp): callers hold nothing
// with a destructor. It works on a record of the caller's (a copy), so a
// failed tweak leaves the signal as it was.
#pragma once
#include <cstdint>

#include "pstat/pstat_record.h"
#include "tarvix/native.h"
#include "tarvix/signal.h"

namespace tvx::pstat {

struct ParamSpec {
  const char* name;
  bool integer = false;  // INDEX (or BOOL); every other value is a REAL
};

struct SignalForm {
  uint32_t type;
  const char* tag;        // default tag
  const char* alloc_msg;  // when the locked block cannot be had
  const char* count_msg;
  int count;              // values after the tag and the potentiostat
  ParamSpec params[TVX_SIG_MAX_PARAMS];
};

// The form of a type, TVX_SIG_CAL ... TVX_SIG_PV.
const SignalForm& FormOf(uint32_t type);

// Builds s (type, kind and param[] set) for board p and its table, then
// resets it. names[i] names param[i] in parameter errors.
void BuildSignal(Pstat* p, const TvxAnyFn* table, TvxSignal* s, const char* const* names);

}  // namespace tvx::pstat
