/*
 * Tests the interrupt client over the fixture's memory manager. Startup reads the [InterruptList]
 * keys of a temporary profile and places its slot table in locked memory. InitIRQInfo fills a slot
 * from a level, and IRQFindSlot looks slots up by level. The install, enable, disable, setup,
 * reset and restore requests go to the memory manager device, and re-arms go to a board device.
 * BoardSpy records re-arms, and AcceptingManager answers the interrupt-client codes with success
 * while a real manager serves the rest. Each test starts the client through Start, and TearDown
 * shuts it down before the memory manager closes.
 */
#include "tarvix/irq_slots.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "host/devices/irq_client.h"
#include "tarvix/winapi.h"
#include "tests/devices/memory_client_fixture.h"

namespace tvx::test {
namespace {

// A board device that records the re-arm requests it gets.
class BoardSpy final : public plat::DeviceDriver {
 public:
  // Codes and ports are appended together, so ports[k] belongs to codes[k]. The port is taken only
  // from a 4-byte input and is 0 otherwise.
  plat::NTSTATUS DeviceControl(plat::DeviceFile&, const plat::IoRequestPtr& r) override {
    std::lock_guard lock(mutex);
    codes.push_back(r->code());
    uint32_t port = 0;
    if (r->input_size() == 4) std::memcpy(&port, r->input(), 4);
    ports.push_back(port);
    return plat::STATUS_SUCCESS;
  }
  std::mutex mutex;
  std::vector<DWORD> codes;
  std::vector<uint32_t> ports;
};

// A memory manager that also accepts the interrupt-client requests, as a
// driver serving them would: the success paths of the client.
class AcceptingManager final : public plat::DeviceDriver {
 public:
  plat::NTSTATUS Create(plat::DeviceFile& f) override { return inner_.Create(f); }
  void Close(plat::DeviceFile& f) override { inner_.Close(f); }
  plat::NTSTATUS DeviceControl(plat::DeviceFile& f, const plat::IoRequestPtr& r) override {
    // Codes up to TVX_IRQ_RESET_DEVICE are taken as interrupt-client requests, recorded and
    // answered with success. Higher codes reach the real manager, so locked-memory allocation
    // keeps working.
    if (r->code() > TVX_IRQ_RESET_DEVICE) return inner_.DeviceControl(f, r);
    std::lock_guard lock(mutex);
    codes.push_back(r->code());
    return plat::STATUS_SUCCESS;
  }
  std::mutex mutex;
  std::vector<DWORD> codes;

