/*
 * Implements the callbacks of the table's Setup widget, each of which gets the table as an opaque
 * object. FillTableSetupItem takes the row count, fixes the number of shown rows and wires the
 * callbacks into the SetupItem. The dialog then calls SetUnits to give the units, which Height,
 * Width and the layout use. Create writes the controls of TableWidgetLayout into the dialog
 * template, and Init fills the title, labels and cells and sets the scroll range. Read parses
 * every shown cell back into its row, Command reformats one cell when it loses focus, and
 * CellOffset gives every control identifier.
 */
#include "host/data/table_widget.h"

#include <algorithm>

#include "host/script/interpreter/host_exports.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"

namespace tvx::data {

namespace {

constexpr UINT kScrollSetRange = 0x00E2;  // SBM_SETRANGE
constexpr uint16_t kEditClass = 0x81, kStaticClass = 0x82, kScrollClass = 0x84;
constexpr DWORD kEditStyle = WS_BORDER | WS_TABSTOP | 0x0080;  // ES_AUTOHSCROLL
constexpr DWORD kScrollVertical = 0x0001;                      // SBS_VERT
constexpr int kScrollWidth = 6;
constexpr size_t kScratchField = 64;

Table* Of(void* object) { return static_cast<Table*>(object); }
// A column is 15/4 character units wide, so a unit of 8 gives a width of 30.
int ColumnWidth(const WidgetState& w) { return w.unit * 15 / 4; }
int Gap(const WidgetState& w) { return w.unit / 2; }
// The scroll bar exists only when the table has more rows than the eight shown.
bool HasScroll(const WidgetState& w) { return w.rows > kWidgetRows; }
// Never more rows than the table has now.
uint16_t Shown(const Table* t) { return std::min(t->widget.shown, t->Rows()); }
// With 3 columns, the cell in row 0, column 2 is 1 + 2 + 3 * 1 = 6, just after the title (0) and
// the labels (1 to 3). Row == shown, column 0 gives the identifier just after the last cell, which
// is where the scroll bar goes.
uint32_t CellOffset(const Table* t, int column, int row) { return 1 + column + t->column_count * (row + 1); }

void SetText(HWND dialog, uint32_t id, const char* text) {
  plat::SetWindowText(plat::GetDlgItem(dialog, int(id)), text);
}

void FormatInto(const ColumnDef& c, const char* field, HWND dialog, uint32_t id) {
  char text[TVX_COLUMN_TEXT];
  c.conv.ColumnFormat(field, text);
  SetText(dialog, id, text);
}

void ReadText(HWND dialog, uint32_t id, char (&text)[TVX_COLUMN_TEXT]) {
  // Emptied first, so the text is empty when the read puts nothing in.
  text[0] = '\0';
  plat::GetWindowText(plat::GetDlgItem(dialog, int(id)), text, TVX_COLUMN_TEXT);
}

void SetUnits(void* o, int char_unit, int text_unit) {
  Of(o)->widget.unit = char_unit;
  Of(o)->widget.line = text_unit;
}

int Height(void* o) {
  const WidgetState& w = Of(o)->widget;
  // With a scroll bar the height is 10 lines (title, labels and 8 rows) plus 2. Without one, a
  // line of 8 and 3 shown rows give 8 * 5 + 2 = 42.
  return HasScroll(w) ? w.line * 10 + 2 : w.line * (w.shown + 2) + 2;
}

int Width(void* o) {
  const WidgetState& w = Of(o)->widget;
  int n = Of(o)->column_count;
  // The width is n columns, n - 1 gaps and 8 for the scroll bar or 2 without one. A unit of 8 and
  // 2 columns give 4 + 60 + 2 = 66.
  return Gap(w) * (n - 1) + n * ColumnWidth(w) + (HasScroll(w) ? 8 : 2);
}

void Create(void* o, void* dialog_template, uint32_t first_id, uint32_t first_item, int x, int y) {
  for (const WidgetControl& c : TableWidgetLayout(*Of(o), x, y))
    DialogSetWidget(dialog_template, int(first_item + c.id_offset), int(first_id + c.id_offset), c.class_ordinal,
                    c.style, c.x, c.y, c.cx, c.cy);
}

void Show(void* o, HWND dialog, uint32_t first) {
  Table* t = Of(o);
  // Shown limits the loop to the rows the table has now, even if it shrank after
  // FillTableSetupItem.
  for (int j = 0; j < Shown(t); ++j)
    for (int i = 0; i < t->column_count; ++i) {
      const ColumnDef& c = t->columns[i];
      FormatInto(c, t->Row(j) + c.offset, dialog, first + CellOffset(t, i, j));
    }
}

void Init(void* o, HWND dialog, uint32_t first) {
  Table* t = Of(o);
  SetText(dialog, first, t->name);
  for (int i = 0; i < t->column_count; ++i) SetText(dialog, first + 1 + i, t->columns[i].label);
  Show(o, dialog, first);
  // The scroll range runs from 0 to rows - 8; the bar is the control just after the last shown
  // cell.
  if (HasScroll(t->widget))
    plat::SendMessage(plat::GetDlgItem(dialog, int(first + CellOffset(t, 0, t->widget.shown))), kScrollSetRange, 0,
                      t->widget.rows - kWidgetRows);
}

void Read(void* o, HWND dialog, uint32_t first) {
  Table* t = Of(o);
  for (int j = 0; j < Shown(t); ++j)
    for (int i = 0; i < t->column_count; ++i) {
      const ColumnDef& c = t->columns[i];
      char text[TVX_COLUMN_TEXT];
      ReadText(dialog, first + CellOffset(t, i, j), text);
      // Parses straight into the row, so Read is what changes the table.
      c.conv.ColumnParse(t->Row(j) + c.offset, text);
    }
}

// A cell that lost the focus shows its text as the column reads it.
int Command(void* o, HWND dialog, uint32_t first, uint32_t offset, WPARAM wparam) {
  Table* t = Of(o);
  uint32_t n = t->column_count;
  // Only kill-focus notices from a cell count. With n = 3 and 2 shown rows, the cells are offsets
  // 4 to 9.
  if (HIWORD(wparam) != kEditNotifyKillFocus || offset < 1 + n || offset >= 1 + n * (Shown(t) + 1u)) return 0;
  // The column is (offset - 1) % n, so offset 6 gives 5 % 3 = 2.
  const ColumnDef& c = t->columns[(offset - 1) % n];
  // Fields wider than the 64-byte scratch buffer are left as the user typed them.
  if (c.width > kScratchField) return 0;
  // The text is parsed into zeroed scratch space, not the row, so the row changes only on Read.
  alignas(8) char scratch[kScratchField] = {};
  char text[TVX_COLUMN_TEXT];
  ReadText(dialog, first + offset, text);
  c.conv.ColumnParse(scratch, text);
  FormatInto(c, scratch, dialog, first + offset);
  return 1;
}

void Focus(void* o, HWND dialog, uint32_t first) {
  Table* t = Of(o);
  // With no rows shown or no columns there is no first cell to focus.
  if (Shown(t) > 0 && t->column_count > 0) plat::SetFocus(plat::GetDlgItem(dialog, int(first + CellOffset(t, 0, 0))));
}

}  // namespace

int FillTableSetupItem(Table* t, SetupItem* item) {
  WidgetState& w = t->widget;
  // These counts are fixed when the record is filled; later rows don't resize the widget.
  w.rows = t->Rows();
  w.shown = std::min(w.rows, kWidgetRows);
  *item = SetupItem{};
  item->object = t;
  // The count is a title, n labels, shown * n cells and the scroll bar. 3 columns and 2 rows give
  // 3 * 3 + 1 = 10.
  item->control_count = uint16_t((w.shown + 1) * t->column_count + 1 + (HasScroll(w) ? 1 : 0));
  item->SetUnits = SetUnits;
  item->Height = Height;
  item->Width = Width;
  item->Create = Create;
  item->Show = Show;
  item->Read = Read;
  item->Command = Command;
  item->Init = Init;
  item->Focus = Focus;
  return 1;
}

std::vector<WidgetControl> TableWidgetLayout(const Table& t, int x, int y) {
  const WidgetState& w = t.widget;
  int cw = ColumnWidth(w), step = cw + Gap(w), n = t.column_count;
  std::vector<WidgetControl> controls;
  controls.push_back({0, kStaticClass, WS_BORDER, x, y, w.unit * 8, w.line});
  for (int i = 0; i < n; ++i) controls.push_back({uint32_t(1 + i), kStaticClass, SS_CENTER, x + i * step, y + w.line, cw, w.line});
  for (int j = 0; j < w.shown; ++j)
    for (int i = 0; i < n; ++i)
      controls.push_back({CellOffset(&t, i, j), kEditClass, kEditStyle, x + i * step, y + w.line * (j + 2), cw, w.line});
  if (HasScroll(w))
    controls.push_back({CellOffset(&t, 0, w.shown), kScrollClass, kScrollVertical, x + n * step - Gap(w) + 2,
                        y + w.line * 2, kScrollWidth, w.line * kWidgetRows});
  return controls;
}

}  // namespace tvx::data

extern "C" {

// The table's "Dialog" capability.
int ExpTableDialogRegister(Evalue* value, void* record) {
  Table* t = tvx::data::TableOfValue(value);
  if (!t) {
    *static_cast<SetupItem*>(record) = SetupItem{};
    return 0;
  }
  return tvx::data::FillTableSetupItem(t, static_cast<SetupItem*>(record));
}

}  // extern "C"

namespace {
const tvx::HostExport kWidgetNatives[] = {TVX_CAPABILITY(ExpTableDialogRegister)};
const tvx::HostExportRegistrar kRegistrar(kWidgetNatives);
}  // namespace
