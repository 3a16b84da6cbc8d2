// A library whose one native never returns, like a call into a device that
// hangs: a run that an abort cannot stop.
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tarvix/native.h"

namespace {
// Says so on standard output once inside, where no abort can reach it.
void Hang(Evalue*, int, Evalue*) {
  static const char kInside[] = "hanging\n";
  (void)!write(STDOUT_FILENO, kInside, sizeof kInside - 1);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

const TvxExport kExports[] = {{"ExpHang", 1, reinterpret_cast<TvxAnyFn>(&Hang), 0}};
}  // namespace

extern "C" {
TVX_EXPORT_TABLE(kExports)
}
