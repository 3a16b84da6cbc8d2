// NOTES: a multi-line text (CR LF between lines) with a small edit in the
// Setup dialog and a button that opens a larger editor, "Experiment Notes".
#pragma once
#include <string>
#include <vector>

#include "host/params/text_param.h"

namespace tvx::params {

// Control offsets.
inline constexpr uint32_t kNotesEdit = 1, kNotesButton = 2;

class NotesParam final : public TextParam {
 public:
  uint16_t ControlCount() const override { return 3; }
  int Height() const override;
  int Width() const override;
  Layout Controls(int x, int y) const override;
  void Init(const WidgetControls& c) override;
  void Show(const WidgetControls& c) override;
  void ShowDefault(const WidgetControls& c) override;
  void Read(const WidgetControls& c) override;
  int Command(const WidgetControls& c, uint32_t offset, WORD code) override;
  void Focus(const WidgetControls& c) override { c.Focus(kNotesButton); }
  void Save(const SetFileSet& set) const override;
  void Restore(const SetFileSet& set) override;

  // The most lines a text of Length - 1 characters has: empty lines, each
  // ended by CR LF, and one more unended.
  int32_t MaxLines() const { return length / 2 + 1; }
};

// The lines of a notes text as the data file counts them: split at line
// feeds (a CR before one is dropped), a final line break starting no new
// line, an empty text being one empty line.
std::vector<std::string> NotesLines(const std::string& text);

// The "Experiment Notes" editor over `owner`, started with the notes; on
// "&OK" its text becomes the notes and is shown in the widget's edit
// (`widget`). False when the dialog could not be made.
bool EditNotes(HWND owner, NotesParam& notes, const WidgetControls& widget);

}  // namespace tvx::params
