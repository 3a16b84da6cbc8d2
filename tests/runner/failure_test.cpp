// A failure of one runner ends that runner only. Each case injects a C++
// exception at one of a runner's thread entries (the compiler, the runner
// thread before and inside its message loop, the script thread) while
// another runner waits; the failing runner reports and ends, and the other
// goes on to its own end.
#include <new>
#include <stdexcept>

#include "host/script/interpreter/host_exports.h"
#include "platform/button.h"
#include "tests/runner/runner_harness.h"

namespace tvx::test {
namespace {

void TestFailAlloc(Evalue*, int, Evalue*) { throw std::bad_alloc(); }
void TestFailOther(Evalue*, int, Evalue*) { throw std::runtime_error("disk on fire"); }
int TestFailingHook(ClassRec*) { throw std::bad_alloc(); }

const HostExport kFailingNatives[] = {TVX_NATIVE(TestFailAlloc), TVX_NATIVE(TestFailOther)};
const HostExportRegistrar kRegisterFailingNatives(kFailingNatives);
const ClassHookEntry kFailingHooks[] = {{"FailingClass", &TestFailingHook}};
const ClassHookRegistrar kRegisterFailingHooks(kFailingHooks);

class FailureTest : public RunnerHarness {
 protected:
  bool ButtonEnabled(HWND runner, int button) {
    auto info = plat::GetWindowInfo(plat::GetDlgItem(runner, runner::kFirstButtonId + button));
    return info && info->enabled;
  }
};

constexpr const char* kBystander =
    "function Print callin \"ExpDebugOut\"\n"
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Dawdle()\n"
    "  Print(\"bystander went on\")\n"
    "  7\n";

constexpr const char* kHeader =
    "function Alloc callin \"TestFailAlloc\"\n"
    "function Other callin \"TestFailOther\"\n"
    "function Dawdle callin \"ExpDawdle\"\n";

TEST_F(FailureTest, AFailingRunnerEndsAloneWithAMessage) {
  struct Case {
    const char* where;
    const char* body;        // Main's body, after kHeader; a class when it starts with "class"
    const char* fail_class;  // the window class whose making fails, or none
    const char* caption;     // of the failure's message box
    const char* text;        // its text ends so
    bool ran;                // the runner window was made
  };
  const Case cases[] = {
      {"a native runs out of memory", "  Alloc()\n  1\n", nullptr, "Runtime Error -- BOOM.EXP (5):",
       "Unable to allocate memory", true},
      {"a native fails otherwise", "  Other()\n  1\n", nullptr, "Runtime Error -- BOOM.EXP (5):",
       "Unexpected failure: disk on fire", true},
      {"the compiler", "class FailingClass\n  ivar x\nfunction Main(args)\n  1\n", nullptr,
       "Script Error -- BOOM.EXP",
       "Unable to allocate space for the compiler", false},
      {"the runner window cannot be made", "  1\n", "Runner", "Runner Error",
       "BOOM.EXP: Unable to allocate memory; the runner ends.", false},
      {"a wait window cannot be made", "  Dawdle()\n  1\n", "VEX_RUNDAWDLE", "Runner Error",
       "BOOM.EXP: Unable to allocate memory; the runner ends.", true},
  };
  std::atomic<const char*> fail_class{nullptr};
  on_created_ = [&](HWND, const std::string& cls) {
    const char* armed = fail_class.load();
    if (armed && cls == armed && fail_class.compare_exchange_strong(armed, nullptr)) throw std::bad_alloc();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    auto bystander = Start(Script("BYSTANDER.EXP", kBystander));
    HWND waiting = WindowOf(bystander);
    ASSERT_TRUE(WaitUntil([&] { return ButtonEnabled(waiting, 1); }));
    size_t boxes_before = Boxes().size();
    fail_class = c.fail_class;

    std::string body = c.body;
    std::string script = kHeader + (body.starts_with("class") ? body : "function Main(args)\n" + body);
    auto failing = Start(Script("BOOM.EXP", script));
    ASSERT_TRUE(Ended(failing));
    auto s = failing->Get();
    EXPECT_EQ(s.window != 0, c.ran);
    if (c.ran) {
      EXPECT_EQ(s.final_result.type, EV_BOOL);
      EXPECT_EQ(s.final_result.p.u, 0u);
    }
    auto boxes = Boxes();
    bool reported = false;
    for (size_t k = boxes_before; k < boxes.size(); ++k)
      reported = reported || (boxes[k].caption.starts_with(c.caption) && boxes[k].text.ends_with(c.text));
    EXPECT_TRUE(reported) << "no message box " << c.caption << " / " << c.text;
    EXPECT_EQ(fail_class.load(), nullptr) << "the failure was not injected";

    // The other runner never noticed.
    ASSERT_TRUE(plat::IsWindow(waiting));
    EXPECT_FALSE(bystander->Get().ended);
    PressKey(waiting, 2);
    ASSERT_TRUE(Ended(bystander));
    EXPECT_EQ(bystander->Get().final_result.type, EV_INDEX);
    EXPECT_EQ(bystander->Get().final_result.p.i, 7);
    ASSERT_TRUE(RunnerWaitAll(INFINITE));
    EXPECT_EQ(RunnerLiveCount(), 0);
    EXPECT_TRUE(plat::GetChildren(GhClientWnd).empty());
  }
  on_created_ = nullptr;
  std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "bystander went on"), std::ssize(cases));
}

}  // namespace
}  // namespace tvx::test
