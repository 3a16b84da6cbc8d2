// The controls that dialogs are made of: the edit's notifications, limit,
// line breaks and selection; radio groups, check boxes and icon buttons;
// the scroll bar. Each lives in a parent that records its WM_COMMANDs.
#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/controls.h"
#include "platform/edit.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "tests/platform/test_window.h"

namespace tvx::plat {
namespace {

using testing::CreateTestWindow;

// Each test gets a fresh parent. Its procedure records WM_COMMAND as a pair of control id and
// notification code, and keeps scroll messages whole. It returns nullopt, so default handling
// still runs.
class DialogControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_.reset(CreateTestWindow([this](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (m == WM_COMMAND) notes_.push_back({LOWORD(wp), HIWORD(wp)});
      if (m == WM_VSCROLL || m == WM_HSCROLL) scrolls_.push_back({m, wp, lp});
      return std::nullopt;
    }));
  }
  // Every child is 50 by 12 at the parent's origin, with WS_CHILD | WS_VISIBLE always added. id is
  // the control id that notes_ is keyed by.
  HWND Make(const char* cls, DWORD style, int id, const char* text = "") {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 12, parent_.get(), id, nullptr);
  }
  // Handles what a front end posted.
  static void RunPosted() {
    // Dispatches with no filter until the queue is empty, so posted user text, clicks and focus
    // requests are all handled before the checks.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // The notification codes from one control id, in the order the parent received them.
  std::vector<WORD> Codes(int id) const {
    std::vector<WORD> out;
    for (auto [i, code] : notes_)
      if (i == id) out.push_back(code);
    return out;
  }

  struct Scroll {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };
  UniqueWindow parent_;
  std::vector<std::pair<int, WORD>> notes_;
  std::vector<Scroll> scrolls_;
};

TEST_F(DialogControlTest, EditTellsItsParentAboutFocusAndChanges) {
  HWND a = Make("Edit", WS_TABSTOP, 1);
  HWND b = Make("Edit", WS_TABSTOP, 2);
  // Moving the focus from a to b gives a EN_SETFOCUS then EN_KILLFOCUS, and gives b EN_SETFOCUS.
  SetFocus(a);
  SetFocus(b);
  // Text set by code still raises EN_CHANGE on a, even though a no longer has the focus.
  SetWindowText(a, "set by code");
  PostUserText(b, "typed");
  PostUserText(b, "typed");  // the same text again changes nothing
  RunPosted();
  EXPECT_EQ(Codes(1), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE}));
  EXPECT_EQ(Codes(2), (std::vector<WORD>{EN_SETFOCUS, EN_CHANGE}));
  EXPECT_TRUE(EditSnapshot(b)->focused);
  EXPECT_FALSE(EditSnapshot(a)->focused);
  EXPECT_TRUE(SendMessage(b, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessage(a, EM_GETMODIFY, 0, 0));  // code's text is no modification
  // A front end moves the focus with a posted request.
  PostMessage(a, TVX_WM_USERFOCUS, 0, 0);
  RunPosted();
  EXPECT_EQ(GetFocus(), a);
  // Moving the focus to a makes b report EN_KILLFOCUS as its latest code.
  EXPECT_EQ(Codes(2).back(), EN_KILLFOCUS);
}

// The limit bounds what the user types: at the limit it all stays, one
// past it is cut and the parent hears EN_MAXTEXT. Code's text is not bound.
TEST_F(DialogControlTest, EditLimitCutsTheUsersText) {
  struct Case {
    const char* name;
    DWORD style;
    int limit;
    const char* typed;
    const char* kept;
    bool maxtext;
  };
  // With limit 5, "123456" keeps "12345" and raises EN_MAXTEXT once. In a multi-line edit "\n"
  // becomes a two-character CR LF. So limit 3 keeps only "ab", because adding the break would make
  // four characters. Limit 4 fits "ab\r\n" but still cuts "cd".
  const Case cases[] = {
      {"at the limit", 0, 5, "12345", "12345", false},
      {"one past", 0, 5, "123456", "12345", true},
      {"zero means no limit", 0, 0, "123456789", "123456789", false},
      {"a CR LF is never split", ES_MULTILINE, 3, "ab\ncd", "ab", true},
      {"whole CR LF fits", ES_MULTILINE, 4, "ab\ncd", "ab\r\n", true},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ++id gives each case its own control, so Codes(id) sees only this edit's notifications.
    HWND e = Make("Edit", c.style, ++id);
    SendMessage(e, EM_LIMITTEXT, WPARAM(c.limit), 0);
    PostUserText(e, c.typed);
    RunPosted();
    EXPECT_EQ(GetWindowTextString(e), c.kept);
    auto codes = Codes(id);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), c.maxtext ? 1 : 0);
  }
  // A fresh edit reports kEditDefaultLimit. EM_SETLIMITTEXT sets the same limit as EM_LIMITTEXT,
  // and SetWindowText is not bound by it.
  HWND e = Make("Edit", 0, 99);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), kEditDefaultLimit);
  SendMessage(e, EM_SETLIMITTEXT, 2, 0);
  EXPECT_EQ(EditSnapshot(e)->limit, 2);
  SetWindowText(e, "longer than two");
  EXPECT_EQ(GetWindowTextString(e), "longer than two");
}

