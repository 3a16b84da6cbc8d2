/* Native functions: run-time errors, export tables and the native table.
 *
 * RunError and ParameterError never return: they leave through the running
 * interpreter's error exit with longjmp. A native written in C++ must not
 * hold objects with destructors (strings, locks, containers) in the frames
 * between the interpreter and the call that raises.
 */
#ifndef TARVIX_NATIVE_H
#define TARVIX_NATIVE_H

#include "tarvix/value.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TVX_NORETURN __attribute__((noreturn))
#define TVX_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define TVX_NORETURN
#define TVX_PRINTF(f, a)
#endif

enum { PARAM_ERROR = 0, PARAM_INVALID_TYPE = 1, PARAM_INVALID_VALUE = 2 };

TVX_NORETURN void RunError(const char* format, ...) TVX_PRINTF(1, 2);
TVX_NORETURN void ParameterError(const char* name, int kind);
void RunWarning(const char* format, ...) TVX_PRINTF(1, 2);
char* RunStringMake(const char* text);
/* Ends the run at once with result FALSE and no message (an abort). */
TVX_NORETURN void RunAbort(void);

/* ---- export tables ----
 * Every library (and the host) publishes exactly one table of the functions
 * that scripts and other libraries may bind; binding never looks at the
 * module's whole symbol space. A library defines it with TVX_EXPORT_TABLE. */
typedef void (*TvxAnyFn)(void);
typedef struct TvxExport {
  const char* name;
  uint16_t ordinal; /* 0: no ordinal */
  TvxAnyFn address;
  uint32_t flags;   /* TVX_EXPORT_CAPABILITY: asked through ClassSkill only */
} TvxExport;

#define TVX_EXPORT_CAPABILITY 1u

typedef struct TvxExportTable {
  uint32_t count;
  const TvxExport* entries;
} TvxExportTable;

#define TVX_EXPORT_TABLE_SYMBOL "TvxLibraryExports"
typedef const TvxExportTable* (*TvxExportTableFn)(void);

#define TVX_EXPORT_TABLE(array)                                                \
  __attribute__((visibility("default"))) const TvxExportTable* TvxLibraryExports(void) { \
    static const TvxExportTable table = {sizeof(array) / sizeof((array)[0]), (array)};  \
    return &table;                                                             \
  }

/* Looks a name or an ordinal up in a library's export table; none when absent. */
TvxAnyFn TvxLibraryExport(LibraryRec* library, const char* name);
TvxAnyFn TvxLibraryExportOrdinal(LibraryRec* library, uint16_t ordinal);
/* The host's own natives, by name; none when absent. */
TvxAnyFn TvxHostExport(const char* name);

/* ---- the native table: CODE payloads are indexes into it ---- */
/* CODE payload of fn, registering it on first use; 0 is never valid. */
uint32_t TvxNativeIndex(TvxAnyFn fn);
/* The function of a CODE payload, natives and capabilities alike. */
TvxAnyFn TvxNativeAt(uint32_t index);

#ifdef __cplusplus
}
#endif

#endif
