// The C interface as a library sees it: only tarvix/winapi.h.
#include "tarvix/winapi.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

// Thread function in the C form: takes its argument as void*, bumps the int behind it and exits
// with 17.
DWORD AddOne(void* p) {
  auto* n = static_cast<int*>(p);
  ++*n;
  SetLastError(0xE0000005u);  // a device error code stays with its thread
  return 17;
}

TEST(WinApi, ThreadsEventsAndLastError) {
  SetLastError(0);
  int n = 0;
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, AddOne, &n, CREATE_SUSPENDED, &id);
  ASSERT_NE(t, nullptr);
  // Created suspended, the thread has not run, so a zero wait times out until ResumeThread.
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  ResumeThread(t);
  ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 17u);
  EXPECT_EQ(n, 1);
  // The thread's last error stayed with it; the creator still reads 0.
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_TRUE(CloseHandle(t));

  // Auto-reset and initially unset, so one wait consumes one set.
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 1), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(e));
  EXPECT_TRUE(CloseHandle(e));
  // Named events are refused with ERROR_NOT_SUPPORTED.
  EXPECT_EQ(CreateEvent(nullptr, TRUE, FALSE, "named"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST(WinApi, TlsAndTicks) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int v = 0;
  EXPECT_TRUE(TlsSetValue(slot, &v));
  EXPECT_EQ(TlsGetValue(slot), &v);
  EXPECT_TRUE(TlsFree(slot));
  DWORD before = GetTickCount();
  Sleep(2);
  // Sleep(2) must move GetTickCount forward by at least 2.
  EXPECT_GE(GetTickCount() - before, 2u);
}

TEST(WinApi, MessagesToNoWindowFail) {
  // A value expected not to be a window: posting to it fails with ERROR_INVALID_WINDOW_HANDLE and
  // sending returns 0.
  EXPECT_FALSE(IsWindow(0x00010001));
  EXPECT_FALSE(PostMessage(0x00010001, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessage(0x00010001, WM_USER, 0, 0), 0);
  // A thread message needs no window; it lands in this thread's own queue.
  EXPECT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER, 5, 0));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5u);
}

TEST(WinApi, ProfileRoundTrip) {
  // mkdtemp replaces the Xs to make a fresh directory, removed at the end together with its file.
  char dir[] = "/tmp/tvx_winapi_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/lib.ini";
  EXPECT_TRUE(WritePrivateProfileString("Device", "Port", "3", file.c_str()));
  // Section and key names match ignoring case, and the value is read as a number.
  EXPECT_EQ(GetPrivateProfileInt("DEVICE", "port", 0, file.c_str()), 3u);
  char buf[16];
  // A missing key copies the default and returns its length, 4.
  EXPECT_EQ(GetPrivateProfileString("Device", "Missing", "none", buf, sizeof buf, file.c_str()), 4u);
  EXPECT_STREQ(buf, "none");
  unlink(file.c_str());
  rmdir(dir);
}

}  // namespace