TEST_F(DialogControlTest, EditKeepsLineBreaksAsCrLfOrTheFirstLine) {
  struct Case {
    const char* typed;
    bool multiline;
    const char* kept;
  };
  // In multi-line mode each LF, CR or CR LF becomes one CR LF. A single-line edit keeps only what
  // comes before the first break, so "\nb" leaves nothing.
  const Case cases[] = {
      {"a\nb", true, "a\r\nb"},   {"a\r\nb", true, "a\r\nb"}, {"a\rb", true, "a\r\nb"},
      {"a\n\nb", true, "a\r\n\r\nb"}, {"a\r\nb", false, "a"}, {"\nb", false, ""},
      {"plain", false, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(NormalizeEditText(c.typed, c.multiline), c.kept);
  }
  HWND m = Make("Edit", ES_MULTILINE | ES_WANTRETURN, 1);
  PostUserText(m, "one\ntwo\nthree");
  RunPosted();
  EXPECT_EQ(GetWindowTextString(m), "one\r\ntwo\r\nthree");
  // Two breaks make three lines.
  EXPECT_EQ(SendMessage(m, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(DialogControlTest, EditFiltersAndRefusesTheUsersText) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* kept;
  };
  // User text replaces the whole content, so the initial "was" is gone in the filtered cases.
  // ES_NUMBER drops every non-digit, the minus sign included, and ES_READONLY refuses all of the
  // text.
  const Case cases[] = {
      {ES_UPPERCASE, "mIx", "MIX"},
      {ES_LOWERCASE, "mIx", "mix"},
      {ES_NUMBER, "1a2-3", "123"},
      {ES_READONLY, "nope", "was"},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND e = Make("Edit", c.style, ++id, "was");
    PostUserText(e, c.typed);
    RunPosted();
    EXPECT_EQ(GetWindowTextString(e), c.kept);
  }
  // Read-only refuses text even while the edit is enabled, and a disabled edit refuses it even
  // while writable. Either condition alone is enough.
  HWND e = Make("Edit", 0, 50, "was");
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  EnableWindow(e, TRUE);
  PostUserText(e, "refused");
  RunPosted();
  EXPECT_EQ(GetWindowTextString(e), "was");
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  EnableWindow(e, FALSE);
  PostUserText(e, "refused too");
  RunPosted();
  EXPECT_EQ(GetWindowTextString(e), "was");
}

TEST_F(DialogControlTest, EditSelection) {
  HWND e = Make("Edit", 0, 1, "0123456789");
  struct Case {
    int start, end;
    int sel_start, sel_end;
  };
  // EM_SETSEL puts its two ends in order and treats an end of -1 as the end of the text. It clamps
  // 99 to the length, 10. A start of -1 leaves the caret at 10 with nothing selected. EM_GETSEL
  // also packs both ends into its result with MAKELRESULT.
  const Case cases[] = {
      {2, 5, 2, 5}, {5, 2, 2, 5}, {0, -1, 0, 10}, {3, 99, 3, 10}, {-1, 0, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end));
    SendMessage(e, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
    DWORD s = 0, t = 0;
    LRESULT r = SendMessage(e, EM_GETSEL, WPARAM(&s), LPARAM(&t));
    EXPECT_EQ(int(s), c.sel_start);
    EXPECT_EQ(int(t), c.sel_end);
    EXPECT_EQ(r, MAKELRESULT(c.sel_start, c.sel_end));
  }
  // Replacing 2..4 ("23") with "ab" leaves the caret after the insertion, at 2 + 2 = 4.
  SendMessage(e, EM_SETSEL, 2, 4);
  SendMessage(e, EM_REPLACESEL, 0, LPARAM("ab"));
  EXPECT_EQ(GetWindowTextString(e), "01ab456789");
  EXPECT_EQ(EditSnapshot(e)->sel_start, 4);
}

// Two groups of auto radio buttons: a click checks its button and unchecks
// only the others of its own group.
TEST_F(DialogControlTest, AutoRadioButtonsUncheckTheirGroupOnly) {
  // WS_GROUP starts a group that runs up to the next WS_GROUP control: a1 to a3 form one group,
  // and b1 and b2 the next.
  HWND a1 = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 1);
  HWND a2 = Make("Button", BS_AUTORADIOBUTTON, 2);
  HWND a3 = Make("Button", BS_AUTORADIOBUTTON, 3);
  HWND b1 = Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 4);
  HWND b2 = Make("Button", BS_AUTORADIOBUTTON, 5);
  HWND all[] = {a1, a2, a3, b1, b2};
  struct Step {
    HWND click;
    int checked[5];
  };
  const Step steps[] = {
      {a1, {1, 0, 0, 0, 0}}, {b2, {1, 0, 0, 0, 1}}, {a3, {0, 0, 1, 0, 1}},
      {a3, {0, 0, 1, 0, 1}},  // clicking a checked one keeps it
      {b1, {0, 0, 1, 1, 0}},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++n);
    PostMessage(s.click, BM_CLICK, 0, 0);
    RunPosted();
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ButtonSnapshot(all[k])->check, s.checked[k]) << k;
  }
  // b1 was clicked once, in the last step, so it sent BN_CLICKED exactly once.
  EXPECT_EQ(Codes(4), std::vector<WORD>{BN_CLICKED});
  // Asking from a middle member returns the whole group in creation order.
  EXPECT_EQ(GroupOf(a2), (std::vector<HWND>{a1, a2, a3}));
}

