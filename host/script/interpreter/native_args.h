// Argument access for the host's natives: argument k lies at argv[-k].
//
// The checks raise run-time errors, which leave by longjmp: callers keep no
// objects with destructors alive across them.
#pragma once
#include <cstdint>

#include "tarvix/native.h"
#include "tarvix/value.h"

namespace tvx {

inline Evalue* Arg(Evalue* argv, int k) { return argv - k; }

inline void RequireCount(int argc, int count) {
  if (argc != count) RunError("Incorrect argument count");
}

inline float RealArg(Evalue* argv, int k, const char* name) {
  const Evalue* v = argv - k;
  if (v->type != EV_REAL) ParameterError(name, PARAM_INVALID_TYPE);
  return v->p.r;
}

inline int32_t IndexArg(Evalue* argv, int k, const char* name) {
  const Evalue* v = argv - k;
  if (v->type != EV_INDEX) ParameterError(name, PARAM_INVALID_TYPE);
  return v->p.i;
}

inline uint32_t BitsArg(Evalue* argv, int k, const char* name) {
  const Evalue* v = argv - k;
  if (v->type != EV_BITS) ParameterError(name, PARAM_INVALID_TYPE);
  return v->p.u;
}

inline char* StringArg(Evalue* argv, int k, const char* name) {
  const Evalue* v = argv - k;
  if (v->type != EV_STRING) ParameterError(name, PARAM_INVALID_TYPE);
  return EvalueString(v);
}

// A STRING made from text stored into the result slot.
inline void SetText(Evalue* result, const char* text) { StringSet(result, RunStringMake(text)); }

}  // namespace tvx
