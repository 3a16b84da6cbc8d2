// Records per second through a queue and rows per second into a table, each
// next to a plain memcpy of the same bytes (the ratio is time over memcpy
// time: 1.0 would be free bookkeeping). Best of several runs.
//
//   bench_data [seconds per measurement, default 0.3]
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "host/devices/locked_memory.h"
#include "host/script/values/heap.h"
#include "host/script/values/symlist.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "tarvix/queue.h"
#include "tarvix/runner.h"
#include "tarvix/table.h"

namespace {

using Clock = std::chrono::steady_clock;
double gSeconds = 0.3;
volatile uint64_t gSink;

// Seconds per call of `round`, best of five runs of enough rounds.
double Time(const std::function<void()>& round) {
  int rounds = 1;
  for (;;) {
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) round();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (s > gSeconds / 5 || rounds > (1 << 24)) break;
    rounds *= 2;
  }
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) round();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / rounds);
  }
  return best;
}

void Report(const char* what, double items_per_round, double seconds, double memcpy_seconds) {
  std::printf("%-44s %12.1f M/s   memcpy %8.1f M/s   ratio %6.1f\n", what, items_per_round / seconds / 1e6,
              items_per_round / memcpy_seconds / 1e6, seconds / memcpy_seconds);
}

// ---- queues ----

// The same bytes moved in and out of a ring by memcpy alone.
double MemcpyRing(uint32_t size, uint32_t capacity, uint32_t records) {
  std::vector<char> src(size * 64, 1), ring(size * capacity), dst(size * 64);
  return Time([&] {
    uint32_t w = 0;
    for (uint32_t i = 0; i < records; ++i) {
      std::memcpy(&ring[w * size], &src[(i & 63) * size], size);
      std::memcpy(&dst[(i & 63) * size], &ring[w * size], size);
      if (++w == capacity) w = 0;
    }
    gSink = uint64_t(dst[0]);
  });
}

// One thread fills the queue up and drains it, batch after batch; with a
// reader, each batch posts one message, taken off the thread's queue.
double QueueOneThread(uint32_t size, uint32_t capacity, uint32_t records, HWND reader) {
  Queue* q = QueueNew(size, capacity, reader, TVX_QUEUE_MESSAGE);
  std::vector<char> src(size * 64, 1), dst(size * 64);
  double s = Time([&] {
    uint32_t in = 0, out = 0;
    while (out < records) {
      while (in < records)
        if (void* slot = QueueStartEnque(q)) {
          std::memcpy(slot, &src[(in & 63) * size], size);
          QueueEndEnque(q);
          ++in;
        } else {
          break;
        }
      MSG m;
      while (reader && tvx::plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      }
      while (void* slot = QueueStartDeque(q)) {
        std::memcpy(&dst[(out & 63) * size], slot, size);
        QueueEndDeque(q);
        ++out;
      }
    }
    gSink = uint64_t(dst[0]);
  });
  QueueDelete(q);
  return s;
}

// A producer thread and a consumer thread, each yielding when it has to
// wait (the machine has two cores).
double QueueTwoThreads(uint32_t size, uint32_t capacity, uint32_t records) {
  Queue* q = QueueNew(size, capacity, 0, TVX_QUEUE_MESSAGE);
  double s = Time([&] {
    std::thread producer([&] {
      std::vector<char> src(size, 1);
      for (uint32_t i = 0; i < records;) {
        void* slot = QueueStartEnque(q);
        if (!slot) {
          std::this_thread::yield();
          continue;
        }
        std::memcpy(slot, src.data(), size);
        QueueEndEnque(q);
        ++i;
      }
    });
    std::vector<char> dst(size);
    for (uint32_t i = 0; i < records;) {
      void* slot = QueueStartDeque(q);
      if (!slot) {
        std::this_thread::yield();
        continue;
      }
      std::memcpy(dst.data(), slot, size);
      QueueEndDeque(q);
      ++i;
    }
    producer.join();
  });
  QueueDelete(q);
  return s;
}