TEST_F(DialogControlTest, ButtonKindsOnClick) {
  struct Case {
    const char* name;
    DWORD style;
    std::vector<int> checks;  // after each of three clicks
  };
  // BS_AUTO3STATE cycles through 1, 2 and 0. A plain BS_CHECKBOX leaves checking to the parent, so
  // its check stays 0.
  const Case cases[] = {
      {"auto check box toggles", BS_AUTOCHECKBOX, {1, 0, 1}},
      {"plain check box leaves it to the parent", BS_CHECKBOX, {0, 0, 0}},
      {"auto three-state goes round", BS_AUTO3STATE, {1, 2, 0}},
      {"push button has no check", BS_DEFPUSHBUTTON, {0, 0, 0}},
  };
  int id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make("Button", c.style, ++id);
    for (int want : c.checks) {
      SendMessage(b, BM_CLICK, 0, 0);
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), want);
    }
    // Every kind notifies its parent once per click, whether or not its check changed.
    EXPECT_EQ(Codes(id).size(), 3u);
  }
  HWND icon = Make("Button", BS_PUSHBUTTON | BS_ICON, 40);
  // BM_SETIMAGE returns the previous image, which is 0 for a new button. The value given is stored
  // and handed back unchanged by BM_GETIMAGE and the snapshot.
  EXPECT_EQ(SendMessage(icon, BM_SETIMAGE, IMAGE_ICON, 117), 0);
  EXPECT_EQ(SendMessage(icon, BM_GETIMAGE, IMAGE_ICON, 0), 117);
  EXPECT_EQ(ButtonSnapshot(icon)->icon, 117);
}

TEST_F(DialogControlTest, ScrollBarKeepsItsRangeAndTellsTheParent) {
  HWND bar = Make("ScrollBar", SBS_VERT, 7);
  SendMessage(bar, SBM_SETRANGE, 10, 0);  // either order
  struct Case {
    int set, previous, now;
  };
  // Positions clamp to the range 0..10, so 11 becomes 10 and -3 becomes 0. SBM_SETPOS returns the
  // position from before the call.
  const Case cases[] = {{5, 0, 5}, {11, 5, 10}, {-3, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(SendMessage(bar, SBM_SETPOS, WPARAM(c.set), TRUE), c.previous);
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), c.now);
  }
  int lo = -1, hi = -1;
  SendMessage(bar, SBM_GETRANGE, WPARAM(&lo), LPARAM(&hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  // A user scroll arrives with the code in wParam and the position in lParam. The bar forwards it
  // to its parent as MAKEWPARAM(code, position), with its own handle as lParam.
  PostMessage(bar, TVX_WM_USERSCROLL, SB_THUMBTRACK, 6);
  RunPosted();
  ASSERT_EQ(scrolls_.size(), 1u);
  EXPECT_EQ(scrolls_[0].message, UINT(WM_VSCROLL));
  EXPECT_EQ(scrolls_[0].wparam, MAKEWPARAM(SB_THUMBTRACK, 6));
  EXPECT_EQ(HWND(scrolls_[0].lparam), bar);
  EXPECT_EQ(ScrollBarSnapshot(bar)->pos, 0);  // the parent moves the thumb, not the bar
  HWND across = Make("ScrollBar", SBS_HORZ, 8);
  // A horizontal bar reports the same way, through WM_HSCROLL.
  PostMessage(across, TVX_WM_USERSCROLL, SB_LINEDOWN, 0);
  RunPosted();
  EXPECT_EQ(scrolls_.back().message, UINT(WM_HSCROLL));
}

}  // namespace
}  // namespace tvx::plat
