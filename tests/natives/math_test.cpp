/*
 * Runs the math natives, each looked up by its export name, through table rows of literal
 * arguments and checks either the value returned or the text of the run-time error. It then checks
 * that the random-number native follows its seed and stays in range.
 */
#include <cmath>

#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

class MathNatives : public NativeCaseTest {};

// Some rows show behaviour a reader would not guess. ExpSqrt, ExpLog, ExpLog10 and ExpPow use the
// magnitude of a negative argument: the root of -16 gives 4, and -8 to the power one third gives
// 2. Overflow is judged against a REAL, so exp(89) traps even though a double holds it. ExpRound
// takes halves upward, so 2.5 gives 3 and -2.5 gives -2. ExpPhase answers in degrees, giving -90
// for the point (0,0).
TEST_F(MathNatives, ResultsAndErrors) {
  RunCases({
      {"ExpAbs", {I(-5)}, I(5)},
      {"ExpAbs", {R(-2.5f)}, R(2.5f)},
      {"ExpAbs", {I(INT32_MIN)}, I(INT32_MIN)},  // wraps, as INDEX negation does
      {"ExpAbs", {Bi(1)}, {}, "Number- invalid type"},
      {"ExpAbs", {}, {}, "Incorrect argument count"},
      {"ExpSqrt", {R(-16)}, R(4)},
      {"ExpSqrt", {I(16)}, {}, "Number- invalid type"},
      {"ExpLog", {R(-1)}, R(0)},
      {"ExpLog", {R(0)}, {}, "Floating Point Exception - Div by 0"},
      {"ExpLog10", {R(-1000)}, R(3)},
      {"ExpExp", {R(1)}, R(2.7182817f)},
      {"ExpExp", {R(-1000)}, R(0)},  // underflow is not trapped
      {"ExpExp", {R(1000)}, {}, "Floating Point Exception - Overflow"},
      {"ExpExp", {R(89)}, {}, "Floating Point Exception - Overflow"},  // fits a double, not a REAL
      {"ExpExp", {R(1), R(2)}, {}, "Incorrect argument count"},
      {"ExpPow", {R(-8), R(1.0f / 3.0f)}, R(2)},
      {"ExpPow", {R(0), R(0)}, R(1)},
      {"ExpPow", {R(2), R(10)}, R(1024)},
      {"ExpPow", {R(0), R(-1)}, {}, "Floating Point Exception - Div by 0"},
      {"ExpPow", {R(2), I(3)}, {}, "Exponent- invalid type"},
      {"ExpPow", {I(2), R(3)}, {}, "Number- invalid type"},
      {"ExpSin", {R(0)}, R(0)},
      {"ExpCos", {R(0)}, R(1)},
      {"ExpTan", {R(0.5f)}, R(0.54630249f)},
      {"ExpArcSin", {R(1)}, R(1.5707964f)},
      {"ExpArcSin", {R(2)}, {}, "Floating Point Exception - Invalid"},
      {"ExpArcCos", {R(1)}, R(0)},
      {"ExpArcTan", {R(1)}, R(0.78539819f)},
      {"ExpArcTan", {R(1), R(-1)}, R(2.3561945f)},
      {"ExpArcTan", {I(1)}, {}, "Function tan, parameter 1: - invalid type"},
      {"ExpArcTan", {R(1), I(1)}, {}, "Function tan, parameter 2: - invalid type"},
      {"ExpArcTan", {R(1), R(1), R(1)}, {}, "Incorrect argument count"},
      {"ExpSinh", {R(0)}, R(0)},
      {"ExpCosh", {R(0)}, R(1)},
      {"ExpCosh", {R(100)}, {}, "Floating Point Exception - Overflow"},
      {"ExpTanh", {R(100)}, R(1)},
      {"ExpModulus", {R(3), R(-4)}, R(5)},
      {"ExpModulus", {R(3e38f), R(3e38f)}, {}, "Floating Point Exception - Overflow"},
      {"ExpModulus", {R(3), I(4)}, {}, "Imaginary- invalid type"},
      {"ExpModulus", {I(3), R(4)}, {}, "Real- invalid type"},
      {"ExpPhase", {R(1), R(1)}, R(45)},
      {"ExpPhase", {R(-1), R(0)}, R(180)},
      {"ExpPhase", {R(0), R(2)}, R(90)},
      {"ExpPhase", {R(0), R(0)}, R(-90)},
      {"ExpPhase", {R(0), R(-2)}, R(-90)},
      {"ExpRound", {R(2.5f)}, R(3)},
      {"ExpRound", {R(-2.5f)}, R(-2)},
      {"ExpRound", {R(1.23456f), I(2)}, R(1.23f)},
      {"ExpRound", {R(1.5f), I(9)}, R(2)},    // 9 decimals count as 0
      {"ExpRound", {R(1.5f), I(-1)}, R(2)},
      {"ExpRound", {R(1.234567891f), I(8)}, R(1.23456788f)},
      {"ExpRound", {R(1), R(2)}, {}, "Decimals- invalid type"},
      {"ExpRound", {}, {}, "Incorrect argument count"},
      {"ExpRound", {R(1), I(1), I(1)}, {}, "Incorrect argument count"},
  });
}

// Seeding with 1 returns NIL. After that, calls with no argument or with NIL continue one fixed
// sequence: 41, then 18467. A negative argument returns 32767 and leaves the sequence running, so
// the next plain call gives 6334.
TEST_F(MathNatives, RandFollowsItsSeed) {
  RunCases({
      {"ExpRand", {I(1)}, Nil()},
      {"ExpRand", {}, I(41)},
      {"ExpRand", {Nil()}, I(18467)},
      {"ExpRand", {I(-3)}, I(32767)},
      {"ExpRand", {}, I(6334)},  // a negative seed does not reseed
      {"ExpRand", {R(1)}, {}, "Number- invalid type"},
      {"ExpRand", {I(1), I(2)}, {}, "Incorrect argument count"},
  });
  // A thousand unseeded draws check that each result is an INDEX from 0 to 32767.
  for (int k = 0; k < 1000; ++k) {
    NativeResult r = Call(Native("ExpRand"), {});
    ASSERT_EQ(r.value.type, EV_INDEX);
    ASSERT_GE(r.value.p.i, 0);
    ASSERT_LE(r.value.p.i, 32767);
  }
}

}  // namespace
}  // namespace tvx::test
