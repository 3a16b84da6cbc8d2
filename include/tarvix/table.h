/* Tables: the in-memory store of an experiment's points, a growing array of
 * fixed-size rows whose columns have a tag, a label, a byte offset and a
 * converter. The rows' address range is reserved once and committed as rows
 * are handed out, so a row never moves; at most 65535 rows.
 *
 * Threads. One writer appends (a curve's cook thread, or a script); any
 * thread reads. Appending takes no lock: rows handed out by TableNextNRows
 * are filled by the writer and then published by TableEndNRows (or by its
 * next TableNextNRows), which raises the row count with release semantics;
 * readers use only rows below the count they read. TableClear and whole
 * repaints take the table's lock, so a clear never overlaps a paint; after
 * a clear, rows read with a stale count are still readable memory (zeros
 * or new rows), never a fault.
 *
 * The table object's native data is the Table (ObjectData1); it lives while
 * the object or a data column made from it does. */
#ifndef TARVIX_TABLE_H
#define TARVIX_TABLE_H

#include <stdint.h>

#include "tarvix/value.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Table Table;

#define TVX_TABLE_MAX_ROWS 65535u
#define TVX_TABLE_NAME_MAX 27
#define TVX_COLUMN_TAG_MAX 47
#define TVX_COLUMN_LABEL_MAX 29
/* ColumnFormat writes at most 19 characters and a NUL. */
#define TVX_COLUMN_TEXT 20

/* How a column's field converts: filled by one of the TableColumn kinds
 * below. ColumnFromValue raises a run-time error for a value of the wrong
 * type. The fourth slot is reserved and never called. */
typedef struct ColumnConverter {
  uint16_t (*ColumnWidth)(void);
  void (*ColumnFromValue)(void* field, const Evalue* value);
  void (*ColumnToValue)(const void* field, Evalue* result);
  void (*reserved)(void);
  void (*ColumnFormat)(const void* field, char* text);
  void (*ColumnParse)(void* field, const char* text);
} ColumnConverter;

/* The five kinds (REAL, INDEX, BITS, STRING of 19 characters, a byte as
 * BITS). Each fills the converter given second and returns 1; the first
 * argument is ignored. They are also the "TableColumn" capability of the
 * script's column-specifier classes. */
int TableColumnReal(Evalue* ignored, void* converter);
int TableColumnIndex(Evalue* ignored, void* converter);
int TableColumnBits(Evalue* ignored, void* converter);
int TableColumnString(Evalue* ignored, void* converter);
int TableColumnByte(Evalue* ignored, void* converter);
#define TVX_TABLE_COLUMN_SKILL "TableColumn"

/* A new TABLE object. After the record length come, for each column: its
 * tag (const char*), label (const char*), converter (const
 * ColumnConverter*) and byte offset (unsigned). A column must fit in the
 * record. Raises a run-time error on failure; the script's class TABLE must
 * exist. An empty tag gives "TABLE". */
ObjectRec* TableNew(const char* tag, const char* name, unsigned column_count, unsigned record_length, ...);
/* The table of a TABLE object, or none. */
Table* TableOf(ObjectRec* table_object);

/* n more rows for the writer, committing memory as needed: the address of
 * the first, or none when more than 65535 rows would be in use or memory
 * cannot be committed. Publishes the rows handed out before. */
void* TableNextNRows(Table* table, uint32_t n);
/* Publishes every row handed out: the writer has filled them. */
void TableEndNRows(Table* table);
/* Commits memory for n more rows beyond those committed; the address of the
 * first, or none when that would pass 65535 rows or committing fails. */
void* TableCommitNRows(Table* table, uint32_t n);
/* Empties the table under its lock and gives its memory back. The row
 * flags are kept. */
void TableClear(Table* table);

/* The table's lock (an auto-reset event): TableLock waits for it and keeps
 * it, TableUnlock gives it back, TableWait waits until it is free and
 * leaves it free. */
void TableLock(Table* table);
void TableUnlock(Table* table);
void TableWait(Table* table);

/* Published rows. */
uint16_t TableRows(Table* table);
uint16_t TableCols(Table* table);
uint16_t TableRecordLength(Table* table);
uint16_t TableWidth(Table* table);
uint32_t TableMaxRowCount(Table* table);
/* Row and field addresses; no check of the row. TableNthPoint and
 * TableColOffset give none / 0 for a column the table does not have. */
void* TableNthRow(Table* table, uint32_t row);
void* TableNthPoint(Table* table, uint32_t column, uint32_t row);
uint16_t TableColOffset(Table* table, uint32_t column);
/* The field as a script value; NIL for a column the table does not have. */
void TableDataValue(Table* table, uint32_t row, uint32_t column, Evalue* result);
void* TableDataArray(Table* table);
/* One flag byte per row; the curves define the bits. */
uint8_t* TableControlArray(Table* table);

#ifdef __cplusplus
}
#endif

#endif
