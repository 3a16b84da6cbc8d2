/*
 * Binds a potentiostat object to its board and operation table, then drives the library's
 * automatic handler through it. A caller gets the board with OwnedPstat, the handler table with
 * AutoHandler, makes an acquisition with AutoNew and starts it with AutoRun. When AutoRun returns
 * 0, AutoRunRefused turns the saved error into a run error. AutoEnd stops and frees the
 * acquisition.
 */
#include "host/experiments/auto_acquisition.h"

#include "host/experiments/device_error_text.h"
#include "tarvix/devices.h"
#include "tarvix/native.h"
#include "tarvix/runner.h"
#include "tarvix/winapi.h"

namespace tvx::experiments {

PstatBinding OwnedPstat(Evalue* self) {
  const TvxAnyFn* table = nullptr;
  // ClassSkill succeeding is not enough: a null table is also rejected.
  if (!self || self->type != EV_OBJECT || !ClassSkill(self, "PstatTableRegister", &table) || !table)
    ParameterError("Pstat", PARAM_INVALID_TYPE);
  PstatBinding p{table, ObjectData(self)};
  // Only exactly 1 counts as owned, so a missing slot (-1) also reads as not open.
  if (PstatQuery(p, PSTAT_SLOT_TEST_IS_MINE) != 1) RunError("Pstat %s not open.", PstatLabelText(p));
  return p;
}

int PstatQuery(const PstatBinding& p, int slot) {
  // Any slot is called as int(board); the caller must pick one of that shape.
  auto op = reinterpret_cast<PstatCtrlModeFn>(p.table[slot]);
  return op ? op(p.board) : -1;
}

const char* PstatLabelText(const PstatBinding& p) {
  auto label = reinterpret_cast<PstatLabelFn>(p.table[PSTAT_SLOT_LABEL]);
  const char* text = label ? label(p.board) : nullptr;
  return text ? text : "";
}

const TvxAnyFn* AutoHandler(const PstatBinding& p) {
  auto reg = reinterpret_cast<PstatDtaqRegisterFn>(p.table[PSTAT_SLOT_DTAQ_REGISTER]);
  return reg ? static_cast<const TvxAnyFn*>(reg(p.board, "DtaqAutoRegister")) : nullptr;
}

void* AutoNew(const TvxAnyFn* handler, Queue* queue, const PstatBinding& p, int kind) {
  auto make = reinterpret_cast<DtaqNewFn>(handler[kAutoNew]);
  return make ? make(queue, p.board, p.table, kind) : nullptr;
}

int AutoRun(const TvxAnyFn* handler, void* acquisition, DWORD* error) {
  auto run = reinterpret_cast<DtaqRunFn>(handler[kAutoRun]);
  // Cleared first, so a refusal that sets no error, or a missing Run, reports 0 rather than a
  // stale code.
  SetLastError(0);
  if (run && run(acquisition, 1)) return 1;
  *error = GetLastError();
  return 0;
}

void AutoEnd(const TvxAnyFn* handler, void* acquisition) {
  // Safe to call after a failed AutoNew; Stop always comes before Delete.
  if (!handler || !acquisition) return;
  if (auto stop = reinterpret_cast<DtaqOpFn>(handler[kAutoStop])) stop(acquisition);
  if (auto free = reinterpret_cast<DtaqOpFn>(handler[kAutoDelete])) free(acquisition);
}

// The device error messages are formats with the device's name and, for
// the modes, a number: the control mode, or the kind that was refused.
void AutoRunRefused(const PstatBinding& p, DWORD error, int kind) {
  const char* label = PstatLabelText(p);
  if (error == ERROR_ACCESS_DENIED) RunError("Pstat %s not open.", label);
  if ((error & 0xFFFF0000u) != TVX_DEVERR_BASE)
    RunError("Pstat %s cannot start the acquisition (error %u).", label, unsigned(error));
  // A control-mode refusal shows the board's present mode; any other shows the refused kind.
  int number = error == TVX_DEVERR_CTRL_MODE ? PstatQuery(p, PSTAT_SLOT_CTRL_MODE) : kind;
  char text[TVX_MSG_SIZE];
  DeviceErrorText(text, sizeof text, error, label, number);
  RunError("%s", text);
}

}  // namespace tvx::experiments
