// A fresh memory manager under instance 0, opened as the host opens it, and
// message boxes captured. A spy in front of the driver records what each
// release request finds in the block it releases.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "drivers/memdrv/memdrv_device.h"
#include "host/devices/locked_memory.h"
#include "platform/device_io.h"
#include "platform/message_box.h"
#include "tarvix/locked_memory.h"

namespace tvx::test {

// Forwards every call to the real manager. Before a release with input, it records whether all
// data bytes of the record, length minus the header, are 0xCD.
class ReleaseSpy final : public plat::DeviceDriver {
 public:
  explicit ReleaseSpy(std::shared_ptr<drv::MemoryManager> inner) : inner_(std::move(inner)) {}
  plat::NTSTATUS Create(plat::DeviceFile& f) override { return inner_->Create(f); }
  void Close(plat::DeviceFile& f) override { inner_->Close(f); }
  plat::NTSTATUS DeviceControl(plat::DeviceFile& f, const plat::IoRequestPtr& r) override {
    if (r->code() == TVX_IOCTL_RELEASE && r->input()) {
      auto* record = static_cast<const TvxLockedRecord*>(r->input());
      const auto* data = reinterpret_cast<const unsigned char*>(record) + TVX_LOCKED_HEADER;
      bool filled = true;
      // length counts the header, so the header size is subtracted to get the data bytes.
      for (size_t i = 0; i < record->length - TVX_LOCKED_HEADER; ++i) filled &= data[i] == 0xCD;
      std::lock_guard lock(mutex_);
      released_filled_.push_back(filled);
    }
    return inner_->DeviceControl(f, r);
  }
  std::vector<bool> released_filled() {
    std::lock_guard lock(mutex_);
    return released_filled_;
  }
  // Gives tests the real manager, so they can query held() and pending().
  drv::MemoryManager& inner() { return *inner_; }

 private:
  std::shared_ptr<drv::MemoryManager> inner_;
  std::mutex mutex_;
  std::vector<bool> released_filled_;
};

class MemoryClientFixture : public ::testing::Test {
 protected:
  // The manager's table holds 64 requests at once.
  static constexpr size_t kLimit = 64;
  void SetUp() override {
    spy_ = std::make_shared<ReleaseSpy>(std::make_shared<drv::MemoryManager>(kLimit));
    // The spy is put in under memdrvDevice0 in place of the driver there, so MemoryManagerOpen(0)
    // reaches the spy.
    plat::ReplaceDevice("memdrvDevice0", "memdrvdevice0", spy_);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return plat::DefaultAnswer(r.style);
    });
    ASSERT_TRUE(MemoryManagerOpen(0));
  }
  void TearDown() override {
    MemoryManagerClose();
    plat::SetMessageBoxHandler(nullptr);
    // A new manager goes back under instance 0 in place of the spy, so the next test does not
    // share this one's state.
    drv::InstallMemoryManager(0);
  }

  std::shared_ptr<ReleaseSpy> spy_;
  std::vector<std::string> boxes_;
};

}  // namespace tvx::test
