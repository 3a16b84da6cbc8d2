// The console's driving of template dialogs: --dialog fields set as a user
// would set them, then the --answer button (else the default one), on a
// form that runs modally on a thread of its own.
#include <gtest/gtest.h>

#include <mutex>

#include "dialog_fixture.h"
#include "host/console/console_dialogs.h"
#include "host/console/console_front_end.h"
#include "platform/window_listener.h"

namespace tvx::test {
namespace {

// What one run of the form leaves behind. The result is the dialog's end code, values holds what
// FormHandler read (filled only when OK ends the form) and reports holds every line the driver
// wrote, in order.
struct Outcome {
  intptr_t result;
  FormValues values;
  std::vector<std::string> reports;
};

// Runs the form with the console's driver attached through the window
// listener, as the front end attaches it.
Outcome RunForm(std::vector<DialogField> fields, std::vector<std::string> answers) {
  Outcome out;
  // The answer and report callbacks run on the dialog's thread while this frame waits in Wait, so
  // both take this lock before touching answers, next or out.reports.
  std::mutex mutex;
  // Counts how many answers have been asked for. Once it passes the end, the last answer repeats,
  // so {"Default"} keeps pressing Default for as long as the driver asks.
  size_t next = 0;
  ConsoleDialogs dialogs(
      std::move(fields),
      [&](const std::string& caption) -> std::string {
        std::lock_guard lock(mutex);
        // Only the caption "Form" gets answers. An empty string leaves the driver to press the
        // default button.
        if (caption != "Form" || answers.empty()) return "";
        // min clamps the index: with {"Default", "OK"} the first ask gets Default, and the second
        // and every later ask get OK.
        std::string a = answers[std::min(next, answers.size() - 1)];
        ++next;
        return a;
      },
      [&](const std::string& text) {
        std::lock_guard lock(mutex);
        out.reports.push_back(text);
      });
  // The driver hears window changes through the listener from before the modal thread starts, so
  // it sees the form appear and can fill it.
  plat::SetWindowListener([&](HWND w, plat::WindowChange c) { dialogs.OnChange(w, c); });
  TemplatePtr t = FormTemplate();
  {
    // Wait returns only after the dialog's thread ends, so no more window changes come from this
    // form after it.
    ModalThread run(t.get(), 0, FormHandler("Form", &out.values));
    out.result = run.Wait();
  }
  // The listener captures dialogs by reference, so it is cleared here, before dialogs is destroyed
  // at return.
  plat::SetWindowListener(nullptr);
  return out;
}

TEST(ConsoleDialogs, FieldsAndAnswers) {
  struct Case {
    const char* name;
    std::vector<DialogField> fields;
    std::vector<std::string> answers;
    intptr_t result;
    std::string name_text;
    bool fast, slow, log;
  };
  // name_text is "initial" where nothing touched the name edit. It is empty, with all flags false,
  // where Cancel ends the form, because FormHandler fills values only on OK. In the last case
  // Default writes "default" and leaves the form open, then OK reads it.
  const Case cases[] = {
      {"nothing given: the default button", {}, {}, plat::IDOK, "initial", true, false, false},
      {"an edit by its prompt, tidied when it loses the focus",
       {{"Form", "Name", "  typed  "}}, {}, plat::IDOK, "typed", true, false, false},
      {"or given as the prompt has them", {{"Form", "&Name:", "x"}}, {}, plat::IDOK, "x", true, false, false},
      {"a prompt before radio buttons clicks the one named", {{"Form", "Mode", "Slow"}}, {}, plat::IDOK, "initial",
       false, true, false},
      {"a radio button by its own name", {{"Form", "Slow", "ignored"}}, {}, plat::IDOK, "initial", false, true, false},
      {"a check box on", {{"Form", "Log", "On"}}, {}, plat::IDOK, "initial", true, false, true},
      {"a check box already off", {{"Form", "Log", "0"}}, {}, plat::IDOK, "initial", true, false, false},
      {"fields in order", {{"Form", "Log", "1"}, {"Form", "Log", "off"}}, {}, plat::IDOK, "initial", true, false,
       false},
      {"another caption's fields", {{"Other", "Name", "no"}}, {}, plat::IDOK, "initial", true, false, false},
      {"a button by its text", {}, {"Cancel"}, plat::IDCANCEL, "", false, false, false},
      {"answers in turn: Default stays open, then OK", {}, {"Default", "OK"}, plat::IDOK, "default", true, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome o = RunForm(c.fields, c.answers);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.values.name, c.name_text);
    EXPECT_EQ(o.values.fast, c.fast);
    EXPECT_EQ(o.values.slow, c.slow);
    EXPECT_EQ(o.values.log, c.log);
    // Exactly one report per run is expected: the caption line, written as the driver writes it
    // for a message box.
    ASSERT_FALSE(o.reports.empty());
    EXPECT_EQ(o.reports[0], "Form\n");  // the caption, as a message box's
    EXPECT_EQ(o.reports.size(), 1u) << o.reports.back();
  }
}

// What cannot be done is said on standard error, and the run goes on.
TEST(ConsoleDialogs, WhatMatchesNothingIsReported) {
  struct Case {
    std::vector<DialogField> fields;
    std::vector<std::string> answers;
    const char* report;
    intptr_t result;
  };
  // A field that matches nothing is reported and skipped, so the default button still ends the
  // form with IDOK. Only an answer that never closes the form ends in IDCANCEL.
  const Case cases[] = {
      {{{"Form", "Nope", "1"}}, {}, "Dialog \"Form\": no field \"Nope\"\n", plat::IDOK},
      {{{"Form", "Mode", "Medium"}}, {}, "Dialog \"Form\": no button \"Medium\" under \"Mode\"\n", plat::IDOK},
      {{{"Form", "Log", "maybe"}}, {}, "Dialog \"Form\": check box \"Log\" takes On, Off, 1 or 0, not \"maybe\"\n",
       plat::IDOK},
      {{}, {"Maybe"}, "Dialog \"Form\": no button \"Maybe\"\n", plat::IDOK},
      // A dialog that never closes is cancelled after a few presses.
      {{}, {"Default"}, "Dialog \"Form\" stays open: cancelled\n", plat::IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    Outcome o = RunForm(c.fields, c.answers);
    EXPECT_EQ(o.result, c.result);
    // The report is searched for among all lines, because the caption line comes first.
    EXPECT_NE(std::find(o.reports.begin(), o.reports.end(), c.report), o.reports.end());
  }
}

// The edit gets the focus before the text and loses it after, so the
// widget's EN_KILLFOCUS sees the typed text.
TEST(ConsoleDialogs, TypingMovesTheFocusInAndOut) {
  Outcome o = RunForm({{"Form", "Name", "abc"}}, {});
  std::vector<std::string> name_events;
  // FormValues.events holds lines such as "EN_SETFOCUS 101". The suffix picks out the name edit's,
  // because kNameEdit is 101.
  for (const std::string& e : o.values.events)
    if (e.ends_with(" " + std::to_string(kNameEdit))) name_events.push_back(e);
  // There must be at least one set-focus and one kill-focus, with the kill-focus last, so
  // FormHandler's trim ran on the typed text.
  ASSERT_GE(name_events.size(), 2u);
  EXPECT_EQ(name_events.back(), "EN_KILLFOCUS 101");
}

TEST(ControlName, DropsMnemonicMarks) {
  struct Case {
    const char* text;
    const char* name;
  };
  // "&&" stands for a literal ampersand, and a single "&" is dropped. A trailing "&" with nothing
  // after it to mark vanishes.
  const Case cases[] = {{"&OK", "OK"}, {"Save && Quit", "Save & Quit"}, {"plain", "plain"}, {"end&", "end"}};
  for (const Case& c : cases) EXPECT_EQ(ControlName(c.text), c.name) << c.text;
}

// The front end shares --answer between message boxes and dialogs.
TEST(ConsoleFrontEndDialogs, OptionsReachTheDialog) {
  // The two --answer options for "Form" are used in turn across dialogs: Cancel for the first run,
  // OK for the second.
  const char* argv[] = {"tarvix", "run", "--dialog=Form:Name=from options", "--answer=Form=Cancel",
                        "--answer=Form=OK", "S.EXP"};
  std::string error;
  auto options = ParseConsoleOptions(6, argv, &error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(options->dialog_fields.size(), 1u);
  EXPECT_EQ(options->dialog_fields[0], (DialogField{"Form", "Name", "from options"}));
  ASSERT_EQ(options->answers.size(), 2u);
  EXPECT_EQ(options->answers[0].name, "Cancel");
  // Install attaches the console driver to every dialog until Uninstall, so both runs below go
  // through it.
  ConsoleFrontEnd front(*options);
  front.Install();
  TemplatePtr t = FormTemplate();
  std::vector<intptr_t> results;
  std::vector<std::string> names;
  // The same form runs twice. The first run is cancelled, which leaves names[0] empty, so only the
  // second run shows the --dialog field applied.
  for (int k = 0; k < 2; ++k) {
    FormValues values;
    ModalThread run(t.get(), 0, FormHandler("Form", &values));
    results.push_back(run.Wait());
    names.push_back(values.name);
  }
  front.Uninstall();
  EXPECT_EQ(results, (std::vector<intptr_t>{plat::IDCANCEL, plat::IDOK}));
  EXPECT_EQ(names[1], "from options");
}

TEST(ConsoleOptionsDialogs, DialogFieldSyntax) {
  struct Case {
    const char* arg;
    DialogField field;
  };
  // The caption ends at the first colon and the field name at the next "=". Everything after that
  // is the value, colons and equals included. Names may hold spaces and a trailing colon.
  const Case cases[] = {
      {"--dialog=Setup:Name=v", {"Setup", "Name", "v"}},
      {"--dialog=Setup:Name=", {"Setup", "Name", ""}},
      {"--dialog=Setup:Name=a=b:c", {"Setup", "Name", "a=b:c"}},
      {"--dialog=Set up:Set Name:=x", {"Set up", "Set Name:", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const char* argv[] = {"tarvix", "run", c.arg, "S.EXP"};
    std::string error;
    auto o = ParseConsoleOptions(4, argv, &error);
    ASSERT_TRUE(o) << error;
    ASSERT_EQ(o->dialog_fields.size(), 1u);
    EXPECT_EQ(o->dialog_fields[0], c.field);
  }
}

}  // namespace
}  // namespace tvx::test
