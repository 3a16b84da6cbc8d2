#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

class BitsNatives : public NativeCaseTest {};

TEST_F(BitsNatives, ResultsAndErrors) {
  // Iadd wraps, so 0xFFFFFFFF + 2 is 1. Isub returns INDEX, so 1 - 2 is -1. Isqrt truncates, so
  // 0xFFFFFFFF gives 65535 just as 0xFFFE0001 (65535 squared) does. Icomp compares mixed types as
  // numbers, so I(-1) is below Bi(0). Ireal of 0xFFFFFFFF rounds to the float 4294967296. BitStr
  // prints signed, so 0xFFFFFFFF is "-1".
  RunCases({
      {"ExpIadd", {Bi(0xFFFFFFFF), Bi(2)}, Bi(1)},
      {"ExpIadd", {Bi(1), I(2)}, {}, "Number- invalid type"},
      {"ExpIadd", {Bi(1)}, {}, "Incorrect argument count"},
      {"ExpIsub", {Bi(1), Bi(2)}, I(-1)},
      {"ExpIsub", {Bi(0x80000000), Bi(1)}, I(0x7FFFFFFF)},
      {"ExpIsub", {I(1), Bi(2)}, {}, "Number- invalid type"},
      {"ExpImod", {Bi(0xFFFFFFFF), Bi(0x80000001)}, I(0x7FFFFFFE)},
      {"ExpImod", {Bi(0xFFFFFFFF), Bi(0xFFFFFFF0)}, I(0xF)},       // INDEX up to 2147483647
      {"ExpImod", {Bi(0xFFFFFFFE), Bi(0xFFFFFFFF)}, Bi(0xFFFFFFFE)},  // above 2147483647: BITS
      {"ExpImod", {I(-7), I(3)}, I(1)},                               // |-7| mod 3
      {"ExpImod", {I(7), I(-3)}, I(1)},
      {"ExpImod", {I(7), I(0)}, {}, "Divide by Zero"},
      {"ExpImod", {R(7), I(2)}, {}, "Number- invalid type"},
      {"ExpIsqrt", {I(15)}, I(3)},
      {"ExpIsqrt", {I(16)}, I(4)},
      {"ExpIsqrt", {I(-16)}, I(4)},
      {"ExpIsqrt", {Bi(0xFFFFFFFF)}, I(65535)},
      {"ExpIsqrt", {Bi(0xFFFE0001)}, I(65535)},
      {"ExpIsqrt", {Bi(0xFFFE0000)}, I(65534)},
      {"ExpIsqrt", {I(0)}, I(0)},
      {"ExpIsqrt", {R(4)}, {}, "Number- invalid type"},
      {"ExpIcomp", {I(-1), I(1)}, I(-1)},
      {"ExpIcomp", {Bi(0xFFFFFFFF), Bi(1)}, I(1)},
      {"ExpIcomp", {Bi(5), Bi(5)}, I(0)},
      {"ExpIcomp", {I(-1), Bi(0)}, I(-1)},   // mixed: compared as numbers
      {"ExpIcomp", {Bi(0xFFFFFFFF), I(-1)}, I(1)},
      {"ExpIcomp", {I(1)}, {}, "Icomp: Incorrect argument count"},
      {"ExpIcomp", {I(1), R(1)}, {}, "Number- invalid type"},
      {"ExpIreal", {Bi(0xFFFFFFFF)}, R(4294967296.0f)},
      {"ExpIreal", {I(1)}, {}, "Number- invalid type"},
      {"ExpBitStr", {Bi(0xFFFFFFFF)}, S("-1")},
      {"ExpBitStr", {Bi(1234)}, S("1234")},
      {"ExpBitStr", {I(1)}, {}, "Number- invalid type"},
  });
}

}  // namespace
}  // namespace tvx::test
