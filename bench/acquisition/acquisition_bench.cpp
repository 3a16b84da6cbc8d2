// The acquisition chain end to end: the driver library sets up a simulated
// board on a 1 kOhm resistor, a constant-potential signal runs in mode 6,
// the board's timer paces the ticks, the drivers' sampling routine queues
// one 36-byte record per tick, and a consumer thread drains the queue.
//
// Figures, each beside its peer:
//   accelerated time   simulated seconds per wall second, the board's time
//                      scale unbounded, so the chain itself is the limit
//   records per second the same runs, beside memcpy of as many records
//                      into and out of a ring of the queue's size
//   real time          CPU seconds per simulated second at 20 us, of the
//                      threads that are not the benchmark's own (the tick
//                      engine, the interrupt manager, any other the library
//                      and drivers run) and of the whole process
//
//   bench_acquisition [simulated seconds of the real-time run, default 2]
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drivers/memdrv/memdrv_device.h"
#include "drivers/simulated_boards.h"
#include "host/devices/device_class_lists.h"
#include "host/devices/irq_client.h"
#include "host/devices/locked_memory.h"
#include "host/script/interpreter/interpreter.h"
#include "host/script/values/heap.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "platform/profile.h"
#include "pstat/pstat_record.h"
#include "tarvix/devices.h"
#include "tarvix/native.h"
#include "tarvix/queue.h"
#include "tarvix/runner.h"
#include "tarvix/signal.h"
#include "tarvix/winapi.h"

namespace tvx {
namespace {

using Clock = std::chrono::steady_clock;
using Board = void*;
constexpr uint32_t kRecordSize = 36;  // mode 6
constexpr uint32_t kCapacity = 256;
constexpr double kFastest = 20e-6;
constexpr double kUnbounded = 1e9;  // board time scale: never waits for the clock
volatile uint64_t gSink;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

pid_t Tid() { return pid_t(syscall(SYS_gettid)); }

// A thread's CPU clock by its id, as pthread_getcpuclockid builds it: the
// tick engine's threads are not ours to hold a handle to.
double ThreadCpu(pid_t tid) {
  clockid_t id = (~clockid_t(tid) << 3) | 6;
  timespec ts{};
  if (clock_gettime(id, &ts) != 0) return 0;  // the thread has ended
  return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

std::map<pid_t, double> ThreadCpus() {
  std::map<pid_t, double> cpu;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    pid_t tid = pid_t(std::atoi(e.path().filename().c_str()));
    cpu[tid] = ThreadCpu(tid);
  }
  return cpu;
}

const char* ReaderClass() {
  static std::once_flag once;
  std::call_once(once, [] { plat::RegisterClass({"BenchReader", DefWindowProc, 0, 0, 0}); });
  return "BenchReader";
}

struct ProcessUse {
  double user = 0, system = 0;  // CPU s
  double switches = 0;          // context switches, voluntary or not
};

ProcessUse Process() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return {u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6, u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6,
          double(u.ru_nvcsw + u.ru_nivcsw)};
}

struct Run {
  uint64_t records = 0;
  uint32_t expected = 0;
  uint32_t dropped = 0;
  double wall = 0;         // s, timer start to the last record drained
  double simulated = 0;    // s of board time the records cover
  double board_cpu = 0;    // s, threads other than main and the consumer
  std::vector<double> busiest;  // s, the busiest of those threads first
  ProcessUse process;      // all threads
};

// The library, one board and the script objects a run needs, set up as the
// program does at start-up. Owned by the main thread.
class Chain {
 public:
  bool Open(const std::string& bin_dir);
  void Close();
  // One mode-6 run of `duration` simulated seconds at `period`, paced at
  // `scale` board seconds per platform-clock second.
  bool Acquire(double period, double duration, double scale, Run* out);

 private:
  template <class F>
  F Fn(const char* name) {
    TvxAnyFn f = TvxLibraryExport(library_, name);
    if (!f) std::fprintf(stderr, "the library has no %s\n", name);
    return reinterpret_cast<F>(f);
  }
  template <class R, class... A>
  R Op(const char* name, A... args) {
    return Fn<R (*)(Board, A...)>(name)(board_, args...);
  }
  // A native called as the interpreter calls it; false on a run-time error.
  bool Native(const char* name, const std::vector<Evalue>& args, Evalue* result);
  Evalue Str(const char* text) {
    Evalue v{};
    StringSet(&v, StringMake(text));
    strings_.push_back(v);
    return v;
  }

