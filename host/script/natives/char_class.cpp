// Character class natives: whether a code belongs to a class of the standard
// single-byte ("C") character set. Codes outside 0 ... 255 belong to none;
// so do 128 ... 255, which that set leaves unclassified.
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"

using namespace tvx;

namespace {

using ClassTest = bool (*)(int c);

bool Upper(int c) { return c >= 'A' && c <= 'Z'; }
bool Lower(int c) { return c >= 'a' && c <= 'z'; }
bool Alpha(int c) { return Upper(c) || Lower(c); }
bool Digit(int c) { return c >= '0' && c <= '9'; }
bool Alnum(int c) { return Alpha(c) || Digit(c); }
// Codes 33 to 126 that are neither letter nor digit.
bool Punct(int c) { return c > 32 && c < 127 && !Alnum(c); }
bool Xdigit(int c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Besides the space, the codes 9 to 13: tab, line feed, vertical tab, form feed and carriage
// return.
bool Space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Shared body of the eight natives below: it takes exactly one INDEX argument and answers BOOL.
void Classify(Evalue* result, int argc, Evalue* argv, ClassTest test) {
  RequireCount(argc, 1);
  int32_t code = IndexArg(argv, 0, "Index");
  // The range test runs first, so a test only sees 0 to 255. Every test accepts only codes below
  // 127, so 128 to 255 give false.
  BoolSet(result, code >= 0 && code <= 255 && test(code));
}

}  // namespace

extern "C" {

void ExpIsUpper(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Upper); }
void ExpIsLower(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Lower); }
void ExpIsAlpha(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Alpha); }
void ExpIsDigit(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Digit); }
void ExpIsAlnum(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Alnum); }
void ExpIsPunct(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Punct); }
void ExpIsXdigit(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Xdigit); }
void ExpIsSpace(Evalue* result, int argc, Evalue* argv) { Classify(result, argc, argv, Space); }

}  // extern "C"

namespace {
const HostExport kCharClassNatives[] = {
    TVX_NATIVE(ExpIsUpper), TVX_NATIVE(ExpIsLower), TVX_NATIVE(ExpIsAlpha),  TVX_NATIVE(ExpIsDigit),
    TVX_NATIVE(ExpIsAlnum), TVX_NATIVE(ExpIsPunct), TVX_NATIVE(ExpIsXdigit), TVX_NATIVE(ExpIsSpace),
};
const HostExportRegistrar kRegisterCharClassNatives(kCharClassNatives);
}  // namespace
