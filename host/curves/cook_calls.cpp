// What a cook procedure calls while it drains its queue: the newest row
// for the readouts, the paint message for the batch, and the overload
// display, which changes once per batch rather than once per row (each
// change is a message to the runner thread's status bar). Cook thread.
#include "host/curves/curve_host.h"
#include "platform/message_queue.h"

using namespace tvx;
using namespace tvx::curves;

extern "C" {

void CurveSetLastPoint(CurveHeader* c, uint32_t row) {
  if (c && c->host) Host(c).last_point.store(row, std::memory_order_release);
}

// A batch that brought nothing names the row after the table's end, which
// the paint clamps away; a batch that ends at the first row paints whole.
void CurvePostNewRows(CurveHeader* c, uint32_t before, uint32_t after) {
  uint32_t last = after > before ? after - 1 : before;
  plat::PostMessage(c->window, CURVE_WM_NEW_ROWS, last == 0 ? 1 : 0, CurveNewRows(before, last + 1));
}

int CurveRowOverload(CurveHeader* c, RunnerOverloadQuery query, void* device, uint16_t status) {
  CurveHost& h = Host(c);
  h.overload_query = query;
  h.overload_device = device;
  h.overload_status = status;
  h.overload_pending = true;
  if (!query) return 0;
  for (int which : {1, 2, 4})
    if (query(device, status, which)) return 1;
  return 0;
}

void CurveBatchOverload(CurveHeader* c) {
  CurveHost& h = Host(c);
  if (!h.overload_pending) return;
  h.overload_pending = false;
  RunnerSetStatusOverload(c->runner_window, h.overload_query, h.overload_device, h.overload_status);
}

}  // extern "C"
