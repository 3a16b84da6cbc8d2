// Acquisitions through the driver library on a simulated board wired to a
// known cell: a signal built by its script constructor, an output queue
// bound, the mode set, the timer run in accelerated time, and every record
// the drivers' routine queued, drained as a handler would.
#pragma once
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/message_queue.h"
#include "platform/wait.h"
#include "tarvix/queue.h"
#include "tarvix/signal.h"
#include "tests/platform/test_window.h"
#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {

// One raw record with its fields read by offset.
struct Raw {
  std::vector<uint8_t> bytes;
  template <class T>
  T At(int offset) const {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  }
  float F(int offset) const { return At<float>(offset); }
  uint32_t Index() const { return At<uint32_t>(0); }
  int IeRange() const { return bytes[4]; }
  int IchRange() const { return bytes[5]; }
  int VchRange() const { return bytes[6]; }
  float T() const { return F(8); }
  float Sig() const { return F(12); }
};

// Error terms of the board, and the same values in its calibration: a
// conversion that skips a term is off by it.
inline void Calibrated(sim::BoardConfig& c) {
  c.truths["VCHPOSTOFST"] = 0.002;
  c.truths["ICHPOSTOFST"] = -0.0015;
  c.truths["ELOFST"] = 0.0008;
}

class SamplingFixture : public PstatFixture {
 protected:
  void Start(sim::CellConfig cell, sim::BoardConfig board = IsaBoard(32)) {
    board.cell = cell;
    Calibrated(board);
    Install({board});
    Ini("S", "VCHPOSTOFST", "0.002");
    Ini("S", "ICHPOSTOFST", "-0.0015");
    Ini("S", "ELOFST", "0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008,0.0008");
    if (board.bus == sim::Bus::kPci) Ini("S", "SerialNo", board.serial.c_str());
    driver_ = Load(board.bus);
    board_ = Ready(driver_, "S");
    ASSERT_NE(board_, nullptr);
    ASSERT_EQ(Op<int>("PstatSetCell", 1), 1);
    reader_ = plat::UniqueWindow(plat::testing::CreateTestWindow(nullptr));
    ClassRec* pstat = ClassNew(StringMake("PSTAT"), nullptr);
    Evalue code{};
    CodeSet(&code, driver_.Fn<NativeFn>("ExpPstatTableRegister"));
    ClassAddSelector(pstat, "PstatTableRegister", 1, &code);
    ClassSet(&pstat_class_, pstat);
    NativeResult r = Call(driver_.Fn<NativeFn>("ExpPstatNew"), {pstat_class_, Str("P"), Str("S")});
    ASSERT_FALSE(r.error) << interp_->message;
    EvalueCopy(&pstat_, &r.value);
    ClassSet(&signal_class_, ClassNew(StringMake("SIGNAL"), nullptr));
  }

  void TearDown() override {
    if (board_) {
      Op<int>("PstatSetAcqMode", 0);
      Op<int>("PstatSetOutputQueue", static_cast<void*>(nullptr));
      Record(board_)->signal = nullptr;
    }
    for (Queue* q : queues_) QueueDelete(q);
    for (Evalue& s : signals_) NilSet(&s);
    NilSet(&pstat_);
    reader_.reset();
    PstatFixture::TearDown();
  }

  template <class R, class... A>
  R Op(const char* name, A... args) {
    return driver_.Call<R>(name, board_, args...);
  }

  // A signal from its constructor, the tag "T" and the potentiostat first.
  TvxSignal* Signal(const char* ctor, const std::vector<Evalue>& values) {
    std::vector<Evalue> args = {signal_class_, Str("T"), pstat_};
    args.insert(args.end(), values.begin(), values.end());
    NativeResult r = CallV(driver_.Fn<NativeFn>(ctor), args);
    EXPECT_FALSE(r.error) << ctor << ": " << interp_->message;
    if (r.error) return nullptr;
    signals_.emplace_back();
    EvalueCopy(&signals_.back(), &r.value);
    return static_cast<TvxSignal*>(ObjectData(&r.value));
  }

