#include "host/script/compiler/parser.h"

#include <string>

#include "host/script/interpreter/host_exports.h"
#include "host/script/libsupport/path_resolve.h"
#include "host/script/compiler/script_error.h"
#include "host/script/values/symlist.h"
#include "host/config/settings.h"
#include "tarvix/native.h"

namespace tvx::compiler {
namespace {

Evalue Value(uint16_t type, uint32_t payload) {
  Evalue v{};
  v.type = type;
  v.p.u = payload;
  return v;
}

// A name may be defined once with a value; a NIL entry (a forward reference
// or a plain declaration) may still receive one.
void CheckDefinable(const SymList* list, const char* name) {
  const Evalue* slot = SymListFind(list, name);
  if (slot && slot->type != EV_NIL) ScriptError("Can't redefine symbol %s", name);
}

void Define(SymList* list, const char* name, const Evalue& value) {
  CheckDefinable(list, name);
  if (SymListPut(list, name, &value) != 0) ScriptError("Can't add %s to symbol table", name);
}

// The script directory setting, the including file's directory, the system
// directory setting; an unset setting is skipped, not read as ".".
std::string FindInclude(const std::string& file, const std::string& including) {
  const std::string dirs[] = {GszScriptDir, DirectoryOf(including), GszSystemDir};
  for (size_t k = 0; k < std::size(dirs); ++k) {
    if (dirs[k].empty() && k != 1) continue;
    std::string path = FindFileNoCase(dirs[k], file);
    if (!path.empty()) return path;
  }
  return {};
}

}  // namespace

void Parser::CompileDeclarations() {
  while (tok_.Peek() != Tok::END_INPUT) Declaration();
}

// declaration: function name ... | class ... | global ... | include ... | library ...
void Parser::Declaration() {
  switch (tok_.Next()) {
    case Tok::FUNCTION:
      tok_.Expect(Tok::IDENTIFIER);
      FunctionDefinition(globals_, FunctionKind::kPlain);
      return;
    case Tok::CLASS: ClassDefinition(); return;
    case Tok::GLOBAL: GlobalDeclaration(); return;
    case Tok::INCLUDE: IncludeDeclaration(); return;
    case Tok::LIBRARY: LibraryDeclaration(); return;
    default: ScriptError("Expecting a declaration");
  }
}

// global: global name [= (STRING | BOOL | REAL | INDEX | BITS | NIL)]
void Parser::GlobalDeclaration() {
  tok_.Expect(Tok::IDENTIFIER);
  char name[kTokenText];
  CopyName(name, tok_.Current());
  if (tok_.Peek() != Tok::ASSIGN) {
    Define(globals_, name, Evalue{});
    return;
  }
  tok_.Next();
  Tok code = tok_.Next();
  const Token& t = tok_.Current();
  Evalue value{};
  switch (code) {
    case Tok::STRING: {
      char* s = StringMake(t.str.c_str());
      if (!s) ScriptError("Unable to allocate string");
      value = Value(EV_STRING, TvxOffset(s));
      break;
    }
    case Tok::BOOL: value = Value(EV_BOOL, t.value.bits); break;
    case Tok::REAL: value = Value(EV_REAL, t.value.bits); break;
    case Tok::INDEX: value = Value(EV_INDEX, t.value.bits); break;
    case Tok::BITS: value = Value(EV_BITS, t.value.bits); break;
    case Tok::NIL: return;  // the name becomes a NIL global when first used
    default: ScriptError("Need constant initializer for global");
  }
  Define(globals_, name, value);
}

// include: include STRING
void Parser::IncludeDeclaration() {
  tok_.Expect(Tok::STRING);
  std::string file = tok_.Current().str;
  std::string path = FindInclude(file, tok_.Reader().FilePath());
  if (path.empty()) ScriptError("Can't find include file %s", file.c_str());
  if (!tok_.OpenInclude(path)) ScriptError("Can't open include file %s", file.c_str());
}

// library: library name = STRING
void Parser::LibraryDeclaration() {
  tok_.Expect(Tok::IDENTIFIER);
  char name[kTokenText];
  CopyName(name, tok_.Current());
  tok_.Expect(Tok::ASSIGN);
  tok_.Expect(Tok::STRING);
  const std::string& file = tok_.Current().str;
  LibraryRec* lib = LibraryNew(file.c_str());
  if (!lib) ScriptError("Unable to load library %s", file.c_str());
  Define(globals_, name, Value(EV_LIBRARY, TvxOffset(lib)));
}

// class: class name [: superclass] BEGIN {member} END
void Parser::ClassDefinition() {
  tok_.Expect(Tok::IDENTIFIER);
  char name[kTokenText];
  CopyName(name, tok_.Current());
  ClassRec* super = nullptr;
  if (tok_.Peek() == Tok::INHERIT) {
    tok_.Next();
    tok_.Expect(Tok::IDENTIFIER);
    super = EvalueClass(SymListFind(globals_, tok_.Current().text));
  }
  char* class_name = StringMake(name);
  if (!class_name) ScriptError("Unable to allocate string");
  ClassRec* cls = ClassNew(class_name, super);
  if (!cls) ScriptError("Unable to allocate class %s", name);
  Define(globals_, name, Value(EV_CLASS, TvxOffset(cls)));
  class_ = cls;
  ClassBody(cls);
  if (super) Inherit(cls, name);
  // Only a hook registered for this class name, never any export of that name.
  if (ClassHook hook = FindClassHook(name); hook && !hook(cls)) ScriptError("Unable to initialize class %s", name);
  class_ = nullptr;
}

// member: ivar names | cvar names | cfunction name ... | ifunction name ...
void Parser::ClassBody(ClassRec* cls) {
  tok_.Expect(Tok::BEGIN);
  for (;;) {
    switch (tok_.Next()) {
      case Tok::END: return;
      case Tok::IVAR: VariableList(cls->ivars); break;
      case Tok::CVAR: VariableList(cls->cvars); break;
      case Tok::CFUNCTION:
        tok_.Expect(Tok::IDENTIFIER);
        FunctionDefinition(cls->cmethods, FunctionKind::kClassSide);
        break;
      case Tok::IFUNCTION:
        tok_.Expect(Tok::IDENTIFIER);
        FunctionDefinition(cls->imethods, FunctionKind::kInstanceSide);
        break;
      default: ScriptError("Expecting a method or variable declaration");
    }
  }
}

// names: name {, name}
void Parser::VariableList(SymList* list) {
  for (;;) {
    tok_.Expect(Tok::IDENTIFIER);
    Define(list, tok_.Current().text, Evalue{});
    if (tok_.Peek() != Tok::COMMA) return;
    tok_.Next();
  }
}

// The superclass's entries go after the class's own, so its own names win.
void Parser::Inherit(ClassRec* cls, const char* name) {
  ClassRec* super = cls->superclass;
  if (SymListAppendAll(cls->imethods, super->imethods) != 0 || SymListAppendAll(cls->cmethods, super->cmethods) != 0 ||
      SymListAppendAll(cls->cvars, super->cvars) != 0 || SymListAppendAll(cls->ivars, super->ivars) != 0)
    ScriptError("Unable to allocate space for class %s", name);
}

// function: name (callin binding | ( parameters ) body); the name is the current token
void Parser::FunctionDefinition(SymList* list, FunctionKind kind) {
  char name[kTokenText];
  CopyName(name, tok_.Current());
  // Refused before the body is compiled, so the report shows the header line.
  CheckDefinable(list, name);
  Evalue value{};
  if (tok_.Peek() == Tok::CALLIN) {
    tok_.Next();
    value = CallinBinding();
  } else {
    value = functions_.Compile(kind, class_);
  }
  Define(list, name, value);
}

// callin binding: callin STRING | callin library @ (STRING | INDEX)
Evalue Parser::CallinBinding() {
  TvxAnyFn fn = nullptr;
  if (tok_.ExpectEither(Tok::STRING, Tok::IDENTIFIER) == Tok::STRING) {
    const char* export_name = tok_.Current().str.c_str();
    fn = TvxHostExport(export_name);
    if (!fn) ScriptError("No callin function named %s", export_name);
  } else {
    char library[kTokenText];
    CopyName(library, tok_.Current());
    fn = LibraryExport(library);
  }
  Evalue value{};
  VEvalueSet(&value, EV_CODE, &fn);
  if (value.type != EV_CODE) ScriptError("Unable to allocate space for %s", "native function");
  return value;
}

TvxAnyFn Parser::LibraryExport(const char* library) {
  LibraryRec* lib = EvalueLibrary(SymListFind(globals_, library));
  if (!lib) ScriptError("No library named %s", library);
  tok_.Expect(Tok::AT);
  TvxAnyFn fn = nullptr;
  if (tok_.ExpectEither(Tok::STRING, Tok::INDEX) == Tok::STRING) {
    const char* export_name = tok_.Current().str.c_str();
    fn = TvxLibraryExport(lib, export_name);
    if (!fn) ScriptError("No callin function %s in library %s", export_name, library);
  } else {
    int32_t ordinal = tok_.Current().value.index;
    // Ordinals are 16-bit; a wider number must not wrap onto another export.
    if (ordinal > 0 && ordinal <= 0xFFFF) fn = TvxLibraryExportOrdinal(lib, uint16_t(ordinal));
    if (!fn) ScriptError("No callin function %ld in library %s", long(ordinal), library);
  }
  return fn;
}

}  // namespace tvx::compiler
