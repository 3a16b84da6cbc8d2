// The Setup dialog's sizes: the metrics a font gives, where the buttons and
// widgets go, what the template holds; and the query dialog's template.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/config/log_font.h"
#include "host/setup/query_dialog.h"
#include "host/setup/setup_layout.h"
#include "host/setup/setup_metrics.h"
#include "tarvix/dialog_template.h"

namespace tvx::setup {
namespace {

// Each row gives a font and dialog base units and the eight metrics ComputeDialogMetrics must
// derive from them. The first row fixes the standard values, 11, 10, 8, 14, 36, 4, 4, 8. An
// unusable input falls back to those same values: a zero or negative font size, a 5000 height, or
// a zero base unit. A 16x8 font over 8x16 base units also yields the standard values.
TEST(SetupMetrics, FollowTheFont) {
  struct Row {
    MetricsFont font;
    DialogBaseUnits base;
    DialogMetrics expect;
  } rows[] = {
      {kStandardSetupFont, kStandardBaseUnits, {11, 10, 8, 14, 36, 4, 4, 8}},
      // 4 * 13 / 6 = 8.67 rounds up to 9.
      {{13, 6}, kStandardBaseUnits, {12, 11, 9, 15, 40, 4, 4, 9}},
      {{24, 10}, kStandardBaseUnits, {22, 20, 16, 28, 72, 8, 6, 16}},
      {{16, 8}, {8, 16}, {11, 10, 8, 14, 36, 4, 4, 8}},
      // A font no dialog can use is read as the standard one.
      {{0, 6}, kStandardBaseUnits, {11, 10, 8, 14, 36, 4, 4, 8}},
      {{12, -1}, kStandardBaseUnits, {11, 10, 8, 14, 36, 4, 4, 8}},
      {{5000, 6}, kStandardBaseUnits, {11, 10, 8, 14, 36, 4, 4, 8}},
      {{12, 6}, {0, 12}, {11, 10, 8, 14, 36, 4, 4, 8}},
  };
  for (const Row& r : rows) {
    // The trace prints the row's font and base units, so a failure names the row that produced it.
    SCOPED_TRACE(testing::Message() << "font " << r.font.text_height << "x" << r.font.char_width << " base "
                                    << r.base.x << "x" << r.base.y);
    // DialogMetrics is compared as a whole, so one wrong field fails the row.
    EXPECT_EQ(ComputeDialogMetrics(r.font, r.base), r.expect);
  }
}

// The font the user picked, as the front end measured it; the standard one
// until then. The widgets see the first three sizes.
TEST(SetupMetrics, UseTheSetupFont) {
  // The setup font and its measured metrics are process-wide state that other tests read, so both
  // are saved here and put back before the test ends.
  LogFont saved = SetupFont();
  FontMetrics saved_metrics = SetupFontMetrics();
  // UseSetupFont both returns the metrics and updates the WIDGETHEIGHT, EDITHEIGHT and
  // STATICHEIGHT globals, as the checks after it show.
  EXPECT_EQ(UseSetupFont(), ComputeDialogMetrics(kStandardSetupFont));
  EXPECT_EQ(WIDGETHEIGHT, 11);
  LogFont big;
  big.height = -24;
  SetSetupFont(big);
  // The metrics UseSetupFont uses come from this call: the result is expected to equal
  // ComputeDialogMetrics({24, 10}), whatever the LogFont height says.
  SetSetupFontMetrics({24, 10});
  DialogMetrics m = UseSetupFont();
  EXPECT_EQ(m, ComputeDialogMetrics({24, 10}));
  // The three globals follow the first three fields of the returned metrics.
  EXPECT_EQ(WIDGETHEIGHT, m.widget_height);
  EXPECT_EQ(EDITHEIGHT, m.edit_height);
  EXPECT_EQ(STATICHEIGHT, m.static_height);
  SetSetupFont(saved);
  SetSetupFontMetrics(saved_metrics);
  // UseSetupFont is called again after restoring, so the globals return to the standard sizes
  // (STATICHEIGHT 8) for later tests.
  UseSetupFont();
  EXPECT_EQ(STATICHEIGHT, 8);
}

// A widget of fixed size that records what the layout told it.
struct FakeWidget {
  // The size the widget reports to the layout, and the number of controls it asks for.
  int width, height;
  uint16_t controls;
  // -1 marks a unit the layout never set, so a layout that skips SetUnits fails the unit checks.
  int char_unit = -1, text_unit = -1;
  uint32_t created_id = 0, created_item = 0;
  // -1 until Create runs, so an uncreated widget fails the position checks.
  int x = -1, y = -1;
};

// The callbacks are captureless lambdas that turn the void* object back into the FakeWidget. The
// widget must outlive the entry and must not move, so callers keep widgets in a vector they no
// longer resize.
SetupEntry Entry(FakeWidget* w) {
  SetupEntry e{};
  e.item.object = w;
  e.item.control_count = w->controls;
  e.item.SetUnits = [](void* o, int c, int t) {
    static_cast<FakeWidget*>(o)->char_unit = c;
    static_cast<FakeWidget*>(o)->text_unit = t;
  };
  e.item.Width = [](void* o) { return static_cast<FakeWidget*>(o)->width; };
  e.item.Height = [](void* o) { return static_cast<FakeWidget*>(o)->height; };
  // The unnamed pointer argument is ignored; only the id, item index and position are recorded.
  e.item.Create = [](void* o, void*, uint32_t id, uint32_t item, int x, int y) {
    auto* w = static_cast<FakeWidget*>(o);
    w->created_id = id;
    w->created_item = item;
    w->x = x;
    w->y = y;
  };
  e.tag = "";
  return e;
}

// The standard metrics: widget height 11, button height 14, button width 36, gap 4.
const DialogMetrics kStd = ComputeDialogMetrics(kStandardSetupFont);
// 5 * 36 + 6 * 4 = 204; the buttons sit at x = 4, 44, 84, 124 and 164.
constexpr int kRowWidth = 5 * 36 + 6 * 4;  // the buttons and their gaps
// 14 + 2 * 4 = 22: a gap above the buttons, the button height, and a gap below.
constexpr int kTop = 14 + 2 * 4;            // below the buttons

// Lets a unique_ptr free a template through DialogTemplateDelete.
struct TemplateDeleter {
  void operator()(void* t) const { DialogTemplateDelete(t); }
};
using Template = std::unique_ptr<void, TemplateDeleter>;

// The reference points into the template and is valid only while the template lives.
const DLGITEMTEMPLATE& Item(void* t, int n) { return *static_cast<const DLGITEMTEMPLATE*>(NthWidget(t, n)); }
// In a dialog item template the class follows the fixed DLGITEMTEMPLATE header. A 0xFFFF word
// there means the class is given as an ordinal, which is the next word; memcpy reads both words
// without casting the byte pointer.
WORD ClassOf(void* t, int n) {
  WORD words[2];
  std::memcpy(words, static_cast<const char*>(NthWidget(t, n)) + sizeof(DLGITEMTEMPLATE), sizeof words);
  EXPECT_EQ(words[0], 0xFFFF);
  return words[1];
}

// The dialog width is max(kRowWidth, widest widget + 12) + 12: a 300-wide widget gives 324, while
// kRowWidth - 13 and kRowWidth - 12 both give kRowWidth + 12. The height is kTop plus the sum of
// the widget heights, for example 11 + 20 = 31. The item count is 5 buttons plus every control,
// for example 5 + 2 + 3 = 10.
TEST(SetupLayout, SizesFromItsWidgets) {
  struct Row {
    const char* name;
    std::vector<FakeWidget> widgets;
    int width, height, items;
  } rows[] = {
      {"title only", {}, kRowWidth + 12, kTop, 5},
      {"narrower than the buttons", {{100, 11, 2}, {150, 20, 3}}, kRowWidth + 12, kTop + 31, 10},
      // Its width and the three gaps around it make the row one unit short.
      {"just narrower", {{kRowWidth - 13, 11, 1}}, kRowWidth + 12, kTop + 11, 6},
      {"as wide as the buttons", {{kRowWidth - 12, 11, 1}}, kRowWidth + 12, kTop + 11, 6},
      {"wider", {{300, 11, 1}, {250, 8, 0}}, 300 + 12 + 12, kTop + 19, 6},
      {"a space without controls", {{0, 40, 0}}, kRowWidth + 12, kTop + 40, 5},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<SetupEntry> entries;
    for (FakeWidget& w : r.widgets) entries.push_back(Entry(&w));
    std::optional<SetupLayout> layout = LayoutSetup(entries, kStd);
    // Asserted, since the checks below dereference the layout.
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, r.width);
    EXPECT_EQ(layout->height, r.height);
    EXPECT_EQ(layout->item_count, r.items);
    for (const FakeWidget& w : r.widgets) {
      EXPECT_EQ(w.char_unit, kStd.char_unit);
      // Every widget gets the same units from kStd, 8 for the text unit.
      EXPECT_EQ(w.text_unit, 8);
    }
  }
}

// Widgets of heights 11, 6 and 20 with 2, 0 and 3 controls give 5 + 5 = 10 items and a height of
// kTop + 37. The widest is 120 + 12 = 132, so the width stays kRowWidth + 12.
TEST(SetupLayout, TemplateHoldsButtonsThenWidgets) {
  std::vector<FakeWidget> widgets = {{100, 11, 2}, {0, 6, 0}, {120, 20, 3}};
  std::vector<SetupEntry> entries;
  for (FakeWidget& w : widgets) entries.push_back(Entry(&w));
  SetupLayout layout = *LayoutSetup(entries, kStd);
  Template t(SetupTemplateNew(entries, kStd, layout));
  ASSERT_TRUE(t);
  const auto& header = *static_cast<const DLGTEMPLATE*>(t.get());
  EXPECT_EQ(header.style, 0x90C00004u);
  EXPECT_EQ(header.cdit, 10);
  EXPECT_EQ(header.x, 6);
  EXPECT_EQ(header.y, 35);
  EXPECT_EQ(header.cx, kRowWidth + 12);
  EXPECT_EQ(header.cy, kTop + 37);

  struct Button {
    WORD id;
    short x;
    DWORD type;
  } buttons[] = {{8, 4, BS_PUSHBUTTON}, {9, 44, BS_PUSHBUTTON}, {10, 84, BS_PUSHBUTTON},
                 {1, 124, BS_DEFPUSHBUTTON}, {2, 164, BS_PUSHBUTTON}};
  // Buttons are the first five items, each 36x14 at y 4, spaced 40 apart. The fourth is the
  // default button.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(testing::Message() << "button " << i);
    const DLGITEMTEMPLATE& b = Item(t.get(), i);
    EXPECT_EQ(b.id, buttons[i].id);
    EXPECT_EQ(b.x, buttons[i].x);
    EXPECT_EQ(b.y, 4);
    EXPECT_EQ(b.cx, 36);
    EXPECT_EQ(b.cy, 14);
    EXPECT_EQ(b.style & BS_TYPEMASK, buttons[i].type);
    EXPECT_EQ(ClassOf(t.get(), i), 0x80);
  }

