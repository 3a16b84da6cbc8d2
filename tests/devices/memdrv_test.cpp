// The memory manager driver through its device, as the host reaches it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "drivers/memdrv/memdrv_device.h"
#include "platform/device_io.h"
#include "platform/event.h"
#include "platform/last_error.h"
#include "platform/wait.h"
#include "tarvix/devctl.h"

namespace tvx::drv {
namespace {

using namespace tvx::plat;

// A request record with its own event, as the host makes one.
struct Record {
  // The record is a TVX_LOCKED_HEADER-byte header followed by data bytes, zeroed by calloc. Its
  // OVERLAPPED in the header carries its own event.
  explicit Record(size_t data) : size(TVX_LOCKED_HEADER + data), bytes(static_cast<char*>(std::calloc(size, 1))) {
    header()->overlapped.hEvent = CreateEvent(true, false);
  }
  ~Record() {
    CloseHandle(header()->overlapped.hEvent);
    std::free(bytes);
  }
  TvxLockedRecord* header() { return reinterpret_cast<TvxLockedRecord*>(bytes); }
  char* data() { return bytes + TVX_LOCKED_HEADER; }
  // The driver completes a request by writing its status into overlapped.Internal. The status is
  // read with an acquire load.
  NTSTATUS status() { return NTSTATUS(uint32_t(__atomic_load_n(&header()->overlapped.Internal, __ATOMIC_ACQUIRE))); }

