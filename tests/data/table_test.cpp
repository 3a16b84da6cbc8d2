// Tables through their C interface, as curves and libraries use them.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/clock.h"
#include "tarvix/datacol_view.h"
#include "tests/data/table_fixture.h"
#include "tests/support/wait_until.h"

namespace tvx::test {
namespace {

// Rows of two columns: a REAL at 0 and an INDEX at 4.
struct Row {
  float value;
  int32_t point;
};

// Fixture whose SetUp fills a REAL and an INDEX converter before any table is made, because Make
// passes their addresses to TableNew. Make keeps the new object held in object_ so tests can read
// its tag.
class TableApi : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // The converters must be filled here, before Make, since TableNew stores references to real_
    // and index_ for its two columns.
    TableColumnReal(nullptr, &real_);
    TableColumnIndex(nullptr, &index_);
  }
  Table* Make(const char* tag = "T1", const char* name = "Results") {
    // Two columns, so two groups of tag, label, converter and unsigned offset follow. The offsets
    // 0u and 4u match Row's layout, and the record length is sizeof(Row).
    ObjectRec* o = TableNew(tag, name, 2, sizeof(Row), "Vf", "Potential", &real_, 0u, "Pt", "Point", &index_, 4u);
    // Holding the object keeps it alive past this call. object_ keeps the held value for tests
    // that read the object's tag.
    object_ = Hold(o);
    return TableOf(o);
  }
  Row* Append(Table* t, float v, int32_t p) {
    // A null result means the table is full; then nothing is written, but TableEndNRows still runs
    // to close the request.
    auto* r = static_cast<Row*>(TableNextNRows(t, 1));
    if (r) *r = {v, p};
    TableEndNRows(t);
    return r;
  }

  ColumnConverter real_{}, index_{};
  Evalue object_{};
};

TEST_F(TableApi, NewTableHasItsColumnsAndNoRows) {
  Table* t = Make();
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(ObjectTag(EvalueObject(&object_)), "T1");
  EXPECT_EQ(TableCols(t), 2);
  EXPECT_EQ(TableRecordLength(t), sizeof(Row));
  EXPECT_EQ(TableWidth(t), sizeof(Row));
  // 65535 is the row limit that later tests run up to. The control array below is checked over
  // that many bytes and starts all zero.
  EXPECT_EQ(TableMaxRowCount(t), 65535u);
  EXPECT_EQ(TableRows(t), 0);
  EXPECT_EQ(TableColOffset(t, 1), 4);
  EXPECT_EQ(TableColOffset(t, 2), 0) << "no such column";
  EXPECT_EQ(TableNthPoint(t, 2, 0), nullptr);
  const uint8_t* control = TableControlArray(t);
  EXPECT_EQ(std::count(control, control + 65535, 0), 65535);
  EXPECT_EQ(TableOf(nullptr), nullptr);
}

TEST_F(TableApi, EmptyTagGivesTableAndTextsAreCut) {
  // An empty tag falls back to "TABLE". The name is cut to its first 27 characters, as the
  // expected string shows.
  Make("", "A name longer than twenty-seven characters");
  EXPECT_STREQ(ObjectTag(EvalueObject(&object_)), "TABLE");
  EXPECT_STREQ(TableOf(EvalueObject(&object_))->name, "A name longer than twenty-s");
}

TEST_F(TableApi, CreationFailuresAreRunTimeErrors) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* error;
  };
  const Case cases[] = {
      {"a column past the record", [this] { TableNew("T", "N", 1, 4, "A", "A", &index_, 2u); },
       "Unable to create table object"},
      {"no record", [] { TableNew("T", "N", 0, 0); }, "Unable to allocate table data space"},
      {"no converter", [] { TableNew("T", "N", 1, 4, "A", "A", static_cast<ColumnConverter*>(nullptr), 0u); },
       "Unable to create table object"},
      {"no TABLE class", [this] {
         // Binding the global TABLE to held_, marked NIL, takes away the class that TableNew needs
         // to build the object.
         SymListPut(runner_.globals, "TABLE", &held_);  // NIL
         TableNew("T", "N", 1, 4, "A", "A", &index_, 0u);
       },
       "Unable to create table object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Run performs the call and reports whether it raised a run-time error; LastMessage then gives
    // that error's text.
    NativeResult r = Run(c.make);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), c.error);
  }
}

TEST_F(TableApi, RowsRunUpToTheLimitAndNoFurther) {
  struct Case {
    uint32_t first, then;
    bool then_ok;
    uint16_t rows;
  };
  // Each case is a first request, a second request, whether the second succeeds, and the published
  // rows. 65534 then 1 reaches exactly 65535 and succeeds. 65000 then 536 would make 65536, so it
  // fails and 65000 rows stay. 1 then 0xFFFFFFFF fails, although a 32-bit sum would wrap round to
  // 0. A zero-row request at the limit still succeeds.
  const Case cases[] = {
      {65535, 0, true, 65535},     {65534, 1, true, 65535},  {65535, 1, false, 65535},
      {65000, 536, false, 65000},  {0, 65536, false, 0},     {1, 0xFFFFFFFFu, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.then);
    Table* t = Make();
    ASSERT_NE(TableNextNRows(t, c.first), nullptr);
    EXPECT_EQ(TableNextNRows(t, c.then) != nullptr, c.then_ok);
    TableEndNRows(t);
    EXPECT_EQ(TableRows(t), c.rows);
  }
}

