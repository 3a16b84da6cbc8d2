// The installed program: installed into a scratch prefix, then moved whole,
// it runs its shipped scripts from any directory, with its own libraries and
// script library, and nothing of the build tree.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/process.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tvx_install_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    saved_cwd_ = fs::current_path();
    // The program must find everything without help from the environment.
    for (const char* name : {"LD_LIBRARY_PATH", "TARVIX_CONFIG_DIR", "XDG_CONFIG_HOME"}) ::unsetenv(name);
  }
  void TearDown() override {
    fs::current_path(saved_cwd_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs a program with the scratch directory `cwd` as its current one.
  ProcessResult RunIn(const fs::path& cwd, const std::vector<std::string>& argv,
                      const std::vector<std::string>& env = {}) {
    fs::current_path(cwd);
    ProcessResult r = RunProcess(argv, "", 300, env);
    fs::current_path(saved_cwd_);
    return r;
  }

  fs::path root_, saved_cwd_;
};

std::string Runpath(const fs::path& file) {
  ProcessResult r = RunProcess({"/usr/bin/readelf", "-d", file.string()});
  size_t at = r.out.find("(RUNPATH)");
  if (at == std::string::npos) at = r.out.find("(RPATH)");
  if (at == std::string::npos) return "";
  size_t open = r.out.find('[', at), close = r.out.find(']', open);
  return r.out.substr(open + 1, close - open - 1);
}

TEST_F(Install, TheInstalledProgramRunsFromAnyPrefixAndDirectory) {
  const fs::path first = root_ / "first", prefix = root_ / "moved";
  ProcessResult install = RunProcess({TVX_CMAKE_COMMAND, "--install", TVX_BUILD_DIR, "--prefix", first.string()});
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  fs::rename(first, prefix);

  const fs::path scripts = prefix / "share/tarvix/scripts";
  for (const fs::path& p : {prefix / "bin/tarvix", prefix / "lib/libtarvix.so", prefix / "lib/tarvix/orca.so",
                            prefix / "lib/tarvix/narwhal.so", scripts / "lib/system.inc", scripts / "examples/demo.exp"})
    EXPECT_TRUE(fs::is_regular_file(p)) << p << " is installed";
  EXPECT_FALSE(fs::exists(prefix / "bin/tarvix.build-tree")) << "the build tree's marker stays there";
#ifdef TVX_WITH_GUI
  EXPECT_TRUE(fs::is_regular_file(prefix / "lib/tarvix/libtarvix_gui.so"));
#endif
  if (fs::exists("/usr/bin/readelf")) {
    for (const fs::path& p : {prefix / "bin/tarvix", prefix / "lib/tarvix/libtarvix_gui.so",
                              prefix / "lib/tarvix/orca.so", prefix / "lib/tarvix/narwhal.so"}) {
      if (!fs::exists(p)) continue;
      std::string runpath = Runpath(p);
      SCOPED_TRACE(p.string() + " RUNPATH " + runpath);
      EXPECT_EQ(runpath.rfind("$ORIGIN/", 0), 0u);
      EXPECT_EQ(runpath.find(TVX_BUILD_DIR), std::string::npos);
    }
  }

  // From another directory, with a home of its own: no configuration at all.
  const fs::path cwd = root_ / "elsewhere", home = root_ / "home";
  fs::create_directories(cwd);
  fs::create_directories(home);
  const std::vector<std::string> env = {"HOME=" + home.string()};
  ProcessResult want = RunIn(cwd, {TVX_BIN_DIR "/tarvix", "run", TVX_SOURCE_DIR "/scripts/examples/demo.exp"}, env);
  ASSERT_EQ(want.status, 0) << want.err;
  ProcessResult got =
      RunIn(cwd, {(prefix / "bin/tarvix").string(), "run", (scripts / "examples/demo.exp").string()}, env);
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got.err, "");

  // Includes come from the installed script library (the source tree has no
  // probe.inc), and a KORVEL.INI in the current directory is not read.
  std::ofstream(scripts / "lib/probe.inc") << "function Probe()\n  \"installed\"\n";
  std::ofstream(cwd / "KORVEL.INI") << "[Tarvix]\nLineFreq=50\n";
  std::ofstream(cwd / "probe.exp") << "include \"lib/system.inc\"\ninclude \"lib/probe.inc\"\n"
                                      "function Main(args)\n  DebugOut(Probe(), \" \", LineFreq())\n";
  ProcessResult probe = RunIn(cwd, {(prefix / "bin/tarvix").string(), "run", "probe.exp"}, env);
  EXPECT_EQ(probe.status, 0) << probe.err;
  EXPECT_EQ(probe.out, "installed 60\n");

  // The default potentiostats load their driver libraries from the
  // installed plug-in directory.
  ProcessResult devices = RunIn(
      cwd, {(prefix / "bin/tarvix").string(), "run", (scripts / "examples/devices.exp").string(),
            (cwd / "DEVICES.DTA").string()},
      env);
  EXPECT_EQ(devices.status, 0) << devices.err;
  EXPECT_EQ(devices.err, "");
  std::ifstream data(cwd / "DEVICES.DTA");
  std::string text((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Sim ISA Pstat\tPotentiostat"), std::string::npos) << text;
  EXPECT_NE(text.find("Sim PCI Pstat\tPotentiostat"), std::string::npos) << text;

#ifdef TVX_WITH_GUI
  // The windows' library loads from its installed place (its usage needs
  // no display).
  ProcessResult help = RunIn(cwd, {(prefix / "bin/tarvix").string(), "--help"}, env);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_NE(help.out.find("tarvix"), std::string::npos) << help.out;
#endif
}

}  // namespace
}  // namespace tvx::test
