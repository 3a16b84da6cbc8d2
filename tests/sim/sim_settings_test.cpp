// The simulator settings file: defaults, a full file, and bad values, each
// reported with file, section and key while the default stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sim/sim_settings.h"

namespace tvx::sim {
namespace {

// Fixture for the settings reader. Each test gets its own file in the temp directory, named after
// the process id and the test, so tests never read each other's files. Read writes the given text
// there and parses it.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("tvx_sim_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                .string();
  }
  // The missing-file test never creates the file; std::filesystem::remove then returns false
  // rather than throwing.
  void TearDown() override { std::filesystem::remove(path_); }
  SimSettings Read(const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, before
    // ReadSimSettings opens the same path.
    std::ofstream(path_) << text;
    return ReadSimSettings(path_, &messages_);
  }
  std::string path_;
  // One vector serves every Read in a test, so a test that reads several times clears it between
  // reads.
  std::vector<std::string> messages_;
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  // The ".absent" suffix names a path that is never written, so this reads with no file at all.
  SimSettings s = ReadSimSettings(path_ + ".absent", &messages_);
  // A missing file is not reported: the defaults come back without a message.
  EXPECT_TRUE(messages_.empty());
  ASSERT_EQ(s.boards.size(), 2u);
  EXPECT_EQ(s.boards[0].bus, Bus::kIsa);
  EXPECT_EQ(s.boards[0].model, 32);
  EXPECT_EQ(s.boards[0].io_base, 0x220);
  EXPECT_EQ(s.boards[0].selector, 1);
  EXPECT_EQ(s.boards[0].irq, 5);
  EXPECT_EQ(s.boards[1].bus, Bus::kPci);
  EXPECT_EQ(s.boards[1].model, 34);
  EXPECT_EQ(s.boards[1].serial, "12345");
  EXPECT_EQ(s.boards[1].cell.resistance, 1000.0);
  EXPECT_EQ(s.irq_lines, std::vector<int>{5});
  EXPECT_EQ(s.time_scale, 1.0);
}

TEST_F(SettingsFile, BoardsInFileOrderWithTheirValues) {
  SimSettings s = Read(
      "[Simulator]\nTimeScale=50\nIrqLines=5, 10\n"
      "[Board1]\nBus=isa\nModel=16\nIoBase=0x140\nSelector=4\nIrq=10\nCell=open\n"
      "Truth.VCHPOSTOFST=0.002\nTruth.ELOFST[3]=-0.001\n"
      "[Board2]\nBus=PCI\nSerial=01999\nResistance=2.5e3\nVpdNeverReady=1\n"
      "Cell=Randles\nCapacitance=2e-5\nRu=50\nWarburg=12\nRce=300\nEoc=-0.25\n"
      "AdcNoise=1e-4\nNoiseSeed=7\nDdsAmplitudeBits=16\n");
  // The streamed message is built only when the check fails, and then messages_ is non-empty, so
  // indexing element 0 is valid.
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_EQ(s.time_scale, 50.0);
  // The list is "5, 10", with a space after the comma, so the space must be tolerated.
  EXPECT_EQ(s.irq_lines, (std::vector<int>{5, 10}));
  ASSERT_EQ(s.boards.size(), 2u);
  const BoardConfig& a = s.boards[0];
  EXPECT_EQ(a.model, 16);
  EXPECT_EQ(a.io_base, 0x140);
  EXPECT_EQ(a.selector, 4);
  EXPECT_EQ(a.irq, 10);
  EXPECT_EQ(a.cell.kind, "open");
  EXPECT_EQ(a.truths.at("VCHPOSTOFST"), 0.002);
  EXPECT_EQ(a.truths.at("ELOFST[3]"), -0.001);
  const BoardConfig& b = s.boards[1];
  EXPECT_EQ(b.bus, Bus::kPci);
  // Board2 sets Bus=PCI but no Model, so its model comes from the PCI default rather than Board1's
  // 32.
  EXPECT_EQ(b.model, 34) << "a PCI board's model defaults to 34";
  // Serial=01999 keeps its leading zero, so the serial is held as text, not parsed as a number.
  EXPECT_EQ(b.serial, "01999");
  EXPECT_EQ(b.cell.resistance, 2500.0);
  EXPECT_EQ(b.cell.kind, "randles");
  EXPECT_EQ(b.cell.capacitance, 2e-5);
  EXPECT_EQ(b.cell.ru, 50.0);
  EXPECT_EQ(b.cell.warburg, 12.0);
  EXPECT_EQ(b.cell.r_ce, 300.0);
  EXPECT_EQ(b.cell.e_oc, -0.25);
  EXPECT_EQ(b.adc_noise, 1e-4);
  EXPECT_EQ(b.noise_seed, 7u);
  EXPECT_EQ(b.dds_amplitude_bits, 16);
  // The fault flag is given as 1, while BusyStuck=yes in the bad-value table is rejected.
  EXPECT_TRUE(b.faults.vpd_never_ready);
}

