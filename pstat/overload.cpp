// Overload status in words: bits 5..0 of a sample's status, a clear bit
// meaning the condition.
#include "pstat/analog_setup.h"
#include "pstat/operations.h"

using namespace tvx::pstat;

extern "C" {

// The text lives in the record, so runners on different boards never
// overwrite each other's; without a record, in the calling thread.
const char* PstatOverStr(Pstat* p, unsigned status) {
  static thread_local char spare[8];
  static const char kLetters[] = "techih";
  char* text = p ? p->over_str : spare;
  for (int k = 0; k < 6; ++k) text[k] = (status >> (5 - k)) & 1 ? '.' : kLetters[k];
  text[6] = '\0';
  return text;
}

int PstatOverChk(Pstat* p, unsigned status, int which) {
  static const int kBits[6] = {0, 1, 4, 2, 3, 5};
  if (IsLdx(p) || which < 0 || which > 5) return 0;
  return (status >> kBits[which]) & 1 ? 0 : 1;
}

}  // extern "C"
