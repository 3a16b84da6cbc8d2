// A handler driven as an experiment curve drives it: the fixture owns the
// curve queue, takes the kind's table through PstatDtaqRegister and reads
// the curve queue with a window of its own on the test's thread, on the
// simulated board wired to a resistor.
#pragma once
#include <chrono>
#include <vector>

#include "platform/message_queue.h"
#include "platform/wait.h"
#include "pstat/handlers/handler_table.h"
#include "tests/sampling/sampling_fixture.h"

namespace tvx::test {

inline constexpr double kOhms = 1000.0;

// What the curve window saw of one run.
struct CurveSeen {
  std::vector<Raw> points;
  std::vector<WPARAM> statuses;
  bool ended = false;
  size_t after_end = 0;  // records that came after the end
};

class HandlerFixture : public SamplingFixture {
 protected:
  void SetUp() override {
    SamplingFixture::SetUp();
    sim::CellConfig cell;
    cell.resistance = kOhms;
    Start(cell);
    ASSERT_EQ(Op<int>("PstatOpen"), 1) << "a run needs the board owned";
    curve_window_ = plat::UniqueWindow(plat::testing::CreateTestWindow(
        [this](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
          if (m != TVX_QUEUE_MESSAGE) return std::nullopt;
          OnCurveMessage(wp);
          return 0;
        }));
  }

  void TearDown() override {
    if (table_)
      for (void* o : std::vector<void*>(objects_)) Delete(o);
    for (Queue* q : curves_) QueueDelete(q);
    curve_window_.reset();
    SamplingFixture::TearDown();
  }

  // The kind's table, as a curve gets it.
  void Use(const char* export_name) {
    table_ = static_cast<const TvxAnyFn*>(driver_.Call<void*>("PstatDtaqRegister", board_, export_name));
    ASSERT_NE(table_, nullptr) << export_name;
  }

  template <class F>
  F SlotFn(int slot) const {
    return reinterpret_cast<F>(table_[slot]);
  }

  Queue* NewCurveQueue(uint32_t record_size = 36, uint32_t capacity = 1024) {
    Queue* q = QueueNew(record_size, capacity, curve_window_.get(), TVX_QUEUE_MESSAGE);
    EXPECT_NE(q, nullptr);
    curves_.push_back(q);
    return q;
  }

  // New through slot 0; the fixture deletes what it made.
  void* New(Queue* curve, int kind) {
    void* o = SlotFn<DtaqNewFn>(pstat::kDtaqNew)(curve, board_, PstatTable(), kind);
    if (o) objects_.push_back(o);
    curve_ = curve;
    return o;
  }
  void Delete(void* o) {
    SlotFn<DtaqOpFn>(pstat::kDtaqDelete)(o);
    std::erase(objects_, o);
  }

  const TvxAnyFn* PstatTable() const {
    return reinterpret_cast<const TvxAnyFn*>(TvxLibraryExport(driver_.library, "PstatTable"));
  }

  // The curve's view of the run from here on.
  void Expect() {
    FlushMessages();
    seen_ = CurveSeen{};
  }

  void OnCurveMessage(WPARAM status) {
    seen_.statuses.push_back(status);
    if (status == QUEUE_STATUS_DATA) TakePoints();
    if (status == QUEUE_STATUS_END) {
      TakePoints();
      seen_.ended = true;
    }
  }

  void TakePoints() {
    if (!curve_) return;
    while (void* slot = QueueStartDeque(curve_)) {
      auto* bytes = static_cast<uint8_t*>(slot);
      seen_.points.push_back({std::vector<uint8_t>(bytes, bytes + curve_->record_size)});
      if (seen_.ended) ++seen_.after_end;
      QueueEndDeque(curve_);
    }
  }

  // Serves the curve window for a while (host clock, which runs fast).
  void Pump(std::chrono::milliseconds real) {
    const auto until = std::chrono::steady_clock::now() + real;
    while (std::chrono::steady_clock::now() < until) {
      plat::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5);
      MSG m;
      while (plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE)) plat::DispatchMessage(&m);
    }
  }

  template <class Pred>
  bool PumpUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pump(std::chrono::milliseconds(2));
    }
    return true;
  }

  bool AwaitEnd() { return PumpUntil([&] { return seen_.ended; }); }

  // The records the routine produced in this run.
  uint32_t Produced() {
    PstatShared& s = Record(board_)->shared;
    TvxPstatLock(&s);
    uint32_t n = s.point_counter;
    TvxPstatUnlock(&s);
    return n;
  }

  // Every record produced so far reached the curve, and the timer is off.
  bool Settle() {
    auto settled = [&] { return !TimerRunning() && seen_.points.size() == Produced(); };
    if (!PumpUntil(settled)) return false;
    Pump(std::chrono::milliseconds(20));  // a tick that was under way
    return PumpUntil(settled);
  }

  // One manual point through the handler, and its record at the curve (or
  // the end of the run).
  bool StepPoint(void* o, int slot = pstat::kDtaqPoint) {
    size_t before = seen_.points.size();
    SlotFn<DtaqOpFn>(slot)(o);
    if (!PumpUntil([&] { return seen_.points.size() > before || seen_.ended; })) return false;
    // A sent message is served only once the drain that forwarded the
    // record is over, with whatever it did to the signal.
    SendMessage(Record(board_)->acq_window, WM_NULL, 0, 0);
    return true;
  }

  int Run(void* o, int autorun) { return SlotFn<DtaqRunFn>(pstat::kDtaqRun)(o, autorun); }
  void Do(void* o, int slot) { SlotFn<DtaqOpFn>(slot)(o); }

  void Attach(TvxSignal* s) { Record(board_)->signal = s; }

  // The current a cell potential gives, in the library's sign convention.
  double CellCurrent(double volts) { return -Record(board_)->shared.settings.sign_factor * volts / kOhms; }
  double CurrentTolerance(const Raw& r) {
    return 2 * driver_.Call<double>("PstatIEResolution", board_, r.IchRange(), r.IeRange());
  }

  // What a run leaves behind on the board once it is over.
  void ExpectBoardReleased(WNDPROC idle_proc) {
    EXPECT_EQ(Op<int>("PstatAcqMode"), 0);
    EXPECT_EQ(Op<void*>("PstatGetOutputQueue"), nullptr);
    EXPECT_FALSE(TimerRunning());
    EXPECT_EQ(BoardWindowProc(), idle_proc);
  }
  WNDPROC BoardWindowProc() {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtr(Record(board_)->acq_window, GWLP_WNDPROC));
  }

  plat::UniqueWindow curve_window_;
  const TvxAnyFn* table_ = nullptr;
  Queue* curve_ = nullptr;
  std::vector<Queue*> curves_;
  std::vector<void*> objects_;
  CurveSeen seen_;
};

}  // namespace tvx::test
