// The script side of Setup: the dialog and the saving and restoring of sets
// without one. The SETUP record lives in the runner heap, so an error that
// leaves a native half-way loses nothing for good; nothing in these frames
// has a destructor.
#include <cstdio>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "host/setup/set_file.h"
#include "host/setup/setup_dialog.h"
#include "platform/message_box.h"
#include "tarvix/native.h"
#include "tarvix/setup_item.h"

using tvx::Arg;
using namespace tvx::setup;

namespace {

// The items of a Setup: its objects' widgets in argument order.
struct SetupRec {
  int count;
  SetupEntry entries[1];
};

// Objects are arguments first ... argc - 1; an error names the first one
// Item<number>.
SetupRec* SetupNew(Evalue* argv, int argc, int first, int number) {
  int count = argc > first ? argc - first : 0;
  uint32_t size = uint32_t(sizeof(SetupRec) + sizeof(SetupEntry) * (count > 0 ? count - 1 : 0));
  auto* s = size <= TVX_CHMALLOC_MAX ? static_cast<SetupRec*>(ChCalloc(1, size)) : nullptr;
  if (!s) RunError("Unable to allocate SETUP");
  s->count = count;
  for (int k = 0; k < count; ++k) {
    Evalue* object = Arg(argv, first + k);
    SetupEntry& e = s->entries[k];
    if (!ClassSkill(object, TVX_DIALOG_SKILL, &e.item)) {
      char item[24];
      std::snprintf(item, sizeof item, "Item%d", number + k);
      ChFree(s);
      ParameterError(item, PARAM_INVALID_TYPE);
    }
    ObjectRec* o = EvalueObject(object);
    e.tag = o ? ObjectTag(o) : "";
  }
  return s;
}

std::span<SetupEntry> Entries(SetupRec* s) { return {s->entries, size_t(s->count)}; }

// Raises nothing: the path and the strings die before the native raises.
SetStatus SaveOrRestore(bool save, SetupRec* s, const char* file, const char* set, char (&message)[kSetMessageSize]) {
  std::filesystem::path path = SetFilePath(file);
  return save ? SaveSet(Entries(s), path, set, message) : RestoreSet(Entries(s), path, set, message);
}

void SetCall(bool save, Evalue* result, int argc, Evalue* argv) {
  if (argc < 1 || argv->type != EV_STRING) ParameterError("FileName", PARAM_INVALID_TYPE);
  if (argc < 2 || Arg(argv, 1)->type != EV_STRING) ParameterError("SetName", PARAM_INVALID_TYPE);
  SetupRec* s = SetupNew(argv, argc, 2, 3);
  char message[kSetMessageSize];
  SetStatus status = SaveOrRestore(save, s, EvalueString(argv), EvalueString(Arg(argv, 1)), message);
  ChFree(s);
  if (status == SetStatus::kRefused) RunError("%s", message);
  BoolSet(result, status == SetStatus::kDone);
}

}  // namespace

extern "C" {

void ExpSetup(Evalue* result, int argc, Evalue* argv) {
  if (argc < 1 || argv->type != EV_STRING) ParameterError("Title", PARAM_INVALID_TYPE);
  SetupRec* s = SetupNew(argv, argc, 1, 1);
  int answer = RunSetupDialog(Entries(s), EvalueString(argv));
  ChFree(s);
  if (answer < 0) RunError("Unable to create dialog");
  BoolSet(result, answer == tvx::plat::IDOK);
}

void ExpSetupSave(Evalue* result, int argc, Evalue* argv) { SetCall(true, result, argc, argv); }
void ExpSetupRestore(Evalue* result, int argc, Evalue* argv) { SetCall(false, result, argc, argv); }

}  // extern "C"

namespace {
const tvx::HostExport kSetupNatives[] = {
    TVX_NATIVE(ExpSetup),
    TVX_NATIVE(ExpSetupSave),
    TVX_NATIVE(ExpSetupRestore),
};
const tvx::HostExportRegistrar kRegistrar(kSetupNatives);
}  // namespace