  size_t size;
  char* bytes;
};

class MemoryManagerDevice : public ::testing::Test {
 protected:
  // Instance 3 gives the device the names memdrvDevice3 and memdrvdevice3, which Open and TearDown
  // use.
  static constexpr unsigned kInstance = 3;
  // A four-entry table lets the full-table test fill it quickly.
  static constexpr size_t kLimit = 4;
  void SetUp() override {
    manager_ = InstallMemoryManager(kInstance, kLimit);
    handle_ = Open();
    ASSERT_NE(handle_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    UnregisterDevice("memdrvDevice3");
  }
  static HANDLE Open() {
    // FILE_FLAG_OVERLAPPED is needed because allocations stay pending until released.
    return CreateFile("\\\\.\\memdrvdevice3", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  }
  // The allocation request for the record: TRUE/FALSE and the last error.
  BOOL Allocate(Record& r) {
    DWORD n;
    return DeviceIoControl(handle_, TVX_IOCTL_ALLOCATE, nullptr, 0, r.bytes, DWORD(r.size), &n,
                           &r.header()->overlapped);
  }
  // Release passes the record, at least its header, as input without an OVERLAPPED, so its result
  // is immediate.
  BOOL Release(void* input, DWORD size) {
    DWORD n;
    return DeviceIoControl(handle_, TVX_IOCTL_RELEASE, input, size, nullptr, 0, &n, nullptr);
  }

  std::shared_ptr<MemoryManager> manager_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

TEST_F(MemoryManagerDevice, OnlyOneOpenAtATime) {
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
  CloseHandle(handle_);
  handle_ = Open();
  EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "an open succeeds once the holder has closed";
}

TEST_F(MemoryManagerDevice, AllocationStaysPendingWithItsHeaderFilled) {
  Record r(100);
  EXPECT_FALSE(Allocate(r));
  ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
  uint64_t data = reinterpret_cast<uintptr_t>(r.data());
  // The header's length counts header and data. The caller address, the system address and the
  // first 8 data bytes all hold the data pointer.
  EXPECT_EQ(r.header()->length, r.size);
  EXPECT_EQ(r.header()->caller_address, data);
  EXPECT_EQ(r.header()->system_address, data);
  uint64_t first;
  std::memcpy(&first, r.data(), sizeof first);
  EXPECT_EQ(first, data);
  EXPECT_NE(r.header()->request_id, 0u);
  EXPECT_EQ(r.status(), STATUS_PENDING);
  EXPECT_TRUE(manager_->held().Contains(r.data(), 100));
  // LockedBlockHeld needs the whole range inside the block: 96+4 ends at 100, the last byte, while
  // 97+4 would need byte 101.
  EXPECT_TRUE(LockedBlockHeld(r.data() + 96, 4));
  EXPECT_FALSE(LockedBlockHeld(r.data() + 97, 4)) << "an object must fit inside the block";

  // Releasing completes the pending allocation, which sets STATUS_SUCCESS and signals its event.
  EXPECT_TRUE(Release(r.bytes, TVX_LOCKED_HEADER));
  EXPECT_EQ(r.status(), STATUS_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(r.header()->overlapped.hEvent, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(LockedBlockHeld(r.data(), 1));
  EXPECT_FALSE(Release(r.bytes, TVX_LOCKED_HEADER)) << "released twice";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(MemoryManagerDevice, RefusesWhatItCannotServe) {
  // small is one byte under TVX_LOCKED_MIN_DATA, and forged names a request id the manager never
  // issued.
  Record small(TVX_LOCKED_MIN_DATA - 1), forged(8);
  forged.header()->request_id = 12345;
  struct Case {
    const char* what;
    DWORD code;
    void* input;
    DWORD input_size;
    void* output;
    DWORD output_size;
  };
  const Case cases[] = {
      {"record too short for the address", TVX_IOCTL_ALLOCATE, nullptr, 0, small.bytes, DWORD(small.size)},
      {"no record", TVX_IOCTL_ALLOCATE, nullptr, 0, nullptr, 0},
      {"release of an unknown request", TVX_IOCTL_RELEASE, forged.bytes, TVX_LOCKED_HEADER, nullptr, 0},
      {"release shorter than the header", TVX_IOCTL_RELEASE, forged.bytes, 1, nullptr, 0},
      {"release without input", TVX_IOCTL_RELEASE, nullptr, 0, nullptr, 0},
      {"interrupt-client install", TVX_IRQ_INSTALL, forged.bytes, 12, nullptr, 0},
      {"interrupt-client get list", TVX_IRQ_GET_LIST, nullptr, 0, forged.bytes, 4},
      {"a board request", TVX_IOCTL_READ_WORD, forged.bytes, 4, nullptr, 0},
  };
  // Each case fails at once with ERROR_INVALID_PARAMETER and leaves nothing pending.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DWORD n;
    OVERLAPPED ov{};
    EXPECT_FALSE(DeviceIoControl(handle_, c.code, c.input, c.input_size, c.output, c.output_size, &n, &ov));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(manager_->pending(), 0u);
}

TEST_F(MemoryManagerDevice, FullTableFailsAtOnceAndFreesNothing) {
  std::vector<std::unique_ptr<Record>> held;
  for (size_t i = 0; i < kLimit; ++i) {
    held.push_back(std::make_unique<Record>(16));
    ASSERT_FALSE(Allocate(*held.back()));
    ASSERT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
  }
  Record one_more(16);
  EXPECT_FALSE(Allocate(one_more));
  // When the table is full the request completes immediately with ERROR_NO_SYSTEM_RESOURCES
  // instead of pending.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SYSTEM_RESOURCES));
  EXPECT_TRUE(HasOverlappedIoCompleted(&one_more.header()->overlapped));
  EXPECT_EQ(manager_->pending(), kLimit);

  ASSERT_TRUE(Release(held[1]->bytes, TVX_LOCKED_HEADER));
  // Releasing entry 1 makes room, so the same record now goes pending.
  EXPECT_FALSE(Allocate(one_more));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING)) << "a freed entry is reused";
  for (size_t i = 0; i < kLimit; ++i)
    if (i != 1) {
      EXPECT_TRUE(Release(held[i]->bytes, TVX_LOCKED_HEADER));
    }
  EXPECT_TRUE(Release(one_more.bytes, TVX_LOCKED_HEADER));
}

TEST_F(MemoryManagerDevice, IdentitiesAreNeverReused) {
  Record a(8), b(8);
  Allocate(a);
  uint64_t first = a.header()->request_id;
  ASSERT_TRUE(Release(a.bytes, TVX_LOCKED_HEADER));
  Allocate(b);
  // After a release, a new allocation gets a different id, so the old record no longer matches
  // anything.
  EXPECT_NE(b.header()->request_id, first);
  EXPECT_FALSE(Release(a.bytes, TVX_LOCKED_HEADER)) << "a stale record names nothing";
  EXPECT_TRUE(Release(b.bytes, TVX_LOCKED_HEADER));
}

TEST_F(MemoryManagerDevice, ClosingCancelsWhatIsStillHeld) {
  Record a(32), b(32);
  Allocate(a);
  Allocate(b);
  // Closing the handle cancels every held request with STATUS_CANCELLED, signals each event and
  // drops the blocks.
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  EXPECT_EQ(a.status(), STATUS_CANCELLED);
  EXPECT_EQ(b.status(), STATUS_CANCELLED);
  EXPECT_EQ(WaitForSingleObject(a.header()->overlapped.hEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(manager_->pending(), 0u);
  EXPECT_FALSE(LockedBlockHeld(a.data(), 1));
}

}  // namespace
}  // namespace tvx::drv
