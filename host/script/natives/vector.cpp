// Vector natives.
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"

using namespace tvx;

namespace {
// Largest element count ExpVectorNew will request.
constexpr int32_t kMaxRequest = 32767;
}

extern "C" {

void ExpVectorNew(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  int32_t count = IndexArg(argv, 0, "Count");
  // A negative count or one above 32767 never reaches VectorNew and ends in the same error as a
  // failed allocation.
  VectorRec* v = count >= 0 && count <= kMaxRequest ? VectorNew(uint32_t(count)) : nullptr;
  if (!v) RunError("Unable to allocate Vector");
  VectorSet(result, v);
}

void ExpVectorCount(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  // Anything but a VECTOR, NIL included, is a type error.
  if (argv->type != EV_VECTOR) ParameterError("Vector", PARAM_INVALID_TYPE);
  IndexSet(result, VectorCount(EvalueVector(argv)));
}

}  // extern "C"

namespace {
const HostExport kVectorNatives[] = {TVX_NATIVE(ExpVectorNew), TVX_NATIVE(ExpVectorCount)};
const HostExportRegistrar kRegisterVectorNatives(kVectorNatives);
}  // namespace
