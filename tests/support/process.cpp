/*
 * Starts a program with posix_spawn, with its standard input, output and error on pipes, and
 * drives it from one poll loop that feeds the input and collects both outputs. ReadUntil does that
 * I/O. Finish runs it to the end of both streams, then reaps the program within what is left of
 * the same deadline, killing it past that. Kill marks the result as timed out, and the destructor
 * kills and reaps a program that was started and not yet reaped by Finish.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "tests/support/wait_until.h"

extern char** environ;

namespace tvx::test {

namespace {
using Steady = std::chrono::steady_clock;

// Setting fd to -1 lets a second call do nothing, and lets the poll loop's fd >= 0 checks see the
// stream as ended.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A program that stops reading its input must not kill the test with
// SIGPIPE: the signal is held back for the write and dropped after it.
ssize_t WriteNoSignal(int fd, const char* data, size_t size) {
  sigset_t pipe_signal, old;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // With SIGPIPE blocked, a write to a closed pipe fails with EPIPE instead of killing the
  // process.
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
  ssize_t n = write(fd, data, size);
  if (n < 0 && errno == EPIPE) {
    timespec now{};
    // A zero timeout takes the pending SIGPIPE without waiting, so it is not delivered when the
    // old mask comes back.
    sigtimedwait(&pipe_signal, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return n;
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& input,
                           std::chrono::seconds timeout, const std::vector<std::string>& extra_env)
    : input_(input), deadline_(Steady::now() + timeout) {
  int out[2], err[2], in[2];
  // On any failure here pid_ stays -1, so started() is false and Finish returns the default
  // result.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]), close(out[1]);
    return;
  }
  if (pipe2(in, O_CLOEXEC) != 0) {
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_store;
  // env_store owns the strings that env points into, and must outlive the spawn.
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  for (const auto& e : extra_env) env_store.push_back(e);
  std::vector<char*> env;
  for (auto& e : env_store) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  // args[0] is taken as a path and not searched on PATH. An empty argv fails with EINVAL without
  // spawning anything.
  int rc = argv.empty() ? EINVAL : posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent drops the child's ends. Otherwise its own write ends would keep out_ and err_ from
  // ever reaching end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (rc != 0) {
    CloseFd(in_), CloseFd(out_), CloseFd(err_);
    return;
  }
  pid_ = pid;
  // Non-blocking, so a full input pipe makes the write return EAGAIN instead of stalling the loop.
  fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) | O_NONBLOCK);
  // With no input, the program sees end of input at once.
  if (input_.empty()) CloseInput();
}

ChildProcess::~ChildProcess() {
  if (started()) {
    Kill();
    waitpid(pid_, nullptr, 0);
  }
  CloseFd(in_), CloseFd(out_), CloseFd(err_);
}

void ChildProcess::CloseInput() { CloseFd(in_); }

void ChildProcess::Kill() {
  kill(pid_, SIGKILL);
  result_.timed_out = true;
}

void ChildProcess::Signal(int signal) {
  if (started()) kill(pid_, signal);
}

bool ChildProcess::ReadUntil(const std::function<bool()>& done) {
  char buf[4096];
  while (!done()) {
    pollfd fds[3];
    nfds_t n = 0;
    for (int fd : {out_, err_})
      if (fd >= 0) fds[n++] = {fd, POLLIN, 0};
    if (n == 0) return done();  // both streams ended
    if (in_ >= 0) fds[n++] = {in_, POLLOUT, 0};
    // The conversion truncates: 0.9 ms left becomes 0, which counts as past the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Steady::now()).count();
    if (left <= 0) {
      Kill();
      return done();
    }
    // When poll times out or is interrupted, the loop goes round again and rechecks done and the
    // deadline.
    if (poll(fds, n, int(left)) <= 0) continue;
    for (nfds_t k = 0; k < n; ++k) {
      pollfd& p = fds[k];
      if (!p.revents) continue;
      if (p.fd == in_) {
        ssize_t w = WriteNoSignal(in_, input_.data() + written_, input_.size() - written_);
        if (w > 0) written_ += size_t(w);
        // Any write error other than EAGAIN, or writing all the input, closes the pipe so the
        // program sees end of input.
        if ((w < 0 && errno != EAGAIN) || written_ == input_.size()) CloseInput();
        continue;
      }
      ssize_t r = read(p.fd, buf, sizeof buf);
      if (r > 0) {
        (p.fd == out_ ? result_.out : result_.err).append(buf, size_t(r));
      } else if (r == 0 || errno != EINTR) {
        // A read of 0 (end, or a hangup) or a failure other than EINTR ends that stream.
        CloseFd(p.fd == out_ ? out_ : err_);
      }
    }
  }
  return true;
}

ProcessResult ChildProcess::Finish() {
  if (!started()) return result_;
  // done never holds, so this returns only once both streams have ended or the deadline has
  // passed.
  ReadUntil([] { return false; });
  CloseInput();
  // The streams may end before the program does (or it may close them and
  // hang): its end too waits no longer than the deadline.
  int status = 0;
  pid_t reaped = 0;
  // Clamped at zero: with the deadline gone, WaitUntil tries waitpid twice, then the program is
  // killed and waited for without limit.
  auto left = std::max(deadline_ - Steady::now(), Steady::duration{0});
  if (!WaitUntil([&] { return (reaped = waitpid(pid_, &status, WNOHANG)) != 0; }, left)) {
    Kill();
    reaped = waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  // The status is -1 after a signal ended the program or the reap failed.
  result_.status = reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result_;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input, int timeout_seconds,
                         const std::vector<std::string>& extra_env) {
  // Finish sets pid_ to -1, so the temporary's destructor only closes descriptors.
  return ChildProcess(argv, input, std::chrono::seconds(timeout_seconds), extra_env).Finish();
}

}  // namespace tvx::test