  plat::VirtualClock clock_{1000.0};  // the board's reset takes milliseconds
  std::filesystem::path dir_;
  RunnerRec runner_{};
  InterpRec* interp_ = nullptr;
  std::vector<Evalue> stack_;
  std::vector<Evalue> strings_;
  LibraryRec* library_ = nullptr;
  Board board_ = nullptr;
  Evalue pstat_class_{}, pstat_{}, signal_class_{};
};

bool Chain::Native(const char* name, const std::vector<Evalue>& args, Evalue* result) {
  NativeFn fn = Fn<NativeFn>(name);
  if (!fn) return false;
  for (Evalue& e : stack_) NilSet(&e);
  Evalue* slot = &stack_[stack_.size() - 2];
  Evalue* argv = slot - 1;
  int k = 0;
  for (const Evalue& a : args) EvalueCopy(argv - k++, &a);
  if (setjmp(interp_->error_exit) != 0) {
    std::fprintf(stderr, "%s: %s\n", name, interp_->message);
    return false;
  }
  fn(slot, int(args.size()), argv);
  EvalueCopy(result, slot);
  return true;
}

bool Chain::Open(const std::string& bin_dir) {
  dir_ = std::filesystem::temp_directory_path() / ("tarvix-bench-acq-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  plat::SetProfileDirectory(dir_);
  plat::SetClock(&clock_);
  std::strcpy(runner_.script_path, "/tmp/BENCH.EXP");
  runner_.id = 7;
  TvxSetCurrentRunner(&runner_);
  if (!ChHeapInit(&runner_)) return false;
  interp_ = InterpNew(&runner_, "Main");
  stack_.assign(64, Evalue{});
  interp_->stack = stack_.data();
  interp_->result_slot = &stack_.back();
  TvxSetCurrentInterp(interp_);
  drv::InstallMemoryManager(0);
  if (!MemoryManagerOpen(0) || !IrqClientStartup(0, "KORVEL.INI") || !DeviceClassListsCreate()) return false;

  sim::SimSettings settings;
  sim::BoardConfig board;
  board.cell.kind = "resistor";
  board.cell.resistance = 1000.0;
  settings.boards = {board};
  drv::InstallSimulatedBoards(settings);
  WritePrivateProfileString("S", "VCHPOSTOFST", "0", "KORVEL.INI");

  library_ = LibraryNew((bin_dir + "/orca.so").c_str());
  if (!library_) {
    std::fprintf(stderr, "cannot load %s/orca.so\n", bin_dir.c_str());
    return false;
  }
  board_ = Fn<VEXDeviceNewFn>("VEXDeviceNew")("S");
  auto& lifecycle = *reinterpret_cast<const VEXDeviceTableRec*>(TvxLibraryExport(library_, "VEXDeviceTable"));
  if (!board_ || lifecycle.initialize(board_) != 1) {
    std::fprintf(stderr, "the board did not start: error %x\n", unsigned(GetLastError()));
    return false;
  }
  auto deadline = Clock::now() + std::chrono::seconds(20);
  while (pstat::StateOf(static_cast<pstat::Pstat*>(board_)) != pstat::kReady) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "the board never became ready\n");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (Op<int>("PstatSetCell", 1) != 1) return false;

  ClassRec* pstat = ClassNew(StringMake("PSTAT"), nullptr);
  Evalue code{};
  CodeSet(&code, Fn<NativeFn>("ExpPstatTableRegister"));
  ClassAddSelector(pstat, "PstatTableRegister", 1, &code);
  ClassSet(&pstat_class_, pstat);
  if (!Native("ExpPstatNew", {pstat_class_, Str("P"), Str("S")}, &pstat_)) return false;
  ClassSet(&signal_class_, ClassNew(StringMake("SIGNAL"), nullptr));
  // From here on the platform clock is real time; the board's own time
  // scale sets how fast its timer runs.
  clock_.SetFactor(1.0);
  return true;
}

void Chain::Close() {
  if (board_) {
    Op<int>("PstatSetAcqMode", 0);
    Op<int>("PstatSetOutputQueue", static_cast<void*>(nullptr));
    static_cast<pstat::Pstat*>(board_)->signal = nullptr;
  }
  for (Evalue& e : stack_) NilSet(&e);
  for (Evalue& e : strings_) NilSet(&e);
  NilSet(&pstat_);
  if (board_) {
    auto& lifecycle = *reinterpret_cast<const VEXDeviceTableRec*>(TvxLibraryExport(library_, "VEXDeviceTable"));
    lifecycle.free(board_);
    DeviceClassListRemoveHandle(board_);
  }
  TvxSetCurrentInterp(nullptr);
  if (interp_) InterpDelete(interp_);
  ChHeapDestroy(&runner_);  // unloads the library
  TvxSetCurrentRunner(nullptr);
  drv::RemoveSimulatedBoards();
  DeviceClassListsFree();
  IrqClientShutdown();
  MemoryManagerClose();
  plat::SetClock(nullptr);
  plat::SetProfileDirectory({});
  std::filesystem::remove_all(dir_);
}

bool Chain::Acquire(double period, double duration, double scale, Run* out) {
  Evalue real[3]{};
  const float values[3] = {0.5f, float(duration), float(period)};
  for (int k = 0; k < 3; ++k) {
    real[k].type = EV_REAL;
    real[k].p.r = values[k];
  }
  Evalue signal{};
  if (!Native("ExpVconstNew", {signal_class_, Str("T"), pstat_, real[0], real[1], real[2]}, &signal)) return false;
  auto* s = static_cast<TvxSignal*>(ObjectData(&signal));
  Queue* q = QueueNew(kRecordSize, kCapacity, 0, TVX_QUEUE_MESSAGE);
  auto hardware = drv::InstalledBoard(sim::Bus::kIsa, 0);
  hardware->SetPacing(sim::Pacing::kClock, scale);
  bool ok = q && Op<int>("PstatSetOutputQueue", static_cast<void*>(q)) == 1;
  static_cast<pstat::Pstat*>(board_)->signal = s;
  ok = ok && Op<int>("PstatSetAcqMode", 6) == 6 && Op<int>("PstatInitSignal") == 1 && Op<int>("PstatNewPoint") == 1;
  if (!ok) {
    std::fprintf(stderr, "mode 6 did not start: error %x\n", unsigned(GetLastError()));
    return false;
  }
  out->expected = s->npoints;
  const double timer = Op<double>("PstatTimer");

  // The consumer takes records as a handler does: its window is the
  // queue's reader, and each data message drains the queue.
  std::atomic<pid_t> consumer_tid{0};
  std::atomic<uint64_t> taken{0};
  Clock::time_point last{};
  std::thread consumer([&] {
    HWND reader = plat::CreateWindowEx(0, ReaderClass(), "reader", 0, 0, 0, 0, 0, 0, 0, nullptr);
    QueueSetReader(q, reader);
    consumer_tid = Tid();
    char record[kRecordSize]{};
    auto deadline = Clock::now() + std::chrono::duration<double>(duration / std::min(scale, 1e3) * 10 + 60);
    uint64_t n = 0;
    while (n < s->npoints && Clock::now() < deadline) {
      plat::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100);
      MSG m{};
      while (n < s->npoints && plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message != TVX_QUEUE_MESSAGE || m.wParam != QUEUE_STATUS_DATA) continue;
        while (void* slot = QueueStartDeque(q)) {
          std::memcpy(record, slot, kRecordSize);
          QueueEndDeque(q);
          ++n;
        }
        last = Clock::now();
      }
    }
    QueueSetReader(q, 0);
    plat::DestroyWindow(reader);
    gSink = uint8_t(record[0]);
    taken = n;
  });
  while (!consumer_tid) std::this_thread::yield();
  std::map<pid_t, double> before = ThreadCpus();
  ProcessUse process_before = Process();
  auto t0 = Clock::now();
  Fn<void (*)(Board)>("PstatTimerContinue")(board_);
  consumer.join();
  std::map<pid_t, double> after = ThreadCpus();
  ProcessUse process_after = Process();
  out->process = {process_after.user - process_before.user, process_after.system - process_before.system,
                  process_after.switches - process_before.switches};
  out->records = taken;
  out->simulated = double(out->records) * timer;
  out->wall = Seconds(last - t0);
  out->dropped = QueueDropCount(q);
  out->board_cpu = 0;
  for (auto [tid, cpu] : after)
    if (tid != Tid() && tid != consumer_tid) {
      double used = cpu - (before.count(tid) ? before[tid] : 0.0);
      out->board_cpu += used;
      out->busiest.push_back(used);
    }
  std::sort(out->busiest.rbegin(), out->busiest.rend());

  Fn<void (*)(Board)>("PstatTimerPause")(board_);
  Op<int>("PstatSetAcqMode", 0);
  Op<int>("PstatSetOutputQueue", static_cast<void*>(nullptr));
  static_cast<pstat::Pstat*>(board_)->signal = nullptr;
  QueueDelete(q);
  NilSet(&signal);
  return true;
}

