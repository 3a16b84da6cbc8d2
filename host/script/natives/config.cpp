// Configuration file natives: keys of private-profile (INI) files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "platform/profile.h"

using namespace tvx;

namespace {
constexpr DWORD kValueSize = 64;  // 63 characters and the NUL
constexpr size_t kMessageSize = 300;

// A file that is no settings file (a FIFO, a device, a huge file) is
// neither read nor replaced; the script is warned and goes on as if the key
// were absent, or the write had failed. The message is composed here, so no
// string is alive in the native's frame when it shows.
bool RefusedFile(const char* action, const char* file, char (&message)[kMessageSize]) {
  std::filesystem::path path = plat::ProfilePath(file);
  std::string why = plat::ProfileProblem(path);
  if (why.empty()) return false;
  std::snprintf(message, sizeof message, "%s %s: %s.", action, path.c_str(), why.c_str());
  return true;
}
}  // namespace

extern "C" {

void ExpConfig(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 3);
  const char* file = StringArg(argv, 0, "File");
  const char* section = StringArg(argv, 1, "Section");
  const char* key = StringArg(argv, 2, "Key");
  char refused[kMessageSize];
  if (RefusedFile("Cannot read", file, refused)) {
    RunWarning("%s", refused);
    NilSet(result);
    return;
  }
  char value[kValueSize];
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
  if (text->type != EV_STRING && text->type != EV_NIL) ParameterError("Text", PARAM_INVALID_TYPE);
  char refused[kMessageSize];
  if (RefusedFile("Cannot write", file, refused)) {
    RunWarning("%s", refused);
    BoolSet(result, 0);
    return;
  }
  BoolSet(result, plat::WritePrivateProfileString(section, key, EvalueString(text), file) ? 1 : 0);
}

}  // extern "C"

namespace {
const HostExport kConfigNatives[] = {TVX_NATIVE(ExpConfig), TVX_NATIVE(ExpSetConfig)};
const HostExportRegistrar kRegisterConfigNatives(kConfigNatives);
}  // namespace
