// Unsigned (BITS) arithmetic natives. Where an INDEX is accepted in place of
// BITS it is taken by its magnitude.
#include <cstdint>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/numtext.h"

using namespace tvx;

namespace {

// Negation is done in unsigned arithmetic, so INT32_MIN maps to 2147483648 without signed
// overflow.
uint32_t Magnitude(int32_t i) { return i < 0 ? 0u - uint32_t(i) : uint32_t(i); }

uint32_t UnsignedArg(Evalue* argv, int k) {
  const Evalue* v = Arg(argv, k);
  if (v->type == EV_BITS) return v->p.u;
  if (v->type == EV_INDEX) return Magnitude(v->p.i);
  ParameterError("Number", PARAM_INVALID_TYPE);
}

// The value as a number line position: INDEX signed, BITS unsigned.
int64_t OrderedArg(Evalue* argv, int k) {
  // Widening to 64 bits lets a BITS above 2147483647 order above every INDEX instead of wrapping
  // negative.
  const Evalue* v = Arg(argv, k);
  if (v->type == EV_BITS) return v->p.u;
  if (v->type == EV_INDEX) return v->p.i;
  ParameterError("Number", PARAM_INVALID_TYPE);
}

// Digit-by-digit square root, two bits per step from bit 30 down, giving the floor. For a = 10,
// only the steps at bit 4 and bit 1 subtract, and root ends as 3.
uint32_t IntegerSqrt(uint32_t a) {
  uint32_t root = 0;
  for (uint32_t bit = 1u << 30; bit; bit >>= 2) {
    if (a >= root + bit) {
      a -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

}  // namespace

extern "C" {

void ExpIadd(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 2);
  uint32_t a = BitsArg(argv, 0, "Number");
  uint32_t b = BitsArg(argv, 1, "Number");
  BitsSet(result, a + b);
}

void ExpIsub(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 2);
  uint32_t a = BitsArg(argv, 0, "Number");
  uint32_t b = BitsArg(argv, 1, "Number");
  // The difference wraps in 32 bits and is read as signed, so 1 - 2 gives INDEX -1.
  IndexSet(result, int32_t(a - b));
}

void ExpImod(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 2);
  uint32_t a = UnsignedArg(argv, 0);
  uint32_t b = UnsignedArg(argv, 1);
  if (b == 0) RunError("Divide by Zero");
  uint32_t r = a % b;
  // A remainder above INT32_MAX, possible only when both operands exceed it, stays BITS so it does
  // not turn negative; smaller remainders come back as INDEX.
  if (r > 2147483647u) BitsSet(result, r);
  else IndexSet(result, int32_t(r));
}

void ExpIsqrt(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  // The root of any 32-bit value is at most 65535, so the cast keeps it exact.
  IndexSet(result, int32_t(IntegerSqrt(UnsignedArg(argv, 0))));
}

void ExpIcomp(Evalue* result, int argc, Evalue* argv) {
  if (argc != 2) RunError("Icomp: Incorrect argument count");
  int64_t a = OrderedArg(argv, 0);
  int64_t b = OrderedArg(argv, 1);
  IndexSet(result, a < b ? -1 : a > b ? 1 : 0);
}

void ExpIreal(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  // A float holds 24 bits of mantissa, so values above 16777216 may round.
  RealSet(result, float(BitsArg(argv, 0, "Number")));
}

void ExpBitStr(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  char text[16];
  // The bits print as a signed number, so 4294967295 shows as -1.
  lsprintf(text, sizeof text, "%d", int32_t(BitsArg(argv, 0, "Number")));
  SetText(result, text);
}

}  // extern "C"

namespace {
const HostExport kBitsNatives[] = {
    TVX_NATIVE(ExpIadd),  TVX_NATIVE(ExpIsub),  TVX_NATIVE(ExpImod),   TVX_NATIVE(ExpIsqrt),
    TVX_NATIVE(ExpIcomp), TVX_NATIVE(ExpIreal), TVX_NATIVE(ExpBitStr),
};
const HostExportRegistrar kRegisterBitsNatives(kBitsNatives);
}  // namespace
