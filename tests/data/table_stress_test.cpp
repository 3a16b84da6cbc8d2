// One writer appending, readers that take the lock as a repaint does, a
// thread that reads the count without it and waits on the lock, and a
// clearer, all at once: readers only ever see whole rows below the count,
// nothing faults and nobody is left waiting. Meant for
// the thread- and address-sanitizer builds.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "tests/data/table_fixture.h"

namespace tvx::test {
namespace {

#ifdef TVX_SANITIZED
constexpr int kAppends = 200'000;
#else
constexpr int kAppends = 2'000'000;
#endif

struct Row {
  int32_t a;
  int32_t b;  // always 2a + 1 in a whole row
};

class TableStress : public TableFixture {};

TEST_F(TableStress, WriterReadersAndClearer) {
  ColumnConverter index{};
  TableColumnIndex(nullptr, &index);
  Evalue o = Hold(TableNew("S", "Stress", 2, sizeof(Row), "A", "A", &index, 0u, "B", "B", &index, 4u));
  Table* t = TableOf(EvalueObject(&o));
  std::atomic<bool> done{false};
  std::atomic<int> torn{0}, refused{0}, clears{0}, passes{0}, counts{0};

  std::thread writer([&] {
    for (int i = 0; i < kAppends; ++i) {
      auto* r = static_cast<Row*>(TableNextNRows(t, 1));
      if (!r) {
        ++refused;  // full: wait for the clearer
        std::this_thread::yield();
        continue;
      }
      r->a = i;
      r->b = 2 * i + 1;
      TableEndNRows(t);
    }
    done = true;
  });
  auto locked_reader = [&] {
    while (!done) {
      TableLock(t);
      uint16_t rows = TableRows(t);
      for (uint32_t j = 0; j < rows; ++j) {
        const auto* r = static_cast<const Row*>(TableNthRow(t, j));
        if (r->b != 2 * r->a + 1) ++torn;
      }
      TableUnlock(t);
      ++passes;
    }
  };
  std::thread reader1(locked_reader), reader2(locked_reader);
  std::thread watcher([&] {
    while (!done) {
      counts += TableRows(t) > 0;
      TableWait(t);
    }
  });
  std::thread clearer([&] {
    std::minstd_rand rng(3);
    while (!done) {
      // Clears at random moments of the others' work, not after any of it.
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
      TableClear(t);
      ++clears;
    }
  });
  for (std::thread* th : {&writer, &reader1, &reader2, &watcher, &clearer}) th->join();
  EXPECT_EQ(torn, 0);
  EXPECT_GT(clears, 0);
  EXPECT_GT(passes, 0);
  RecordProperty("refused", refused.load());
}

}  // namespace
}  // namespace tvx::test
