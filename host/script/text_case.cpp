#include "tarvix/numtext.h"

// Only ASCII: the scripts' text is 8-bit and its other letters keep their case.
extern "C" char* lstrlower(char* text) {
  for (char* p = text; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
  return text;
}
