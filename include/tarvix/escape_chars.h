/* Text for places that read backslashes as escapes. */
#ifndef TARVIX_ESCAPE_CHARS_H
#define TARVIX_ESCAPE_CHARS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Copies source into destination (size bytes) with every backslash doubled;
 * the copy always ends with a NUL, cut short when it does not fit, and a
 * doubled backslash is never cut in half. Returns destination. */
char* ExpandEscapeChars(const char* source, char* destination, size_t size);

#ifdef __cplusplus
}
#endif

#endif
