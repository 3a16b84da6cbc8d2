// The "Experiment Notes" editor that a NOTES widget's button opens: modal
// on the widget's thread, driven here from a second thread as a user would.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/message_box.h"
#include "tests/params/widget_harness.h"
#include "tests/support/wait_until.h"

namespace tvx::test {
namespace {

// Checks that clicking a NOTES widget's button opens a modal "Experiment Notes" editor and that
// only its OK button puts the editor's text into the notes. The widget's Command call runs the
// editor on the test thread, while a second thread waits for the window, checks its starting
// controls and acts on it as a user would. Command returns once the editor closes. The thread is
// then joined, and both the object's value and the widget's edit are compared with the case's
// expected notes.
constexpr int kEditorEdit = 100, kEditorClear = 101;

// Finds the editor by its window title and returns 0 when none is open, which the last check of
// each case relies on to show the editor has closed.
HWND FindEditor() {
  for (HWND w : plat::GetTopLevelWindows())
    if (plat::GetWindowTextString(w) == "Experiment Notes") return w;
  return 0;
}

void Click(HWND dialog, int id) { plat::SendMessage(plat::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

using NotesEditor = ParamsFixture;

TEST_F(NotesEditor, OkTakesItsTextAndOthersDoNot) {
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    const char* notes;  // afterwards, in the object and in the widget's edit
  };
  const Case cases[] = {
      {"OK takes the text",
       [](HWND d) {
         plat::SetDlgItemText(d, kEditorEdit, "new notes\r\nline 2");
         Click(d, plat::IDOK);
       },
       "new notes\r\nline 2"},
      {"Clear empties the editor",
       [](HWND d) {
         Click(d, kEditorClear);
         EXPECT_EQ(plat::GetDlgItemTextString(d, kEditorEdit), "");
         Click(d, plat::IDOK);
       },
       ""},
      {"Escape leaves the notes",
       [](HWND d) {
         plat::SetDlgItemText(d, kEditorEdit, "dropped");
         // Escape is sent as a WM_COMMAND carrying IDCANCEL rather than as a button click, so the
         // text typed just before is expected to be dropped.
         plat::SendMessage(d, WM_COMMAND, MAKEWPARAM(plat::IDCANCEL, 0), 0);
       },
       "first"},
      {"cut to Length - 1",
       [](HWND d) {
         // Forty characters typed into an object made with Length 31 leave 30, Length − 1.
         plat::SetDlgItemText(d, kEditorEdit, "0123456789012345678901234567890123456789");
         Click(d, plat::IDOK);
       },
       "012345678901234567890123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case makes a fresh object with Length 31 and the notes "first", so the cases do not
    // share state.
    Evalue n = Make("NOTES", ExpNotesNew, {Str("N"), Index(31), Str("first"), Str("Notes")});
    Widget w(Item(n));
    std::thread user([&] {
      HWND editor = 0;
      // A failed ASSERT here only leaves the lambda; the handle is stored inside the predicate so
      // the checks below can use it.
      ASSERT_TRUE(WaitUntil([&] { return (editor = FindEditor()) != 0; }));
      EXPECT_EQ(plat::GetDlgItemTextString(editor, kEditorEdit), "first");
      EXPECT_EQ(plat::GetDlgItemTextString(editor, plat::IDOK), "&OK");
      EXPECT_EQ(plat::GetDlgItemTextString(editor, kEditorClear), "&Clear");
      c.act(editor);
    });
    // Control 2 is the button that opens the editor; the call only returns after the user thread
    // has closed it, and it returns 1 for a handled click.
    EXPECT_EQ(w.Command(2, kClicked), 1);
    user.join();
    EXPECT_EQ(GetText(ExpNotesValue, n), c.notes);
    EXPECT_EQ(w.Text(1), c.notes);
    EXPECT_EQ(FindEditor(), HWND(0));
  }
}

}  // namespace
}  // namespace tvx::test
