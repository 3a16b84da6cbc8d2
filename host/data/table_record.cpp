/*
 * Keeps fixed-length records in a store whose address space is reserved for TVX_TABLE_MAX_ROWS
 * rows and committed as rows are needed. Init must run first: it checks the column layout, makes
 * the event that Clear waits on, reserves the store and allocates one control byte per row. A
 * writer takes rows with NextRows, or commits ahead with CommitRows, under the append mutex.
 * rows_handed counts rows given out, rows_committed counts rows backed by memory, and rows_used is
 * the published count that readers load. Clear resets all three and decommits the store, and
 * TableRelease deletes the table when its last reference goes.
 */
#include "host/data/table_record.h"

#include <cstdlib>

#include "platform/event.h"
#include "platform/wait.h"

namespace tvx::data {

// kLayout and any value not listed get the generic creation message.
const char* TableErrorText(TableError e) {
  switch (e) {
    case TableError::kLock: return "Cannot create table synchronization object.";
    case TableError::kDataSpace: return "Unable to allocate table data space";
    case TableError::kControlSpace: return "Unable to allocate table control space";
    default: return "Unable to create table object";
  }
}

void TableRetain(Table* t) { t->refs.fetch_add(1, std::memory_order_relaxed); }

void TableRelease(Table* t) {
  // fetch_sub returns the old count, so only the release that takes it from 1 to 0 deletes;
  // acq_rel makes the other holders' writes visible before the delete. A null table is ignored.
  if (t && t->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete t;
}

}  // namespace tvx::data

using tvx::data::TableError;

Table::~Table() {
  std::free(control);
  if (lock) tvx::plat::CloseHandle(lock);
}

TableError Table::Init() {
  // Every column must lie inside one record; a column at offset 8 with width 4 needs a
  // record_length of at least 12.
  for (const auto& c : columns)
    if (c.offset + c.width > record_length) return TableError::kLayout;
  // Clear waits on this event before it resets and sets it again afterwards. A failure after this
  // point leaves the handle for the destructor to close.
  lock = tvx::plat::CreateEvent(false, true);
  if (!lock) return TableError::kLock;
  if (!store.Reserve(size_t(TVX_TABLE_MAX_ROWS) * record_length)) return TableError::kDataSpace;
  data = store.base();
  // One zeroed control byte for each possible row.
  control = static_cast<uint8_t*>(std::calloc(TVX_TABLE_MAX_ROWS, 1));
  if (!control) return TableError::kControlSpace;
  return TableError::kNone;
}

void* Table::CommitLocked(uint32_t n) {
  // The check is written as a subtraction so that rows_committed + n cannot overflow. With a
  // maximum of 1000 and 990 rows committed, n = 20 fails because 10 < 20.
  if (TVX_TABLE_MAX_ROWS - rows_committed < n) return nullptr;
  // The store is committed up to a byte end. With 5 rows committed, n = 3 and 16-byte records, the
  // end is 8 * 16 = 128.
  size_t end = (size_t(rows_committed) + n) * record_length;
  if (!store.Commit(end)) return nullptr;
  char* first = Row(rows_committed);
  rows_committed = uint16_t(rows_committed + n);
  return first;
}

void* Table::NextRows(uint32_t n) {
  std::lock_guard guard(append);
  // This subtraction form guards rows_handed + n against overflow, as in CommitLocked.
  if (n > TVX_TABLE_MAX_ROWS - rows_handed) return nullptr;
  // Rows committed ahead (TableCommitNRows) count: only the shortfall is
  // committed, never a wrapped-round difference.
  if (rows_handed + n > rows_committed && !CommitLocked(rows_handed + n - rows_committed)) return nullptr;
  // Readers see only the rows before this new block. The release store publishes the rows written
  // earlier, and the block itself counts once the next NextRows or EndRows runs.
  rows_used.store(uint16_t(rows_handed), std::memory_order_release);
  char* first = Row(rows_handed);
  rows_handed += n;
  return first;
}

void Table::EndRows() {
  std::lock_guard guard(append);
  // Publishes every row handed out so far, the last block included.
  rows_used.store(uint16_t(rows_handed), std::memory_order_release);
}

void* Table::CommitRows(uint32_t n) {
  std::lock_guard guard(append);
  return CommitLocked(n);
}

void Table::Clear() {
  // Takes the event first and then the append mutex, so a writer cannot be halfway through
  // NextRows while the counters drop to zero.
  tvx::plat::WaitForSingleObject(lock, INFINITE);
  {
    std::lock_guard guard(append);
    rows_used.store(0, std::memory_order_release);
    rows_handed = 0;
    rows_committed = 0;
    // rows_committed is back at zero, so the next NextRows commits memory again from the first
    // row.
    store.Decommit();
  }
  tvx::plat::SetEvent(lock);
}
