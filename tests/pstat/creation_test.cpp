// Creation and initialisation of a board as its registers see them, which
// boards a section may take, and the ways creation fails.
#include <sstream>

#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

using sim::RegisterAccess;

// "W12=085B R30 ...": writes with their value, reads of the interrupt
// clear register. {S} is the line select, {S20} it with the interrupt
// enabled, {R} the cell and range register in potentiostat mode on the
// top IE range, {RF} the same after the speed was set.
std::vector<RegisterAccess> ParseTrace(std::string text, const std::map<std::string, uint16_t>& vars) {
  for (const auto& [name, value] : vars) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", value);
    for (size_t at; (at = text.find("{" + name + "}")) != std::string::npos;) text.replace(at, name.size() + 2, hex);
  }
  std::vector<RegisterAccess> out;
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    bool write = token[0] == 'W';
    size_t eq = token.find('=');
    uint16_t offset = uint16_t(std::stoi(token.substr(1, eq == std::string::npos ? std::string::npos : eq - 1)));
    uint16_t value = write ? uint16_t(std::stoi(token.substr(eq + 1), nullptr, 16)) : 0;
    out.push_back({write, offset, value});
  }
  return out;
}

std::string Show(const std::vector<RegisterAccess>& trace) {
  std::string s;
  for (const RegisterAccess& a : trace) {
    char t[16];
    if (a.write)
      std::snprintf(t, sizeof t, "W%u=%04X ", a.offset, a.value);
    else
      std::snprintf(t, sizeof t, "R%u ", a.offset);
    s += t;
  }
  return s;
}

// Reads other than the interrupt clear (converter results, status) are not
// part of the expected traffic.
std::vector<RegisterAccess> WritesAndAcknowledges(const std::vector<RegisterAccess>& trace) {
  std::vector<RegisterAccess> out;
  for (const RegisterAccess& a : trace)
    if (a.write || a.offset == 30) out.push_back(a);
  for (RegisterAccess& a : out)
    if (!a.write) a.value = 0;
  return out;
}

// Positive feedback stays off (range register bit 9) from the first write
// on; the range reset also brings the voltage channel's offset up to date
// (W18 after the range's W16), and so does the speed.
constexpr const char* kCreation =
    "W28={S} W12=085B W14=3131 W20=0301 W22=001C W28={S} R30 W8=1E12 W10=0502 "
    "W14=3131 "                                                // timer paused
    "W14=3131 W28={S} R30 W8=1E12 W10=0702 R30 W28={S20} "     // the driver's set-mode 0
    "W28={S} R30 ";                                            // interrupt disabled
constexpr const char* kInitialisation =
    "W28={S} "                                                         // analog output polarity
    "W16=0000 W16=0000 W16=0000 W16=0000 W18=0000 W18=0000 W18=0000 "  // calibration keys 1-7
    "W12=087B W2=0800 W12=085B W12=087B W2=0800 W12=085B "             // keys 10, 11
    "W16=0000 W18=0000 "                                               // 16, 17
    "W12=087B W2=0800 W12=085B W12=087B W2=0800 W12=085B "             // 18, 19
    "W16=0000 W18=0000 "                                               // 21, 22
    "W14=3131 W24=0334 W24=0374 W24=03B4 W12=085B W24=0015 W24=0000 W24=0134 W24=0125 R30 "
    "W30=0000 W28={S} W22=001C "                  // analog out, digital out, LEDs
    "W20=0301 W20=0301 W22=001C "                 // cell off
    "W28={S} W14=3131 W16=0000 W14=3131 W18=0000 "  // ground, filters
    "W22=001D W22=0019 "                          // stability 1, amplifier speed 1
    "W14=3131 W16=0000 W14=3131 W18=0000 "        // channel ranges
    "W16=0000 W16=0000 W18=0000 W16=0000 W18=0000 "  // convention, offsets and their enables
    "W20={R} W24=0200 W24=0200 W16=0000 W18=0000 "   // potentiostat mode, top range
    "W20={RF} W16=0000 W18=0000 "                    // speed 0
    "W0=0000 W12=084F W12=086F W2=0800 W12=084F W2=0000 W4=0000 W2=0000 W4=0000 "  // bias, scan
    "W6=0000 W20={RF} W12=086F W2=0800 W12=084F "    // positive feedback
    "W0=0000 W24=02C6 W24=0200 "                     // current interrupt: value, time
    "W26=0000 W12=084F W12=0A4F W26=0000 W26=0000 W12=0E4F W12=0A4F W12=0B4F "  // DDS
    "W12=0BCF W12=0B8F W12=0BCF W12=0B4F "           // converter reset
    "R30 W28={S20}";                                 // interrupt enabled

