// Ctrl-C at the console is F1 answered Yes: the running script is aborted
// through the abort question and the program ends with status 1.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace tvx {
namespace {

namespace fs = std::filesystem;

// Reads what is there on fd within the time left; false at its end.
bool ReadSome(int fd, std::string* into, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return true;
  char buf[512];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) return false;
  into->append(buf, size_t(n));
  return true;
}

TEST(InterruptTest, CtrlCAbortsTheRunningScript) {
  fs::path dir = fs::temp_directory_path() / ("tarvix-interrupt-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path script = dir / "WAIT.EXP";
  std::ofstream(script) << "function Print callin \"ExpDebugOut\"\nfunction Dawdle callin \"ExpDawdle\"\n"
                           "function Main(args)\n  Print(\"waiting\")\n  Dawdle()\n  Print(\"not reached\")\n";
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  std::string program = std::string(TVX_BIN_DIR) + "/tarvix";
  std::string config = "TARVIX_CONFIG_DIR=" + dir.string();
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  env_store.push_back(config);
  std::vector<char*> env;
  for (auto& e : env_store) env.push_back(e.data());
  env.push_back(nullptr);
  std::string script_arg = script.string();
  char* argv[] = {program.data(), const_cast<char*>("run"), script_arg.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, env.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(err[1]);

  std::string stdout_text, stderr_text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (stdout_text.find("waiting\n") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    ASSERT_TRUE(ReadSome(out[0], &stdout_text, 100));
  kill(pid, SIGINT);
  while (std::chrono::steady_clock::now() < deadline && ReadSome(err[0], &stderr_text, 100)) {
  }
  while (ReadSome(out[0], &stdout_text, 0)) {
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  close(err[0]);
  fs::remove_all(dir);

  EXPECT_EQ(stdout_text, "waiting\n");
  EXPECT_EQ(stderr_text, "Abort Experiment\nQuit experiment WAIT.EXP - ?\nWarning! Data may be lost!\n");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace tvx
