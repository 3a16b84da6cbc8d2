// The command line of the console front end:
//
//   tarvix run  [OPTION...] SCRIPT [ARG...]
//   tarvix test [OPTION...] SCRIPT
//
// Options (before SCRIPT; "--" ends them):
//   --clock=FACTOR        run the program's clock FACTOR times faster than real
//                         time (waits, sleeps, timers; a positive number)
//   --press=KEY@TIME      press KEY (F1..F4) in the active runner TIME after
//                         the first runner window opened; TIME is a number
//                         with the unit ms or s ("500ms", "3s", "1.5s"),
//                         counted on the program's clock
//   --press=KEY@wait[:N][+TIME]
//                         press KEY in the runner whose wait window (a
//                         script in Dawdle, Sleep or ExecWait) opens as the
//                         Nth of the run (default 1), TIME after it opened
//                         (default 0); opened means it takes F2
//   --answer=CAPTION=BUTTON
//                         answer the message box or dialog whose caption is
//                         CAPTION with BUTTON (OK, Cancel, Abort, Retry,
//                         Ignore, Yes, No; for a dialog built from a
//                         template, the text of any of its push buttons
//                         without '&', such as Default or Save); several
//                         answers for one caption are used in turn, the last
//                         one again and again. A dialog without an answer
//                         is closed with its default push button (else OK);
//                         one still open after its answer gets the next, and
//                         after five presses Cancel
//   --dialog=CAPTION:FIELD=VALUE
//                         before the dialog whose caption is CAPTION is
//                         answered, set its control FIELD to VALUE. FIELD is
//                         the text of the static prompt just before the
//                         control (or the text of a check box or radio
//                         button itself), without '&'. An edit takes VALUE
//                         as typed, then loses the focus; a check box takes
//                         On, Off, 1 or 0; a radio button named FIELD is
//                         clicked (VALUE is ignored); a prompt before radio
//                         buttons clicks the one labelled VALUE, a prompt
//                         before a combo box or list box chooses the item
//                         VALUE. Given in order; may repeat. A FIELD that
//                         matches nothing is reported on standard error and
//                         the run goes on
//   --show-status         print status, second status and headline changes
//                         to standard error ("Status: ", "Status2: ",
//                         "Headline: ")
//   --print-to=FILE       accept print dialogs and write the printed pages'
//                         text to FILE (a form feed ends each page)
//   --save-curves=DIR     save each curve window as it closes as the pictures
//                         DIR/SCRIPT-TAG.png and .svg (SCRIPT: the script's
//                         file name without extension)
//   --config-dir=DIR      where KORVEL.INI lives (else $TARVIX_CONFIG_DIR,
//                         $XDG_CONFIG_HOME/tarvix, ~/.config/tarvix)
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tvx {

struct KeyPress {
  enum class After {
    kStart,       // the first runner window opened
    kWaitWindow,  // the nth wait window of the run opened
  };
  int key = 1;  // 1..4 for F1..F4
  After after = After::kStart;
  int nth = 1;                       // with kWaitWindow, from 1
  std::chrono::nanoseconds delay{};  // after the event, on the program's clock
  bool operator==(const KeyPress&) const = default;
};

struct BoxAnswer {
  std::string caption;
  int button;        // IDOK .. IDNO; 0 for a name only a dialog's button can have
  std::string name;  // as given
};

struct DialogField {
  std::string caption;
  std::string field;
  std::string value;
  bool operator==(const DialogField&) const = default;
};

struct ConsoleOptions {
  bool test_only = false;
  std::string script;
  std::vector<std::string> args;
  double clock_factor = 0;  // 0: the real clock
  std::vector<KeyPress> presses;  // as given; presses due together go in this order
  std::vector<BoxAnswer> answers;
  std::vector<DialogField> dialog_fields;  // as given
  bool show_status = false;
  std::string print_to;
  std::string save_curves;  // a directory; empty: curves are not saved
  std::string config_dir;
};

// argv as main() receives it. None, with a reason in *error, when it does
// not follow the syntax above.
std::optional<ConsoleOptions> ParseConsoleOptions(int argc, const char* const* argv, std::string* error);
const char* ConsoleUsage();

}  // namespace tvx
