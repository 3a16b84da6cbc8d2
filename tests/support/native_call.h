// Calls a native function the way the interpreter does, on the test's thread:
// arguments laid out downward from argv, run-time errors caught at an error
// exit of the test's own, message boxes captured by the RunnerFixture.
#pragma once
#include <csetjmp>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/script/interpreter/interpreter.h"
#include "tarvix/native.h"
#include "tests/support/runner_fixture.h"

namespace tvx::test {

struct NativeResult {
  Evalue value{};       // the result slot after the call (NIL after an error)
  bool error = false;   // the native raised a run-time error
};

class NativeFixture : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    interp_ = InterpNew(&runner_, "Main");
    stack_.assign(64, Evalue{});
    interp_->stack = stack_.data();
    interp_->result_slot = &stack_.back();
    TvxSetCurrentInterp(interp_);
  }
  void TearDown() override {
    ReleaseValues();
    TvxSetCurrentInterp(nullptr);
    InterpDelete(interp_);
    RunnerFixture::TearDown();
  }

  // Drops every value the calls left behind; a fixture whose objects point
  // at things it frees itself calls this first, as a runner ends before them.
  void ReleaseValues() {
    for (Evalue& e : stack_) NilSet(&e);
    NilSet(&held_);
  }

  // Calls fn with the arguments; the result stays valid until the next call.
  NativeResult Call(NativeFn fn, std::initializer_list<Evalue> args) { return CallV(fn, std::vector<Evalue>(args)); }
  // `through` is what the result slot holds until the native sets it: the
  // interpreter leaves there what the call went through (the function of a
  // call, the receiver of a send), not NIL.
  NativeResult CallV(NativeFn fn, const std::vector<Evalue>& args, const Evalue* through = nullptr) {
    for (Evalue& e : stack_) NilSet(&e);
    Evalue* result = &stack_[stack_.size() - 2];
    Evalue* argv = result - 1;
    int k = 0;
    for (const Evalue& a : args) EvalueCopy(argv - k++, &a);
    if (through) EvalueCopy(result, through);
    NativeResult r;
    if (setjmp(interp_->error_exit) == 0) {
      fn(result, int(args.size()), argv);
      EvalueCopy(&held_, result);
      r.value = held_;
    } else {
      r.error = true;
    }
    return r;
  }

  // A STRING value held by the fixture until the test ends.
  Evalue Str(const char* text) {
    strings_.emplace_back();
    Evalue& v = strings_.back();
    StringSet(&v, StringMake(text));
    return v;
  }

  std::string LastMessage() const {
    if (boxes_.empty()) return "";
    const std::string& b = boxes_.back();
    return b.substr(b.find('\n') + 1);
  }

  InterpRec* interp_ = nullptr;
  std::vector<Evalue> stack_;
  Evalue held_{};
  std::vector<Evalue> strings_{};
};

inline Evalue Index(int32_t i) {
  Evalue v{};
  v.type = EV_INDEX;
  v.p.i = i;
  return v;
}
inline Evalue Real(float r) {
  Evalue v{};
  v.type = EV_REAL;
  v.p.r = r;
  return v;
}
inline Evalue Bits(uint32_t u) {
  Evalue v{};
  v.type = EV_BITS;
  v.p.u = u;
  return v;
}
inline Evalue Bool(bool b) {
  Evalue v{};
  v.type = EV_BOOL;
  v.p.u = b;
  return v;
}

}  // namespace tvx::test