void QueueBenchmarks() {
  tvx::plat::RegisterClass({"BenchReader", tvx::plat::DefWindowProc, 0, 0, 0});
  HWND reader = tvx::plat::CreateWindowEx(0, "BenchReader", "", 0, 0, 0, 0, 0, 0, 0, nullptr);
  struct Shape {
    uint32_t size, capacity;
  };
  const uint32_t kRecords = 100000;
  for (Shape s : {Shape{20, 256}, Shape{36, 256}, Shape{72, 1024}, Shape{16, 512}}) {
    double copy = MemcpyRing(s.size, s.capacity, kRecords);
    char what[64];
    std::snprintf(what, sizeof what, "queue %ux%u, one thread, no reader", s.size, s.capacity);
    Report(what, kRecords, QueueOneThread(s.size, s.capacity, kRecords, 0), copy);
    std::snprintf(what, sizeof what, "queue %ux%u, one thread, message per batch", s.size, s.capacity);
    Report(what, kRecords, QueueOneThread(s.size, s.capacity, kRecords, reader), copy);
    std::snprintf(what, sizeof what, "queue %ux%u, two threads", s.size, s.capacity);
    Report(what, kRecords, QueueTwoThreads(s.size, s.capacity, kRecords), copy);
  }
  tvx::plat::DestroyWindow(reader);
}

// ---- tables ----

void DefineTableClass(RunnerRec* runner) {
  Evalue cls{};
  ClassSet(&cls, ClassNew(StringMake("TABLE"), nullptr));
  SymListPut(runner->globals, "TABLE", &cls);
}

// Best time of `fill` over 20 runs, each after `prepare` (not timed).
double BestOf(const std::function<void()>& prepare, const std::function<void()>& fill) {
  double best = 1e30;
  for (int run = 0; run < 20; ++run) {
    prepare();
    auto t0 = Clock::now();
    fill();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// Rows into a table after a clear, which gives the pages back so that the
// rows fault them in again; next to memcpy of the same rows into memory
// whose pages were given back the same way (fresh) and into memory already
// in place (warm), and to the table's bookkeeping alone (rows not written).
void TableBenchmarks() {
  RunnerRec runner{};
  TvxSetCurrentRunner(&runner);
  ChHeapInit(&runner);
  DefineTableClass(&runner);
  ColumnConverter real{};
  TableColumnReal(nullptr, &real);
  struct Shape {
    uint32_t size, batch;
  };
  const uint32_t kRows = 65535;
  for (Shape s : {Shape{16, 1}, Shape{40, 1}, Shape{40, 256}}) {
    ObjectRec* o = TableNew("B", "Bench", 1, s.size, "V", "V", &real, 0u);
    Table* t = TableOf(o);
    std::vector<char> src(size_t(s.size) * s.batch, 1);
    size_t bytes = size_t(s.size) * kRows;
    auto* plain = static_cast<char*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    auto copy = [&] {
      for (uint32_t r = 0; r < kRows; r += s.batch)
        std::memcpy(plain + size_t(r) * s.size, src.data(), size_t(s.size) * std::min(s.batch, kRows - r));
      gSink = uint64_t(plain[0]);
    };
    double warm = BestOf([] {}, copy);
    double fresh = BestOf([&] { madvise(plain, bytes, MADV_DONTNEED); }, copy);
    auto rows = [&](bool write) {
      for (uint32_t r = 0; r < kRows; r += s.batch) {
        uint32_t n = std::min(s.batch, kRows - r);
        void* row = TableNextNRows(t, n);
        if (write) std::memcpy(row, src.data(), size_t(s.size) * n);
        TableEndNRows(t);
      }
    };
    double fill = BestOf([&] { TableClear(t); }, [&] { rows(true); });
    double bookkeeping = BestOf([&] { TableClear(t); }, [&] { rows(false); });
    char what[80];
    std::snprintf(what, sizeof what, "table %u-byte rows, %u per request, vs fresh", s.size, s.batch);
    Report(what, kRows, fill, fresh);
    std::snprintf(what, sizeof what, "table %u-byte rows, %u per request, vs warm", s.size, s.batch);
    Report(what, kRows, fill, warm);
    std::snprintf(what, sizeof what, "table %u-byte rows, bookkeeping only, vs warm", s.size);
    Report(what, kRows, bookkeeping, warm);
    munmap(plain, bytes);
  }
  ChHeapDestroy(&runner);
  TvxSetCurrentRunner(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) gSeconds = std::atof(argv[1]);
  if (!tvx::MemoryManagerOpen(0)) return 1;
  QueueBenchmarks();
  TableBenchmarks();
  tvx::MemoryManagerClose();
  return 0;
}
