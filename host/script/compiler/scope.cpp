/*
 * Turns each name a function body uses into the instruction and operand that reach it. Lookup goes
 * through arguments, locals, the enclosing class's members and then the runner's globals. Begin
 * empties the argument and local tables, so it must run before a function's arguments are added.
 * An unknown name that is read becomes a new NIL global. An unknown name that is written becomes a
 * new local instead, so assigning a fresh name inside a function never creates a global.
 */
#include "host/script/compiler/scope.h"

#include "host/script/compiler/script_error.h"
#include "host/script/values/symlist.h"

namespace tvx::compiler {
namespace {

// Compiled code addresses instance and class variables with one byte.
constexpr uint16_t kMemberReach = 256;

}  // namespace

void Scope::Begin(FunctionKind kind, ClassRec* cls) {
  kind_ = kind;
  class_ = cls;
  args_.Clear();
  locals_.Clear();
}

void Scope::AddArgument(const char* name) {
  if (args_.Add(name) < 0) ScriptError("No room in argument table");
}

// An instance variable (instance side only) or a class variable of the class.
bool Scope::Member(const char* name, bool write, Access& access) const {
  // Plain functions, and functions compiled without a class, see no members. Instance variables
  // are tried only on the instance side, so a class-side function falls through to class
  // variables.
  if (kind_ == FunctionKind::kPlain || !class_) return false;
  if (kind_ == FunctionKind::kInstanceSide) {
    uint16_t pos = ClassIvarIndex(class_, name);
    if (pos != TVX_NOT_FOUND) {
      // Beyond one byte the operand would name another variable.
      if (pos >= kMemberReach) ScriptError("No room in instance variable table");
      access = {write ? Op::IVSET : Op::IVAR, pos};
      return true;
    }
  }
  uint16_t pos = ClassCvarIndex(class_, name);
  if (pos == TVX_NOT_FOUND) return false;
  if (pos >= kMemberReach) ScriptError("No room in class variable table");
  access = {write ? Op::CVSET : Op::CVAR, pos};
  return true;
}

Access Scope::Read(const char* name) {
  if (int k = args_.Find(name); k >= 0) return {Op::ARG, uint16_t(k)};
  if (int k = locals_.Find(name); k >= 0) return {Op::LOCAL, uint16_t(k)};
  Access member;
  if (Member(name, false, member)) return member;
  uint16_t pos = SymListIndex(globals_, name);
  // The new global's position is the count before the append. For example, with 5 globals the new
  // NIL entry is at 5.
  if (pos == TVX_NOT_FOUND) {
    pos = SymListCount(globals_);
    if (!SymListAdd(globals_, name, EV_NIL, nullptr)) ScriptError("Can't add %s to symbol table", name);
  }
  return {Op::GLO, pos};
}

Access Scope::Write(const char* name) {
  if (int k = args_.Find(name); k >= 0) return {Op::ASET, uint16_t(k)};
  if (int k = locals_.Find(name); k >= 0) return {Op::LSET, uint16_t(k)};
  Access member;
  if (Member(name, true, member)) return member;
  uint16_t pos = SymListIndex(globals_, name);
  if (pos != TVX_NOT_FOUND) return {Op::GSET, pos};
  // Only an existing global is written through GSET; anything else declares a local, until kLocals
  // entries are used.
  int k = locals_.Add(name);
  if (k < 0) ScriptError("No room in local variable table");
  return {Op::LSET, uint16_t(k)};
}

}  // namespace tvx::compiler
