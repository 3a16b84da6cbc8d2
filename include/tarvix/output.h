/* Output files: the calling runner's current data file, and every line of
 * the data file format, for the print functions of the host and of the
 * libraries.
 *
 * A print function writes its lines with the Out* calls below and ends the
 * group with OutCommit. Out* never raise: with no current output they do
 * nothing, and a write failure is held until OutCommit, which raises it (and
 * "No output file designated." when there is no current output). So the
 * frames between a native and OutCommit may hold what they like, but not
 * across OutCommit itself.
 *
 * The data file is text: lines end with CR LF, fields are separated by one
 * TAB and never quoted, numbers always use a point as decimal character.
 * TAB, CR and LF inside a tag, prompt, label or text field are written as a
 * blank, so that no text can split or break a record; a NOTES text is
 * written one line per record (see OutNotesLines). Out itself writes its
 * text as given: a script's own lines may hold TABs on purpose.
 *
 * Threads: the current output belongs to one runner; only that runner's
 * threads write through it, one at a time. */
#ifndef TARVIX_OUTPUT_H
#define TARVIX_OUTPUT_H

#include <stdarg.h>
#include <stdint.h>

#include "tarvix/datacol_view.h"
#include "tarvix/native.h"
#include "tarvix/value.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Formats with lsprintf (use the $ flag for every real) and appends the
 * text, however long, to the current output. */
void Out(const char* format, ...);
void OutV(const char* format, va_list args);
/* Ends a group of lines: hands them to the file, and to the disk when the
 * output's commit flag is set. Raises "No output file designated." without
 * a current output, and a write failure that the disk-full continuation
 * could not mend. */
void OutCommit(void);

/* The Tag of a print function: argument 1 when given (a STRING, else the
 * parameter error "Tag" of kind invalid type), otherwise the receiver's
 * own tag. argv is the native's, argument 0 the receiver. */
const char* OutTagArg(int argc, Evalue* argv);

/* ---- parameter lines ---- */
void OutQuantLine(const char* tag, float value, const char* prompt);
void OutIQuantLine(const char* tag, int32_t value, const char* prompt);
void OutToggleLine(const char* tag, int on, const char* prompt);
void OutPotenLine(const char* tag, float value, int vs_eoc, const char* prompt);
void OutSelectorLine(const char* tag, int32_t selection, const char* prompt);
void OutLabelLine(const char* tag, const char* text, const char* prompt);
void OutOneParamLine(const char* tag, int on, float value, const char* prompt, const char* value_prompt);
void OutTwoParamLine(const char* tag, int on, float value1, float value2, const char* prompt,
                     const char* value1_prompt, const char* value2_prompt);
/* The potentiostat's line: its label and the word "Potentiostat". */
void OutPstatLine(const char* tag, const char* label);
/* A notes text (CR LF between lines): the NOTES line with the line count,
 * then one record per line. The count is the number of line feeds followed
 * by more text, plus one; an empty text is one empty line. */
void OutNotesLines(const char* tag, const char* text, const char* prompt);
/* The multiplexer's notes: the kind word first, then the tag, the count
 * and "Notes...", then the lines as above. */
void OutMuxNotesLines(const char* tag, const char* text);

/* ---- table blocks ----
 * The curves' table layouts. A block is OutTableHeader (or, per cycle,
 * OutTableCycleHeader), OutTableColumns, then OutTableRow for each row. */
typedef enum OutTableKind {
  OUT_TABLE_IVT,     /* IVT, ChronoA, ChronoP, Ciiv, Cpiv, Galvcor */
  OUT_TABLE_CHRONOC, /* chrono-coulometry */
  OUT_TABLE_RCV,     /* cyclic voltammetry: a cycle number ends each row */
  OUT_TABLE_OCV,     /* open circuit */
  OUT_TABLE_CCAL,    /* calibration */
  OUT_TABLE_CGEN,    /* script-fed curve: no units line, no overload text */
  OUT_TABLE_PV,      /* pulse voltammetry */
  OUT_TABLE_FRA,     /* impedance */
  OUT_TABLE_RU,      /* uncompensated resistance: no units line */
  OUT_TABLE_EFM,     /* frequency modulation */
  OUT_TABLE_KIND_COUNT
} OutTableKind;

/* "TAG\tTABLE\tROWS" */
void OutTableHeader(const char* tag, uint32_t rows);
/* One block of a per-cycle print: "TAGNUMBER\tTABLE" */
void OutTableCycleHeader(const char* tag, int32_t number);
/* The column line and, where the kind has one, the units line. */
void OutTableColumns(OutTableKind kind);
/* One row: the point number, then the kind's real columns in the order of
 * its column line (the time column T, where present, first), then the
 * overload text (where the kind has one), then the cycle number (RCV). */
void OutTableRow(OutTableKind kind, uint32_t point, const float* reals, const char* over, int32_t cycle);
/* How many reals a row of the kind takes. */
int OutTableReals(OutTableKind kind);

/* The overload texts of the Over column, six characters and a NUL, for
 * status bits 0x20 down to 0x01: the potentiostat curves show the letter of
 * "techih" where the bit is clear, the impedance curves the letter of
 * "tcVvIi" where it is set; '.' elsewhere. Return out. */
char* OutOverText(uint32_t status, char out[7]);
char* OutImpedanceOverText(uint32_t status, char out[7]);

/* ---- data columns and values ---- */
/* "TAG\tDATACOL\tCOUNT", "\tPt\tVal", then one row per value. */
void OutDataColBlock(const char* tag, const DataColView* view);
/* A value in its print form (NIL, %G, %ld, T/F, 0x%lX, the text, #<...>). */
void OutValue(const Evalue* value);

#ifdef __cplusplus
}
#endif

#endif
