/*
 * Drives the platform's list box, combo box, status bar and button controls through window
 * messages and checks each answer. A parent test window records every WM_COMMAND it receives in
 * commands_, so that notifications can be counted and decoded. The snapshot functions read a
 * control's state directly, and the last test does so from another thread while the owner thread
 * keeps adding items.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/list_box.h"
#include "platform/send_message.h"
#include "platform/status_bar.h"
#include "test_window.h"
#include "tests/support/wait_until.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;
using testing::LoopThread;

// One message to a control and the answer it must give.
struct Step {
  UINT message;
  intptr_t wparam;
  // When text is set, its address is sent as lParam. Otherwise the numeric lparam, which defaults
  // to 0, is sent.
  const char* text;  // lParam; null passes `lparam`
  LRESULT expected;
  LPARAM lparam = 0;
};

void RunSteps(HWND control, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // The index in the trace names the failing step, since steps carry no labels.
    SCOPED_TRACE("step " + std::to_string(i));
    LPARAM lp = s.text ? reinterpret_cast<LPARAM>(s.text) : s.lparam;
    EXPECT_EQ(SendMessage(control, s.message, static_cast<WPARAM>(s.wparam), lp), s.expected);
  }
}

class ControlTest : public ::testing::Test {
 protected:
  HWND Make(const char* cls, DWORD style = 0, int id = 10) {
    // The id becomes the control's identifier, which comes back in the low word of wParam of each
    // notification it sends.
    return CreateWindowEx(0, cls, "", WS_CHILD | style, 0, 0, 100, 20, parent_.get(), id, nullptr);
  }
  // Declared before parent_ so it is built first and destroyed last. The parent's callback writes
  // here, and parent_ is destroyed first.
  std::vector<MSG> commands_;
  UniqueWindow parent_{CreateTestWindow([this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_COMMAND) commands_.push_back(MSG{w, m, wp, lp, 0});
    // Returning no value leaves the message to default handling.
    return std::nullopt;
  })};
};

TEST_F(ControlTest, ListBoxMessages) {
  HWND lb = Make("LISTBOX");
  // Traced: alpha and beta, then mid inserted at 1, gives three items. Index 4 is refused and
  // index 3 appends "end". -1 appends "last". Selecting 2 (beta) and deleting 0 leaves mid, beta,
  // end, last, with the selection on 1. Exact search ignores case, and from index 1 it wraps round
  // to find beta at 1. Top index 4 is refused with 4 items. Item data goes to mid.
  RunSteps(lb, {
                   {LB_GETCOUNT, 0, nullptr, 0},
                   {LB_GETCURSEL, 0, nullptr, LB_ERR},
                   {LB_ADDSTRING, 0, "alpha", 0},
                   {LB_ADDSTRING, 0, "beta", 1},
                   {LB_INSERTSTRING, 1, "mid", 1},
                   {LB_INSERTSTRING, 4, "past", LB_ERR},  // one past the end
                   {LB_INSERTSTRING, 3, "end", 3},        // at the end
                   {LB_INSERTSTRING, -1, "last", 4},
                   {LB_GETCOUNT, 0, nullptr, 5},
                   {LB_GETTEXTLEN, 1, nullptr, 3},
                   {LB_GETTEXTLEN, 5, nullptr, LB_ERR},
                   {LB_SETCURSEL, 2, nullptr, 2},
                   {LB_DELETESTRING, 0, nullptr, 4},
                   {LB_GETCURSEL, 0, nullptr, 1},  // the selection moved up with its item
                   {LB_DELETESTRING, 4, nullptr, LB_ERR},
                   {LB_FINDSTRINGEXACT, -1, "BETA", 1},
                   {LB_FINDSTRINGEXACT, 1, "beta", 1},  // searches on past the start, wrapping
                   {LB_FINDSTRINGEXACT, -1, "bet", LB_ERR},
                   {LB_SETTOPINDEX, 3, nullptr, 0},
                   {LB_SETTOPINDEX, 4, nullptr, LB_ERR},
                   {LB_GETTOPINDEX, 0, nullptr, 3},
                   {LB_SETITEMDATA, 0, nullptr, TRUE, 77},
                   {LB_GETITEMDATA, 0, nullptr, 77},
                   {LB_SETCURSEL, -1, nullptr, LB_ERR},
                   {LB_GETCURSEL, 0, nullptr, LB_ERR},
               });
  char buf[16];
  // The return value is the copied text's length, without its terminator.
  EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(buf)), 3);
  EXPECT_STREQ(buf, "end");
  // The second argument is the first item copied. count is still the whole list's size, here 4,
  // with items 2 and 3.
  auto s = ListBoxSnapshot(lb, 2);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->count, 4);
  EXPECT_EQ(s->items, (std::vector<std::string>{"end", "last"}));
  EXPECT_EQ(s->top_index, 3);
  // Resetting the content also puts the top index back to 0.
  RunSteps(lb, {{LB_RESETCONTENT, 0, nullptr, 0}, {LB_GETCOUNT, 0, nullptr, 0}, {LB_GETTOPINDEX, 0, nullptr, 0}});
  // A window that is not a list box has no snapshot.
  EXPECT_FALSE(ListBoxSnapshot(parent_.get()));
}

TEST_F(ControlTest, ListBoxLayoutChangesOnlyWhenItemsBeforeTheEndChange) {
  HWND lb = Make("ListBox");
  // Comparing layout values shows appends leaving it alone and an insert before the end changing
  // it.
  uint64_t layout = ListBoxSnapshot(lb)->layout;
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
  EXPECT_EQ(ListBoxSnapshot(lb)->layout, layout);
  SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("c"));
  EXPECT_NE(ListBoxSnapshot(lb)->layout, layout);
}

TEST_F(ControlTest, SortedListBoxOrdersWithoutCase) {
  HWND lb = Make("ListBox", LBS_SORT);
  // Each return is the sorted position, found without regard to case: "A" goes before "b", at 0,
  // and "c" after both, at 2.
  RunSteps(lb, {{LB_ADDSTRING, 0, "b", 0}, {LB_ADDSTRING, 0, "A", 0}, {LB_ADDSTRING, 0, "c", 2}});
  EXPECT_EQ(ListBoxSnapshot(lb)->items, (std::vector<std::string>{"A", "b", "c"}));
}

TEST_F(ControlTest, UserSelectionNotifiesOnlyWithLbsNotify) {
  HWND quiet = Make("ListBox", 0, 1), loud = Make("ListBox", LBS_NOTIFY, 2);
  for (HWND lb : {quiet, loud}) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
  // Both boxes select their item, but only the LBS_NOTIFY box, id 2, tells its parent. The quiet
  // box still shows the selection.
  SendMessage(quiet, TVX_WM_USERSELECT, 0, 0);
  SendMessage(loud, TVX_WM_USERSELECT, 0, 0);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].wParam, MAKEWPARAM(2, LBN_SELCHANGE));
  EXPECT_EQ(ListBoxSnapshot(quiet)->selection, 0);
}

TEST_F(ControlTest, ComboBoxMessages) {
  HWND cb = Make("ComboBox", CBS_DROPDOWNLIST, 374);
  // Traced: three items, item data set on 0 and 2, and index 3 refused. The window text follows
  // the selection, so its length is 9 for "IVT Curve". Deleting index 1 moves the selection from 2
  // to 1. Deleting the selected item clears the selection. Selecting past the end also clears it
  // and returns CB_ERR. Only ACTIVE remains.
  RunSteps(cb, {
                   {CB_ADDSTRING, 0, "ACTIVE", 0},
                   {CB_SETITEMDATA, 0, nullptr, TRUE, -1},
                   {CB_ADDSTRING, 0, "STDOUT", 1},
                   {CB_ADDSTRING, 0, "IVT Curve", 2},
                   {CB_SETITEMDATA, 2, nullptr, TRUE, 0x1234},
                   {CB_SETITEMDATA, 3, nullptr, CB_ERR, 1},
                   {CB_GETITEMDATA, 0, nullptr, -1},
                   {CB_FINDSTRINGEXACT, -1, "stdout", 1},
                   {CB_FINDSTRINGEXACT, -1, "none", CB_ERR},
                   {CB_SETCURSEL, 2, nullptr, 2},
                   {CB_GETCURSEL, 0, nullptr, 2},
                   {WM_GETTEXTLENGTH, 0, nullptr, 9},
                   {CB_DELETESTRING, 1, nullptr, 2},
                   {CB_GETCURSEL, 0, nullptr, 1},
                   {CB_DELETESTRING, 1, nullptr, 1},  // the selected item
                   {CB_GETCURSEL, 0, nullptr, CB_ERR},
                   {CB_SETCURSEL, 1, nullptr, CB_ERR},  // past the end clears
                   {CB_DELETESTRING, 1, nullptr, CB_ERR},
                   {CB_GETCOUNT, 0, nullptr, 1},
               });
  EXPECT_TRUE(commands_.empty());  // selection from code does not notify
  // "STDOUT" becomes index 1 again, behind ACTIVE.
  SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("STDOUT"));
  PostMessage(cb, TVX_WM_USERSELECT, 1, 0);  // as a front end does
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].wParam, MAKEWPARAM(374, CBN_SELCHANGE));
  // CBN_SELCHANGE carries the combo box's handle in lParam and its id, 374, with the code in
  // wParam.
  EXPECT_EQ(static_cast<HWND>(commands_[0].lParam), cb);
  auto s = ComboBoxSnapshot(cb);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->selection, 1);
  EXPECT_EQ(s->items[0].data, -1);
  EXPECT_EQ(GetWindowTextString(cb), "STDOUT");
}

TEST_F(ControlTest, StatusBarPartsTextsAndIcons) {
  HWND sb = Make(STATUSCLASSNAME, 0, 69);
  // The last edge, -1, lets the fifth part run to the control's right side.
  int edges[] = {300, 354, 412, 478, -1};
  // Part 5 is out of range for five parts and is refused. The text length comes back as
  // MAKELRESULT(length, type flags). Setting 0 parts, or more than kStatusBarMaxParts, is refused
  // and keeps the five parts.
  RunSteps(sb, {
                   {SB_SETPARTS, 5, nullptr, TRUE, reinterpret_cast<LPARAM>(edges)},
                   {SB_SETTEXT, 0, "Ready", TRUE},
                   {SB_SETTEXT, 4 | SBT_NOBORDERS, "second", TRUE},
                   {SB_SETTEXT, 5, "none", FALSE},
                   {SB_SETICON, 2, nullptr, TRUE, 118},
                   {SB_GETICON, 2, nullptr, 118},
                   {SB_GETTEXTLENGTH, 4, nullptr, MAKELRESULT(6, SBT_NOBORDERS)},
                   {SB_SETPARTS, 0, nullptr, FALSE, reinterpret_cast<LPARAM>(edges)},
                   {SB_SETPARTS, kStatusBarMaxParts + 1, nullptr, FALSE, reinterpret_cast<LPARAM>(edges)},
               });
  char buf[16];
  // Like the length, SB_GETTEXT returns the length in the low word and the type flags, none here,
  // in the high word.
  EXPECT_EQ(SendMessage(sb, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), MAKELRESULT(5, 0));
  EXPECT_STREQ(buf, "Ready");
  auto s = StatusBarSnapshot(sb);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->parts.size(), 5u);
  EXPECT_EQ(s->parts[3].right_edge, 478);
  EXPECT_EQ(s->parts[4].text, "second");
  EXPECT_EQ(s->parts[2].icon, 118);
  // The window text is part 0's text.
  SetWindowText(sb, "via text");
  EXPECT_EQ(StatusBarSnapshot(sb)->parts[0].text, "via text");
  // Cutting to two parts keeps the texts of the parts that remain.
  SendMessage(sb, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  s = StatusBarSnapshot(sb);
  ASSERT_EQ(s->parts.size(), 2u);
  EXPECT_EQ(s->parts[0].text, "via text");  // kept
}

TEST_F(ControlTest, ButtonClickNotifiesTheParentUnlessDisabled) {
  HWND b = Make("Button", BS_PUSHBUTTON, 369);
  // A click sends BN_CLICKED with the button's id, 369, to the parent. A disabled button sends
  // nothing.
  SendMessage(b, BM_CLICK, 0, 0);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].wParam, MAKEWPARAM(369, BN_CLICKED));
  EnableWindow(b, FALSE);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(commands_.size(), 1u);
  HWND check = Make("Button", BS_AUTOCHECKBOX, 2);
  // An auto check box changes its own check state when clicked, and both the message and the
  // snapshot report it.
  SendMessage(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(ButtonSnapshot(check)->check, BST_CHECKED);
}

// A front end reads a list box from its own thread while the owner thread
// keeps appending; every snapshot is whole and in order.
TEST(ControlSnapshot, ReadsFromAnotherThreadWhileTheOwnerWrites) {
  constexpr UINT kFill = WM_USER + 1;
  constexpr int kLines = 2000;
  // Written on the owner thread at WM_CREATE and read on this one, hence atomic.
  std::atomic<HWND> list{0};
  LoopThread owner([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE)
      list = CreateWindowEx(0, "ListBox", "", WS_CHILD, 0, 0, 10, 10, w, 1, nullptr);
    if (m == kFill)
      for (int i = 0; i < kLines; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("line " + std::to_string(i)).c_str()));
    return std::nullopt;
  });
  // Posting rather than sending lets this thread read while the owner appends all 2000 lines.
  PostMessage(owner.window(), kFill, 0, 0);
  int seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + test::kWaitLimit;
  while (seen < kLines) {
    // Bounded by kWaitLimit, so that a stalled owner fails the test instead of hanging it.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "only " << seen << " lines came";
    auto s = ListBoxSnapshot(list, seen);
    ASSERT_TRUE(s);
    // Items from seen onward must number exactly count - seen, so a snapshot never shows an item
    // count that disagrees with its items.
    ASSERT_EQ(static_cast<int>(s->items.size()), s->count - seen);
    // seen advances with each line read, so the next snapshot starts after the last line seen and
    // the lines must come whole and in order.
    for (const std::string& item : s->items) ASSERT_EQ(item, "line " + std::to_string(seen++));
  }
}

}  // namespace
}  // namespace tvx::plat
