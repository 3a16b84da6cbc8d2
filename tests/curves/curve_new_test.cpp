// The fixture class TESTCURVE (its natives and cook procedure), and the
// making of curves: CurveNew and how it fails, and the shared script
// functions' results and errors.
#include <chrono>
#include <cstring>
#include <thread>

#include "host/devices/locked_memory.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "platform/event.h"
#include "platform/wait.h"
#include "platform/window_class.h"
#include "tarvix/curve.h"
#include "tarvix/native.h"
#include "tests/curves/test_curve.h"

namespace {

using namespace tvx;
using tvx::test::TestRecord;

// The fixture's curve record: the header first, as in every curve class.
struct TestCurve {
  // Of() casts a CurveHeader* to a TestCurve*, which works only because the header is the first
  // member. CurveNew is given sizeof(TestCurve) so that the fields after it have room.
  CurveHeader header;
  // This thread is owned here. It is deleted by StopProducer or by Wait, which both set the
  // pointer back to null.
  std::thread* producer;  // Start's, or none
  // Read and written only through __atomic builtins. Setting it to 1 makes the producer's Feed
  // return, and StopProducer sets it back to 0 after the join so the next Start feeds normally.
  int stop;               // atomic: the producer gives up
};

TestCurve* Of(CurveHeader* c) { return reinterpret_cast<TestCurve*>(c); }

// Messages for the cook procedure only. kCookFail carries the error number in wParam; kCookHold
// blocks the cook thread until its event is set.
constexpr UINT kCookFail = WM_USER + 50;
constexpr UINT kCookHold = WM_USER + 51;  // lParam: an event the cook thread waits for

// Overload test for CurveRowOverload: it reports channel 1 as overloaded when the status has the
// kTestOverload bit. Any other channel gives 0.
int FakeOverload(void*, uint32_t status, int which) { return (status & test::kTestOverload) && which == 1; }

// The cook procedure's contract: one row per record, the row's flags,
// the last point, one overload update and one paint message per batch.
void Drain(CurveHeader* c) {
  Table* t = c->table;
  // after starts equal to before, so a batch that stores no row posts an empty range.
  uint32_t before = TableRows(t), after = before;
  uint8_t* flags = TableControlArray(t);
  const char* base = static_cast<const char*>(TableDataArray(t));
  while (auto* slot = static_cast<const TestRecord*>(QueueStartDeque(c->queue))) {
    // The record is copied out before QueueEndDeque, because once the slot is released the
    // producer may overwrite it.
    TestRecord r = *slot;
    QueueEndDeque(c->queue);
    auto* row = static_cast<char*>(TableNextNRows(t, 1));
    // The record was already dequeued, so a full table drops records but never stalls the
    // producer.
    if (!row) continue;  // the table is full: the record is dropped
    // The row's index comes from its byte offset; with 8-byte records, a row at base+80 is index
    // 10.
    uint32_t index = uint32_t((row - base) / TableRecordLength(t));
    // X goes at offset 0 and Y at offset 4, the column offsets given to TableNew.
    std::memcpy(row, &r.x, 4);
    std::memcpy(row + 4, &r.y, 4);
    // Clears the drawn, hidden and colour bits so a reused row loses an earlier run's marks; all
    // other bits are kept.
    uint8_t f = flags[index] & uint8_t(~(CURVE_ROW_DRAWN | CURVE_ROW_HIDDEN | CURVE_ROW_COLOR_MASK));
    if (r.status & test::kTestHidden) f |= CURVE_ROW_HIDDEN;
    // The status is cut to 16 bits for the test. On an overload the row keeps only its bits under
    // 0x3F and is marked red.
    if (CurveRowOverload(c, FakeOverload, nullptr, uint16_t(r.status))) f = uint8_t((f & 0x3F) | CURVE_ROW_RED);
    flags[index] = f;
    CurveSetLastPoint(c, index);
    after = index + 1;
  }
  // Ends the rows taken in this batch, and then comes one overload update and one paint message
  // for the whole batch, not one per row.
  TableEndNRows(t);
  CurveBatchOverload(c);
  CurvePostNewRows(c, before, after);
}

void EndMeasurement(CurveHeader* c) {
  // The exchange lets only the first caller through: the LAST or END status, an abort, or a close.
  // Each later call returns at once, so the runner is detached and the interpreter thawed only
  // once.
  if (!__atomic_exchange_n(&c->running, 0, __ATOMIC_SEQ_CST)) return;
  RunnerSetExperiment(c->runner, 0);
  // Thawing with NIL makes the frozen Run or Burst call return NIL to the script.
  InterpThaw(c->interp, EV_NIL, 0);
}

LRESULT TestCookProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  CurveHeader* c = CurveFromWindow(w);
  // Messages that arrive before the window is bound to a curve get the default handling.
  if (!c) return plat::DefWindowProc(w, m, wp, lp);
  switch (m) {
    case TVX_QUEUE_MESSAGE:
      // DATA only drains and END only ends. LAST does both, draining first so the final records
      // are stored before the script goes on.
      if (wp == QUEUE_STATUS_DATA || wp == QUEUE_STATUS_LAST) Drain(c);
      if (wp == QUEUE_STATUS_LAST || wp == QUEUE_STATUS_END) EndMeasurement(c);
      return 0;
    case RUNNER_WM_ABORT_EXPERIMENT: EndMeasurement(c); return 0;
    // Raises a run-time error on the cook thread; the curve end test looks for "Cook failure 7".
    case kCookFail: RunError("Cook failure %d", int(wp));
    // Blocks the cook thread so records pile up in the queue; Burst uses this.
    case kCookHold: plat::WaitForSingleObject(reinterpret_cast<HANDLE>(lp), INFINITE); return 0;
    case WM_CLOSE:
      // The measurement is ended before the window goes, so a script frozen in Run is thawed
      // rather than left waiting.
      EndMeasurement(c);
      plat::DestroyWindow(w);
      return 0;
    // Ends the cook thread's message loop, so the thread goes with its window.
    case WM_DESTROY: plat::PostQuitMessage(0); return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void StopProducer(TestCurve* t) {
  if (!t->producer) return;
  // stop must be set before the join; otherwise the join would wait for every remaining record.
  __atomic_store_n(&t->stop, 1, __ATOMIC_SEQ_CST);
  t->producer->join();
  delete t->producer;
  t->producer = nullptr;
  __atomic_store_n(&t->stop, 0, __ATOMIC_SEQ_CST);
}

void TestCurveDestroy(ObjectRec* o) {
  // o->data may be null, and then there is no producer to stop. When there is one, it is stopped
  // before the curve is released and freed.
  if (auto* t = static_cast<TestCurve*>(o->data)) StopProducer(t);
  CurveRelease(o);
  CurveFree(o);
}

// X is i and Y is i mod 97. With every = 10, rows 9 and 19 are hidden and rows 10 and 20 are
// overloaded, while row 0 is neither; with every = 0 no row is marked.
TestRecord Record(uint32_t i, uint32_t every) {
  uint32_t status = 0;
  if (every && i % every == every - 1) status = test::kTestHidden;
  if (every && i % every == 0 && i) status = test::kTestOverload;
  return TestRecord{float(i), float(i % 97), status};
}

// The producer's side of the queue; false when told to stop first.
template <class Stop>
bool Feed(Queue* q, uint32_t n, uint32_t every, std::chrono::microseconds pause, Stop stop) {
  for (uint32_t i = 0; i < n; ++i) {
    void* slot;
    // A null slot means the queue is full. Feed polls every 100µs and checks stop each time, so a
    // stalled queue cannot keep a stopping producer forever.
    while (!(slot = QueueStartEnque(q))) {
      if (stop()) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    *static_cast<TestRecord*>(slot) = Record(i, every);
    QueueEndEnque(q);
    if (pause.count()) std::this_thread::sleep_for(pause);
    if (stop()) return false;
  }
  return true;
}

CurveHeader* Self(Evalue* argv) {
  CurveHeader* c = CurveOfValue(argv);
  // Raises a run-time error instead of returning null when the value is not a curve.
  if (!c) RunError("Not a test curve");
  return c;
}

}  // namespace

extern "C" {

void TestCurveNew(Evalue* result, int argc, Evalue* argv) {
  // argv[0] is the object itself, so 3 means a tag and a plot view.
  if (argc != 3) RunError("2 arguments required");
  const char* tag = StringArg(argv, 1, "Tag");
  int32_t view = IndexArg(argv, 2, "PlotView");
  ColumnConverter real{};
  TableColumnReal(nullptr, &real);
  // Two real columns in 8-byte records, X at offset 0 and Y at offset 4, which is the layout Drain
  // writes.
  ObjectRec* table = TableNew("CURVEDATA", tag, 2, 8, "X", "X", &real, 0u, "Y", "Y", &real, 4u);
  ObjectRec* o = CurveNew(argv, sizeof(TestCurve), tag, TestCurveDestroy, table, nullptr, TestCookProc, uint16_t(view));
  auto* c = static_cast<CurveHeader*>(o->data);
  // The queue has 256 TestRecord slots and signals the cook window with TVX_QUEUE_MESSAGE, so
  // Drain runs on the cook thread. It needs cook_window, so it is made after CurveNew.
  c->queue = QueueNew(sizeof(TestRecord), 256, c->cook_window, TVX_QUEUE_MESSAGE);
  if (!c->queue) RunError("Unable to create curve data queue.");
  ObjectSet(result, o);
}

// Run(n [, every]): a run as the experiment classes make one.
void TestCurveRun(Evalue* result, int argc, Evalue* argv) {
  CurveHeader* c = Self(argv);
  uint32_t n = uint32_t(IndexArg(argv, 1, "Points"));
  uint32_t every = argc > 2 ? uint32_t(IndexArg(argv, 2, "Every")) : 0;
  // Each Run starts from an empty table: Run(10) followed by Run(20) leaves 20 rows, not 30.
  TableClear(c->table);
  CurveClearPlots(c);
  // running is set before any record can reach the cook thread, so the EndMeasurement that LAST
  // triggers finds it set.
  __atomic_store_n(&c->running, 1, __ATOMIC_SEQ_CST);
  RunnerSetExperiment(c->runner, c->cook_window);
  RunnerRec* r = c->runner;
  // Feeds on the script's own thread and stops early once the runner is aborted.
  Feed(c->queue, n, every, std::chrono::microseconds(0), [r] { return RunnerAborted(r) != 0; });
  QueueStatus(c->queue, QUEUE_STATUS_LAST);
  // The script stays frozen until EndMeasurement thaws it with NIL.
  InterpFreeze(c->interp, result);
}

// Burst(n): n records (at most the queue's 255) that the cook thread finds
// all at once, in one batch.
void TestCurveBurst(Evalue* result, int, Evalue* argv) {
  CurveHeader* c = Self(argv);
  uint32_t n = uint32_t(IndexArg(argv, 1, "Points"));
  // The event is manual-reset and starts unset. The cook thread is held before the first record,
  // so it finds all n records at once; n must fit the queue, since nothing is drained while held
  // and Feed never stops.
  HANDLE held = plat::CreateEvent(true, false);
  plat::PostMessage(c->cook_window, kCookHold, 0, reinterpret_cast<LPARAM>(held));
  __atomic_store_n(&c->running, 1, __ATOMIC_SEQ_CST);
  Feed(c->queue, n, 10, std::chrono::microseconds(0), [] { return false; });
  plat::SetEvent(held);
  QueueStatus(c->queue, QUEUE_STATUS_LAST);
  InterpFreeze(c->interp, result);
  plat::CloseHandle(held);
}

// Start(n, pause_us): rows from a thread of their own.
void TestCurveStart(Evalue* result, int, Evalue* argv) {
  TestCurve* t = Of(Self(argv));
  uint32_t n = uint32_t(IndexArg(argv, 1, "Points"));
  auto pause = std::chrono::microseconds(IndexArg(argv, 2, "Pause"));
  // Only one producer at a time. The thread captures the queue and the stop flag directly rather
  // than the TestCurve. Start neither sets running nor freezes the script; it returns at once.
  StopProducer(t);
  Queue* q = t->header.queue;
  int* stop = &t->stop;
  t->producer = new std::thread([q, n, pause, stop] {
    Feed(q, n, 0, pause, [stop] { return __atomic_load_n(stop, __ATOMIC_SEQ_CST) != 0; });
  });
  NilSet(result);
}

void TestCurveWait(Evalue* result, int, Evalue* argv) {
  TestCurve* t = Of(Self(argv));
  if (t->producer) {
    // Joins without setting stop, so all n records are fed. It then polls until the cook thread
    // has emptied the queue.
    t->producer->join();
    delete t->producer;
    t->producer = nullptr;
  }
  while (QueueHasData(t->header.queue)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  NilSet(result);
}

void TestCurveFail(Evalue* result, int, Evalue* argv) {
  // Returns at once; the error is raised later on the cook thread.
  plat::PostMessage(Self(argv)->cook_window, kCookFail, 7, 0);
  NilSet(result);
}

}  // extern "C"

namespace {
// Queues live in locked memory: the memory manager is open for the whole
// program, as the host opens it at start-up.
class LockedMemory : public ::testing::Environment {
 public:
  // Opened once for the whole test program and closed after the last test.
  void SetUp() override { ASSERT_TRUE(MemoryManagerOpen(0)); }
  void TearDown() override { MemoryManagerClose(); }
};
// Registered during static initialisation, before the tests run; gtest takes ownership of the
// environment.
const auto* const kLockedMemory = ::testing::AddGlobalTestEnvironment(new LockedMemory);

const HostExport kTestCurveNatives[] = {
    TVX_NATIVE(TestCurveNew),  TVX_NATIVE(TestCurveRun),  TVX_NATIVE(TestCurveStart),
    TVX_NATIVE(TestCurveWait), TVX_NATIVE(TestCurveFail),  TVX_NATIVE(TestCurveBurst),
};
// Registers the TESTCURVE natives during static initialisation, so scripts can call them.
const HostExportRegistrar kRegisterTestCurve(kTestCurveNatives);
}  // namespace

namespace tvx::test {
namespace {

using CurveNewTest = CurveHarness;

TEST_F(CurveNewTest, ACurveHasItsWindowItsCookWindowAndItsPlots) {
  // Dawdle holds the script so both windows can be inspected, and Continue releases it. Sprint
  // prints the tag and the count, so the line reads tag, Sprint, count.
  auto o = RunMain("NEW.EXP",
                   "  c = TESTCURVE.New(\"IVT1\", 2)\n"
                   "  DebugOut(c.Tag(), \" \", c.Sprint(), \" \", c.Count())\n"
                   "  Dawdle()\n");
  HWND curve = WaitForWindow("VEX_CURVE");
  HWND cook = WaitForWindow(CURVE_COOK_CLASS);
  ASSERT_NE(curve, 0u);
  ASSERT_NE(cook, 0u);
  ASSERT_TRUE(WaitForLine("IVT1 IVT1 0 0"));
  auto ci = plat::GetWindowInfo(cook);
  ASSERT_TRUE(ci);
  EXPECT_EQ(ci->text, CURVE_COOK_TITLE);
  EXPECT_EQ(ci->parent, curve);
  // The cook window belongs to a different thread from the curve window.
  EXPECT_NE(ci->thread_id, plat::GetWindowThreadId(curve));  // a thread of its own
  CurveHeader* c = CurveFromWindow(curve);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(CurveFromWindow(cook), c);
  EXPECT_EQ(c->plot_view, 2);
  EXPECT_EQ(std::string(c->title), "");
  EXPECT_EQ(plat::GetWindowInfo(curve)->text, "IVT1");
  // The runner's refresh messages and the tag query reach the window.
  EXPECT_STREQ(reinterpret_cast<const char*>(plat::SendMessage(curve, CURVE_WM_TAG, 0, 0)), "IVT1");
  Continue(o);
  ASSERT_TRUE(Ended(o));
  // The curve went with its script: both windows and the cook thread.
  EXPECT_FALSE(plat::IsWindow(curve));
  EXPECT_FALSE(plat::IsWindow(cook));
  EXPECT_EQ(CurveFromWindow(curve), nullptr);
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// A window procedure that refuses to be made.
LRESULT RefuseCreate(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return m == WM_CREATE ? -1 : plat::DefWindowProc(w, m, wp, lp);
}

// The cook class is replaced by one whose WM_CREATE returns -1. The refusing class is unregistered
// afterwards so it does not outlast the test.
TEST_F(CurveNewTest, ACookThreadWithoutItsWindowStillReleasesCurveNewWhichFails) {
  plat::UnregisterClass(CURVE_COOK_CLASS);
  ASSERT_TRUE(plat::RegisterClass({CURVE_COOK_CLASS, RefuseCreate, int(sizeof(LONG_PTR)), 0, 0}));
  auto o = RunMain("NOCOOK.EXP", "  c = TESTCURVE.New(\"IVT1\", 1)\n  DebugOut(\"made\")\n");
  ASSERT_TRUE(Ended(o));
  plat::UnregisterClass(CURVE_COOK_CLASS);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Unable to create data handling window."), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(Lines().empty());
  // The half-made curve left no window behind.
  for (HWND w : Windows("VEX_CURVE")) EXPECT_FALSE(plat::IsWindow(w));
}

TEST_F(CurveNewTest, ACurveWindowThatIsGoneAtOnceFailsCurveNew) {
  std::atomic<bool> armed{true};
  // The exchange arms the hook once, so only the first curve window is destroyed.
  on_created_ = [&](HWND w, const std::string& cls) {
    if (cls == "VEX_CURVE" && armed.exchange(false)) plat::DestroyWindow(w);
  };
  auto o = RunMain("NOWIN.EXP", "  c = TESTCURVE.New(\"IVT1\", 1)\n  DebugOut(\"made\")\n");
  ASSERT_TRUE(Ended(o));
  on_created_ = nullptr;
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Unable to create curve Window"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(Windows(CURVE_COOK_CLASS).empty());  // no cook thread was started
  EXPECT_TRUE(Lines().empty());
}

TEST_F(CurveNewTest, AClassWithoutTableFails) {
  auto o = RunMain("NOTABLE.EXP", "  c = NOTABLE.New(\"N\", 1)\n");
  ASSERT_TRUE(Ended(o));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Curve missing ivar \"Table\""), std::string::npos) << boxes[0].text;
}

// Each case is one script that ends in a run-time error, and the error's
// text.
TEST_F(CurveNewTest, ScriptFunctionsRefuseBadArguments) {
  struct Case {
    const char* call;
    const char* error;
  };
  const Case cases[] = {
      {"c.SetAxis(3, 0, 0, 1.0, \"X\", \"V\")", "AxisNo- invalid value"},
      {"c.SetAxis(1.0, 0, 0, 1.0, \"X\", \"V\")", "AxisNo- invalid type"},
      {"c.SetAxis(0, 0, 0, 0.0, \"X\", \"V\")", "MinVal- invalid value"},
      {"c.SetAxis(0, 0, 0, -1.0, \"X\", \"V\")", "MinVal- invalid value"},
      {"c.SetAxis(0, 0, 0, 1, \"X\", \"V\")", "MinVal- invalid type"},
      {"c.SetAxis(0, 2, 0, 1.0, \"X\", \"V\")", "Source- invalid value"},
      {"c.SetAxis(0, -1, 0, 1.0, \"X\", \"V\")", "Source- invalid value"},
      {"c.SetAxis(0, 1.0, 0, 1.0, \"X\", \"V\")", "Source- invalid type"},
      {"c.SetAxis(0, 0, 1.0, 1.0, \"X\", \"V\")", "Scale- invalid type"},
      {"c.SetAxis(0, 0, 0, 1.0, 5, \"V\")", "Label- invalid type"},
      {"c.SetAxis(0, 0, 0, 1.0, \"X\", 5)", "Units- invalid type"},
      {"c.SetAxis(0, 0, 0, 1.0, \"X\")", "6 arguments required"},
      {"c.SetPlotView(3)", "PlotView- invalid value"},
      {"c.SetPlotView(-1)", "PlotView- invalid value"},
      {"c.SetPlotView(1.0)", "PlotView- invalid type"},
      {"c.SetPlotView()", "1 argument required"},
      {"c.FlipAxis(0)", "2 arguments required"},
      {"c.FlipAxis(3, TRUE)", "AxisNo- invalid value"},
      {"c.FlipAxis(0, 1)", "FlipAxis- invalid type"},
      {"c.Column(2)", "ColumnNumber- invalid value"},
      {"c.Column(-1)", "ColumnNumber- invalid value"},
      {"c.Column(\"X\")", "ColumnNumber- invalid type"},
      {"c.Column()", "ColumnNumber- invalid type"},
      {"c.DataValue(0)", "2 arguments required"},
      {"c.DataValue(0, 2)", "Column- invalid value"},
      {"c.DataValue(0, \"X\")", "Column- invalid type"},
      {"c.DataValue(1.0, 0)", "Point- invalid type"},
  };
  // k gives each case a script name of its own.
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Counting the boxes first checks that each case adds exactly one error.
    size_t before = Boxes().size();
    auto o = RunMain("ERR" + std::to_string(k++) + ".EXP",
                     std::string("  c = TESTCURVE.New(\"E\", 1)\n  ") + c.call + "\n  DebugOut(\"passed\")\n");
    ASSERT_TRUE(Ended(o));
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_NE(boxes.back().text.find(c.error), std::string::npos) << boxes.back().text;
  }
  for (const std::string& line : Lines()) EXPECT_NE(line, "passed");
}

// With X from 0 to 199, the last Y is 199 mod 97 = 5 and the X average is 99.5. Point indexes
// below 0 or at 200 and beyond give the last row. Titles keep 40 characters: four 10-character
// pieces fill them, and a 50-character title is cut.
TEST_F(CurveNewTest, ScriptFunctionsGiveTheCurvesValues) {
  struct Case {
    const char* expression;
    const char* printed;
  };
  const Case cases[] = {
      // Empty: no value, whatever point is asked for.
      {"e.DataValue(NIL, 1)", "NIL"},
      {"e.DataValue(0, 0)", "NIL"},
      {"e.Count()", "0"},
      {"e.Sprint()", "EMPTY 0"},
      // Rows X = i, Y = i mod 97 for i below 200.
      {"c.Count()", "200"},
      {"c.Sprint()", "FULL 200"},
      {"c.DataValue(NIL, 0)", "199"},
      {"c.DataValue(NIL, 1)", "5"},
      {"c.DataValue(3, 0)", "3"},
      {"c.DataValue(-1, 0)", "199"},
      {"c.DataValue(200, 0)", "199"},
      {"c.Column(1).Max()", "96"},
      {"c.Column(0).Avg()", "99.5"},
      {"c.Tag()", "FULL"},
      {"c.Title()", ""},
      {"t.Title()", "0123456789012345678901234567890123456789"},
      {"u.Title()", "abcdefghijabcdefghijabcdefghijabcdefghij"},
  };
  std::string body =
      "  e = TESTCURVE.New(\"EMPTY\", 0)\n"
      "  c = TESTCURVE.New(\"FULL\", 1)\n"
      "  c.Run(200)\n"
      "  t = TESTCURVE.New(\"T\", 0)\n"
      "  t.SetTitle(\"0123456789\", \"0123456789\", \"0123456789\", \"0123456789\", \"too long\")\n"
      "  u = TESTCURVE.New(\"U\", 0)\n"
      "  u.SetTitle(\"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\")\n";
  // Each case prints "expression=value", which is matched in the lines below.
  for (const Case& c : cases) body += std::string("  DebugOut(\"") + c.expression + "=\", " + c.expression + ")\n";
  ASSERT_TRUE(Ended(RunMain("VALUES.EXP", body)));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
  auto lines = Lines();
  for (const Case& c : cases) {
    std::string want = std::string(c.expression) + "=" + c.printed;
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
  }
}

// The column made after 10 rows still has 9 as its maximum once the curve holds 20 rows.
TEST_F(CurveNewTest, AColumnSeesTheRowsPresentWhenItWasMade) {
  auto o = RunMain("COL.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Run(10)\n"
                   "  d = c.Column(0)\n"
                   "  c.Run(20)\n"
                   "  DebugOut(d.Max(), \" \", c.Count())\n");
  ASSERT_TRUE(Ended(o));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
  EXPECT_TRUE(WaitForLine("9 20"));
}

}  // namespace
}  // namespace tvx::test