TEST_F(TableApi, LastRowIsWritable) {
  Table* t = Make();
  // Rows 0 to 65533 are handed out, so Append gets index 65534, the last one allowed.
  ASSERT_NE(TableNextNRows(t, 65534), nullptr);
  Row* last = Append(t, 1.5f, 65534);
  ASSERT_EQ(last, TableNthRow(t, 65534));
  EXPECT_EQ(TableRows(t), 65535);
  Evalue v{};
  TableDataValue(t, 65534, 1, &v);
  EXPECT_EQ(v.p.i, 65534);
  EXPECT_EQ(Append(t, 2, 2), nullptr);
}

// Rows committed ahead count toward the rows handed out: no wrapped-round
// shortfall makes the next request fail.
TEST_F(TableApi, PrecommittedRowsNeverFailTheNextRequest) {
  Table* t = Make();
  // 100 rows are committed ahead. The next requests, 1 and then 99, are served from them starting
  // at row 0. The request for 1000 brings the total handed out to 1100. Committing 65535 - 1100 +
  // 1 = 64436 more would pass the limit by one row. 64435 fits exactly, after which even 1 more
  // fails.
  ASSERT_NE(TableCommitNRows(t, 100), nullptr);
  EXPECT_EQ(TableNextNRows(t, 1), TableNthRow(t, 0));
  EXPECT_NE(TableNextNRows(t, 99), nullptr);
  EXPECT_NE(TableNextNRows(t, 1000), nullptr) << "past the rows committed ahead";
  EXPECT_EQ(TableCommitNRows(t, 65535 - 1100 + 1), nullptr) << "beyond the limit";
  EXPECT_NE(TableCommitNRows(t, 65535 - 1100), nullptr);
  EXPECT_EQ(TableCommitNRows(t, 1), nullptr);
  EXPECT_NE(TableNextNRows(t, 65535 - 1100), nullptr);
}

TEST_F(TableApi, RowsAreSeenOnlyOnceTheWriterPublishesThem) {
  Table* t = Make();
  // Rows handed out are not counted until TableEndNRows or a later request publishes them.
  auto* first = static_cast<Row*>(TableNextNRows(t, 3));
  EXPECT_EQ(TableRows(t), 0);
  first[0] = first[1] = first[2] = {1, 1};
  TableEndNRows(t);
  EXPECT_EQ(TableRows(t), 3);
  TableNextNRows(t, 2);
  EXPECT_EQ(TableRows(t), 3);
  TableNextNRows(t, 1);
  EXPECT_EQ(TableRows(t), 5) << "asking for more publishes the rows before";
}

TEST_F(TableApi, ClearEmptiesButKeepsRowsReadableAndFlags) {
  Table* t = Make();
  for (int i = 0; i < 1000; ++i) Append(t, float(i), i);
  // An arbitrary flag byte, set so the test can show that clearing keeps control bytes.
  TableControlArray(t)[3] = 0x81;
  // The pointer is taken before the clear so the test can see what a reader with a stale count
  // finds.
  auto* stale = static_cast<Row*>(TableNthRow(t, 500));
  TableClear(t);
  EXPECT_EQ(TableRows(t), 0);
  EXPECT_EQ(stale->point, 0) << "a reader with a stale count reads zeros, not a fault";
  EXPECT_EQ(TableControlArray(t)[3], 0x81);
  EXPECT_EQ(TableNextNRows(t, 1), TableNthRow(t, 0));
  TableEndNRows(t);
  EXPECT_EQ(TableRows(t), 1);
}

TEST_F(TableApi, WaitLeavesTheLockFree) {
  // A thread that waits on the layer sleeps on its clock: the test's own
  // clock shows when the other thread is waiting for the lock.
  plat::VirtualClock clock;
  plat::ScopedClock use(clock);
  Table* t = Make();
  // Two waits in a row with no holder return at once and leave the lock free.
  TableWait(t);
  TableWait(t);
  TableLock(t);  // would never return if a wait had kept the lock
  std::atomic<bool> waited{false};
  // This thread waits while the main thread holds the lock.
  std::thread other([&] {
    TableWait(t);
    waited = true;
  });
  // The waiting thread shows up as a sleeper on the virtual clock, which proves it is blocked in
  // TableWait rather than finished.
  EXPECT_TRUE(clock.WaitForSleepers(1, test::kWaitLimit));
  EXPECT_FALSE(waited) << "a wait waits for the holder";
  TableUnlock(t);
  other.join();
  EXPECT_TRUE(waited);
  // Locking again after the wait ended shows the other thread left the lock free.
  TableLock(t);
  TableUnlock(t);
}

TEST_F(TableApi, DataValueConvertsTheField) {
  Table* t = Make();
  Append(t, 2.5f, 7);
  Evalue v{};
  TableDataValue(t, 0, 0, &v);
  EXPECT_EQ(v.type, EV_REAL);
  EXPECT_EQ(v.p.r, 2.5f);
  TableDataValue(t, 0, 1, &v);
  EXPECT_EQ(v.type, EV_INDEX);
  EXPECT_EQ(v.p.i, 7);
  // Column 9 does not exist, so the value comes back as NIL.
  TableDataValue(t, 0, 9, &v);
  EXPECT_EQ(v.type, EV_NIL);
  // Column 1 of row 0 sits at the data array plus that column's offset of 4.
  EXPECT_EQ(TableNthPoint(t, 1, 0), static_cast<char*>(TableDataArray(t)) + 4);
}

}  // namespace
}  // namespace tvx::test