  Queue* NewQueue(uint32_t size, uint32_t capacity) {
    Queue* q = QueueNew(size, capacity, reader_.get(), TVX_QUEUE_MESSAGE);
    EXPECT_NE(q, nullptr);
    queues_.push_back(q);
    return q;
  }

  bool TimerRunning() {
    PstatShared& s = Record(board_)->shared;
    TvxPstatLock(&s);
    bool on = (s.shadow_channel & 0x0080) != 0;
    TvxPstatUnlock(&s);
    return on;
  }

  // Binds a queue, sets the mode, prepares the signal (when there is one)
  // as a run does, and starts the timer. False when a step failed.
  bool Begin(Queue* q, int mode, TvxSignal* s, bool start = true) {
    FlushMessages();
    if (Op<int>("PstatSetOutputQueue", static_cast<void*>(q)) != 1) return false;
    Record(board_)->signal = s;
    if (Op<int>("PstatSetAcqMode", mode) != mode) return false;
    if (s && (Op<int>("PstatInitSignal") != 1 || Op<int>("PstatNewPoint") != 1)) return false;
    if (start) driver_.Fn<void (*)(Board)>("PstatTimerContinue")(board_);
    return true;
  }

  // One manual point: a conversion and its interrupt, served before this
  // returns.
  void Strobe() {
    auto h = Hardware();
    uint64_t ticks = h->Ticks();
    driver_.Fn<void (*)(Board)>("PstatManualPoint")(board_);
    // The tick raises its request with the count; the routine has run
    // once the request is acknowledged.
    ASSERT_TRUE(WaitUntil([&] { return h->Ticks() > ticks && !h->InterruptPending(); }));
  }

  // Drains the queue until the timer has stopped and the queue is empty, or
  // `at_most` records came (the timer is then paused). A long run on a slow
  // machine only fails when records stop coming for the wait limit.
  std::vector<Raw> Drain(Queue* q, size_t at_most = 100000) {
    std::vector<Raw> got;
    auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      bool running = TimerRunning();
      bool any = false;
      while (void* slot = QueueStartDeque(q)) {
        auto* bytes = static_cast<uint8_t*>(slot);
        got.push_back({std::vector<uint8_t>(bytes, bytes + q->record_size)});
        QueueEndDeque(q);
        any = true;
      }
      if (any) deadline = std::chrono::steady_clock::now() + kWaitLimit;
      if (got.size() >= at_most) {
        driver_.Fn<void (*)(Board)>("PstatTimerPause")(board_);
        break;
      }
      if (!running && !any) break;
      if (!any) plat::Sleep(1);
    }
    return got;
  }

  std::vector<Raw> Acquire(int mode, TvxSignal* s, uint32_t size, size_t at_most = 100000) {
    Queue* q = NewQueue(size, 256);
    if (!Begin(q, mode, s)) {
      ADD_FAILURE() << "mode " << mode << " did not start: error " << std::hex << GetLastError();
      return {};
    }
    return Drain(q, at_most);
  }

  // Forgets the messages of earlier runs.
  void FlushMessages() {
    MSG m;
    while (plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    }
  }

  // The queue messages that reached the reader, until n came or the wait
  // limit passed.
  std::vector<WPARAM> AwaitStatuses(size_t n) {
    std::vector<WPARAM> got;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
      plat::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50);
      MSG m;
      while (plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        if (m.message == TVX_QUEUE_MESSAGE) got.push_back(m.wParam);
    }
    return got;
  }

  std::shared_ptr<sim::Board> Hardware(sim::Bus bus = sim::Bus::kIsa) { return drv::InstalledBoard(bus, 0); }

  Driver driver_;
  Board board_ = nullptr;
  plat::UniqueWindow reader_;
  Evalue pstat_class_{}, pstat_{}, signal_class_{};
  std::vector<Evalue> signals_;
  std::vector<Queue*> queues_;
};

}  // namespace tvx::test
