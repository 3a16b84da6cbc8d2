// The code buffer of the function being compiled, with the per-function
// tables that let a one-pass compiler jump forward: forward references
// (targets not yet known), fix-ups (jump operands waiting for a target) and
// the loop table (the enclosing loops of the current statement).
//
// Thread: one per compilation, on the compiling runner thread.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "host/script/interpreter/opcodes.h"

namespace tvx::compiler {

constexpr uint32_t kCodeLimit = 65535;
constexpr int kForwardRefs = 20;
constexpr int kFixups = 20;
constexpr int kLoops = 10;

struct Loop {
  uint32_t line;      // line of the loop statement
  uint32_t start;     // where continue jumps to
  int exit;           // forward reference of the loop's end
};

class CodeBuffer {
 public:
  CodeBuffer();

  // Empties the buffer and the per-function tables.
  void Reset();
  uint32_t Offset() const { return size_; }
  const uint8_t* Data() const { return bytes_.get(); }

  void Emit(Op op) { Byte(uint8_t(op)); }
  void Emit1(Op op, uint8_t operand);
  void Emit2(Op op, uint16_t operand);
  void Emit4(Op op, uint32_t operand);
  // A jump whose operand is patched later; returns the operand's offset.
  uint32_t EmitJump(Op op);
  void Patch1(uint32_t at, uint8_t value) { bytes_[at] = value; }
  void Patch4(uint32_t at, uint32_t value);

  // A new forward reference, target unknown.
  int NewForward();
  void SetForward(int ref, uint32_t target) { forward_[size_t(ref)] = target; }
  // A jump to a forward reference's target, written by ApplyFixups.
  void EmitForwardJump(Op op, int ref);
  void ApplyFixups();

  void PushLoop(const Loop& loop);
  void PopLoop() { --nloops_; }
  // The innermost loop, or none.
  const Loop* InnermostLoop() const { return nloops_ ? &loops_[size_t(nloops_ - 1)] : nullptr; }

 private:
  struct Fixup {
    uint32_t at;
    int ref;
  };
  void Byte(uint8_t b);
  void Room(uint32_t n);

  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t size_ = 0;
  std::array<uint32_t, kForwardRefs> forward_{};
  int nforward_ = 0;
  std::array<Fixup, kFixups> fixups_{};
  int nfixups_ = 0;
  std::array<Loop, kLoops> loops_{};
  int nloops_ = 0;
};

}  // namespace tvx::compiler