struct TraceCase {
  const char* name;
  sim::BoardConfig board;
  std::vector<int> lines;
  uint16_t select;
  uint16_t top_range;
  bool fast_bits;     // models 16/18 have a speed; fast sets bits 10-11
  const char* open;   // what the driver's open does to the board
};

TEST_F(PstatFixture, CreationAndInitialisationWriteTheStartValuesInOrder) {
  const TraceCase cases[] = {
      {"ISA model 32, IRQ 5", IsaBoard(32, 5), {5}, 0x00, 11, false, ""},
      {"ISA model 16, IRQ 10", IsaBoard(16, 10), {10}, 0x40, 10, true, ""},
      // The PCI open acknowledges whatever interrupt the board holds.
      {"PCI model 34", PciBoard(34, "12345"), {5}, 0x00, 11, false, "R30 "},
      {"PCI model 35", PciBoard(35, "12345"), {5}, 0x00, 11, false, "R30 "},
  };
  Ini("P", "SerialNo", "12345");
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Install({c.board}, c.lines);
    Driver d = Load(c.board.bus);
    Board b = Ready(d, "P");
    ASSERT_NE(b, nullptr);
    uint16_t r = uint16_t(0x0301 | c.top_range << 5);
    std::map<std::string, uint16_t> vars = {{"S", c.select},
                                            {"S20", uint16_t(c.select | 0x20)},
                                            {"R", r},
                                            {"RF", uint16_t(c.fast_bits ? r | 0x0C00 : r)}};
    auto board = drv::InstalledBoard(c.board.bus, 0);
    auto expected = ParseTrace(std::string(c.open) + kCreation + kInitialisation, vars);
    auto actual = WritesAndAcknowledges(board->Trace());
    EXPECT_EQ(Show(actual), Show(expected));
    // The board kept its interrupt line: every shadow write carried it.
    if (c.board.bus == sim::Bus::kIsa) {
      EXPECT_EQ(board->SelectedLine(), c.board.irq);
    }
    Forget(b);
    d.Lifecycle().free(b);
    DeviceClassListRemoveHandle(b);
    LibraryDelete(d.library);
  }
}

struct AcceptCase {
  const char* name;
  std::vector<sim::BoardConfig> boards;
  std::vector<int> lines;
  std::vector<std::pair<const char*, const char*>> ini;  // SerialNo of sections A and B
  std::vector<const char*> sections;                     // created in order; the last one is checked
  uint32_t error;
};

sim::BoardConfig WithBase(uint16_t base, int selector) {
  sim::BoardConfig c = IsaBoard();
  c.io_base = base;
  c.selector = selector;
  return c;
}

sim::BoardConfig Busy() {
  sim::BoardConfig c = IsaBoard();
  c.faults.busy_stuck = true;
  return c;
}

sim::BoardConfig Unreadable() {
  sim::BoardConfig c = PciBoard();
  c.faults.vpd_never_ready = true;
  return c;
}

TEST_F(PstatFixture, CreationRefusesWhatTheBuildCannotDrive) {
  const AcceptCase cases[] = {
      {"ISA base port 0x300", {WithBase(0x300, 1)}, {5}, {}, {"A"}, TVX_DEVERR_IO_ADDRESS},
      {"ISA selector 3", {WithBase(0x220, 3)}, {5}, {}, {"A"}, TVX_DEVERR_BOARD_NO},
      {"bad base and bad line: the base is checked first", {WithBase(0x300, 1)}, {7}, {}, {"A"},
       TVX_DEVERR_IO_ADDRESS},
      {"ISA model 34", {IsaBoard(34)}, {5}, {}, {"A"}, TVX_DEVERR_NOT_RESPONDING},
      {"ISA line 7", {IsaBoard(32, 7)}, {7}, {}, {"A"}, TVX_DEVERR_IRQ_LEVEL},
      {"ISA: a section after the last board", {IsaBoard()}, {5}, {}, {"A", "B"}, TVX_DEVERR_LOAD},
      // A board that stays busy would hang the program's start for good.
      {"ISA board that never becomes idle", {Busy()}, {5}, {}, {"A"}, TVX_DEVERR_NOT_RESPONDING},
      {"PCI model 32", {PciBoard(32)}, {5}, {{"A", "12345"}}, {"A"}, TVX_DEVERR_NOT_RESPONDING},
      {"PCI serial on no board", {PciBoard()}, {5}, {{"A", "54321"}}, {"A"}, TVX_DEVERR_PCI_NOT_FOUND},
      {"PCI serial used by another section", {PciBoard(), PciBoard(34, "12346")}, {5},
       {{"A", "12345"}, {"B", "12345"}}, {"A", "B"}, TVX_DEVERR_PCI_SERIAL_USED},
      {"PCI default serial against unreadable product data", {Unreadable()}, {5}, {}, {"A"},
       TVX_DEVERR_PCI_NOT_FOUND},
      {"PCI serial that is not a number", {PciBoard()}, {5}, {{"A", "12x45"}}, {"A"}, TVX_DEVERR_PCI_NOT_FOUND},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.name);
    WritePrivateProfileString("A", nullptr, nullptr, "KORVEL.INI");
    WritePrivateProfileString("B", nullptr, nullptr, "KORVEL.INI");
    for (auto [section, serial] : c.ini) Ini(section, "SerialNo", serial);
    Install(c.boards, c.lines);
    Driver d = Load(c.boards[0].bus);
    for (size_t k = 0; k + 1 < c.sections.size(); ++k) ASSERT_NE(Create(d, c.sections[k]), nullptr);
    uint32_t listed = DeviceClassListCount(TVX_CLASS_PSTAT);
    SetLastError(0);
    EXPECT_EQ(Create(d, c.sections.back()), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    // Nothing of the failed board is left in the class list.
    EXPECT_EQ(DeviceClassListCount(TVX_CLASS_PSTAT), listed);
    for (auto [b, lifecycle] : made_) {
      lifecycle->free(b);
      DeviceClassListRemoveHandle(b);
    }
    made_.clear();
    LibraryDelete(d.library);
  }
}

