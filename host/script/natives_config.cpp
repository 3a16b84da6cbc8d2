// Configuration file natives: keys of private-profile (INI) files.
#include "host/script/host_exports.h"
#include "host/script/native_args.h"
#include "platform/profile.h"

using namespace tvx;

namespace {
constexpr DWORD kValueSize = 64;  // 63 characters and the NUL
}

extern "C" {

void ExpConfig(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 3);
  const char* file = StringArg(argv, 0, "File");
  const char* section = StringArg(argv, 1, "Section");
  const char* key = StringArg(argv, 2, "Key");
  char value[kValueSize];
  // The default is empty, so a missing key and an empty value both give a count of zero and NIL
  // rather than an empty STRING.
  if (plat::GetPrivateProfileString(section, key, "", value, kValueSize, file) == 0) {
    NilSet(result);
    return;
  }
  SetText(result, value);
}

void ExpSetConfig(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 4);
  const char* file = StringArg(argv, 0, "File");
  const char* section = StringArg(argv, 1, "Section");
  const char* key = StringArg(argv, 2, "Key");
  const Evalue* text = Arg(argv, 3);
  // NIL is accepted alongside STRING and is handed to the write through EvalueString like a text.
  if (text->type != EV_STRING && text->type != EV_NIL) ParameterError("Text", PARAM_INVALID_TYPE);
  // 1 when the write reports success, else 0.
  BoolSet(result, plat::WritePrivateProfileString(section, key, EvalueString(text), file) ? 1 : 0);
}

}  // extern "C"

namespace {
// Both configuration natives are registered through this table.
const HostExport kConfigNatives[] = {TVX_NATIVE(ExpConfig), TVX_NATIVE(ExpSetConfig)};
const HostExportRegistrar kRegisterConfigNatives(kConfigNatives);
}  // namespace
