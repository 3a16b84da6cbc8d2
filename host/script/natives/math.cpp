// Mathematics natives. REAL arithmetic is done in extended precision and
// stored as REAL; results are checked as the floating-point trap would.
#include <atomic>
#include <cmath>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "host/script/interpreter/real_result.h"

using namespace tvx;

namespace {

using RealFn = long double (*)(long double);

// 180/π, turning the radians from atan2 into the degrees ExpPhase returns.
constexpr long double kDegreesPerRadian = 57.29577951307855L;
// The largest value NextRand can give, since it keeps 15 bits; ExpRand also answers it for a
// negative seed.
constexpr int kRandMax = 32767;

// RealBegin comes after the argument is read and just before fn runs, so SetRealChecked judges
// only the computation; the other REAL natives in this file keep the same order.
void UnaryReal(Evalue* result, int argc, Evalue* argv, RealFn fn) {
  RequireCount(argc, 1);
  long double x = RealArg(argv, 0, "Number");
  RealBegin();
  SetRealChecked(result, fn(x));
}

// Pairs of REALs named by the table's parameter names.
void TwoReals(int argc, Evalue* argv, const char* first, const char* second, long double* a, long double* b) {
  RequireCount(argc, 2);
  *a = RealArg(argv, 0, first);
  *b = RealArg(argv, 1, second);
}

// The process's generator: the classic linear congruence whose next value is
// bits 16 ... 30 of the state. Shared by every runner.
std::atomic<uint32_t> g_rand_state{1};

// Compare-and-swap loop: a failed compare_exchange_weak reloads state with the value another
// thread stored, so each call advances the sequence exactly once. From state 1 the next state is
// 2745024, whose bits 16 ... 30 give 41.
int NextRand() {
  uint32_t state = g_rand_state.load(std::memory_order_relaxed);
  uint32_t next;
  do next = state * 214013u + 2531011u;
  while (!g_rand_state.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return int((next >> 16) & 0x7FFFu);
}

}  // namespace

extern "C" {

void ExpAbs(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  // Negation is done on uint32_t to avoid signed overflow; -2147483648 has no positive INDEX and
  // converts back to itself. An INDEX stays INDEX and a REAL stays REAL.
  if (argv->type == EV_INDEX) IndexSet(result, int32_t(argv->p.i < 0 ? 0u - uint32_t(argv->p.i) : uint32_t(argv->p.i)));
  else if (argv->type == EV_REAL) RealSet(result, std::fabs(argv->p.r));
  else ParameterError("Number", PARAM_INVALID_TYPE);
}

void ExpSqrt(Evalue* result, int argc, Evalue* argv) {
  // Sqrt, Log and Log10 take the magnitude first, so Sqrt(-4) gives 2 and Log10(-100) gives 2.
  UnaryReal(result, argc, argv, [](long double x) { return std::sqrt(std::fabs(x)); });
}
void ExpLog(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::log(std::fabs(x)); });
}
void ExpLog10(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::log10(std::fabs(x)); });
}
void ExpExp(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::exp(x); });
}
void ExpSin(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::sin(x); });
}
void ExpCos(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::cos(x); });
}
void ExpTan(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::tan(x); });
}
void ExpArcSin(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::asin(x); });
}
void ExpArcCos(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::acos(x); });
}
void ExpSinh(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::sinh(x); });
}
void ExpCosh(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::cosh(x); });
}
void ExpTanh(Evalue* result, int argc, Evalue* argv) {
  UnaryReal(result, argc, argv, [](long double x) { return std::tanh(x); });
}

void ExpPow(Evalue* result, int argc, Evalue* argv) {
  long double base, exponent;
  TwoReals(argc, argv, "Number", "Exponent", &base, &exponent);
  RealBegin();
  // A zero exponent gives 1 whatever the base, 0 included; otherwise the base's sign is dropped,
  // so base -2 with exponent 3 gives 8.
  SetRealChecked(result, exponent == 0 ? 1.0L : std::pow(std::fabs(base), exponent));
}

