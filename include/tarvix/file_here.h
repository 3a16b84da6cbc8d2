/* Whether a file exists where a library expects it. */
#ifndef TARVIX_FILE_HERE_H
#define TARVIX_FILE_HERE_H

#include "tarvix/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Resolves name against directory (the current directory when it is none or
 * empty; an absolute name stands alone; names compare without regard to case
 * when no exact match exists, backslashes read as slashes) and stores the
 * absolute path in full_path, which holds TVX_MAX_PATH characters;
 * *file_part (when given) then points at its last component. Returns 1 when
 * the file exists and can be opened for reading, else 0 (full_path still
 * holds the path that was tried, empty when it does not fit). The process's
 * current directory is never changed. */
int IsFileHere(const char* name, const char* directory, char* full_path, char** file_part);

#ifdef __cplusplus
}
#endif

#endif
