/*
 * Tests the device I/O layer: a driver is registered under a device name and a link name, opened
 * through CreateFile, and driven with DeviceIoControl, overlapped or not, and with
 * CallDriverInternal. ScriptedDriver answers each request with the status the test sets and counts
 * creates, cleanups and closes. When told to pend, it keeps the request so the test can complete
 * it later, from any thread. SetUp registers the driver as testdrvDevice0 with link TestDrvLink0,
 * and TearDown unregisters it.
 */
#include "platform/device_io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/event.h"
#include "platform/last_error.h"
#include "platform/wait.h"
#include "tests/support/wait_until.h"

namespace tvx::plat {
namespace {

// A driver that answers each request as told and records what it saw.
class ScriptedDriver final : public DeviceDriver {
 public:
  NTSTATUS open_status = STATUS_SUCCESS;
  NTSTATUS answer = STATUS_SUCCESS;
  ULONG_PTR information = 0;
  // These are atomic so the test can read them while driver calls run on another thread.
  std::atomic<int> creates{0}, cleanups{0}, closes{0};

  // The request last left pending, or none yet.
  IoRequestPtr TakeKept() {
    // kept_ is guarded because DeviceControl can run on a caller thread while the test polls
    // TakeKept.
    std::lock_guard lock(mutex_);
    // Moving out leaves kept_ empty, so each pending request is taken only once.
    return std::move(kept_);
  }

  NTSTATUS Create(DeviceFile&) override {
    ++creates;
    return open_status;
  }
  void Cleanup(DeviceFile&) override { ++cleanups; }
  void Close(DeviceFile&) override { ++closes; }
  NTSTATUS DeviceControl(DeviceFile&, const IoRequestPtr& r) override {
    // The information is set before the status is returned, so even a failing immediate answer
    // reports its byte count.
    r->information = information;
    if (answer == STATUS_PENDING) {
      std::lock_guard lock(mutex_);
      kept_ = r;
    }
    return answer;
  }
  NTSTATUS InternalDeviceControl(DeviceFile&, const IoRequestPtr& r) override {
    // Internal requests report ten times their code, so code 2 gives 20.
    r->information = r->code() * 10;
    return answer;
  }

 private:
  std::mutex mutex_;
  IoRequestPtr kept_;
};

class DeviceIo : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RegisterDevice("testdrvDevice0", "TestDrvLink0", driver_)); }
  void TearDown() override { UnregisterDevice("testdrvDevice0"); }
  // The handle is opened overlapped so requests may pend. The default name is the link, written in
  // lower case.
  HANDLE Open(const char* name = "\\\\.\\testdrvlink0") {
    return CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
  }
  std::shared_ptr<ScriptedDriver> driver_ = std::make_shared<ScriptedDriver>();
};

TEST_F(DeviceIo, NamesResolveByLinkOrDeviceInAnyCase) {
  struct Case {
    const char* name;
    bool opens;
  };
  const Case cases[] = {
      {"\\\\.\\testdrvlink0", true},    {"\\\\.\\TESTDRVLINK0", true}, {"\\Device\\testdrvDevice0", true},
      {"\\DEVICE\\TESTDRVDEVICE0", true}, {"\\\\.\\testdrvDevice0", false}, {"\\Device\\TestDrvLink0", false},
      {"testdrvlink0", false},           {"\\\\.\\nothing", false},      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE h = Open(c.name);
    if (c.opens) {
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      CloseHandle(h);
    } else {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    }
  }
  EXPECT_FALSE(RegisterDevice("TESTDRVDEVICE0", "", driver_)) << "names compare without case";
}

TEST_F(DeviceIo, RefusedOpenGetsNoCleanupOrClose) {
  // A failing Create makes CreateFile fail, and the driver never gets Cleanup or Close for that
  // open.
  driver_->open_status = STATUS_UNSUCCESSFUL;
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
  EXPECT_EQ(driver_->creates, 1);
  EXPECT_EQ(driver_->cleanups, 0);
  EXPECT_EQ(driver_->closes, 0);
}

