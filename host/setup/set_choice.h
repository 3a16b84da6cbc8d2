// The Save and Restore choice of the Setup dialog as a request to the front
// end: a set file in the sets directory and a set name, picked from the
// file's sets (SetNames) or typed. The calling script thread blocks until
// the front end answers. Without a front end handler the choice is
// cancelled; the console answers it from its options when told to.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "tarvix/wintypes.h"

namespace tvx::setup {

struct SetChoiceRequest {
  HWND owner;              // the Setup dialog
  bool save;               // else restore
  std::string title;       // "Save Setup", "Restore Setup"
  std::string ok_text;     // "&Save", "&Restore"
  std::string filter;      // "Setup Files (*.set)"
  std::string directory;   // where the file dialog starts: the sets directory
};

struct SetChoice {
  std::string file;  // a path; a bare name is in the sets directory
  std::string set;   // at most kSetNameMax characters are kept
};

using SetChoiceHandler = std::function<std::optional<SetChoice>(const SetChoiceRequest&)>;

void SetSetChoiceHandler(SetChoiceHandler handler);

// None when cancelled or when the front end gave no file. An empty set name
// is passed on: the dialog says that it is missing.
std::optional<SetChoice> AskSetChoice(const SetChoiceRequest& request);

// The console's answer to a request from a text "FILE|SET" (the part after
// "CAPTION=" of an --answer): none when it has no '|' or an empty file.
std::optional<SetChoice> ParseSetChoiceAnswer(const std::string& text);

}  // namespace tvx::setup
