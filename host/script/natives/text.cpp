// Text formatting natives. A script's format never reaches the C library:
// it is checked, then run by the system's own formatter with the one value.
#include <cstring>

#include "host/script/numtext/format_check.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "host/script/numtext/sprint.h"
#include "host/script/numtext/number_format.h"
#include "tarvix/numtext.h"

using namespace tvx;

namespace {

constexpr size_t kTextSize = 2050;          // 2049 characters and the NUL
constexpr size_t kFormatLimit = 1639;       // 80 % of the text: longer formats give ""

}  // namespace

extern "C" {

void ExpSprint(Evalue* result, int argc, Evalue* argv) {
  char* s = tvx::SprintString(kTextSize, argc, argv);
  if (!s) RunError("Unable to allocate string");
  StringSet(result, s);
}

void ExpFormat(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 2);
  const char* format = StringArg(argv, 1, "FormatString");
  FormatArg value;
  FormatValueKind kind = FormatValueKind::Integer;
  switch (argv->type) {
    case EV_REAL:
      value = FormatArg::Real(argv->p.r);
      kind = FormatValueKind::Real;
      break;
    case EV_INDEX: value = FormatArg::Int(argv->p.i); break;
    case EV_BITS: value = FormatArg::Unsigned(argv->p.u); break;
    default:
      SetText(result, "");
      return;
  }
  if (std::strlen(format) >= kFormatLimit) {
    SetText(result, "");
    return;
  }
  if (!IsSingleValueFormat(format, kind)) ParameterError("FormatString", PARAM_INVALID_VALUE);
  char text[kTextSize];
  if (FormatArgs(text, sizeof text, format, {&value, 1}) < 0) text[0] = 0;
  SetText(result, text);
}

}  // extern "C"

namespace {
const HostExport kTextNatives[] = {TVX_NATIVE(ExpSprint), TVX_NATIVE(ExpFormat)};
const HostExportRegistrar kRegisterTextNatives(kTextNatives);
}  // namespace
