/*
 * Stores a function's bytecode in a fixed buffer of kCodeLimit bytes and keeps the small tables
 * that forward jumps and loops need. Multi-byte operands are written least significant byte first.
 * A forward jump is emitted with a zero operand and recorded as a fixup; once SetForward gives its
 * reference a target, ApplyFixups writes every target in one pass. Overflowing the buffer or any
 * table ends compilation through ScriptError.
 */
#include "host/script/compiler/code_buffer.h"

#include "host/script/compiler/script_error.h"

namespace tvx::compiler {

CodeBuffer::CodeBuffer() : bytes_(new uint8_t[kCodeLimit]) {}

void CodeBuffer::Reset() {
  size_ = 0;
  nforward_ = 0;
  nfixups_ = 0;
  nloops_ = 0;
}

// The check runs before anything is written, so a failing emit leaves no half-written operand;
// with size_ at 65533, a request for 4 bytes gives 65537, which is over 65535 and fails.
void CodeBuffer::Room(uint32_t n) {
  if (size_ + n > kCodeLimit) ScriptError("Insufficient code space");
}

void CodeBuffer::Byte(uint8_t b) {
  Room(1);
  bytes_[size_++] = b;
}

void CodeBuffer::Emit1(Op op, uint8_t operand) {
  Emit(op);
  Byte(operand);
}

void CodeBuffer::Emit2(Op op, uint16_t operand) {
  Emit(op);
  Room(2);
  bytes_[size_++] = uint8_t(operand);
  bytes_[size_++] = uint8_t(operand >> 8);
}

void CodeBuffer::Emit4(Op op, uint32_t operand) {
  Emit(op);
  Room(4);
  Patch4(size_, operand);
  size_ += 4;
}

uint32_t CodeBuffer::EmitJump(Op op) {
  Emit4(op, 0);
  // The operand follows the one-byte opcode, so it starts four bytes before the new end: an opcode
  // at 10 puts the operand at 11 to 14, leaves size_ at 15 and returns 11.
  return size_ - 4;
}

void CodeBuffer::Patch4(uint32_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes_[at + uint32_t(k)] = uint8_t(value >> (8 * k));
}

int CodeBuffer::NewForward() {
  if (nforward_ == kForwardRefs) ScriptError("No room in forward reference table");
  forward_[size_t(nforward_)] = 0;
  return nforward_++;
}

void CodeBuffer::EmitForwardJump(Op op, int ref) {
  if (nfixups_ == kFixups) ScriptError("No room in fixup table");
  uint32_t at = EmitJump(op);
  fixups_[size_t(nfixups_++)] = {at, ref};
}

// Must run after every SetForward; a reference that was never set still holds the 0 that
// NewForward stored, so its jumps would be patched to offset 0.
void CodeBuffer::ApplyFixups() {
  for (int k = 0; k < nfixups_; ++k) Patch4(fixups_[size_t(k)].at, forward_[size_t(fixups_[size_t(k)].ref)]);
}

void CodeBuffer::PushLoop(const Loop& loop) {
  if (nloops_ == kLoops) ScriptError("No room in loop table");
  loops_[size_t(nloops_++)] = loop;
}

}  // namespace tvx::compiler