void ExpArcTan(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1 && argc != 2) RunError("Incorrect argument count");
  long double y = RealArg(argv, 0, "Function tan, parameter 1: ");
  // With one argument x is 1, making atan2(y, 1) the plain arctangent; the result is in radians.
  long double x = argc == 2 ? RealArg(argv, 1, "Function tan, parameter 2: ") : 1.0L;
  RealBegin();
  SetRealChecked(result, std::atan2(y, x));
}

void ExpModulus(Evalue* result, int argc, Evalue* argv) {
  long double re, im;
  TwoReals(argc, argv, "Real", "Imaginary", &re, &im);
  RealBegin();
  SetRealChecked(result, std::sqrt(re * re + im * im));
}

void ExpPhase(Evalue* result, int argc, Evalue* argv) {
  long double re, im;
  TwoReals(argc, argv, "Real", "Imaginary", &re, &im);
  RealBegin();
  // A zero real part is decided without atan2: a positive imaginary part gives 90, zero or
  // negative gives -90. Otherwise (-1, 0) gives atan2(0, -1) × 180/π = 180.
  if (re == 0) SetRealChecked(result, im > 0 ? 90.0L : -90.0L);
  else SetRealChecked(result, std::atan2(im, re) * kDegreesPerRadian);
}

void ExpRound(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1 && argc != 2) RunError("Incorrect argument count");
  long double x = RealArg(argv, 0, "Number");
  int decimals = argc == 2 ? IndexArg(argv, 1, "Decimals") : 0;
  // Decimals outside 0 ... 8 fall back to 0, rounding to a whole number.
  if (decimals < 0 || decimals > 8) decimals = 0;
  RealBegin();
  // Half rounds up by adding 0.5 before floor: 1.25 with one decimal gives floor(12.5 + 0.5) = 13,
  // then 13 × 0.1 = 1.3; -1.5 with none gives -1.
  long double scaled = std::floor(x * std::pow(10.0L, decimals) + 0.5L);
  SetRealChecked(result, scaled * std::pow(0.1L, decimals));
}

void ExpRand(Evalue* result, int argc, Evalue* argv) {
  if (argc > 1) RunError("Incorrect argument count");
  // No argument or a NIL one draws the next value, 0 ... 32767.
  if (argc == 0 || argv->type == EV_NIL) {
    IndexSet(result, NextRand());
    return;
  }
  int32_t seed = IndexArg(argv, 0, "Number");
  // A negative seed leaves the state alone and answers kRandMax.
  if (seed < 0) {
    IndexSet(result, kRandMax);
    return;
  }
  // Any other seed restarts the sequence and returns NIL; after seeding with 1 the next draw is
  // 41.
  g_rand_state.store(uint32_t(seed), std::memory_order_relaxed);
  NilSet(result);
}

}  // extern "C"

namespace {
// Each native defined above is listed once; the registrar object, built during static
// initialization, receives this table.
const HostExport kMathNatives[] = {
    TVX_NATIVE(ExpAbs),     TVX_NATIVE(ExpSqrt),   TVX_NATIVE(ExpLog),     TVX_NATIVE(ExpLog10),
    TVX_NATIVE(ExpExp),     TVX_NATIVE(ExpPow),    TVX_NATIVE(ExpSin),     TVX_NATIVE(ExpCos),
    TVX_NATIVE(ExpTan),     TVX_NATIVE(ExpArcSin), TVX_NATIVE(ExpArcCos),  TVX_NATIVE(ExpArcTan),
    TVX_NATIVE(ExpSinh),    TVX_NATIVE(ExpCosh),   TVX_NATIVE(ExpTanh),    TVX_NATIVE(ExpModulus),
    TVX_NATIVE(ExpPhase),   TVX_NATIVE(ExpRound),  TVX_NATIVE(ExpRand),
};
const HostExportRegistrar kRegisterMathNatives(kMathNatives);
}  // namespace
