// The small exports for the libraries: escapes, intervals, debug no-ops,
// early replies, and the regional settings from the configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "host/script/numtext/regional.h"
#include "host/script/numtext/regional_profile.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "tarvix/debug_out.h"
#include "tarvix/escape_chars.h"
#include "tarvix/indulgence.h"
#include "tarvix/timing.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;
using namespace tvx;

// Each backslash is doubled, and size counts the terminator. With size 4, "abcdef" gives "abc".
// "ab\\c" stops at "ab" because the doubled backslash plus terminator needs 5 bytes, which size 5
// then allows.
TEST(ExpandEscapeChars, DoublesBackslashesWithinTheBuffer) {
  const struct {
    const char* source;
    size_t size;
    const char* want;
  } rows[] = {
      {"C:\\dir\\file", 32, "C:\\\\dir\\\\file"},
      {"plain", 32, "plain"},
      {"", 32, ""},
      {"abcdef", 4, "abc"},
      {"ab\\c", 4, "ab"},    // a doubled backslash is never cut in half
      {"ab\\c", 5, "ab\\\\"},
      {"x", 1, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.source);
    char out[40];
    // The '#' fill lets the check below catch any byte written at out[size].
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(ExpandEscapeChars(row.source, out, row.size), out);
    EXPECT_STREQ(out, row.want);
    EXPECT_EQ(out[row.size], '#') << "nothing written past the buffer";
  }
}

TEST(Timing, ElapsedFollowsThePlatformClock) {
  plat::VirtualClock clock;
  plat::ScopedClock use(clock);
  uint32_t mark;
  // tinit stores the current tick count in mark and also returns it.
  uint32_t start = tinit(&mark);
  EXPECT_EQ(mark, start);
  clock.Advance(std::chrono::milliseconds(1500));
  EXPECT_EQ(telapsed(&mark), 1500u);
  uint32_t wrapped = 0xFFFFFF00u;  // a mark taken just before the count wraps
  // With now at start + 1500 and mark at start + 0xFFFFFF00, the unsigned difference wraps to 1500
  // + 0x100 = 1756, which the expectation expresses as 1500u - wrapped.
  mark = start + wrapped;
  EXPECT_EQ(telapsed(&mark), 1500u - wrapped);
  // tnow follows the wall clock in seconds, not the virtual clock, so it is compared with time()
  // within 2 seconds.
  EXPECT_NEAR(double(tnow()), double(std::time(nullptr)), 2.0);
}

TEST(DebugOut, DoesNothing) {
  DebugOut("%s", "x");
  DebugLine("%d", 1);
  // DebugIndent returns its argument, while the filter calls return 0.
  EXPECT_EQ(DebugFilter(0xFF), 0);
  EXPECT_EQ(DebugSetFilter(0xFF), 0);
  EXPECT_EQ(DebugIndent(3), 3);
}

// A window on a thread of its own whose handler answers its sender early.
std::atomic<int> g_indulgence{-1};
std::atomic<bool> g_sender_released{false};

LRESULT IndulgentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    // Indulgence replies 7 to the sender while the handler keeps running; its return of 1 here is
    // checked after the thread ends.
    g_indulgence = Indulgence(7);
    // The sender runs on before this handler ends.
    test::WaitUntil([] { return g_sender_released.load(); });
    // The sender already got 7, so SendMessage never returns this 99.
    return 99;
  }
  if (message == WM_USER + 1) {
    plat::DestroyWindow(window);
    // The quit message ends the owner's message loop, so join below returns.
    plat::PostQuitMessage(0);
    return 0;
  }
  return plat::DefWindowProc(window, message, wparam, lparam);
}

TEST(Indulgence, RepliesToASenderOnAnotherThread) {
  EXPECT_EQ(Indulgence(1), 0);  // not handling a sent message
  plat::WindowClassInfo info;
  info.name = "TVX_INDULGENT";
  info.proc = IndulgentProc;
  plat::RegisterClass(info);
  std::promise<HWND> made;
  // Creating the window on its own thread makes SendMessage cross threads, and the promise hands
  // its handle back.
  std::thread owner([&made] {
    made.set_value(plat::CreateWindowEx(0, "TVX_INDULGENT", "", 0, 0, 0, 0, 0, 0, 0, nullptr));
    MSG msg;
    while (plat::GetMessage(&msg, 0, 0, 0) > 0) plat::DispatchMessage(&msg);
  });
  HWND window = made.get_future().get();
  ASSERT_NE(window, 0u);
  // Without the early reply this call would block forever, because the handler waits for
  // g_sender_released, which is only set after the call returns.
  EXPECT_EQ(plat::SendMessage(window, WM_USER, 0, 0), 7);
  g_sender_released = true;
  plat::PostMessage(window, WM_USER + 1, 0, 0);
  owner.join();
  EXPECT_EQ(g_indulgence, 1);
  plat::UnregisterClass("TVX_INDULGENT");
}

TEST(RegionalSettings, ComeFromTheIntlSection) {
  fs::path file = fs::temp_directory_path() / ("tvx_regional_" + std::to_string(getpid()) + ".ini");
  Regional saved = GetRegional();
  std::ofstream(file) << "[intl]\nsDecimal=,\nsTime=.\niDate=1\nsDate=-x\n";
  LoadRegionalSettings(file.c_str());
  EXPECT_EQ(GetRegional().decimal, ',');
  EXPECT_EQ(GetRegional().time, '.');
  // iDate=1 selects day-month-year order, and only the first character of "-x" becomes the date
  // separator.
  EXPECT_EQ(GetRegional().date_order, DateOrder::DayMonthYear);
  EXPECT_EQ(GetRegional().date, '-');
  // A file without [intl] sets every setting back to its default instead of keeping the previous
  // values.
  std::ofstream(file) << "[other]\n";
  LoadRegionalSettings(file.c_str());
  EXPECT_EQ(GetRegional().decimal, '.');
  EXPECT_EQ(GetRegional().time, ':');
  EXPECT_EQ(GetRegional().date_order, DateOrder::MonthDayYear);
  EXPECT_EQ(GetRegional().date, '/');
  SetRegional(saved);
  fs::remove(file);
}

}  // namespace
