/*
 * Maps each of the 16 ISA lines to its interrupt manager under one mutex, and routes re-arm port
 * writes to that manager's Rearm.
 */
#include "drivers/irqdrv/interrupt_lines.h"

#include <array>
#include <mutex>

namespace tvx::drv {

namespace {

constexpr int kLines = 16;

struct Lines {
  std::mutex mutex;
  std::array<std::shared_ptr<InterruptManager>, kLines> managers;
};

Lines& TheLines() {
  static Lines lines;
  return lines;
}

}  // namespace

void SetLineManager(int line, std::shared_ptr<InterruptManager> manager) {
  if (line < 0 || line >= kLines) return;
  Lines& l = TheLines();
  std::lock_guard lock(l.mutex);
  l.managers[line] = std::move(manager);
}

std::shared_ptr<InterruptManager> LineManager(int line) {
  if (line < 0 || line >= kLines) return nullptr;
  Lines& l = TheLines();
  std::lock_guard lock(l.mutex);
  return l.managers[line];
}

int RearmPortLine(uint32_t port) {
  if (port >= 0x2F0 && port <= 0x2F7) return static_cast<int>(port - 0x2F0);
  if (port >= 0x6F0 && port <= 0x6F7) return static_cast<int>(port - 0x6F0 + 8);
  return -1;
}

void WriteRearmPort(uint32_t port) {
  if (auto manager = LineManager(RearmPortLine(port))) manager->Rearm();
}

}  // namespace tvx::drv
