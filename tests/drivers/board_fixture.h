// Simulated boards installed behind their drivers, a memory manager open as
// the host opens it, and locked blocks for device records and interrupt
// slots. Boards tick only when a test says so.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/memdrv/memdrv_device.h"
#include "drivers/simulated_boards.h"
#include "host/devices/locked_memory.h"
#include "platform/device_io.h"
#include "platform/handle.h"
#include "platform/last_error.h"
#include "tarvix/devctl.h"
#include "tarvix/irq_slots.h"
#include "tarvix/locked_memory.h"
#include "tarvix/pstat_shared.h"

namespace tvx::test {

// The Win32 errors that GetLastError reports after a driver request fails with these NT statuses,
// for comparing against Ioctl results.
inline const DWORD kInvalid = plat::NtStatusToError(plat::STATUS_INVALID_PARAMETER);
inline const DWORD kUnsuccessful = plat::NtStatusToError(plat::STATUS_UNSUCCESSFUL);

class BoardFixture : public ::testing::Test {
 protected:
  // The memory manager is opened before the boards are installed, as the host does; a failed open
  // stops the test at once.
  void SetUp() override {
    drv::InstallMemoryManager(0);
    ASSERT_TRUE(MemoryManagerOpen(0));
    Install(sim::DefaultSimSettings());
  }
  void TearDown() override {
    // Handles close before the locked blocks are freed and the boards removed; the memory manager
    // is then closed and installed afresh for the next test.
    for (HANDLE h : handles_) plat::CloseHandle(h);
    for (void* b : blocks_) SystemFreeLocked(b);
    drv::RemoveSimulatedBoards();
    MemoryManagerClose();
    drv::InstallMemoryManager(0);
  }

  void Install(const sim::SimSettings& settings) {
    drv::InstallSimulatedBoards(settings);
    // Each installed board on both buses, counted up from 0 until InstalledBoard returns none, is
    // set to manual pacing, so board state changes only on Tick.
    for (auto bus : {sim::Bus::kIsa, sim::Bus::kPci})
      for (unsigned n = 0; auto b = drv::InstalledBoard(bus, n); ++n) b->SetPacing(sim::Pacing::kManual);
  }

  static std::string IsaName(unsigned n) { return "\\\\.\\orcadrvdevice" + std::to_string(n); }
  static std::string PciName(unsigned n) { return "\\\\.\\narwhaldrvdevice" + std::to_string(n); }

  HANDLE Open(const std::string& name) {
    // A failed open is reported but not stored, so TearDown never closes INVALID_HANDLE_VALUE.
    HANDLE h = plat::CreateFile(name.c_str(), 0, 0, 0, 0);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << name;
    if (h != INVALID_HANDLE_VALUE) handles_.push_back(h);
    return h;
  }
  void Close(HANDLE h) {
    // Removing the handle first keeps TearDown from closing it a second time.
    std::erase(handles_, h);
    plat::CloseHandle(h);
  }

  // 0 when the request succeeded, else the caller's last error.
  static DWORD Ioctl(HANDLE h, DWORD code, void* buffer, DWORD size) {
    DWORD returned = 0;
    return plat::DeviceIoControl(h, code, buffer, size, nullptr, 0, &returned, nullptr) ? 0 : plat::GetLastError();
  }
  static uint16_t ReadWord(HANDLE h, uint32_t offset) {
    // The buffer carries the offset in and the read word back out in its low 16 bits.
    uint32_t buffer = offset;
    EXPECT_EQ(Ioctl(h, TVX_IOCTL_READ_WORD, &buffer, sizeof buffer), 0u);
    return static_cast<uint16_t>(buffer);
  }
  static void WriteWord(HANDLE h, uint32_t offset, uint16_t value) {
    // Eight bytes in all: offset in bytes 0 to 3, value in bytes 4 and 5, the rest zero.
    uint8_t buffer[8] = {};
    std::memcpy(buffer, &offset, 4);
    std::memcpy(buffer + 4, &value, 2);
    EXPECT_EQ(Ioctl(h, TVX_IOCTL_WRITE_WORD, buffer, sizeof buffer), 0u);
  }
  static DWORD SetMode(HANDLE h, int32_t mode) {
    // The mode sits in bytes 4 to 7; bytes 0 to 3 stay zero.
    uint8_t buffer[8] = {};
    std::memcpy(buffer + 4, &mode, 4);
    return Ioctl(h, TVX_IOCTL_SET_MODE, buffer, sizeof buffer);
  }

  void* Locked(size_t size) {
    // Every block is kept so TearDown can free it after the handles are closed.
    void* b = SystemAllocLocked(size);
    EXPECT_NE(b, nullptr);
    blocks_.push_back(b);
    return b;
  }
  // A device record as the library leaves it after creation.
  PstatShared* NewRecord() {
    auto* r = static_cast<PstatShared*>(Locked(sizeof(PstatShared)));
    r->acq_mode = TVX_ACQ_MODE_UNKNOWN;
    r->ctrl_mode = 1;
    r->shadow_channel = 0x3131;
    return r;
  }
  // The record's own address and size are the request buffer; the driver checks them against the
  // held blocks.
  DWORD Attach(HANDLE h, PstatShared* record) { return Ioctl(h, TVX_IOCTL_ATTACH, record, sizeof *record); }
  // An interrupt slot the host has installed for a level.
  IrqSlot* NewSlot(uint16_t level) {
    auto* s = static_cast<IrqSlot*>(Locked(sizeof(IrqSlot)));
    InitIRQInfo(s, level);
    return s;
  }

  std::vector<HANDLE> handles_;
  std::vector<void*> blocks_;
};

}  // namespace tvx::test