// Each case holds one bad key. The key field is text the message must contain, and kept checks
// that the value has its default. For example, TimeScale=-2 must leave time_scale at 1.0.
TEST_F(SettingsFile, BadValuesAreReportedAndTheDefaultStays) {
  struct Case {
    const char* text;
    const char* key;
    bool (*kept)(const SimSettings&);
  } cases[] = {
      {"[Simulator]\nTimeScale=fast\n", "[Simulator] TimeScale=fast", [](const SimSettings& s) { return s.time_scale == 1.0; }},
      {"[Simulator]\nTimeScale=-2\n", "TimeScale=-2", [](const SimSettings& s) { return s.time_scale == 1.0; }},
      {"[Simulator]\nIrqLines=5,x\n", "IrqLines=5,x", [](const SimSettings& s) { return s.irq_lines == std::vector<int>{5}; }},
      {"[Simulator]\nIrqLines=16\n", "IrqLines=16", [](const SimSettings& s) { return s.irq_lines == std::vector<int>{5}; }},
      {"[Board1]\nBus=VME\n", "[Board1] Bus=VME", [](const SimSettings& s) { return s.boards[0].bus == Bus::kIsa; }},
      {"[Board1]\nModel=3x\n", "Model=3x", [](const SimSettings& s) { return s.boards[0].model == 32; }},
      {"[Board1]\nIoBase=0x1000\n", "IoBase=0x1000", [](const SimSettings& s) { return s.boards[0].io_base == 0x220; }},
      {"[Board1]\nIrq=99\n", "Irq=99", [](const SimSettings& s) { return s.boards[0].irq == 5; }},
      {"[Board1]\nResistance=0\n", "Resistance=0", [](const SimSettings& s) { return s.boards[0].cell.resistance == 1000.0; }},
      {"[Board1]\nCell=warburg\n", "Cell=warburg", [](const SimSettings& s) { return s.boards[0].cell.kind == "resistor"; }},
      {"[Board1]\nCapacitance=0\n", "Capacitance=0", [](const SimSettings& s) { return s.boards[0].cell.capacitance == 1e-6; }},
      {"[Board1]\nRu=-5\n", "Ru=-5", [](const SimSettings& s) { return s.boards[0].cell.ru == 0.0; }},
      {"[Board1]\nEoc=11\n", "Eoc=11", [](const SimSettings& s) { return s.boards[0].cell.e_oc == 0.0; }},
      {"[Board1]\nDdsAmplitudeBits=14\n", "DdsAmplitudeBits=14", [](const SimSettings& s) { return s.boards[0].dds_amplitude_bits == 12; }},
      {"[Board1]\nTruth.ACHOFST=nan\n", "Truth.ACHOFST=nan", [](const SimSettings& s) { return s.boards[0].truths.empty(); }},
      {"[Board1]\nBusyStuck=yes\n", "BusyStuck=yes", [](const SimSettings& s) { return !s.boards[0].faults.busy_stuck; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    messages_.clear();
    SimSettings s = Read(c.text);
    // Exactly one message per case, so one bad key adds no follow-on messages.
    ASSERT_EQ(messages_.size(), 1u);
    // Each message names the file path as well as the offending key and value.
    EXPECT_NE(messages_[0].find(path_), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find(c.key), std::string::npos) << messages_[0];
    EXPECT_TRUE(c.kept(s));
  }
}

// A misspelled section name is reported once. Its key does not create a third board, so the two
// default boards remain.
TEST_F(SettingsFile, UnknownSectionIsReportedAndDefaultBoardsStay) {
  SimSettings s = Read("[Bords]\nModel=16\n");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("[Bords]"), std::string::npos);
  EXPECT_EQ(s.boards.size(), 2u);
}

}  // namespace
}  // namespace tvx::sim
