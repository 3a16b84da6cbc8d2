// Runs a program and collects what it wrote and how it ended. Every read
// and the wait for the end share one deadline: past it the program is
// killed and the test goes on with what it has, marked as timed out.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tvx::test {

struct ProcessResult {
  std::string out;
  std::string err;
  int status = -1;     // exit status, or -1 when killed
  bool timed_out = false;
};

// A program started with its standard streams on pipes. The test's thread
// only; the program is killed if it still runs when this goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::string& input, std::chrono::seconds timeout,
               const std::vector<std::string>& extra_env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& out() const { return result_.out; }
  const std::string& err() const { return result_.err; }

  // Feeds the input and reads until `done` holds, both output streams have
  // ended or the deadline has passed; whether `done` held.
  bool ReadUntil(const std::function<bool()>& done);
  void Signal(int signal);
  // Reads to the end of both streams and waits for the exit.
  ProcessResult Finish();

 private:
  void CloseInput();
  void Kill();

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string input_;
  size_t written_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  ProcessResult result_;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = "",
                         int timeout_seconds = 120, const std::vector<std::string>& extra_env = {});

}  // namespace tvx::test
