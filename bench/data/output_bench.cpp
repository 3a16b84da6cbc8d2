// Rows per second written to a data file as a curve prints its table (one
// OutTableRow per row into the runner's current output, then the commit),
// next to writing the same bytes with one plain write(2). The ratio is the
// print's time over the plain write's: what formatting and bookkeeping cost.
// Best of several runs; the files live in the temporary directory.
//
//   bench_output [rows, default 65535]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/data/output.h"
#include "host/script/values/heap.h"
#include "tarvix/numtext.h"
#include "tarvix/output.h"
#include "tarvix/runner.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Best(int runs, const std::function<void()>& round) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    auto t0 = Clock::now();
    round();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// An IVT block of `rows` rows, as a curve writes it.
void PrintTable(RunnerRec& runner, OutputRec& out, uint32_t rows) {
  tvx::data::OpenOutput(&runner, &out, false, true);
  OutTableHeader("CURVE", rows);
  OutTableColumns(OUT_TABLE_IVT);
  char over[7];
  for (uint32_t i = 0; i < rows; ++i) {
    float t = 0.001f * float(i);
    const float reals[6] = {t, 0.5f - t, 1.2345e-6f * t, 0.01f, -0.25f, 3.0e-3f};
    OutTableRow(OUT_TABLE_IVT, i, reals, OutOverText(i & 0x3F, over), 0);
  }
  tvx::data::CommitOutput(out);
  std::string lost;
  tvx::data::CloseOutput(&runner, &lost);
}

// The rows' text made with lsprintf into memory alone: the part of the
// print's time that is number formatting.
size_t FormatOnly(uint32_t rows, std::string& buffer) {
  char over[7];
  size_t used = 0;
  for (uint32_t i = 0; i < rows; ++i) {
    float t = 0.001f * float(i);
    if (buffer.size() - used < 512) buffer.resize(buffer.size() * 2 + 4096);
    used += size_t(lsprintf(buffer.data() + used, buffer.size() - used,
                            "\t%d\t%$G\t%$.5E\t%$.5E\t%$.5E\t%$.5E\t%$.5E\t%s\r\n", int(i), double(t),
                            double(0.5f - t), double(1.2345e-6f * t), double(0.01f), double(-0.25f), double(3.0e-3f),
                            OutOverText(i & 0x3F, over)));
  }
  return used;
}

void PlainWrite(const fs::path& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::perror("plain write");
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t rows = argc > 1 ? uint32_t(std::atoi(argv[1])) : 65535u;
  fs::path dir = fs::temp_directory_path() / ("tarvix-bench-output-" + std::to_string(getpid()));
  fs::create_directories(dir);
  RunnerRec runner{};
  TvxSetCurrentRunner(&runner);
  if (!ChHeapInit(&runner)) return 1;
  OutputRec out;
  tvx::data::SetOutputFileName(&out, (dir / "table.dta").c_str());

  double printed = Best(5, [&] { PrintTable(runner, out, rows); });
  std::ifstream in(dir / "table.dta", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  double plain = Best(5, [&] { PlainWrite(dir / "plain.dta", text); });
  std::string scratch;
  double formatting = Best(5, [&] { FormatOnly(rows, scratch); });

  std::printf("IVT table, %u rows, %.1f MB\n", rows, double(text.size()) / 1e6);
  std::printf("  printed with Out:   %10.0f rows/s  (%.1f ms)\n", rows / printed, printed * 1e3);
  std::printf("  one plain write:    %10.0f rows/s  (%.1f ms)\n", rows / plain, plain * 1e3);
  std::printf("  lsprintf alone:     %10.0f rows/s  (%.1f ms)\n", rows / formatting, formatting * 1e3);
  std::printf("  ratio to the plain write %.1f; formatting is %.0f%% of the print\n", printed / plain,
              100.0 * formatting / printed);

  ChHeapDestroy(&runner);
  TvxSetCurrentRunner(nullptr);
  fs::remove_all(dir);
  return 0;
}
