/*
 * Debug output calls that do nothing: the filter calls return 0 and DebugIndent returns its level.
 */
#include "tarvix/debug_out.h"

extern "C" {

void DebugOut(const char* format, ...) {}
void DebugLine(const char* format, ...) {}
int DebugFilter(unsigned mask) { return 0; }
int DebugSetFilter(unsigned mask) { return 0; }
int DebugIndent(int level) { return level; }

}  // extern "C"
