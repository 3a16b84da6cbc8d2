// Query(Title, Choice, ...): which of the buttons the user pressed.
#include <cstdio>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "host/setup/query_dialog.h"
#include "tarvix/native.h"

using tvx::Arg;
using namespace tvx::setup;

extern "C" {

void ExpQuery(Evalue* result, int argc, Evalue* argv) {
  // The title is checked before the button count, so a bad title is reported first.
  if (argc >= 1 && argv->type != EV_STRING) ParameterError("Title", PARAM_INVALID_TYPE);
  if (argc < 2) RunError("Button choice required");
  int count = argc - 1;
  uint32_t size = uint32_t(sizeof(const char*)) * uint32_t(count);
  // The size is checked against TVX_CHMALLOC_MAX before anything is allocated; a larger array
  // counts as a failed allocation.
  auto** choices = size <= TVX_CHMALLOC_MAX ? static_cast<const char**>(ChCalloc(1, size)) : nullptr;
  if (!choices) RunError("Unable to allocate QUERY");
  for (int i = 0; i < count; ++i) {
    choices[i] = EvalueString(Arg(argv, 1 + i));
    if (!choices[i]) {
      char name[24];
      // Choices are named from 1, so argv[2] is reported as Choice2.
      std::snprintf(name, sizeof name, "Choice%d", i + 1);
      // The array is freed before ParameterError so that the error path releases it.
      ChFree(choices);
      ParameterError(name, PARAM_INVALID_TYPE);
    }
  }
  int answer = RunQueryDialog(EvalueString(argv), {choices, size_t(count)});
  ChFree(choices);
  if (answer == kQueryNotMade) RunError("Unable to create dialog");
  // A cancel gives false; otherwise the result is the chosen button's 0-based index.
  if (answer == kQueryCancelled)
    BoolSet(result, 0);
  else
    IndexSet(result, answer);
}

}  // extern "C"

namespace {
const tvx::HostExport kQueryNatives[] = {TVX_NATIVE(ExpQuery)};
const tvx::HostExportRegistrar kRegistrar(kQueryNatives);
}  // namespace