 private:
  drv::MemoryManager inner_;
};

class IrqClient : public MemoryClientFixture {
 protected:
  // The client is shut down while the memory manager is still open, and only then does the base
  // fixture close it.
  void TearDown() override {
    IrqClientShutdown();
    std::filesystem::remove(profile_);
    MemoryClientFixture::TearDown();
  }
  // Writes the profile with the given [InterruptList] keys and starts.
  bool Start(const std::vector<std::string>& keys) {
    std::ofstream out(profile_);
    out << "[InterruptList]\n";
    for (const auto& k : keys) out << k << "=\n";
    out.close();
    // The client is started with instance 0 and the profile file just written. Its result is true
    // or false, as compared in the tests.
    return IrqClientStartup(0, profile_.c_str());
  }
  std::string profile_ = (std::filesystem::temp_directory_path() /
                          ("tvx_irq_" + std::to_string(::getpid()) + ".ini")).string();
};

TEST_F(IrqClient, StartupAllocatesFourFreeSlots) {
  ASSERT_TRUE(Start({}));
  IrqSlot** slots = GetGIRQList();
  for (int i = 0; i < TVX_IRQ_SLOTS; ++i) {
    ASSERT_NE(slots[i], nullptr);
    EXPECT_EQ(slots[i]->level, 0);
    EXPECT_EQ(slots[i]->active, 0u);
    // Every slot lies inside a block the memory manager holds.
    EXPECT_TRUE(spy_->inner().held().Contains(slots[i], sizeof(IrqSlot)));
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(IrqClient, StartupChecksTheReservedLevels) {
  struct Case {
    std::vector<std::string> keys;
    bool ok;
    const char* box;
  };
  // Only IRQ followed by a level 0 to 15 is accepted. IRQ0 is still refused, because free slots
  // carry level 0 and so count as already using it.
  const Case cases[] = {
      {{"IRQ5", "IRQ10", "IRQ15"}, true, nullptr},
      {{"IRQ5", "IRQ16"}, false, "Invalid IRQ setup string: IRQ16"},
      {{"IRQ-1"}, false, "Invalid IRQ setup string: IRQ-1"},
      {{"INT5"}, false, "Invalid IRQ setup string: INT5"},
      {{"IRQ"}, false, "Invalid IRQ setup string: IRQ"},
      // Every slot starts free, with level 0.
      {{"IRQ0"}, false, "IRQ Level 0 already used by another application"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.back());
    boxes_.clear();
    EXPECT_EQ(Start(c.keys), c.ok);
    if (c.box) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], c.box);
    } else {
      EXPECT_TRUE(boxes_.empty());
    }
    // Shutting down after each case makes the next Start begin with a new slot table.
    IrqClientShutdown();
  }
}

TEST_F(IrqClient, SlotInformationFollowsTheLevel) {
  ASSERT_TRUE(Start({}));
  struct Case {
    uint16_t level, master, slave, rearm;
    uint8_t vector, on_slave;
  };
  // The table follows a pattern: below 8, master = 1<<level, vector = 8+level and rearm =
  // 752+level. From 8 up, master = 0x04, slave = 1<<(level-8), vector = 112+(level-8) and rearm =
  // 1776+(level-8). For example, level 10 gives slave 0x04, vector 114 and rearm 1778.
  const Case cases[] = {
      {1, 0x02, 0, 753, 9, 0},     {5, 0x20, 0, 757, 13, 0},    {7, 0x80, 0, 759, 15, 0},
      {8, 0x04, 0x01, 1776, 112, 1}, {10, 0x04, 0x04, 1778, 114, 1}, {15, 0x04, 0x80, 1783, 119, 1},
  };
  // The same slot is refilled for every case. Slots 0 and 1 stay at level 0, so IRQFindSlot can
  // only match this one.
  IrqSlot* slot = GetGIRQList()[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    InitIRQInfo(slot, c.level);
    EXPECT_EQ(slot->level, c.level);
    EXPECT_EQ(slot->master_mask, c.master);
    EXPECT_EQ(slot->slave_mask, c.slave);
    EXPECT_EQ(slot->rearm_port, c.rearm);
    EXPECT_EQ(slot->vector, c.vector);
    EXPECT_EQ(slot->on_slave, c.on_slave);
    EXPECT_EQ(slot->active, 1u);
    EXPECT_EQ(slot->installed_a, 1u);
    EXPECT_EQ(slot->installed_b, 1u);
    EXPECT_EQ(IRQFindSlot(c.level), slot);
  }
}

TEST_F(IrqClient, FindSlotTakesTheFirstMatchOrFails) {
  ASSERT_TRUE(Start({}));
  IrqSlot** slots = GetGIRQList();
  // Two slots share level 5, and the lookup returns the lower index.
  InitIRQInfo(slots[1], 5);
  InitIRQInfo(slots[3], 5);
  EXPECT_EQ(IRQFindSlot(5), slots[1]);
  EXPECT_EQ(IRQFindSlot(0), slots[0]) << "level 0 finds a free slot";
  // The last error is cleared, so the check below sees only what the failing lookup set.
  SetLastError(0);
  EXPECT_EQ(IRQFindSlot(11), nullptr);
  EXPECT_EQ(GetLastError(), TVX_ERROR_NO_IRQ_SLOT);
}

TEST_F(IrqClient, MemoryManagerRefusesTheInterruptRequests) {
  ASSERT_TRUE(Start({}));
  IrqSlot* slot = GetGIRQList()[0];
  // The plain memory manager refuses interrupt-client codes with ERROR_INVALID_PARAMETER, and the
  // client passes that error back.
  EXPECT_EQ(IRQInstall(slot, 5), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(slot->active, 0u) << "a refused install leaves the slot inactive";
  EXPECT_EQ(IRQGetList(), 0u);
  // Inactive slots send nothing and report success.
  EXPECT_EQ(IRQEnable(slot), 0u);
  EXPECT_EQ(IRQDisable(slot), 0u);
  EXPECT_EQ(IRQSetupDevice(slot, 1, 2), 0u);
  EXPECT_EQ(IRQResetDevice(slot, 1), 0u);
  EXPECT_EQ(IRQRestore(slot), 0u);
  // InitIRQInfo marks the slot active without asking the device, so the calls below are sent and
  // refused.
  InitIRQInfo(slot, 5);
  EXPECT_EQ(IRQEnable(slot), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(IRQDisable(slot), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(IRQSetupDevice(slot, 1, 2), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(IRQResetDevice(slot, 1), DWORD(ERROR_INVALID_PARAMETER));
  // IRQRestore reports success even when refused, and it leaves the slot inactive.
  EXPECT_EQ(IRQRestore(slot), 0u);
  EXPECT_EQ(slot->active, 0u);
  EXPECT_EQ(IRQPulse(), 0u);
}

TEST_F(IrqClient, InstallThatSucceedsLeavesTheSlotActiveAndEnabled) {
  // The device is swapped while closed, so the reopen and Start below reach AcceptingManager.
  MemoryManagerClose();
  auto accepting = std::make_shared<AcceptingManager>();
  plat::ReplaceDevice("memdrvDevice0", "memdrvdevice0", accepting);
  ASSERT_TRUE(MemoryManagerOpen(0));
  ASSERT_TRUE(Start({}));
  IrqSlot* slot = GetGIRQList()[0];
  EXPECT_EQ(IRQInstall(slot, 5), 0u);
  EXPECT_EQ(slot->active, 1u);
  EXPECT_EQ(IRQRestore(slot), 0u);
  EXPECT_EQ(slot->active, 0u);
  // The flag is cleared before IRQDisable, which then sends nothing.
  EXPECT_EQ(accepting->codes, (std::vector<DWORD>{TVX_IRQ_INSTALL, TVX_IRQ_ENABLE, TVX_IRQ_RESTORE}));
}

TEST_F(IrqClient, RearmGoesToTheBoardOnlyForAnActiveSlot) {
  ASSERT_TRUE(Start({}));
  auto board = std::make_shared<BoardSpy>();
  ASSERT_TRUE(plat::RegisterDevice("spyboardDevice0", "spyboarddevice0", board));
  HANDLE device = CreateFile("\\\\.\\spyboarddevice0", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             0, nullptr);
  IrqSlot* slot = GetGIRQList()[1];
  // Slot 1 is still free and inactive, so nothing reaches the board.
  EXPECT_EQ(IRQRearm(device, slot), 0u);
  EXPECT_TRUE(board->codes.empty());
  InitIRQInfo(slot, 10);
  EXPECT_EQ(IRQRearm(device, slot), 0u);
  ASSERT_EQ(board->codes.size(), 1u);
  EXPECT_EQ(board->codes[0], TVX_IOCTL_REARM);
  // 0x6F2 is 1778, the rearm port of level 10 in the table above, sent as the 4-byte input.
  EXPECT_EQ(board->ports[0], 0x6F2u);
  CloseHandle(device);
  // Unregistering keeps the spy board from staying registered after this test.
  plat::UnregisterDevice("spyboardDevice0");
}

}  // namespace
}  // namespace tvx::test
