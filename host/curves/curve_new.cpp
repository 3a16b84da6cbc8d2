// Making and ending curves: CurveNew, the release and freeing of a curve,
// and the list of live curves that the script functions check against.
//
// CurveNew raises run-time errors, which leave by longjmp: no frame here
// holds an object with a destructor across one. A curve that fails half
// made is deleted before the error is raised, its destroy function coping
// with whatever was not made.
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

#include "host/curves/cook_thread.h"
#include "host/curves/curve_host.h"
#include "host/data/table.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "tarvix/native.h"

namespace tvx::curves {

namespace {
std::mutex g_live_mutex;
std::unordered_set<const void*>& Live() {
  static auto* live = new std::unordered_set<const void*>;
  return *live;
}

void DefaultDestroy(ObjectRec* o) {
  CurveRelease(o);
  CurveFree(o);
}

// Deletes the half-made curve, then raises.
[[noreturn]] void Fail(ObjectRec* o, const char* message) {
  ObjectDelete(o);
  RunError("%s", message);
}

void RecordCreator(CurveHeader* c) {
  RunnerRec* r = TvxCurrentRunner();
  InterpRec* ip = TvxCurrentInterp();
  c->runner = r;
  c->runner_window = r ? r->window : 0;
  c->interp = ip;
  c->script_thread = ip ? ip->thread : nullptr;
}
}  // namespace

void RegisterCurve(CurveHeader* c) {
  std::lock_guard lock(g_live_mutex);
  Live().insert(c);
}

void ForgetCurve(CurveHeader* c) {
  std::lock_guard lock(g_live_mutex);
  Live().erase(c);
}

bool IsLiveCurve(const void* data) {
  std::lock_guard lock(g_live_mutex);
  return data && Live().count(data) != 0;
}

}  // namespace tvx::curves

using namespace tvx;
using namespace tvx::curves;

extern "C" {

ObjectRec* CurveNew(const Evalue* cls, uint32_t size, const char* tag, ObjectDestroyFn destroy, ObjectRec* table,
                    WNDPROC window_proc, WNDPROC cook_proc, uint16_t plot_view) {
  if (size < sizeof(CurveHeader)) size = sizeof(CurveHeader);
  auto* c = static_cast<CurveHeader*>(std::calloc(1, size));
  if (!c) RunError("Unable to allocate curve data");
  c->host = new (std::nothrow) CurveHost;
  if (!c->host) {
    std::free(c);
    RunError("Unable to allocate curve data");
  }
  ObjectRec* o = ObjectNew(cls, c, destroy ? destroy : DefaultDestroy);
  if (!o) {
    delete c->host;
    std::free(c);
    RunError("Unable to allocate curve");
  }
  c->object = o;
  SetTag(o->tag, tag, "CURVE");
  RegisterCurve(c);

  Evalue* table_var = ObjectIvarByName(o, "Table");
  if (!table_var) Fail(o, "Curve missing ivar \"Table\"");
  c->table = TableOf(table);
  if (c->table) data::TableRetain(c->table);
  ObjectSet(table_var, table);

  RecordCreator(c);
  c->cook_proc = cook_proc;
  c->window = RunnerCreateCurveWindow(c->runner_window, window_proc ? window_proc : CurveWndProc, o->tag, 0,
                                      RUNNER_DEFAULT, RUNNER_DEFAULT, RUNNER_DEFAULT, RUNNER_DEFAULT, nullptr);
  if (c->window) plat::SetWindowLongPtr(c->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c));
  // A window that is gone by now (or a procedure that keeps the message
  // from CurveWndProc) answers 0: it was never made for this curve.
  if (!c->window || !plat::SendMessage(c->window, kCurveInit, 0, 0)) Fail(o, "Unable to create curve Window");

  switch (StartCookThread(c)) {
    case CookStart::kRunning: break;
    case CookStart::kNoThread: Fail(o, "Unable to create data handling thread");
    case CookStart::kNoWindow: Fail(o, "Unable to create data handling window.");
  }
  plat::SendMessage(c->window, kCurveSetView, plot_view, 0);
  plat::SendMessage(c->window, kCurveSetTitle, 0, reinterpret_cast<LPARAM>(""));
  return o;
}

void CurveRelease(ObjectRec* o) {
  auto* c = o ? static_cast<CurveHeader*>(o->data) : nullptr;
  if (!c) return;
  if (plat::IsWindow(c->window)) RunnerDeleteCurveWindow(c->runner_window, ObjectTag(o), c->window);
  // The window may already have gone with its runner window, or never
  // have had a cook thread that started.
  CurveCookDelete(c);
  if (plat::IsWindow(c->window)) plat::SendMessage(c->window, WM_CLOSE, 0, 0);
  QueueDelete(c->queue);
  c->queue = nullptr;
  if (Evalue* table_var = ObjectIvarByName(o, "Table")) NilSet(table_var);
  if (c->table) data::TableRelease(c->table);
  c->table = nullptr;
}

void CurveFree(ObjectRec* o) {
  auto* c = o ? static_cast<CurveHeader*>(o->data) : nullptr;
  if (!c) return;
  ForgetCurve(c);
  delete c->host;
  std::free(c);
  o->data = nullptr;
}

CurveHeader* CurveFromWindow(HWND w) {
  auto info = plat::GetWindowInfo(w);
  if (!info) return nullptr;
  LONG_PTR p = 0;
  if (info->class_name == CURVE_COOK_CLASS)
    p = plat::GetWindowLongPtr(w, 0);
  else
    p = plat::GetWindowLongPtr(w, GWLP_USERDATA);
  return IsLiveCurve(reinterpret_cast<const void*>(p)) ? reinterpret_cast<CurveHeader*>(p) : nullptr;
}

CurveHeader* CurveOfValue(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  return o && IsLiveCurve(o->data) ? static_cast<CurveHeader*>(o->data) : nullptr;
}

}  // extern "C"
