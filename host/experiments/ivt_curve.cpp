// Making, running and freeing IVT curves. Script thread.
//
// Run-time errors leave by longjmp: no frame here holds an object with a
// destructor across one.
#include "host/experiments/device_error_text.h"
#include "host/experiments/ivt_curve.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/devices.h"
#include "tarvix/native.h"
#include "tarvix/queue.h"
#include "tarvix/runner_window.h"
#include "tarvix/table.h"
#include "tarvix/winapi.h"

using namespace tvx;
using namespace tvx::experiments;

namespace {

constexpr uint32_t kQueueSlots = 256;

ObjectRec* MakeTable(const char* tag) {
  ColumnConverter real{}, bits{};
  TableColumnReal(nullptr, &real);
  TableColumnBits(nullptr, &bits);
  return TableNew(tag, "CURVEDATA", 7, sizeof(IvtRow),                      //
                  "T", "T", &real, unsigned(offsetof(IvtRow, t)),           //
                  "Vf", "Vf", &real, unsigned(offsetof(IvtRow, vf)),        //
                  "Vu", "Vu", &real, unsigned(offsetof(IvtRow, vu)),        //
                  "Im", "Im", &real, unsigned(offsetof(IvtRow, im)),        //
                  "Sig", "Sig", &real, unsigned(offsetof(IvtRow, sig)),     //
                  "Ach", "Ach", &real, unsigned(offsetof(IvtRow, ach)),     //
                  "Over", "Overload", &bits, unsigned(offsetof(IvtRow, over)));
}

// The acquisition goes first (it may still feed the queue), then the
// window and the cook thread with the queue, then what the curve holds.
void Destroy(ObjectRec* o) {
  auto* s = static_cast<IvtCurve*>(o->data);
  if (s) IvtHandlerOp(s, DTAQ_SLOT_STOP);
  CurveRelease(o);
  if (s) {
    IvtHandlerOp(s, DTAQ_SLOT_DELETE);
    s->acquisition = nullptr;
    s->board = nullptr;
    NilSet(&s->pstat);
  }
  CurveFree(o);
}

const char* BoardLabel(const IvtCurve* s) {
  auto label = reinterpret_cast<PstatLabelFn>(s->pstat_table[PSTAT_SLOT_LABEL]);
  const char* text = label ? label(s->board) : nullptr;
  return text ? text : "";
}

// The device's words for why the handler's Run refused: the device error
// messages are formats with the device's name and, for the modes, a number.
[[noreturn]] void RunRefused(const IvtCurve* s, DWORD code) {
  const char* label = BoardLabel(s);
  if (code == ERROR_ACCESS_DENIED) RunError("Pstat %s not open.", label);
  if ((code & 0xFFFF0000u) != TVX_DEVERR_BASE) RunError("Pstat %s cannot start the curve (error %u).", label, unsigned(code));
  int number = DTAQ_KIND_IVT;
  if (code == TVX_DEVERR_CTRL_MODE) {
    auto mode = reinterpret_cast<PstatCtrlModeFn>(s->pstat_table[PSTAT_SLOT_CTRL_MODE]);
    number = mode ? mode(s->board) : -1;
  }
  char text[TVX_MSG_SIZE];
  DeviceErrorText(text, sizeof text, code, label, number);
  RunError("%s", text);
}

void ClearButtons(CurveHeader* c) {
  for (int b = 1; b <= 3; ++b) RunnerButtonEnable(c->runner_window, b, 0, RUNNER_BLANK);
}

}  // namespace

namespace tvx::experiments {

IvtCurve* IvtSelf(Evalue* value) {
  CurveHeader* c = CurveOfValue(value);
  if (!c || c->cook_proc != &IvtCookProc) ParameterError("IVT", PARAM_INVALID_TYPE);
  return Ivt(c);
}

}  // namespace tvx::experiments

