/*
 * Keeps the front end's set-choice handler in one slot and calls it for each request. An answer
 * with an empty file becomes none, as does a console text with no '|'.
 */
#include "host/setup/set_choice.h"

#include "platform/handler_slot.h"

namespace tvx::setup {

namespace {
plat::HandlerSlot<SetChoiceHandler> g_handler;
}  // namespace

void SetSetChoiceHandler(SetChoiceHandler handler) { g_handler.Set(std::move(handler)); }

std::optional<SetChoice> AskSetChoice(const SetChoiceRequest& request) {
  SetChoiceHandler handler = g_handler.Get();
  if (!handler) return std::nullopt;
  std::optional<SetChoice> choice = handler(request);
  if (choice && choice->file.empty()) return std::nullopt;
  return choice;
}

std::optional<SetChoice> ParseSetChoiceAnswer(const std::string& text) {
  // The last '|' splits the text: "a|b|c" gives file "a|b" and set "c".
  size_t bar = text.rfind('|');
  if (bar == std::string::npos) return std::nullopt;
  SetChoice c{text.substr(0, bar), text.substr(bar + 1)};
  if (c.file.empty()) return std::nullopt;
  return c;
}

}  // namespace tvx::setup
