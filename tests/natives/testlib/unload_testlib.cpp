// A library with every kind of entry a loaded module can leave in the native
// table: a native and a capability in its export table, and a native and a
// class hook registered by name when it is loaded.
#include "host/script/interpreter/host_exports.h"
#include "tarvix/native.h"

namespace {
void Probe(Evalue* result, int, Evalue*) { IndexSet(result, 7); }
void ProbeSkill(Evalue*, void*) {}
int ProbeHook(ClassRec*) { return 1; }

const TvxExport kExports[] = {
    {"ExpProbe", 1, reinterpret_cast<TvxAnyFn>(&Probe), 0},
    {"ProbeSkill", 2, reinterpret_cast<TvxAnyFn>(&ProbeSkill), TVX_EXPORT_CAPABILITY},
};

const tvx::HostExport kByName[] = {{"ExpProbeByName", reinterpret_cast<TvxAnyFn>(&Probe)}};
const tvx::HostExportRegistrar kRegisterByName(kByName);
const tvx::ClassHookEntry kHooks[] = {{"ProbeClass", &ProbeHook}};
const tvx::ClassHookRegistrar kRegisterHooks(kHooks);
}  // namespace

extern "C" {
TVX_EXPORT_TABLE(kExports)
}
