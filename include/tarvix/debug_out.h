/* Debugging output of the libraries. These calls have no effect in this
 * program; they exist so that libraries built with debugging output still
 * load. */
#ifndef TARVIX_DEBUG_OUT_H
#define TARVIX_DEBUG_OUT_H

#ifdef __cplusplus
extern "C" {
#endif

void DebugOut(const char* format, ...);
void DebugLine(const char* format, ...);
/* Return 0. */
int DebugFilter(unsigned mask);
int DebugSetFilter(unsigned mask);
/* Returns level. */
int DebugIndent(int level);

#ifdef __cplusplus
}
#endif

#endif
