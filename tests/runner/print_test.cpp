// Printing the STDOUT text: pages laid out in the printer's metrics, copies
// and collation, and the whole path from PrintWindow to the printer.
#include "host/runner/stdout_print.h"
#include "platform/print_dialog.h"
#include "tests/runner/runner_harness.h"

namespace tvx::test {
namespace {

// Remembers what it printed: one string per page, its lines joined by '|'.
class FakePrinter final : public Printer {
 public:
  // fail_at_ is the 0-based index of the page PrintPage refuses; the default -1 never equals a
  // page count, so every page is accepted.
  explicit FakePrinter(int fail_at = -1) : fail_at_(fail_at) {}
  bool StartDoc(const std::string& name) override {
    // Every member locks the same public mutex, because in the PrintWindow test the printing
    // happens off the test thread while the test reads pages under that lock.
    std::lock_guard lock(mutex);
    doc = name;
    return true;
  }
  bool PrintPage(plat::DisplayList page) override {
    std::lock_guard lock(mutex);
    // The count holds only accepted pages, and a refused page is not recorded. With fail_at 1,
    // "1|2|3|4" is stored and the second page fails, leaving pages.size() at 1.
    if (int(pages.size()) == fail_at_) return false;
    std::string text;
    for (const auto& op : page.ops)
      if (auto* t = std::get_if<plat::draw::Text>(&op)) text += (text.empty() ? "" : "|") + t->text;
    pages.push_back(text);
    return true;
  }
  void EndDoc() override {
    std::lock_guard lock(mutex);
    // ended keeps whichever of EndDoc or AbortDoc was called, so a test can tell a finished job
    // from an aborted one.
    ended = "end";
  }
  void AbortDoc() override {
    std::lock_guard lock(mutex);
    ended = "abort";
  }

  std::mutex mutex;
  std::string doc, ended;
  std::vector<std::string> pages;

 private:
  int fail_at_;
};

// 16-unit text rows (the nominal font of a recording context), 8 units a
// character: four rows and twelve characters to a page of 100 x 64.
PrintSetup SmallPage() { return PrintSetup{1, false, 100, 64, 96, nullptr}; }

// Each Text op becomes "y:text", so a test checks both a line's row and its content.
std::vector<std::string> Texts(const plat::DisplayList& page) {
  std::vector<std::string> out;
  for (const auto& op : page.ops)
    if (auto* t = std::get_if<plat::draw::Text>(&op)) out.push_back(std::to_string(t->at.y) + ":" + t->text);
  return out;
}

TEST(StdoutPrintTest, LinesFillPagesTopDownWithTabsExpandedAndLongLinesCut) {
  // With tab stops of 4, "a\tb" pads column 1 to column 4 ("a   b"), and "abcd\te" pads column 4
  // to column 8. The 16-character line is cut to 12, and the fifth line moves to page two because
  // only four rows fit.
  std::vector<std::string> lines = {"a\tb", "\tx", "abcd\te", "0123456789abcdef", "fifth"};
  auto pages = LayOutTextPages(lines, SmallPage(), 4);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(Texts(pages[0]), (std::vector<std::string>{"0:a   b", "16:    x", "32:abcd    e", "48:0123456789ab"}));
  EXPECT_EQ(Texts(pages[1]), (std::vector<std::string>{"0:fifth"}));
  // An empty line list gives no pages at all, not one blank page.
  EXPECT_TRUE(LayOutTextPages({}, SmallPage(), 4).empty());
}

TEST(StdoutPrintTest, CopiesRepeatTheDocumentWhenCollatedElseEachPage) {
  auto pages = LayOutTextPages({"1", "2", "3", "4", "5"}, SmallPage(), 4);
  struct Case {
    int copies;
    bool collate;
    std::vector<std::string> printed;
  };
  // When collated, the whole document repeats once per copy; when not, each page repeats copies
  // times before the next page.
  const Case cases[] = {
      {1, false, {"1|2|3|4", "5"}},
      {2, true, {"1|2|3|4", "5", "1|2|3|4", "5"}},
      {2, false, {"1|2|3|4", "1|2|3|4", "5", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copies) + (c.collate ? " collated" : ""));
    FakePrinter p;
    EXPECT_TRUE(PrintPages(p, "job", pages, c.copies, c.collate));
    EXPECT_EQ(p.pages, c.printed);
    EXPECT_EQ(p.doc, "job");
    EXPECT_EQ(p.ended, "end");
  }
}

TEST(StdoutPrintTest, AFailingPageEndsTheJobAndNoPagesPrintNothing) {
  auto pages = LayOutTextPages({"1", "2", "3", "4", "5"}, SmallPage(), 4);
  FakePrinter failing(1);
  // With 3 collated copies, the first refused page still ends the job: one page is kept, AbortDoc
  // replaces EndDoc, and PrintPages returns false.
  EXPECT_FALSE(PrintPages(failing, "job", pages, 3, true));
  EXPECT_EQ(failing.pages.size(), 1u);
  EXPECT_EQ(failing.ended, "abort");
  FakePrinter idle;
  // With no pages, PrintPages returns true without ever calling StartDoc, so doc stays empty.
  EXPECT_TRUE(PrintPages(idle, "job", {}, 2, true));
  EXPECT_EQ(idle.doc, "");
}

class PrintWindowTest : public RunnerHarness {
 protected:
  void TearDown() override {
    // The dialog handler is process-wide, and the test's lambda captures locals by reference, so
    // it is cleared before the harness shuts the runners down.
    SetPrintDialogHandler(nullptr);
    RunnerHarness::TearDown();
  }
};

TEST_F(PrintWindowTest, PrintWindowPrintsTheShownStdoutAsTheDialogSays) {
  auto printer = std::make_shared<FakePrinter>();
  std::mutex m;
  std::vector<std::string> titles;
  bool accept = false;
  // The handler is called away from the test thread, hence the lock on titles. Returning nullopt
  // stands for a cancelled dialog.
  SetPrintDialogHandler([&](const PrintDialogRequest& r) -> std::optional<PrintSetup> {
    std::lock_guard lock(m);
    titles.push_back(r.title);
    if (!accept) return std::nullopt;
    PrintSetup s = SmallPage();
    s.copies = 2;
    s.collate = true;
    s.printer = printer;
    return s;
  });
  const char* script =
      "function Print callin \"ExpDebugOut\"\nfunction PrintWindow callin \"ExpPrintWindow\"\n"
      "function Main(args)\n  Print(\"first\")\n  Print(\"second\")\n  PrintWindow()\n";
  // Cancelled: nothing is printed.
  ASSERT_TRUE(Ended(Start(Script("P.EXP", script))));
  // The dialog was still asked (titles ends with two entries), but a cancel prints nothing.
  EXPECT_TRUE(printer->pages.empty());
  // Confirmed: the lines, twice, in a job named after the runner window.
  accept = true;
  ASSERT_TRUE(Ended(Start(Script("P.EXP", script))));
  // The printer is filled from another thread, so it is read under its own mutex.
  std::lock_guard lock(printer->mutex);
  EXPECT_EQ(printer->pages, (std::vector<std::string>{"first|second", "first|second"}));
  // The job name is the runner window's title with an empty caption, the same "name - " form as
  // WindowTest's title check.
  EXPECT_EQ(printer->doc, "P.EXP - ");
  EXPECT_EQ(titles, (std::vector<std::string>{"Print Stdout", "Print Stdout"}));
}

}  // namespace
}  // namespace tvx::test
