/*
 * NOTES is a multi-line text parameter shown as a prompt, a two-line edit and a button that opens
 * the larger notes editor. The edit's loss of focus stores its text through Read, and the editor's
 * OK stores its own text and writes it back to the edit. A set file keeps the notes as a line
 * count under the tag plus one key per line, "TAG_LINE_k". NotesLines splits the text for Save,
 * and Restore joins the lines back with CR LF. The script natives create the widget, give its text
 * and print it.
 */
#include "host/params/notes_param.h"

#include "host/params/param_args.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "platform/send_message.h"
#include "tarvix/dialog_template.h"
#include "tarvix/numtext.h"
#include "tarvix/output.h"

namespace tvx::params {

namespace {

constexpr const char* kClass = "NOTES";
constexpr WPARAM kImageIcon = 1;  // IMAGE_ICON
constexpr HICON kNotesIcon = 114;
constexpr DWORD kNotesEditStyle =
    kBorder | kTabStop | kGroup | kEditMultiLine | kEditAutoVScroll | kEditAutoHScroll | kEditWantReturn;

std::string LineKey(const char* tag, int line) {
  char key[TVX_TAG_SIZE + 16];
  lsprintf(key, sizeof key, "%s_LINE_%d", tag, line);
  return key;
}

}  // namespace

// Splits at LF and drops a CR just before each LF, and a final newline adds no empty line.
// "a\r\nb\r\n" gives {"a","b"}, "a\n\nb" gives {"a","","b"}, and both "" and "\n" give one empty
// line.
std::vector<std::string> NotesLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    // The end > start test keeps an empty line from reading the character before it as its CR.
    size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(start, cut - start));
    start = end + 1;
    if (start == text.size()) break;
  }
  return lines;
}

int NotesParam::Height() const { return 2 * WIDGETHEIGHT; }
int NotesParam::Width() const { return unit * 45 / 4 + unit + unit * 20 + 1; }

Layout NotesParam::Controls(int x, int y) const {
  int edit_x = x + unit * 45 / 4, edit_cx = unit * 20;
  // The button sits one pixel right of the edit, EDITHEIGHT wide. Both are two edit heights tall.
  return {PromptAt(x, y, unit * 41 / 4),
          {Ctl::Edit, kNotesEditStyle, edit_x, y, edit_cx, 2 * EDITHEIGHT},
          {Ctl::Button, kIconButton | kTabStop, edit_x + edit_cx + 1, y, EDITHEIGHT, 2 * EDITHEIGHT}};
}

// The button shows the notes icon; its text is for front ends that draw
// no icons.
void NotesParam::Init(const WidgetControls& c) {
  Param::Init(c);
  c.SetText(kNotesButton, "...");
  plat::SendMessage(c.Item(kNotesButton), kButtonSetImage, kImageIcon, kNotesIcon);
}

void NotesParam::Show(const WidgetControls& c) {
  c.LimitText(kNotesEdit, length);
  c.SetText(kNotesEdit, text.c_str());
}

void NotesParam::ShowDefault(const WidgetControls& c) { c.SetText(kNotesEdit, ""); }

void NotesParam::Read(const WidgetControls& c) { Set(c.Text(kNotesEdit, Max())); }

int NotesParam::Command(const WidgetControls& c, uint32_t offset, WORD code) {
  if (offset == kNotesEdit && code == kEditKillFocus) {
    // Reading when focus leaves keeps text current even if the editor is never opened.
    Read(c);
    return 1;
  }
  if (offset == kNotesButton && code == kButtonClicked) {
    // EditNotes' result is ignored. Its OK has already written the notes and this edit.
    EditNotes(c.Dialog(), *this, c);
    return 1;
  }
  return 0;
}

void NotesParam::Save(const SetFileSet& set) const {
  // An untagged NOTES is neither saved nor restored.
  if (!*Tag()) return;
  std::vector<std::string> lines = NotesLines(text);
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t k = 0; k < lines.size(); ++k) keys.emplace_back(LineKey(Tag(), int(k)), std::move(lines[k]));
  // The group's value is the line count. Two lines under tag "N" give N_LINE_0 and N_LINE_1.
  set.WriteGroup(Tag(), ShowIndex(int32_t(keys.size())), keys);
}

// A count that is no count, or more lines than Length - 1 characters can
// hold, is damage: the notes stay as they are.
void NotesParam::Restore(const SetFileSet& set) {
  if (!*Tag()) return;
  int32_t count = 0;
  // A count key that is missing leaves count at 0, so the notes are then set empty.
  if (auto t = set.Read(Tag()); t && (lsscanf(t->c_str(), "%d", &count) != 1 || count < 0 || count > MaxLines()))
    return;
  std::string rebuilt;
  // The loop stops once Max() characters are rebuilt. A missing line reads as " ", and every line
  // gets CR LF, so lines "a" and "b" give "a\r\nb\r\n".
  for (int k = 0; k < count && rebuilt.size() < Max(); ++k) {
    rebuilt += set.Read(LineKey(Tag(), k).c_str(), Max()).value_or(" ");
    rebuilt += "\r\n";
  }
  Set(rebuilt);
}

}  // namespace tvx::params

using namespace tvx::params;
using tvx::Arg;

extern "C" {

void ExpNotesNew(Evalue* result, int argc, Evalue* argv) {
  RequireArgs(argc, 4, "4 arguments required");
  const Evalue* tag = TagArg(argv);
  int32_t length = LengthArg(argv, 2);
  const char* text = TextOrNilArg(argv, 3, "Text");
  const char* prompt = tvx::StringArg(argv, 4, "Prompt");
  NotesParam* p = MakeText<NotesParam>(length, text, prompt);
  ObjectRec* o = AdoptParam(argv, kClass, p, tag);
  // A failed adoption raises an error and returns no object.
  if (!o) RunError("Unable to allocate notes");
  ObjectSet(result, o);
}

void ExpNotesValue(Evalue* result, int, Evalue* argv) {
  tvx::SetText(result, SelfAs<NotesParam>(argv, kClass)->text.c_str());
}

void ExpNotesPrintl(Evalue* result, int argc, Evalue* argv) {
  NotesParam* p = SelfAs<NotesParam>(argv, kClass);
  OutNotesLines(OutTagArg(argc, argv), p->text.c_str(), p->prompt);
  OutCommit();
  NilSet(result);
}

int ExpNotesDialogRegister(Evalue* value, void* record) { return DialogOf<NotesParam>(value, record); }

}  // extern "C"

namespace {
const tvx::HostExport kNotesNatives[] = {
    TVX_NATIVE(ExpNotesNew),
    TVX_NATIVE(ExpNotesValue),
    TVX_NATIVE(ExpNotesPrintl),
    TVX_CAPABILITY(ExpNotesDialogRegister),
};
const tvx::HostExportRegistrar kRegistrar(kNotesNatives);
}  // namespace
