// Compile-time name resolution for the function being compiled: its argument
// and local tables, the instance and class variables of the class whose body
// holds it, and the runner's globals. Every name becomes a position here, so
// the interpreter never looks a variable up by name.
//
// Thread: one per compilation, on the compiling runner thread.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "host/script/interpreter/opcodes.h"
#include "host/script/compiler/tokenizer.h"
#include "tarvix/value.h"

namespace tvx::compiler {

constexpr int kArguments = 20;
constexpr int kLocals = 128;

enum class FunctionKind { kPlain, kClassSide, kInstanceSide };

// Names in 32-character slots, in the order they were added.
template <int N>
class NameTable {
 public:
  void Clear() { count_ = 0; }
  int Count() const { return count_; }
  // Position of name, or -1.
  int Find(const char* name) const {
    for (int k = 0; k < count_; ++k)
      if (names_[size_t(k)][0] == name[0] && std::strcmp(names_[size_t(k)].data(), name) == 0) return k;
    return -1;
  }
  // Position of the new entry, or -1 when the table is full.
  int Add(const char* name) {
    if (count_ == N) return -1;
    std::strncpy(names_[size_t(count_)].data(), name, kTokenText - 1);
    names_[size_t(count_)][kTokenText - 1] = '\0';
    return count_++;
  }

 private:
  std::array<std::array<char, kTokenText>, N> names_{};
  int count_ = 0;
};

// The instruction that reads or writes a name, and its operand.
struct Access {
  Op op;
  uint16_t operand;
};

class Scope {
 public:
  explicit Scope(SymList* globals) : globals_(globals) {}

  // Starts a function of this kind, in cls (none for a plain function).
  void Begin(FunctionKind kind, ClassRec* cls);
  void AddArgument(const char* name);
  int ArgumentCount() const { return args_.Count(); }
  int LocalCount() const { return locals_.Count(); }

  // argument, local, instance variable, class variable, else a global
  // (appended as NIL when new).
  Access Read(const char* name);
  // argument, local, instance variable, class variable, existing global,
  // else a new local.
  Access Write(const char* name);

 private:
  bool Member(const char* name, bool write, Access& access) const;

  SymList* globals_;
  FunctionKind kind_ = FunctionKind::kPlain;
  ClassRec* class_ = nullptr;
  NameTable<kArguments> args_;
  NameTable<kLocals> locals_;
};

}  // namespace tvx::compiler
