// Signals built by their script constructors for a simulated board, as a
// script builds them: a PSTAT object whose class answers the table
// capability, and one class per constructor call.
#pragma once
#include <string>
#include <vector>

#include "tarvix/signal.h"
#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {

// A point as the signal reports it.
struct SignalPoint {
  float value;
  int seg, cycle;
};

// Every point of a signal from its reset on (at most limit).
inline std::vector<SignalPoint> RunSignal(TvxSignal* s, size_t limit = 100000) {
  std::vector<SignalPoint> out;
  TvxSignalReset(s);
  for (;;) {
    int valid = 0;
    uint8_t seg = 0;
    uint16_t cycle = 0;
    float v = TvxSignalNext(s, &valid, &seg, &cycle);
    if (!valid || out.size() >= limit) break;
    out.push_back({v, seg, cycle});
  }
  return out;
}

class SignalFixture : public PstatFixture {
 protected:
  void SetUp() override {
    PstatFixture::SetUp();
    Install({IsaBoard()});
    driver_ = Load(sim::Bus::kIsa);
    board_ = Ready(driver_, "Pstat1");
    ASSERT_NE(board_, nullptr);
    ClassRec* pstat = ClassNew(StringMake("PSTAT"), nullptr);
    Evalue code{};
    CodeSet(&code, driver_.Fn<NativeFn>("ExpPstatTableRegister"));
    ClassAddSelector(pstat, "PstatTableRegister", 1, &code);
    ClassSet(&pstat_class_, pstat);
    NativeResult r = Call(driver_.Fn<NativeFn>("ExpPstatNew"), {pstat_class_, Str("P"), Str("Pstat1")});
    ASSERT_FALSE(r.error) << interp_->message;
    EvalueCopy(&pstat_, &r.value);
    ClassSet(&signal_class_, ClassNew(StringMake("SIGNAL"), nullptr));
  }
  void TearDown() override {
    for (Evalue& s : signals_) NilSet(&s);
    NilSet(&pstat_);
    PstatFixture::TearDown();
  }

  // Calls a constructor with the tag "T", the potentiostat and the values.
  NativeResult New(const char* ctor, const std::vector<Evalue>& values) {
    std::vector<Evalue> args = {signal_class_, Str("T"), pstat_};
    args.insert(args.end(), values.begin(), values.end());
    NativeResult r = CallV(driver_.Fn<NativeFn>(ctor), args);
    if (!r.error) {
      signals_.emplace_back();
      EvalueCopy(&signals_.back(), &r.value);
    }
    return r;
  }
  // Calls a tweak on signal s with the potentiostat and the values.
  NativeResult Tweak(const char* tweak, const Evalue& s, const std::vector<Evalue>& values) {
    std::vector<Evalue> args = {s, pstat_};
    args.insert(args.end(), values.begin(), values.end());
    return CallV(driver_.Fn<NativeFn>(tweak), args);
  }
  // The record of a signal that was made; none after an error.
  static TvxSignal* Rec(const NativeResult& r) {
    return r.error ? nullptr : static_cast<TvxSignal*>(ObjectData(&r.value));
  }
  std::string Message() const { return interp_->message; }

  std::shared_ptr<sim::Board> Hardware() { return drv::InstalledBoard(sim::Bus::kIsa, 0); }

  Driver driver_;
  Board board_ = nullptr;
  Evalue pstat_class_{}, pstat_{}, signal_class_{};
  std::vector<Evalue> signals_;
};

}  // namespace tvx::test