TEST_F(PstatFixture, EachSectionTakesItsOwnBoard) {
  sim::BoardConfig second = IsaBoard(16, 5);
  second.selector = 2;
  Install({IsaBoard(32), second, PciBoard(35, "7001"), PciBoard(34, "12345")});
  Ini("ISA2", "Label", "Second ISA");
  Ini("PCI1", "SerialNo", "12345");
  Ini("PCI2", "SerialNo", "07001");
  Driver isa = Load(sim::Bus::kIsa);
  Driver pci = Load(sim::Bus::kPci);
  struct Expect {
    const char* section;
    const Driver* driver;
    int model;
    const char* label;
    const char* serial;
  } cases[] = {
      {"ISA1", &isa, 32, "ISA1", "0"},
      {"ISA2", &isa, 16, "Second ISA", "0"},
      {"PCI1", &pci, 34, "PCI1", "12345"},
      {"PCI2", &pci, 35, "PCI2", "07001"},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.section);
    Board b = Create(*e.driver, e.section);
    ASSERT_NE(b, nullptr) << std::hex << GetLastError();
    EXPECT_EQ(e.driver->Call<int>("PstatModelNo", b), e.model);
    EXPECT_STREQ(e.driver->Call<const char*>("PstatLabel", b), e.label);
    EXPECT_STREQ(e.driver->Call<const char*>("PstatSerialNo", b), e.serial);
    EXPECT_STREQ(e.driver->Call<const char*>("PstatSection", b), e.section);
    EXPECT_EQ(e.driver->Call<int>("PstatFamily", b), 2);
    // Announced in class list 0 under its section, with the operation table.
    DeviceClassEntry* entry = DeviceClassListFind(TVX_CLASS_PSTAT, e.section);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->handle, b);
    EXPECT_EQ(entry->table, reinterpret_cast<void*>(TvxLibraryExport(e.driver->library, "PstatTable")));
  }
}

// The program must be able to end while a board is still in its 3.5 s
// reset: shutting down cuts the initialisation's waits short.
TEST_F(PstatFixture, ShutDownDuringInitialisationEndsItAtOnce) {
  Install({IsaBoard()});
  Driver d = Load(sim::Bus::kIsa);
  Board b = Create(d, "A");
  ASSERT_NE(b, nullptr);
  clock_.SetFactor(0);  // the reset's waits would never end
  ASSERT_EQ(d.Lifecycle().initialize(b), 1);
  ASSERT_TRUE(WaitUntil([&] { return clock_.Sleepers() > 0 && pstat::StateOf(Record(b)) == pstat::kInitialising; }));
  EXPECT_EQ(d.Lifecycle().shut_down(b), 1);
  EXPECT_EQ(pstat::StateOf(Record(b)), pstat::kShutDown);
  // Not ready, so nobody can claim it.
  EXPECT_EQ(d.Call<int>("PstatOpen", b), 0);
  auto board = drv::InstalledBoard(sim::Bus::kIsa, 0);
  board->ClearTrace();
  Forget(b);
  EXPECT_EQ(d.Lifecycle().free(b), 1);
  DeviceClassListRemoveHandle(b);
  // Freeing a board that is shut down writes nothing more.
  EXPECT_TRUE(WritesAndAcknowledges(board->Trace()).empty()) << Show(board->Trace());
}

}  // namespace
}  // namespace tvx::test
