#include "host/console/console_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/accelerator.h"
#include "platform/event.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/wait.h"

namespace tvx {

namespace {
constexpr int kExitInterrupted = 130;  // as a shell reports a program ended by Ctrl-C

sigset_t Interrupts() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}
}  // namespace

ConsoleDriver::ConsoleDriver(std::vector<KeyPress> presses, ConsoleFrontEnd& front_end)
    : presses_(std::move(presses)), front_end_(front_end), stop_(plat::CreateEvent(true, false)) {
  if (pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
}

ConsoleDriver::~ConsoleDriver() {
  Stop();
  for (int fd : wake_)
    if (fd >= 0) close(fd);
}

void ConsoleDriver::BlockInterrupts() {
  sigset_t set = Interrupts();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ConsoleDriver::Start() {
  thread_.reset(plat::CreateThread([this] { return Run(); }, 0, &thread_id_));
  if (wake_[0] < 0) return;
  interrupt_thread_.reset(plat::CreateThread(
      [this]() -> DWORD {
        PressF1OnInterrupt();
        return 0;
      },
      0, nullptr));
}

void ConsoleDriver::Stop() {
  if (!thread_) return;
  plat::SetEvent(stop_.get());
  plat::AlertThread(thread_id_);
  plat::WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
  if (interrupt_thread_) {
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
    plat::WaitForSingleObject(interrupt_thread_.get(), INFINITE);
    interrupt_thread_.reset();
  }
}

void ConsoleDriver::Press(HWND target, int key) {
  if (target) plat::PostMessage(target, WM_KEYDOWN, WPARAM(VK_F1 + key - 1), plat::KeyLParam(false, false, false));
}

std::optional<ConsoleDriver::Due> ConsoleDriver::DueOf(const KeyPress& p, plat::Duration start,
                                                       const std::vector<ConsoleFrontEnd::WaitOpening>& waits) {
  if (p.after == KeyPress::After::kStart) return Due{start + p.delay, 0};
  if (size_t(p.nth) > waits.size()) return std::nullopt;
  const ConsoleFrontEnd::WaitOpening& w = waits[size_t(p.nth) - 1];
  return Due{w.at + p.delay, w.runner};
}

// Times count on the program's clock, so that an accelerated clock shortens
// them alike: from the first runner window, or from the wait window a press
// waits for. Presses due together go in the order given.
DWORD ConsoleDriver::Run() {
  HANDLE started[2] = {front_end_.started(), stop_.get()};
  if (plat::WaitForMultipleObjects(2, started, FALSE, INFINITE) != WAIT_OBJECT_0) return 0;
  plat::Duration start = plat::CurrentClock().Now();
  std::vector<KeyPress> pending = presses_;
  HANDLE wake[2] = {stop_.get(), front_end_.wait_opened()};
  while (!pending.empty()) {
    auto waits = front_end_.WaitOpenings();
    plat::Duration now = plat::CurrentClock().Now(), next = plat::kForever;
    for (auto p = pending.begin(); p != pending.end();) {
      auto due = DueOf(*p, start, waits);
      if (due && due->at <= now) {
        // A time press goes where keys go now; a wait press to the waiting runner.
        Press(due->target ? due->target : front_end_.KeyTarget(), p->key);
        p = pending.erase(p);
        continue;
      }
      if (due) next = std::min(next, due->at);
      ++p;
    }
    if (pending.empty()) break;
    DWORD ms = INFINITE;
    if (next != plat::kForever)
      ms = DWORD(std::min<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count(), INFINITE - 1));
    if (plat::WaitForMultipleObjects(2, wake, FALSE, ms) == WAIT_OBJECT_0) return 0;
  }
  return 0;
}

// Waits for Ctrl-C or for the end, whichever comes first. The first Ctrl-C
// stops the whole run: every runner, children included, is aborted. A second
// one is for a run that does not stop (a library call that never returns):
// the program ends at once.
void ConsoleDriver::PressF1OnInterrupt() {
  sigset_t set = Interrupts();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  int signals = signalfd(-1, &set, SFD_CLOEXEC);
  if (signals < 0) return;
  bool aborting = false;
  for (;;) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    if (fds[1].revents) break;
    signalfd_siginfo info;
    if (read(signals, &info, sizeof info) != ssize_t(sizeof info)) continue;
    if (!std::exchange(aborting, true)) {
      front_end_.AbortEveryRunner();
      continue;
    }
    std::fputs("tarvix: interrupted again, ending at once\n", stderr);
    std::fflush(nullptr);
    std::_Exit(kExitInterrupted);
  }
  close(signals);
}

}  // namespace tvx