extern "C" {

void ExpIVTNew(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("2 arguments required");
  const char* tag = StringArg(argv, 1, "Tag");
  ObjectRec* table = MakeTable(tag);
  if (!table) RunError("Unable to allocate Table object.");
  ObjectRec* o = CurveNew(argv, sizeof(IvtCurve), tag, &Destroy, table, nullptr, &IvtCookProc, 0);
  // From here on the object is the result: an error frees it with the
  // script's values, and Destroy copes with what was not made.
  ObjectSet(result, o);
  auto* s = static_cast<IvtCurve*>(o->data);
  CurveHeader* c = &s->header;
  c->queue = QueueNew(sizeof(IvtRecord), kQueueSlots, c->cook_window, TVX_QUEUE_MESSAGE);
  if (!c->queue) RunError("Unable to create curve data queue.");

  Evalue* pstat = Arg(argv, 2);
  const TvxAnyFn* pstat_table = nullptr;
  if (pstat->type != EV_OBJECT || !ClassSkill(pstat, "PstatTableRegister", &pstat_table) || !pstat_table)
    ParameterError("Pstat", PARAM_INVALID_TYPE);
  s->pstat_table = pstat_table;
  s->board = ObjectData(pstat);
  EvalueCopy(&s->pstat, pstat);

  auto reg = reinterpret_cast<PstatDtaqRegisterFn>(pstat_table[PSTAT_SLOT_DTAQ_REGISTER]);
  s->handler = reg ? static_cast<const TvxAnyFn*>(reg(s->board, "DtaqIVTRegister")) : nullptr;
  if (!s->handler) RunError("The potentiostat's driver library has no IVT acquisition handler.");
  auto make = reinterpret_cast<DtaqNewFn>(s->handler[DTAQ_SLOT_NEW]);
  s->acquisition = make ? make(c->queue, s->board, pstat_table, DTAQ_KIND_IVT) : nullptr;
  if (!s->acquisition) RunError("Unable to create Data Acquisition Object.");
  __atomic_store_n(&c->running, 0, __ATOMIC_RELEASE);
  __atomic_store_n(&s->stop_reason, 0, __ATOMIC_RELEASE);
}

void ExpIVTRun(Evalue* result, int argc, Evalue* argv) {
  IvtCurve* s = IvtSelf(argv);
  CurveHeader* c = &s->header;
  int autorun = 1;
  if (argc >= 2) {
    Evalue* a = Arg(argv, 1);
    if (a->type != EV_BOOL) ParameterError("Autorun", PARAM_INVALID_TYPE);
    autorun = a->p.u != 0;
  }
  InterpRec* ip = TvxCurrentInterp();
  RunnerSetExperiment(c->runner, c->cook_window);
  c->interp = ip;
  RunnerButtonEnable(c->runner_window, 1, c->cook_window, RUNNER_SKIP);
  RunnerButtonEnable(c->runner_window, 2, c->cook_window, RUNNER_PAUSE);
  RunnerButtonEnable(c->runner_window, 3, c->cook_window, RUNNER_POINT);
  __atomic_store_n(&s->stop_reason, 0, __ATOMIC_RELEASE);
  if (c->table) TableClear(c->table);
  CurveClearPlots(c);
  __atomic_store_n(&c->running, 1, __ATOMIC_RELEASE);

  auto run = reinterpret_cast<DtaqRunFn>(s->handler[DTAQ_SLOT_RUN]);
  SetLastError(0);
  if (!run || !run(s->acquisition, autorun)) {
    // No point and no end will come: the run never began.
    DWORD code = GetLastError();
    __atomic_store_n(&c->running, 0, __ATOMIC_RELEASE);
    ClearButtons(c);
    RunnerSetExperiment(c->runner, 0);
    RunRefused(s, code);
  }
  InterpFreeze(ip, result);
  int32_t reason = __atomic_load_n(&s->stop_reason, __ATOMIC_ACQUIRE);
  RunnerSetStatus(c->runner_window, IvtStopText(reason));
  RunnerSetExperiment(c->runner, 0);
  IndexSet(result, reason);
}

}  // extern "C"

namespace {
const HostExport kIvtRunNatives[] = {TVX_NATIVE(ExpIVTNew), TVX_NATIVE(ExpIVTRun)};
const HostExportRegistrar kRegisterIvtRunNatives(kIvtRunNatives);
}  // namespace
