// The driver libraries against simulated boards, as the host starts them:
// memory manager, interrupt slots, class lists, the boards and their
// drivers, an INI file of the test's own and a clock running 1000 times
// faster than real time (the 3.5 s board reset takes milliseconds). The
// libraries are loaded into the test runner's heap and unloaded with it.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "drivers/memdrv/memdrv_device.h"
#include "drivers/simulated_boards.h"
#include "host/devices/device_class_lists.h"
#include "host/devices/irq_client.h"
#include "host/devices/locked_memory.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "pstat/pstat_record.h"
#include "tarvix/devices.h"
#include "tarvix/native.h"
#include "tarvix/winapi.h"
#include "tests/support/native_call.h"
#include "tests/support/wait_until.h"

namespace tvx::test {

using Board = void*;

// One loaded build of the library and the exports the tests call.
struct Driver {
  LibraryRec* library = nullptr;
  template <class F>
  F Fn(const char* name) const {
    TvxAnyFn f = TvxLibraryExport(library, name);
    EXPECT_NE(f, nullptr) << name;
    return reinterpret_cast<F>(f);
  }
  Board New(const char* section) const { return Fn<VEXDeviceNewFn>("VEXDeviceNew")(section); }
  const VEXDeviceTableRec& Lifecycle() const {
    return *reinterpret_cast<const VEXDeviceTableRec*>(TvxLibraryExport(library, "VEXDeviceTable"));
  }
  // Calls an operation that takes the board and returns R.
  template <class R, class... A>
  R Call(const char* name, Board b, A... args) const {
    return Fn<R (*)(Board, A...)>(name)(b, args...);
  }
};

inline pstat::Pstat* Record(Board b) { return static_cast<pstat::Pstat*>(b); }

inline sim::BoardConfig IsaBoard(int model = 32, int irq = 5) {
  sim::BoardConfig c;
  c.bus = sim::Bus::kIsa;
  c.model = model;
  c.irq = irq;
  return c;
}

inline sim::BoardConfig PciBoard(int model = 34, const char* serial = "12345") {
  sim::BoardConfig c;
  c.bus = sim::Bus::kPci;
  c.model = model;
  c.serial = serial;
  return c;
}

class PstatFixture : public NativeFixture {
 protected:
  void SetUp() override {
    NativeFixture::SetUp();
    runner_.id = kRunnerA;
    dir_ = std::filesystem::temp_directory_path() /
           ("tarvix-pstat-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    plat::SetProfileDirectory(dir_);
    plat::SetClock(&clock_);
    drv::InstallMemoryManager(0);
    ASSERT_TRUE(MemoryManagerOpen(0));
    ASSERT_TRUE(IrqClientStartup(0, "KORVEL.INI"));
    ASSERT_TRUE(DeviceClassListsCreate());
  }

  void TearDown() override {
    ReleaseValues();  // objects of boards close them as they go
    for (auto [b, lifecycle] : made_) {
      lifecycle->free(b);
      DeviceClassListRemoveHandle(b);
    }
    NativeFixture::TearDown();  // unloads the libraries
    drv::RemoveSimulatedBoards();
    DeviceClassListsFree();
    IrqClientShutdown();
    MemoryManagerClose();
    plat::SetClock(nullptr);
    plat::SetProfileDirectory({});
    std::filesystem::remove_all(dir_);
  }

  void Install(std::vector<sim::BoardConfig> boards, std::vector<int> lines = {5}) {
    sim::SimSettings s;
    s.boards = std::move(boards);
    s.irq_lines = std::move(lines);
    drv::InstallSimulatedBoards(s);
  }

  void Ini(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(WritePrivateProfileString(section, key, value, "KORVEL.INI"));
  }

  Driver Load(sim::Bus bus) {
    Driver d;
    d.library = LibraryNew(bus == sim::Bus::kIsa ? TVX_BIN_DIR "/orca.so" : TVX_BIN_DIR "/narwhal.so");
    EXPECT_NE(d.library, nullptr);
    return d;
  }

  // Creates the board of a section; none with the thread's last error.
  Board Create(const Driver& d, const char* section) {
    Board b = d.New(section);
    if (b) made_.emplace_back(b, &d.Lifecycle());
    return b;
  }

  // Creates and initialises; waits (in real time) for the board to be ready.
  Board Ready(const Driver& d, const char* section) {
    Board b = Create(d, section);
    EXPECT_NE(b, nullptr) << section << ": error " << std::hex << GetLastError();
    if (!b) return nullptr;
    EXPECT_EQ(d.Lifecycle().initialize(b), 1);
    EXPECT_TRUE(WaitUntil([&] { return pstat::StateOf(Record(b)) == pstat::kReady; })) << section;
    return b;
  }

  // Forgets a board that the test frees itself.
  void Forget(Board b) {
    std::erase_if(made_, [b](const auto& m) { return m.first == b; });
  }

  static constexpr uint32_t kRunnerA = 7;
  static constexpr uint32_t kRunnerB = 8;
  plat::VirtualClock clock_{1000.0};
  std::filesystem::path dir_;
  std::vector<std::pair<Board, const VEXDeviceTableRec*>> made_;  // freed by their own library
};

}  // namespace tvx::test
