#include "host/script/interpreter/real_result.h"

#include "tarvix/fptrap.h"
#include "tarvix/native.h"

namespace tvx {

void SetRealChecked(Evalue* result, long double value) {
  // volatile: the narrowing must happen before the flags are read.
  volatile float narrowed = float(value);
  int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised) {
    std::feclearexcept(FE_ALL_EXCEPT);
    int code = raised & FE_INVALID ? FPE_INVALID : raised & FE_DIVBYZERO ? FPE_ZERODIVIDE : FPE_OVERFLOW;
    RunError("Floating Point Exception - %s", FPExceptionName(code));
  }
  RealSet(result, narrowed);
}

}  // namespace tvx
