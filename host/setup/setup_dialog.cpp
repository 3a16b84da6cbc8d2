/*
 * Runs a Setup dialog modally over the main window from a span of widget entries. RunSetupDialog
 * lays out and builds the template, then passes a SetupDialog record to SetupProc. On
 * WM_INITDIALOG, SetupProc stores the record as a window property, and each widget's step
 * functions get the dialog and the widget's first identifier. OK runs every widget's Read before
 * ending the dialog. Save and Restore ask the front end for a file and set, check them, and go
 * through the set-file functions. From init until WM_DESTROY, the open dialog is published in
 * GInDialog and in the interpreter record.
 */
#include "host/setup/setup_dialog.h"

#include <cstdio>
#include <string>

#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/setup/set_choice.h"
#include "host/setup/setup_layout.h"
#include "host/setup/setup_metrics.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"
#include "tarvix/runner.h"

extern "C" {
// The handle of the open Setup dialog, or 0; it is written only with atomic operations.
HWND GInDialog = 0;
}

namespace tvx::setup {

namespace {

constexpr const char* kSetupProp = "TvxSetup";
constexpr const char* kSetFilter = "Setup Files (*.set)";
constexpr const char* kErrorCaption = "Setup Error";

// One open dialog: owned by the script thread that runs it, as are the
// widgets it drives.
struct SetupDialog {
  std::span<SetupEntry> entries;
  const char* title;
};

// Null before init and after WM_DESTROY removes the property; Command then ignores the message.
SetupDialog* Of(HWND dialog) { return static_cast<SetupDialog*>(plat::GetProp(dialog, kSetupProp)); }

// The member pointer picks the step; entries that lack that step are skipped.
void ForEach(SetupDialog* d, HWND dialog, SetupWindowFn SetupItem::*step) {
  for (SetupEntry& e : d->entries)
    if (e.item.*step) (e.item.*step)(e.item.object, dialog, e.item.first_id);
}

void ErrorBox(HWND dialog, const std::string& text, const char* caption = kErrorCaption) {
  plat::MessageBox(dialog, text.c_str(), caption, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

// The script thread's record names its modal dialog too, for whoever ends
// the run while it is open.
void PublishOpen(HWND dialog) {
  __atomic_store_n(&GInDialog, dialog, __ATOMIC_RELEASE);
  if (InterpRec* ip = TvxCurrentInterp()) ip->modal_dialog = dialog;
}
void PublishClosed(HWND dialog) {
  if (InterpRec* ip = TvxCurrentInterp(); ip && ip->modal_dialog == dialog) ip->modal_dialog = 0;
  HWND expected = dialog;
  // The compare-exchange clears GInDialog only while it still names this dialog, so a dialog
  // published since is left in place.
  __atomic_compare_exchange_n(&GInDialog, &expected, HWND(0), false, __ATOMIC_RELEASE, __ATOMIC_RELAXED);
}

void Init(HWND dialog, SetupDialog* d) {
  PublishOpen(dialog);
  plat::SetProp(dialog, kSetupProp, d);
  plat::SetWindowText(dialog, d->title);
  for (const ButtonPlace& b : kButtons) plat::SetDlgItemText(dialog, b.id, b.text);
  // Every widget runs Init, then every widget runs Show; only after that does the first widget get
  // the focus.
  ForEach(d, dialog, &SetupItem::Init);
  ForEach(d, dialog, &SetupItem::Show);
  if (!d->entries.empty() && d->entries[0].item.Focus) {
    SetupItem& first = d->entries[0].item;
    first.Focus(first.object, dialog, first.first_id);
  }
}

// The file and set the user picks for a save or a restore; none when the
// choice was cancelled or cannot be kept (the user has been told), so that
// nothing is read from the controls for a save that cannot happen.
std::optional<SetChoice> AskForSet(HWND dialog, SetupDialog* d, bool save) {
  SetChoiceRequest request{dialog, save, save ? "Save Setup" : "Restore Setup", save ? "&Save" : "&Restore",
                           kSetFilter, SetFilePath("").string()};
  std::optional<SetChoice> choice = AskSetChoice(request);
  if (!choice) return std::nullopt;
  // The same checks SaveSet makes on the name and tags. A missing name gets the plain caption
  // "Error".
  std::string why = SetNameProblem(SetNameOf(choice->set));
  for (const SetupEntry& e : d->entries)
    if (why.empty()) why = TagProblem(e.tag ? e.tag : "");
  if (why.empty()) return choice;
  ErrorBox(dialog, why, why == kNoSetName ? "Error" : kErrorCaption);
  return std::nullopt;
}

void SaveFromDialog(HWND dialog, SetupDialog* d) {
  std::optional<SetChoice> choice = AskForSet(dialog, d, true);
  if (!choice) return;
  // Read runs before SaveSet, as it does on OK.
  ForEach(d, dialog, &SetupItem::Read);
  std::filesystem::path file = SetFilePath(choice->file);
  char message[kSetMessageSize];
  switch (SaveSet(d->entries, file, choice->set, message)) {
    case SetStatus::kDone:
    // SaveSet does not return kNotFound; it shares the silent case.
    case SetStatus::kNotFound:
      break;
    case SetStatus::kRefused:
      ErrorBox(dialog, message);
      break;
    case SetStatus::kFailed:
      ErrorBox(dialog, "Set " + SetNameOf(choice->set) + " could not be written to " + file.string() + ".");
      break;
  }
}

void RestoreFromDialog(HWND dialog, SetupDialog* d) {
  std::optional<SetChoice> choice = AskForSet(dialog, d, false);
  if (!choice) return;
  char message[kSetMessageSize];
  switch (RestoreSet(d->entries, SetFilePath(choice->file), choice->set, message)) {
    case SetStatus::kDone:
      // Only after a full restore are the widgets shown again; any other status leaves the
      // controls as they were.
      ForEach(d, dialog, &SetupItem::Show);
      break;
    case SetStatus::kNotFound:
    // kFailed comes only from a save, so here it shares the not-found message.
    case SetStatus::kFailed:
      ErrorBox(dialog, "Set " + SetNameOf(choice->set) + " not found.");
      break;
    case SetStatus::kRefused:
      ErrorBox(dialog, message);
      break;
  }
}

// A command from a widget's control goes to the first widget whose
// identifiers hold it.
intptr_t RouteToWidget(HWND dialog, SetupDialog* d, uint32_t id, WPARAM wparam) {
  for (SetupEntry& e : d->entries) {
    SetupItem& it = e.item;
    // A widget owns the identifiers from first_id up to first_id + control_count - 1. With
    // first_id 1040 and 3 controls, id 1041 reaches it as control 1. A widget with no controls
    // never matches.
    if (id < it.first_id || id >= it.first_id + it.control_count) continue;
    // A widget without a Command function still takes the message as handled.
    return it.Command ? it.Command(it.object, dialog, it.first_id, id - it.first_id, wparam) : 1;
  }
  return 0;
}

intptr_t Command(HWND dialog, WPARAM wparam) {
  SetupDialog* d = Of(dialog);
  if (!d) return 0;
  uint32_t id = LOWORD(wparam);
  // Widget identifiers are routed before the BN_CLICKED test, so widgets get every notification,
  // not only clicks.
  if (id >= kFirstWidgetId && id <= kLastWidgetId) return RouteToWidget(dialog, d, id, wparam);
  if (HIWORD(wparam) != BN_CLICKED) return 0;
  switch (id) {
    case kIdOk:
      ForEach(d, dialog, &SetupItem::Read);
      plat::EndDialog(dialog, kIdOk);
      return 1;
    case kIdCancel:
      plat::EndDialog(dialog, kIdCancel);
      return 1;
    case kIdDefault:
      ForEach(d, dialog, &SetupItem::ShowDefault);
      return 1;
    case kIdSave:
      SaveFromDialog(dialog, d);
      return 1;
    case kIdRestore:
      RestoreFromDialog(dialog, d);
      return 1;
    default:
      return 0;
  }
}

intptr_t SetupProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, reinterpret_cast<SetupDialog*>(lparam));
      return 0;  // the focus has been set
    case WM_COMMAND:
      return Command(dialog, wparam);
    case WM_DESTROY:
      plat::RemoveProp(dialog, kSetupProp);
      PublishClosed(dialog);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

int RunSetupDialog(std::span<SetupEntry> entries, const char* title) {
  DialogMetrics m = UseSetupFont();
  std::optional<SetupLayout> layout = LayoutSetup(entries, m);
  // A layout or template failure returns -1, the same value as a failed dialog box.
  if (!layout) return -1;
  void* t = SetupTemplateNew(entries, m, *layout);
  if (!t) return -1;
  SetupDialog d{entries, title};
  HWND focus = plat::GetFocus();
  intptr_t r = plat::DialogBoxIndirectParam(t, GhMainWnd, SetupProc, reinterpret_cast<LPARAM>(&d));
  if (focus && plat::IsWindow(focus)) plat::SetFocus(focus);
  DialogTemplateDelete(t);
  if (r < 0) return -1;
  // Any ending other than OK, including 0, reads as Cancel.
  return r == kIdOk ? kIdOk : kIdCancel;
}

}  // namespace tvx::setup
