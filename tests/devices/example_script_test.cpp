// The example that lists and opens the potentiostats, run headless by the
// program with its default devices (the simulated boards), and with none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> PstatLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> found;
  for (const std::string& line : Lines(text))
    if (line.find("\tPSTAT\t") != std::string::npos) found.push_back(line);
  return found;
}

TEST(DevicesExample, ListsOpensAndRecordsEachPotentiostat) {
  struct Case {
    const char* what;
    const char* profile;
    std::vector<std::string> out_starts;  // each line of standard output starts so
    std::string err;
    int status;
    std::vector<std::string> data;  // the identity lines of the data file
  } cases[] = {
      {"default devices", "",
       {"Pstat1\tSim ISA Pstat", "Pstat2\tSim PCI Pstat", "Pstat1: model 32, serial ", "Pstat2: model 34, serial 12345"},
       "", 0,
       {"PSTAT\tPSTAT\tSim ISA Pstat\tPotentiostat", "PSTAT\tPSTAT\tSim PCI Pstat\tPotentiostat"}},
      {"no devices", "[DeviceList]\n", {}, "Runtime Error -- devices.exp (12):\nPstat device list is empty.\n", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path dir = fs::temp_directory_path() / ("tvx_devices_example_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "KORVEL.INI") << c.profile;
    fs::path data = dir / "DEVICES.DTA";
    // env replaces what the test's own environment may hold.
    test::ProcessResult r = test::RunProcess(
        {"/usr/bin/env", "TARVIX_CONFIG_DIR=" + (dir / "config").string(), "TARVIX_SIM=" + (dir / "none.ini").string(),
         std::string(TVX_BIN_DIR) + "/tarvix", "run", "--clock=50",
         std::string(TVX_SOURCE_DIR) + "/scripts/examples/devices.exp", data.string()},
        "", 60);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    std::vector<std::string> out = Lines(r.out);
    EXPECT_EQ(out.size(), c.out_starts.size()) << r.out;
    for (size_t k = 0; k < out.size() && k < c.out_starts.size(); ++k)
      EXPECT_TRUE(out[k].starts_with(c.out_starts[k])) << out[k];
    // Each board shows as in use while it is open, and only then.
    if (c.status == 0 && out.size() == 4) {
      EXPECT_TRUE(out[2].ends_with("in use 0x1")) << out[2];
      EXPECT_TRUE(out[3].ends_with("in use 0x2")) << out[3];
    }
    EXPECT_EQ(PstatLines(data), c.data);
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace tvx