  struct Place {
    uint32_t id, item;
    int y;
  } places[] = {{512, 5, kTop}, {514, 7, kTop + 11}, {514, 7, kTop + 17}};
  for (size_t k = 0; k < widgets.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "widget " << k);
    EXPECT_EQ(widgets[k].created_id, places[k].id);
    EXPECT_EQ(widgets[k].created_item, places[k].item);
    EXPECT_EQ(widgets[k].x, 12);
    EXPECT_EQ(widgets[k].y, places[k].y);
    // Creating a widget also records its first identifier in the entry.
    EXPECT_EQ(entries[k].item.first_id, places[k].id);
  }
}

// 500 + 12 = 512 controls fill the identifiers from 512 to 1023 exactly; one more is refused. Two
// 30000 heights, or a 40000 width, overflow the template's short size fields. A negative height is
// refused as well.
TEST(SetupLayout, RefusesWhatNoTemplateHolds) {
  struct Row {
    const char* name;
    std::vector<FakeWidget> widgets;
    bool fits;
  } rows[] = {
      // Commands are routed to widgets for identifiers 512 to 1023.
      {"512 controls", {{10, 8, 500}, {10, 8, 12}}, true},
      {"513 controls", {{10, 8, 500}, {10, 8, 13}}, false},
      {"too high", {{10, 30000, 1}, {10, 30000, 1}}, false},
      {"negative height", {{10, -1000, 1}}, false},
      {"too wide", {{40000, 8, 1}}, false},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<SetupEntry> entries;
    for (FakeWidget& w : r.widgets) entries.push_back(Entry(&w));
    EXPECT_EQ(LayoutSetup(entries, kStd).has_value(), r.fits);
  }
}

