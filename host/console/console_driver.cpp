#include "host/console/console_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

#include "platform/accelerator.h"
#include "platform/event.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/wait.h"

namespace tvx {

namespace {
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

void ConsoleDriver::Press(int key) {
  if (HWND target = front_end_.KeyTarget())
    plat::PostMessage(target, WM_KEYDOWN, WPARAM(VK_F1 + key - 1), plat::KeyLParam(false, false, false));
}

// Times count from the first runner window on the program's clock, so that
// an accelerated clock shortens them alike.
DWORD ConsoleDriver::Run() {
  HANDLE waits[2] = {front_end_.started(), stop_.get()};
  if (plat::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return 0;
  plat::Duration start = plat::CurrentClock().Now();
  for (const KeyPress& p : presses_) {
    if (!plat::SleepUntil(start + p.at) || plat::WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) return 0;
    Press(p.key);
  }
  return 0;
}

// Waits for Ctrl-C or for the end, whichever comes first.
void ConsoleDriver::PressF1OnInterrupt() {
  sigset_t set = Interrupts();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  int signals = signalfd(-1, &set, SFD_CLOEXEC);
  if (signals < 0) return;
  HANDLE waits[2] = {front_end_.started(), stop_.get()};
  for (;;) {
    pollfd fds[2] = {{signals, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    if (fds[1].revents) break;
    signalfd_siginfo info;
    if (read(signals, &info, sizeof info) != ssize_t(sizeof info)) continue;
    // Before the first runner window there is nothing to abort yet.
    if (plat::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) break;
    front_end_.AnswerNextAbortYes();
    Press(1);
  }
  close(signals);
}

}  // namespace tvx
