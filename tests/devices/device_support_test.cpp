// The program's start-up and shut-down of its devices: the device list is
// built only over an open memory manager, and goes before it closes.
#include "host/shell/device_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivers/simulated_boards.h"
#include "host/devices/device_class_lists.h"
#include "host/devices/device_list.h"
#include "host/devices/locked_memory.h"
#include "host/script/interpreter/host_library.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tarvix/locked_memory.h"
#include "tarvix/native.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own pid-named profile directory, a simulation settings path that names no
// file, captured message boxes, and the fake pstat library loaded with its event log cleared.
// KORVEL.INI then lists one device, A, whose VEXDriver is that library.
class DeviceSupport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tvx_devsupport_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    plat::SetProfileDirectory(dir_);
    ::setenv("TARVIX_SIM", (dir_ / "none.ini").c_str(), 1);
    // Boxes are recorded and answered with their style's default, so no test waits on a dialog.
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return plat::DefaultAnswer(r.style);
    });
    fake_ = HostLibraryLoad(TVX_FAKE_PSTAT);
    ASSERT_NE(fake_, nullptr);
    // Clears the fake library's log so that Events() shows only the calls this test causes.
    reinterpret_cast<void (*)()>(TvxLibraryExport(fake_, "FakeEventsClear"))();
    std::ofstream(dir_ / "KORVEL.INI") << "[DeviceList]\nA=\n[A]\nVEXDriver=" << TVX_FAKE_PSTAT << "\n";
  }
  void TearDown() override {
    HostLibraryUnload(fake_);
    ::unsetenv("TARVIX_SIM");
    plat::SetMessageBoxHandler(nullptr);
    plat::SetProfileDirectory({});
    fs::remove_all(dir_);
  }
  // Returns the fake library's log as newline-terminated lines, e.g. "new A\ninitialize A\n...".
  std::string Events() { return reinterpret_cast<const char* (*)()>(TvxLibraryExport(fake_, "FakeEvents"))(); }

  fs::path dir_;
  std::vector<std::string> boxes_;
  LibraryRec* fake_ = nullptr;
};

// The order matters: DevicesRelease shuts down and frees device A while GhVEXDRV is still open,
// and only DevicesClose clears it.
TEST_F(DeviceSupport, DevicesLiveBetweenStartAndClose) {
  DevicesStart();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_NE(GhVEXDRV, nullptr);
  EXPECT_EQ(DeviceListCount(), 1u);
  EXPECT_NE(DeviceClassListFind(TVX_CLASS_PSTAT, "A"), nullptr);
  DevicesRelease();
  // A is created and initialized by DevicesStart, then shut down before it is freed by
  // DevicesRelease.
  EXPECT_EQ(Events(), "new A\ninitialize A\nshutdown A\nfree A\n");
  EXPECT_EQ(DeviceClassListCount(TVX_CLASS_PSTAT), 0u);
  EXPECT_NE(GhVEXDRV, nullptr) << "the memory manager outlives the devices";
  DevicesClose();
  EXPECT_EQ(GhVEXDRV, nullptr);
}

// The boards come from $TARVIX_SIM, its problems shown as configuration
// messages, and go with the devices.
TEST_F(DeviceSupport, SimulatedBoardsFollowTheSettingsFile) {
  fs::path sim = dir_ / "sim.ini";
  // Board1's Model=abc is expected to be reported in exactly one box, prefixed by the settings
  // path. An ISA board is still expected to be installed.
  std::ofstream(sim) << "[Board1]\nBus=ISA\nModel=abc\n[Board2]\nBus=ISA\nModel=16\nIoBase=0x240\n";
  ::setenv("TARVIX_SIM", sim.c_str(), 1);
  DevicesStart();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].starts_with(sim.string() + ": [Board1] Model=abc")) << boxes_[0];
  EXPECT_NE(drv::InstalledBoard(sim::Bus::kIsa, 1), nullptr);
  EXPECT_EQ(drv::InstalledBoard(sim::Bus::kPci, 0), nullptr);
  DevicesRelease();
  DevicesClose();
  // After DevicesClose no ISA board is left installed.
  EXPECT_EQ(drv::InstalledBoard(sim::Bus::kIsa, 0), nullptr);
}

TEST_F(DeviceSupport, NoMemoryManagerNoDevices) {
  // Another open of the memory manager holds it: ours is refused.
  ASSERT_TRUE(MemoryManagerOpen(0));
  // The refused open in DevicesStart can overwrite GhVEXDRV. Restoring the saved handle lets
  // MemoryManagerClose close the open this test made.
  HANDLE held = GhVEXDRV;
  DevicesStart();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].starts_with("Unable to access Korvel Potentiostat Memory Manager-Error No ")) << boxes_[0];
  EXPECT_EQ(DeviceListCount(), 0u);
  EXPECT_EQ(DeviceClassListCount(TVX_CLASS_PSTAT), 0u);
  // With no memory manager no device was created, so the fake library logged nothing.
  EXPECT_EQ(Events(), "");
  DevicesRelease();
  DevicesClose();
  GhVEXDRV = held;
  MemoryManagerClose();
}

}  // namespace
}  // namespace tvx::test