// Three choices give one text item followed by three buttons. The buttons are 116x14 at x 12 and y
// = 28, 48, 68; their identifiers are 16 apart, and only the first is the default.
TEST(QueryTemplate, OneButtonPerChoiceUnderTheQuestion) {
  Template t(QueryTemplateNew(3));
  ASSERT_TRUE(t);
  const auto& header = *static_cast<const DLGTEMPLATE*>(t.get());
  EXPECT_EQ(header.style, 0x90C00004u);
  EXPECT_EQ(header.cdit, 4);
  EXPECT_EQ(header.cx, 142);
  EXPECT_EQ(header.cy, 92);
  const DLGITEMTEMPLATE& text = Item(t.get(), 0);
  EXPECT_EQ(text.id, 352);
  EXPECT_EQ(ClassOf(t.get(), 0), 0x82);
  EXPECT_EQ(text.x, 40);
  EXPECT_EQ(text.y, 8);
  EXPECT_EQ(text.cx, 92);
  EXPECT_EQ(text.cy, 8);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const DLGITEMTEMPLATE& b = Item(t.get(), 1 + i);
    EXPECT_EQ(b.id, 512 + 16 * i);
    EXPECT_EQ(ClassOf(t.get(), 1 + i), 0x80);
    EXPECT_EQ(b.x, 12);
    EXPECT_EQ(b.y, 28 + 20 * i);
    EXPECT_EQ(b.cx, 116);
    EXPECT_EQ(b.cy, 14);
    EXPECT_EQ(b.style & BS_TYPEMASK, i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  }
  // Zero choices, and more than kQueryMaxChoices, give no template.
  EXPECT_FALSE(QueryTemplateNew(0));
  // The valid result is wrapped in a Template so that it is freed.
  EXPECT_TRUE(Template(QueryTemplateNew(kQueryMaxChoices)));
  EXPECT_FALSE(QueryTemplateNew(kQueryMaxChoices + 1));
}

}  // namespace
}  // namespace tvx::setup
