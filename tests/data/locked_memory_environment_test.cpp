// Queues live in locked memory: the test program opens the memory manager
// device once, as the host does at start-up, and makes the list pool.
#include <gtest/gtest.h>

#include "host/devices/locked_memory.h"
#include "tarvix/llist.h"

namespace {

class HostServices : public ::testing::Environment {
 public:
  void SetUp() override {
    LListStartup();
    ASSERT_TRUE(tvx::MemoryManagerOpen(0));
  }
  void TearDown() override {
    tvx::MemoryManagerClose();
    LListShutdown();
  }
};

const auto* const kHostServices = ::testing::AddGlobalTestEnvironment(new HostServices);

}  // namespace
