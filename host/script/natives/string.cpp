// String natives. Strings are shared by reference, so StrUpr, StrLwr and
// StrSet change the text for every holder, string constants included.
// Character codes are signed 8-bit values, -128 ... 127.
#include <cstring>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"

using namespace tvx;

namespace {

// Warning shown by NewCharacter when an INDEX code lies outside -128 ... 127; the character then
// becomes 0.
constexpr const char* kCodeOutOfBounds = "New character value is out of bounds,\r\nWill be set to zero (NULL).";

// Goes through signed char, so byte 0xE9 gives -23 whatever the signedness of char.
int32_t CodeOf(char c) { return int32_t(static_cast<signed char>(c)); }

// Negative indexes are rejected before the size_t conversion; index strlen(s), the terminating
// NUL, is out of range too.
bool InString(const char* s, int32_t i) { return i >= 0 && size_t(i) < std::strlen(s); }

// The character of StrSet and Char: an INDEX code or a STRING's first one.
char NewCharacter(const Evalue* v) {
  // An empty STRING yields 0.
  if (v->type == EV_STRING) return EvalueString(v)[0];
  if (v->type != EV_INDEX) RunError("Parameter 3 must be INDEX or STRING.");
  if (v->p.i < -128 || v->p.i > 127) {
    RunWarning("%s", kCodeOutOfBounds);
    return 0;
  }
  return char(v->p.i);
}

}  // namespace

extern "C" {

void ExpStrLen(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  IndexSet(result, int32_t(std::strlen(StringArg(argv, 0, "String"))));
}

void ExpStrCmp(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 2);
  const char* a = StringArg(argv, 0, "String");
  const char* b = StringArg(argv, 1, "String");
  // strcmp promises only a sign, so it is folded to -1, 0 or 1; by unsigned bytes a character of
  // code -23 sorts after 'a', unlike the codes StrGet reports.
  int c = std::strcmp(a, b);  // compares as unsigned bytes
  IndexSet(result, c < 0 ? -1 : c > 0 ? 1 : 0);
}

void ExpStrUpr(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  // Only ASCII a ... z change; bytes above 127 are left as they are.
  for (char* p = StringArg(argv, 0, "String"); *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
  EvalueCopy(result, argv);
}

void ExpStrLwr(Evalue* result, int argc, Evalue* argv) {
  RequireCount(argc, 1);
  for (char* p = StringArg(argv, 0, "String"); *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
  EvalueCopy(result, argv);
}

void ExpStrGet(Evalue* result, int argc, Evalue* argv) {
  if (argc != 2) RunError("Two arguments required (string and index)");
  const char* s = StringArg(argv, 0, "String");
  int32_t i = IndexArg(argv, 1, "Index");
  if (!InString(s, i)) {
    RunWarning("StrGet - No action performed.\r\nIndex to string out of bounds,");
    IndexSet(result, 0);
    return;
  }
  IndexSet(result, CodeOf(s[i]));
}

void ExpStrSet(Evalue* result, int argc, Evalue* argv) {
  if (argc != 3) RunError("Three arguments required (string and index)");
  if (argv->type != EV_STRING) RunError("Parameter 1 not a String");
  if (Arg(argv, 1)->type != EV_INDEX) RunError("Parameter 2 not an Index");
  char* s = EvalueString(argv);
  int32_t i = Arg(argv, 1)->p.i;
  // The new character is worked out before the index is checked, so a bad code warns even when
  // nothing is set.
  char c = NewCharacter(Arg(argv, 2));
  if (!InString(s, i)) {
    RunWarning("StrSet - No action performed.\r\nIndex to string out of bounds,");
    IndexSet(result, 0);
    return;
  }
  int32_t old = CodeOf(s[i]);
  // Setting code 0 ends the string here, so StrLen then counts only up to i. Example: "abc", 1,
  // "X" makes "aXc" and returns 98.
  s[i] = c;
  IndexSet(result, old);
}

void ExpAscii(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1) RunError("One arguments required (STRING)");
  if (argv->type != EV_STRING) RunError("Parameter 1 not a String");
  // An empty string gives 0.
  IndexSet(result, CodeOf(EvalueString(argv)[0]));
}

void ExpChar(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1) RunError("One arguments required (STRING)");
  if (argv->type != EV_INDEX) RunError("Parameter 1 not aN INDEX");
  // Only an INDEX reaches NewCharacter here; code 0 gives an empty STRING.
  char text[2] = {NewCharacter(argv), 0};
  SetText(result, text);
}

}  // extern "C"

namespace {
// Each string native defined above is listed once for registration.
const HostExport kStringNatives[] = {
    TVX_NATIVE(ExpStrLen), TVX_NATIVE(ExpStrCmp), TVX_NATIVE(ExpStrUpr), TVX_NATIVE(ExpStrLwr),
    TVX_NATIVE(ExpStrGet), TVX_NATIVE(ExpStrSet), TVX_NATIVE(ExpAscii),  TVX_NATIVE(ExpChar),
};
const HostExportRegistrar kRegisterStringNatives(kStringNatives);
}  // namespace
