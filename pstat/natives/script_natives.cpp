// Making a PSTAT object, claiming and releasing its board, and its line in
// the data file. Natives leave through RunError by longjmp: no frame here
// holds an object with a destructor.
#include "pstat/natives/script_natives.h"

#include <dlfcn.h>

#include <cstring>

#include "pstat/device_list.h"
#include "pstat/family.h"
#include "pstat/initialisation.h"
#include "pstat/natives/arguments.h"
#include "pstat/operations.h"
#include "pstat/pstat_table.h"
#include "tarvix/native.h"
#include "tarvix/output.h"

using namespace tvx::pstat;
using namespace tvx::pstat::natives;

namespace {

// A section of the other build's boards, so that one PSTAT class serves
// both: boards outlive every runner (the host frees them after the last
// one ended), and every operation reads the board's bus from its record, so
// either build drives a board of the other. The other build has boards only when the host loaded it, beside
// this one; it is not loaded here.
Pstat* SiblingBoard(const char* section) {
  Dl_info self;
  if (!dladdr(reinterpret_cast<void*>(&SiblingBoard), &self) || !self.dli_fname) return nullptr;
  char path[4096];
  const char* slash = std::strrchr(self.dli_fname, '/');
  size_t dir = slash ? size_t(slash - self.dli_fname + 1) : 0;
  if (dir + std::strlen(kSiblingFile) >= sizeof path) return nullptr;
  std::memcpy(path, self.dli_fname, dir);
  std::strcpy(path + dir, kSiblingFile);
  void* module = dlopen(path, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (!module) return nullptr;
  Pstat* p = nullptr;
  auto exports = reinterpret_cast<TvxExportTableFn>(dlsym(module, TVX_EXPORT_TABLE_SYMBOL));
  const TvxExportTable* table = exports ? exports() : nullptr;
  for (uint32_t k = 0; table && k < table->count; ++k)
    if (std::strcmp(table->entries[k].name, "PstatFindSection") == 0)
      p = static_cast<Pstat*>(reinterpret_cast<void* (*)(const char*)>(table->entries[k].address)(section));
  dlclose(module);
  return p;
}

// Dropping the last reference closes a board its runner still holds.
void DestroyPstatObject(ObjectRec* object) {
  auto* p = static_cast<Pstat*>(object->data);
  if (p && PstatTestIsMine(p)) PstatClose(p, 1);
}

}  // namespace

extern "C" {

void ExpPstatNew(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("2 arguments required");
  Evalue* tag = Arg(argv, 1);
  if (tag->type != EV_STRING && tag->type != EV_NIL) ParameterError("Tag", PARAM_INVALID_TYPE);
  const char* section = EvalueString(Arg(argv, 2));
  if (!section) ParameterError("Section", PARAM_INVALID_TYPE);
  Pstat* p = DeviceBySection(section);
  if (!p) p = SiblingBoard(section);
  if (!p) RunError("Section %s not found on %s device list", section, kDeviceListName);
  ObjectRec* o = ObjectNew(Arg(argv, 0), p, DestroyPstatObject);
  if (!o) RunError("Unable to allocate PSTAT");
  ObjectSet(result, o);
  CopyTag(tag, o->tag, "PSTAT");
}

void ExpPstatOpen(Evalue* result, int, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  if (!WaitUntilReady(p)) {
    if (StateOf(p) == kShutDown) RunError("Pstat %s is shut down.", p->label);
    RunError("Pstat %s is still initialising.", p->label);
  }
  if (PstatOpen(p)) {
    BoolSet(result, 1);
    return;
  }
  RunWarning("Pstat %s is currently in use", p->label);
  BoolSet(result, 0);
}

void ExpPstatClose(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  int safe = 1;
  if (argc > 1) {
    Evalue* arg = Arg(argv, 1);
    if (arg->type == EV_BOOL)
      safe = arg->p.u != 0;
    else if (arg->type != EV_NIL)
      ParameterError("Safe", PARAM_INVALID_TYPE);
  }
  PstatClose(p, safe);
  NilSet(result);
}

void ExpPstatPrintl(Evalue* result, int argc, Evalue* argv) {
  Pstat* p = BoardOf(argv);
  OutPstatLine(OutTagArg(argc, argv), p->label);
  OutCommit();
  NilSet(result);
}

void ExpPstatSprint(Evalue* result, int, Evalue* argv) { PutText(result, BoardOf(argv)->label); }

void* PstatFindSection(const char* section) { return section ? DeviceBySection(section) : nullptr; }

int ExpPstatTableRegister(Evalue*, void* out) {
  if (!out) return 0;
  *static_cast<const TvxAnyFn**>(out) = PstatTable;
  return 1;
}

}  // extern "C"
