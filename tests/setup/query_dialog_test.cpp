// The query dialog run on a thread of its own, as a script thread runs it,
// answered from the test's thread as a user would answer it.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "host/setup/query_dialog.h"
#include "platform/dialog.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "tests/support/wait_until.h"

namespace tvx::setup {
namespace {

HWND OpenQuery() {
  HWND found = 0;
  test::WaitUntil([&] {
    for (HWND w : plat::GetTopLevelWindows())
      if (auto info = plat::GetWindowInfo(w); info && info->text == kQueryCaption && info->visible) found = w;
    return found != 0;
  });
  return found;
}

std::string TextOf(HWND dialog, int id) {
  auto info = plat::GetWindowInfo(plat::GetDlgItem(dialog, id));
  return info ? info->text : "?";
}

TEST(QueryDialog, ShowsTheQuestionAndReturnsTheChosenButton) {
  struct Row {
    const char* name;
    UINT message;
    int target;  // a button's identifier, or 0: the dialog
    WPARAM wparam;
    int result;
  } rows[] = {
      {"first", BM_CLICK, 512, 0, 0},
      {"third", BM_CLICK, 544, 0, 2},
      {"escape", WM_COMMAND, 0, MAKEWPARAM(2, BN_CLICKED), kQueryCancelled},
  };
  const char* const choices[] = {"Replace", "Keep", "Stop"};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto answer = std::async(std::launch::async, [&] { return RunQueryDialog("Replace the file?", choices); });
    HWND d = OpenQuery();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(TextOf(d, kQueryTextId), "Replace the file?");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TextOf(d, 512 + 16 * i), choices[i]);
    EXPECT_EQ(plat::DialogSnapshot(d)->default_id, 512);
    plat::PostMessage(r.target ? plat::GetDlgItem(d, r.target) : d, r.message, r.wparam, 0);
    EXPECT_EQ(answer.get(), r.result);
  }
}

}  // namespace
}  // namespace tvx::setup
