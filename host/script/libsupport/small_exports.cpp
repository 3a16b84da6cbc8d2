// The small exports the libraries use: debug output (a no-op here),
// backslash escapes, the early reply to a sent message, ASCII case and
// intervals on the platform clock.
#include <ctime>

#include "platform/clock.h"
#include "platform/send_message.h"
#include "platform/wall_clock.h"
#include "tarvix/debug_out.h"
#include "tarvix/escape_chars.h"
#include "tarvix/indulgence.h"
#include "tarvix/numtext.h"
#include "tarvix/timing.h"

extern "C" {

void DebugOut(const char* format, ...) {}
void DebugLine(const char* format, ...) {}
int DebugFilter(unsigned mask) { return 0; }
int DebugSetFilter(unsigned mask) { return 0; }
int DebugIndent(int level) { return level; }

}  // extern "C"

extern "C" char* ExpandEscapeChars(const char* source, char* destination, size_t size) {
  if (size == 0) return destination;
  size_t n = 0;
  for (const char* p = source; *p; ++p) {
    size_t need = *p == '\\' ? 2 : 1;
    if (n + need >= size) break;
    destination[n++] = *p;
    if (*p == '\\') destination[n++] = '\\';
  }
  destination[n] = 0;
  return destination;
}

extern "C" int Indulgence(intptr_t result) {
  if (!tvx::plat::InSendMessage()) return 0;
  return tvx::plat::ReplyMessage(result) ? 1 : 0;
}

// Only ASCII: the scripts' text is 8-bit and its other letters keep their case.
extern "C" char* lstrlower(char* text) {
  for (char* p = text; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
  return text;
}

// Intervals read the platform clock, so tests and the simulator that speed
// it up see their own time here too.
extern "C" {

uint32_t tinit(uint32_t* mark) { return *mark = tvx::plat::TickCount(); }

uint32_t telapsed(const uint32_t* mark) { return tvx::plat::TickCount() - *mark; }

int64_t tnow(void) { return tvx::WallClockSeconds(); }

}  // extern "C"