TEST_F(DeviceIo, ClosingTheLastHandleCleansUpAndClosesOnce) {
  HANDLE h = Open();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(driver_->cleanups, 1);
  EXPECT_EQ(driver_->closes, 1);
  // A second close fails, and the closed handle no longer takes requests.
  EXPECT_FALSE(CloseHandle(h));
  DWORD n;
  EXPECT_FALSE(DeviceIoControl(h, 1, nullptr, 0, nullptr, 0, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(DeviceIo, ImmediateAnswersGiveTheirError) {
  struct Case {
    NTSTATUS status;
    BOOL ok;
    DWORD error;
  };
  const Case cases[] = {
      {STATUS_SUCCESS, TRUE, 0},
      {STATUS_INVALID_PARAMETER, FALSE, ERROR_INVALID_PARAMETER},
      {STATUS_UNSUCCESSFUL, FALSE, ERROR_GEN_FAILURE},
      {STATUS_INSUFFICIENT_RESOURCES, FALSE, ERROR_NO_SYSTEM_RESOURCES},
      {STATUS_INVALID_DEVICE_REQUEST, FALSE, ERROR_INVALID_FUNCTION},
  };
  HANDLE h = Open();
  UniqueHandle event(CreateEvent(true, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    driver_->answer = c.status;
    driver_->information = 6;
    for (bool overlapped : {false, true}) {
      OVERLAPPED ov{};
      ov.hEvent = event.get();
      DWORD n = 0;
      // The error is cleared so that, on failure, the error checked comes from this call.
      SetLastError(0);
      EXPECT_EQ(DeviceIoControl(h, 7, nullptr, 0, nullptr, 0, &n, overlapped ? &ov : nullptr), c.ok);
      EXPECT_EQ(n, 6u);
      if (!c.ok) {
        EXPECT_EQ(GetLastError(), c.error);
      }
      // Even an immediate answer completes the OVERLAPPED and signals its event.
      if (overlapped) {
        EXPECT_TRUE(HasOverlappedIoCompleted(&ov));
        EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_OBJECT_0);
      }
    }
  }
  CloseHandle(h);
}

TEST_F(DeviceIo, PendingOverlappedRequestCompletesLaterFromAnotherThread) {
  driver_->answer = STATUS_PENDING;
  HANDLE h = Open();
  UniqueHandle event(CreateEvent(true, true));  // reset by the request
  OVERLAPPED ov{};
  ov.hEvent = event.get();
  DWORD n;
  // A pending overlapped request returns FALSE with ERROR_IO_PENDING and leaves the event
  // unsignalled.
  EXPECT_FALSE(DeviceIoControl(h, 7, nullptr, 0, nullptr, 0, &n, &ov));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_PENDING));
  EXPECT_FALSE(HasOverlappedIoCompleted(&ov));
  EXPECT_EQ(WaitForSingleObject(ov.hEvent, 0), WAIT_TIMEOUT);
  // A non-blocking query on an unfinished request fails with ERROR_IO_INCOMPLETE.
  EXPECT_FALSE(GetOverlappedResult(h, &ov, &n, FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_IO_INCOMPLETE));

  IoRequestPtr kept = driver_->TakeKept();
  ASSERT_TRUE(kept);
  // The request is completed from another thread, and the blocking query returns with the
  // information set there.
  std::thread completer([kept] {
    kept->information = 42;
    kept->Complete(STATUS_SUCCESS);
    kept->Complete(STATUS_UNSUCCESSFUL);  // only the first completion counts
  });
  ASSERT_TRUE(GetOverlappedResult(h, &ov, &n, TRUE));
  EXPECT_EQ(n, 42u);
  completer.join();
  // Once the request is complete, a non-blocking query succeeds.
  EXPECT_TRUE(GetOverlappedResult(h, &ov, &n, FALSE));
  CloseHandle(h);
}

TEST_F(DeviceIo, PendingRequestWithoutOverlappedWaitsForItsOutcome) {
  driver_->answer = STATUS_PENDING;
  HANDLE h = Open();
  std::atomic<bool> finished{false};
  DWORD n = 0;
  BOOL ok = TRUE;
  // Without an OVERLAPPED the call blocks until the request completes, so it runs on its own
  // thread.
  std::thread caller([&] {
    ok = DeviceIoControl(h, 7, nullptr, 0, nullptr, 0, &n, nullptr);
    finished = true;
  });
  IoRequestPtr kept;
  // The test polls until the driver has kept the request; the caller must not have finished by
  // then.
  EXPECT_TRUE(test::WaitUntil([&] { return (kept = driver_->TakeKept()) != nullptr; }));
  EXPECT_FALSE(finished);
  if (kept) kept->Complete(STATUS_CANCELLED);  // without it the caller was never held
  caller.join();
  // Completing with STATUS_CANCELLED makes the blocked call return failure.
  EXPECT_FALSE(ok);
  CloseHandle(h);
}

TEST_F(DeviceIo, InternalRequestsReturnStatusAndInformation) {
  // Internal calls also work on a handle opened by its device name.
  HANDLE h = Open("\\Device\\testdrvDevice0");
  ULONG_PTR info = 0;
  EXPECT_EQ(CallDriverInternal(h, 2, nullptr, 0, &info), STATUS_SUCCESS);
  EXPECT_EQ(info, 20u);
  driver_->answer = STATUS_TOO_MANY_NODES;
  EXPECT_EQ(CallDriverInternal(h, 1, nullptr, 0, &info), STATUS_TOO_MANY_NODES);
  CloseHandle(h);
}

}  // namespace
}  // namespace tvx::plat
