/*
 * Linux-only helpers that read kernel thread ids and states through gettid and /proc/self/task.
 */
#include "tests/support/wait_until.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tvx::test {

pid_t KernelThreadId() { return pid_t(syscall(SYS_gettid)); }

std::vector<pid_t> KernelThreads() {
  std::vector<pid_t> ids;
  std::error_code ignored;
  // Errors are ignored: an unreadable directory yields an empty list.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ignored))
    ids.push_back(pid_t(std::stol(entry.path().filename().string())));
  std::sort(ids.begin(), ids.end());
  return ids;
}

bool ThreadIsBlocked(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // "tid (name) S ...": the name may hold anything, the state follows its last ')'.
  size_t close = text.rfind(')');
  // The state letter must exist past ") ". Only 'S', an interruptible sleep, counts. A missing
  // stat file reads as empty and gives false.
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

}  // namespace tvx::test
