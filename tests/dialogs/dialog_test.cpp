// Dialogs from templates: made, initialised, run modally on a thread that
// is not the owner's, ended, and their default handling.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/button.h"
#include "platform/controls.h"
#include "platform/last_error.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "tests/support/wait_until.h"
#include "tests/platform/test_window.h"

namespace tvx::test {
namespace {

using plat::testing::LoopThread;

// The owner lives on a thread of its own, as the main window does while a
// script thread runs its dialog.
class ModalDialogTest : public ::testing::Test {
 protected:
  LoopThread owner_{nullptr};
};

TEST_F(ModalDialogTest, RunsOnItsOwnThreadWithTheOwnerDisabledAndEndsWithEndDialogsResult) {
  TemplatePtr t = FormTemplate();
  FormValues values;
  ModalThread run(t.get(), owner_.window(), FormHandler("Form", &values));
  // The dialog's handle is stored at WM_INITDIALOG on the dialog's thread, so this waits until the
  // handle exists and the window is shown before using it.
  ASSERT_TRUE(WaitUntil([&] { return run.dialog() && plat::IsWindowVisible(run.dialog()); }));
  HWND d = run.dialog();
  EXPECT_NE(plat::GetWindowThreadId(d), owner_.id());
  // While the dialog is modal the owner is disabled, even though it lives on another thread. It is
  // enabled again once the dialog ends.
  EXPECT_FALSE(plat::IsWindowEnabled(owner_.window()));
  EXPECT_EQ(plat::GetParent(d), owner_.window());
  EXPECT_EQ(plat::GetWindowInfo(d)->text, "Form");
  EXPECT_TRUE(plat::DialogSnapshot(d)->modal);
  // A posted click on OK makes FormHandler read the controls and end the dialog with IDOK.
  plat::PostMessage(plat::GetDlgItem(d, plat::IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(run.Wait(), plat::IDOK);
  // After it ends the window is gone. values holds what WM_INITDIALOG set: the name "initial" and
  // the Fast radio button checked.
  EXPECT_FALSE(plat::IsWindow(d));
  EXPECT_TRUE(plat::IsWindowEnabled(owner_.window()));
  EXPECT_EQ(values.name, "initial");
  EXPECT_TRUE(values.fast);
}

// The owner's thread sends to the dialog while it is modal: the dialog's
// thread serves it from inside its loop.
TEST_F(ModalDialogTest, ServesMessagesSentFromOtherThreads) {
  TemplatePtr t = FormTemplate();
  FormValues values;
  ModalThread run(t.get(), owner_.window(), FormHandler("Form", &values));
  ASSERT_TRUE(WaitUntil([&] { return run.dialog() && plat::IsWindowVisible(run.dialog()); }));
  HWND name = plat::GetDlgItem(run.dialog(), kNameEdit);
  EXPECT_TRUE(plat::SetWindowText(name, "sent"));  // a cross-thread send
  EXPECT_EQ(plat::GetWindowTextString(name), "sent");
  EXPECT_TRUE(plat::EndDialog(run.dialog(), 42));  // from another thread too
  EXPECT_EQ(run.Wait(), 42);
}

TEST(Dialog, ControlsComeFromTheItemsWithClassIdStyleAndMappedRectangle) {
  TemplatePtr t = FormTemplate();
  FormValues values;
  DialogHandler handler = FormHandler("Form", &values);
  HWND d = plat::CreateDialogIndirectParam(t.get(), 0, HandlerProc, LPARAM(&handler));
  ASSERT_TRUE(d);
  plat::UniqueWindow owner_of_d(d);
  struct Case {
    int id;
    const char* cls;
    DWORD style;
    RECT px;  // the template's dialog units at 6/4 and 12/8 pixels
  };
  // Dialog units scale x by 6/4 and y by 12/8. For example, the name edit's item (48, 4, 80 wide,
  // 10 high) becomes left 72, top 6, right (48+80)*1.5 = 192 and bottom (4+10)*1.5 = 21.
  const Case cases[] = {
      {kNamePrompt, "Static", SS_LEFT, {6, 6, 66, 18}},
      {kNameEdit, "Edit", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {72, 6, 192, 21}},
      {kFast, "Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {72, 27, 132, 42}},
      {plat::IDOK, "Button", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, {6, 135, 60, 156}},
  };
  std::vector<HWND> children = plat::GetChildren(d);
  // Ten children, one per template item.
  ASSERT_EQ(children.size(), 10u);
  EXPECT_EQ(plat::GetDlgCtrlID(children[0]), kNamePrompt);  // creation order is the template's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto info = plat::GetWindowInfo(plat::GetDlgItem(d, c.id));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->class_name, c.cls);
    // Each control keeps the template's style with WS_CHILD | WS_VISIBLE added.
    EXPECT_EQ(info->style, c.style | WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(info->rect.left, c.px.left);
    EXPECT_EQ(info->rect.top, c.px.top);
    EXPECT_EQ(info->rect.right, c.px.right);
    EXPECT_EQ(info->rect.bottom, c.px.bottom);
  }
  RECT whole = plat::GetWindowInfo(d)->rect;
  // The dialog itself, 200 by 120 units, becomes 300 by 180 pixels.
  EXPECT_EQ(whole.right - whole.left, 300);
  EXPECT_EQ(whole.bottom - whole.top, 180);
  EXPECT_TRUE(plat::IsWindowVisible(d));  // the template says WS_VISIBLE
  // WM_INITDIALOG answered TRUE: the first tab stop has the focus.
  EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(d, kNameEdit));
}

TEST(Dialog, MapDialogRectRoundsAsMulDivAndBaseUnitsAreFixed) {
  TemplatePtr t(DialogTemplateNew(WS_POPUP, 0, 0, 0, 10, 10));
  // Created with no dialog procedure, only to have a window for MapDialogRect.
  HWND d = plat::CreateDialogIndirectParam(t.get(), 0, nullptr, 0);
  plat::UniqueWindow keep(d);
  struct Case {
    RECT units, px;
  };
  // Each value is scaled by 1.5 and halves round away from zero. For example, 1 becomes 2, 3
  // becomes 5, -1 becomes -2 and 99 (148.5) becomes 149.
  const Case cases[] = {
      {{0, 0, 4, 8}, {0, 0, 6, 12}},
      {{1, 1, 3, 3}, {2, 2, 5, 5}},  // 1.5 rounds up, 4.5 rounds up
      {{-1, -1, 0, 0}, {-2, -2, 0, 0}},
      {{212, 99, 224, 105}, {318, 149, 336, 158}},
  };
  for (const Case& c : cases) {
    RECT r = c.units;
    ASSERT_TRUE(plat::MapDialogRect(d, &r));
    EXPECT_EQ(r.left, c.px.left);
    EXPECT_EQ(r.top, c.px.top);
    EXPECT_EQ(r.right, c.px.right);
    EXPECT_EQ(r.bottom, c.px.bottom);
  }
  RECT r{};
  // A null window or a null rectangle makes the call fail.
  EXPECT_FALSE(plat::MapDialogRect(0, &r));
  EXPECT_FALSE(plat::MapDialogRect(d, nullptr));
  // The base units are fixed at 6 by 12, packed into the low and high words of the result.
  EXPECT_EQ(LOWORD(plat::GetDialogBaseUnits()), 6);
  EXPECT_EQ(HIWORD(plat::GetDialogBaseUnits()), 12);
}

TEST(Dialog, InitDialogReturningFalseLeavesTheFocusWhereTheProcedurePutIt) {
  TemplatePtr t = FormTemplate();
  // Returning FALSE from WM_INITDIALOG leaves the focus on the notes edit, where the procedure put
  // it, rather than on the first tab stop.
  DialogHandler handler = [](HWND d, UINT m, WPARAM, LPARAM) -> intptr_t {
    if (m != WM_INITDIALOG) return FALSE;
    plat::SetFocus(plat::GetDlgItem(d, kNotes));
    return FALSE;
  };
  HWND d = plat::CreateDialogIndirectParam(t.get(), 0, HandlerProc, LPARAM(&handler));
  plat::UniqueWindow keep(d);
  EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(d, kNotes));
}

TEST(Dialog, EndDialogDuringInitDialogNeverShowsIt) {
  TemplatePtr t = FormTemplate();
  bool shown = false;
  DialogHandler handler = [&](HWND d, UINT m, WPARAM wp, LPARAM) -> intptr_t {
    // EndDialog inside WM_INITDIALOG records 7. The dialog is destroyed before it is shown, so no
    // WM_SHOWWINDOW with a nonzero wParam ever arrives.
    if (m == WM_INITDIALOG) plat::EndDialog(d, 7);
    if (m == WM_SHOWWINDOW && wp) shown = true;
    return FALSE;
  };
  EXPECT_EQ(plat::DialogBoxIndirectParam(t.get(), 0, HandlerProc, LPARAM(&handler)), 7);
  EXPECT_FALSE(shown);
}

TEST(Dialog, BadTemplatesFailWithoutAWindow) {
  alignas(4) unsigned char extended[64] = {1, 0, 0xFF, 0xFF};
  TemplatePtr unknown_class(DialogTemplateNew(WS_POPUP, 1, 0, 0, 10, 10));
  DialogSetWidget(unknown_class.get(), 0, 1, 0x99, 0, 0, 0, 5, 5);
  size_t before = plat::GetTopLevelWindows().size();
  // A null template gives -1. The extended buffer gives -1 with ERROR_INVALID_PARAMETER, and an
  // item with an unhandled class gives no window, with ERROR_CANNOT_FIND_WND_CLASS.
  EXPECT_EQ(plat::DialogBoxIndirectParam(nullptr, 0, nullptr, 0), -1);
  EXPECT_EQ(plat::DialogBoxIndirectParam(extended, 0, nullptr, 0), -1);
  EXPECT_EQ(plat::GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(plat::CreateDialogIndirectParam(unknown_class.get(), 0, nullptr, 0), 0u);
  EXPECT_EQ(plat::GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
  // None of the failures leaves a top-level window behind.
  EXPECT_EQ(plat::GetTopLevelWindows().size(), before);
}

// What a dialog does with what its procedure leaves: Return presses the
// default button, Escape and closing are Cancel, the font is kept, and the
// default button moves with DM_SETDEFID.
TEST(Dialog, DefaultHandling) {
  TemplatePtr t = FormTemplate();
  std::vector<int> commands;
  // The handler records each BN_CLICKED id and claims every WM_COMMAND, so the dialog's default
  // handling never ends it.
  DialogHandler handler = [&](HWND, UINT m, WPARAM wp, LPARAM) -> intptr_t {
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) commands.push_back(LOWORD(wp));
    return m == WM_COMMAND;
  };
  HWND d = plat::CreateDialogIndirectParam(t.get(), 0, HandlerProc, LPARAM(&handler));
  plat::UniqueWindow keep(d);
  auto run_posted = [] {
    MSG m;
    while (plat::PeekMessage(&m, 0, 0, 0, PM_REMOVE)) plat::DispatchMessage(&m);
  };
  // Return clicks the default button, IDOK, while Escape and WM_CLOSE each give IDCANCEL.
  // run_posted drains any of these that arrive posted rather than sent.
  plat::SendMessage(d, WM_KEYDOWN, VK_RETURN, 0);
  plat::SendMessage(d, WM_KEYDOWN, VK_ESCAPE, 0);
  plat::SendMessage(d, WM_CLOSE, 0, 0);
  run_posted();
  EXPECT_EQ(commands, (std::vector<int>{plat::IDOK, plat::IDCANCEL, plat::IDCANCEL}));
  EXPECT_TRUE(plat::IsWindow(d));  // closing is the procedure's business
  // DM_GETDEFID puts the default id in the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(plat::SendMessage(d, DM_GETDEFID, 0, 0), MAKELRESULT(plat::IDOK, DC_HASDEFID));
  plat::SendMessage(d, DM_SETDEFID, kDefaultButton, 0);
  EXPECT_EQ(LOWORD(plat::SendMessage(d, DM_GETDEFID, 0, 0)), kDefaultButton);
  // DM_SETDEFID also swaps the button styles: the old default becomes BS_PUSHBUTTON and the new
  // one BS_DEFPUSHBUTTON.
  EXPECT_EQ(plat::GetWindowLongPtr(plat::GetDlgItem(d, plat::IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(plat::GetWindowLongPtr(plat::GetDlgItem(d, kDefaultButton), GWL_STYLE) & BS_TYPEMASK,
            BS_DEFPUSHBUTTON);
  commands.clear();
  plat::SendMessage(d, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(commands, std::vector<int>{kDefaultButton});
  // A disabled default button takes no Return.
  plat::EnableWindow(plat::GetDlgItem(d, kDefaultButton), FALSE);
  plat::SendMessage(d, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(commands.size(), 1u);
  // Any pointer serves as a font handle here: WM_GETFONT returns exactly what WM_SETFONT stored,
  // on the dialog and on a control alike.
  auto font = reinterpret_cast<WPARAM>(&commands);
  plat::SendMessage(d, WM_SETFONT, font, TRUE);
  EXPECT_EQ(plat::SendMessage(d, WM_GETFONT, 0, 0), LRESULT(font));
  HWND edit = plat::GetDlgItem(d, kNameEdit);
  plat::SendMessage(edit, WM_SETFONT, font, TRUE);
  EXPECT_EQ(plat::SendMessage(edit, WM_GETFONT, 0, 0), LRESULT(font));
}

TEST(Dialog, TabMovesThroughTheEnabledTabStopsAndWraps) {
  TemplatePtr t = FormTemplate();
  DialogHandler handler = [](HWND, UINT m, WPARAM, LPARAM) -> intptr_t { return m == WM_INITDIALOG; };
  HWND d = plat::CreateDialogIndirectParam(t.get(), 0, HandlerProc, LPARAM(&handler));
  plat::UniqueWindow keep(d);
  // Cancel is disabled, so Tab skips it.
  plat::EnableWindow(plat::GetDlgItem(d, plat::IDCANCEL), FALSE);
  // The focus starts on the name edit because WM_INITDIALOG answered TRUE. The static prompts and
  // Slow have no WS_TABSTOP, and after Default the focus wraps back to the name edit. The last Tab
  // in the loop leaves the focus on Fast.
  const int order[] = {kNameEdit, kFast, kLog, kNotes, plat::IDOK, kDefaultButton, kNameEdit};
  for (int id : order) {
    EXPECT_EQ(plat::GetDlgCtrlID(plat::GetFocus()), id);
    plat::SendMessage(d, WM_KEYDOWN, VK_TAB, 0);
  }
  // From Fast, one Shift+Tab returns to the name edit and the next wraps back to the last tab
  // stop, Default.
  plat::SendMessage(d, WM_KEYDOWN, VK_TAB, TVX_KEY_SHIFT);
  plat::SendMessage(d, WM_KEYDOWN, VK_TAB, TVX_KEY_SHIFT);
  EXPECT_EQ(plat::GetDlgCtrlID(plat::GetFocus()), kDefaultButton);
}

}  // namespace
}  // namespace tvx::test