// Seconds to copy `records` records into and out of a ring of the queue's
// size, best of five.
double MemcpyRing(uint64_t records) {
  std::vector<char> src(kRecordSize * 64, 1), ring(kRecordSize * kCapacity), dst(kRecordSize * 64);
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    auto t0 = Clock::now();
    uint32_t w = 0;
    for (uint64_t i = 0; i < records; ++i) {
      std::memcpy(&ring[w * kRecordSize], &src[(i & 63) * kRecordSize], kRecordSize);
      std::memcpy(&dst[(i & 63) * kRecordSize], &ring[w * kRecordSize], kRecordSize);
      if (++w == kCapacity) w = 0;
    }
    gSink = uint64_t(dst[0]);
    best = std::min(best, Seconds(Clock::now() - t0));
  }
  return best;
}

bool Complete(const Run& r) { return r.records == r.expected && r.dropped == 0 && r.wall > 0; }

std::string Verdict(bool measured, bool met) { return !measured ? "not measured" : met ? "met" : "NOT met"; }

}  // namespace
}  // namespace tvx

int main(int argc, char** argv) {
  using namespace tvx;
  double real_seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  if (!(real_seconds > 0)) real_seconds = 2.0;
  std::string bin_dir = std::filesystem::canonical("/proc/self/exe").parent_path().string();

  Chain chain;
  if (!chain.Open(bin_dir)) {
    std::fprintf(stderr, "the chain could not be set up\n");
    chain.Close();
    return 1;
  }
  struct Case {
    const char* name;
    double period, duration;
  };
  // 100000 records each: several seconds of wall time at the rates seen.
  const Case accelerated[] = {{"1 ms", 1e-3, 100.0}, {"20 us", kFastest, 2.0}};
  Run runs[2];
  bool ok = true;
  for (int k = 0; k < 2 && ok; ++k)
    ok = chain.Acquire(accelerated[k].period, accelerated[k].duration, kUnbounded, &runs[k]);
  Run real{};
  ok = ok && chain.Acquire(kFastest, real_seconds, 1.0, &real);
  chain.Close();
  if (!ok) return 1;

  std::printf("| measure | chain | peer | chain / peer | goal |\n|---|---|---|---|---|\n");
  for (int k = 0; k < 2; ++k) {
    const Run& r = runs[k];
    double speed = r.simulated / r.wall;
    std::string goal = k == 0 ? ">= 100x: " + Verdict(Complete(r), speed >= 100) : "none stated";
    std::printf("| accelerated, %s period: simulated s per wall s | %.1f | real time 1.0 | %.1f | %s |\n",
                accelerated[k].name, speed, speed, goal.c_str());
  }
  for (int k = 0; k < 2; ++k) {
    const Run& r = runs[k];
    double copy = MemcpyRing(r.records);
    std::printf("| accelerated, %s period: records/s (%llu x %u B) | %.3g | memcpy %.3g | 1/%.0f | none stated |\n",
                accelerated[k].name, (unsigned long long)r.records, kRecordSize, r.records / r.wall, r.records / copy,
                r.wall / copy);
  }
  double board_share = real.board_cpu / real.simulated;
  double process_share = (real.process.user + real.process.system) / real.simulated;
  std::printf("| real time, 20 us: CPU s per simulated s, board's threads | %.3f | one core 1.0 | %.3f | < 0.25: %s |\n",
              board_share, board_share, Verdict(Complete(real), board_share < 0.25).c_str());
  std::printf("| real time, 20 us: CPU s per simulated s, whole process | %.3f | one core 1.0 | %.3f | |\n",
              process_share, process_share);
  std::printf("| real time, 20 us: simulated s per wall s | %.3f | real time 1.0 | %.3f | keeps up: %s |\n",
              real.simulated / real.wall, real.simulated / real.wall,
              Verdict(Complete(real), real.simulated / real.wall >= 0.99).c_str());

  std::printf("\n");
  const char* names[] = {"accelerated 1 ms", "accelerated 20 us", "real time 20 us"};
  int k = 0;
  for (const Run* r : {&runs[0], &runs[1], &real}) {
    std::printf("%-18s %llu of %u records, %u dropped, %.2f s wall, %.3f s simulated; CPU user %.2f s, system %.2f s,"
                " %.1f context switches per record; busiest board threads",
                names[k++], (unsigned long long)r->records, r->expected, r->dropped, r->wall, r->simulated,
                r->process.user, r->process.system, r->process.switches / std::max<double>(1, r->records));
    for (size_t i = 0; i < std::min<size_t>(3, r->busiest.size()); ++i) std::printf(" %.2f s", r->busiest[i]);
    std::printf("\n");
    if (!Complete(*r)) std::printf("  this run did not deliver every record by its deadline: its goals are not judged\n");
  }
  return 0;
}
