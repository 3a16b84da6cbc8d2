// Each parameter widget's sizes and controls as its Create puts them into a
// dialog template, for the text-height unit 8 and the standard metrics
// (WIDGETHEIGHT 11, EDITHEIGHT 10, STATICHEIGHT 8). The expected places are
// worked out from the widget rules by hand, not from the code.
#include <gtest/gtest.h>

#include "tests/params/params_fixture.h"

namespace tvx::test {
namespace {

// Checks each widget's Width and Height and the controls its Create writes into a dialog template,
// read back as class ordinal and rectangle. WidgetLayout sets the global height metrics before
// each test. Created makes a template with five leading items and lets Create fill its controls
// from item 5 on, with ids from 512 at (6,20). It checks each control's id, styles and class
// marker, and that the leading items keep id 0. The same fixture shows that Dialog skills refuse
// values of other classes. The three constants are the standard predefined class ordinals for
// button, edit and static items.
constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
constexpr int kX = 6, kY = 20;
constexpr uint32_t kFirstId = 512, kFirstItem = 5;

struct Placed {
  uint16_t cls;
  int x, y, cx, cy;
  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Placed& p) {
  return o << std::hex << p.cls << std::dec << " (" << p.x << "," << p.y << ") " << p.cx << "x" << p.cy;
}

class WidgetLayout : public ParamsFixture {
 protected:
  void SetUp() override {
    ParamsFixture::SetUp();
    WIDGETHEIGHT = 11;
    EDITHEIGHT = 10;
    STATICHEIGHT = 8;
  }
  // The widget's items as Create leaves them in a template, checking that
  // each has its identifier and the styles every item gets.
  std::vector<Placed> Created(const SetupItem& item) {
    // The template has room for the five leading items plus the widget's own controls.
    int items = int(kFirstItem) + item.control_count;
    void* t = DialogTemplateNew(0x90C00004, items, 0, 0, 400, 200);
    EXPECT_NE(t, nullptr);
    item.Create(item.object, t, kFirstId, kFirstItem, kX, kY);
    std::vector<Placed> placed;
    for (int k = 0; k < item.control_count; ++k) {
      auto* it = static_cast<DLGITEMTEMPLATE*>(NthWidget(t, int(kFirstItem) + k));
      // The class field follows the item header: 0xFFFF, then the class ordinal.
      auto* words = reinterpret_cast<const WORD*>(it + 1);
      EXPECT_EQ(it->id, kFirstId + k);
      EXPECT_EQ(it->style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
      EXPECT_EQ(words[0], 0xFFFF);
      placed.push_back({words[1], it->x, it->y, it->cx, it->cy});
    }
    // Items before the widget's are left alone.
    for (uint32_t k = 0; k < kFirstItem; ++k) EXPECT_EQ(static_cast<DLGITEMTEMPLATE*>(NthWidget(t, int(k)))->id, 0);
    DialogTemplateDelete(t);
    return placed;
  }
};

TEST_F(WidgetLayout, EachWidgetPlacesItsControlsFromTheUnits) {
  struct Case {
    const char* name;
    Evalue object;
    int width, height;
    std::vector<Placed> controls;
  };
  VectorRec* v = VectorNew(5);
  for (uint16_t i = 0; i < 5; ++i) IndexSet(VectorVar(v, i), i);
  Evalue made{};
  VectorSet(&made, v);
  Evalue list = Hold(made);
  NilSet(&made);
  // With unit 8 every widget's prompt is a static at x 6, one unit below kY, 82 wide and 8 high.
  const Placed prompt{kStatic, 6, 21, 82, 8};
  // With unit 8 a QUANT is 8*45/4 + 88 = 178 wide, and its edit starts at 6 + 90 = 96 and is 88
  // wide. A SELECTOR of five places four 40-wide buttons per row from x 96 and wraps the fifth to
  // y 31, one row of 11 lower, for a height of 22. The NOTES button starts at 257, one past the
  // edit's end at 96 + 160.
  const Case cases[] = {
      {"QUANT", Make("QUANT", ExpQuantNew, {Str("Q"), Real(1), Str("P")}), 178, 11,
       {prompt, {kEdit, 96, 20, 88, 10}}},
      {"IQUANT", Make("IQUANT", ExpIQuantNew, {Str("N"), Index(1), Str("P")}), 178, 11,
       {prompt, {kEdit, 96, 20, 88, 10}}},
      {"TOGGLE", Make("TOGGLE", ExpToggleNew, {Str("T"), Bool(true), Str("P")}), 178, 11,
       {prompt, {kButton, 96, 20, 88, 8}}},
      {"SELECTOR of five", Make("SELECTOR", ExpSelectorNew, {Str("S"), list, Index(0), Str("P")}), 250, 22,
       {prompt,
        {kButton, 96, 20, 40, 8},
        {kButton, 136, 20, 40, 8},
        {kButton, 176, 20, 40, 8},
        {kButton, 216, 20, 40, 8},
        {kButton, 96, 31, 40, 8}}},
      {"LABEL", Make("LABEL", ExpLabelNew, {Str("L"), Index(10), Str("x"), Str("P")}), 250, 11,
       {prompt, {kEdit, 96, 20, 160, 10}}},
      {"NOTES", Make("NOTES", ExpNotesNew, {Str("N"), Index(100), Nil(), Str("P")}), 259, 22,
       {prompt, {kEdit, 96, 20, 160, 20}, {kButton, 257, 20, 10, 20}}},
      {"POTEN", Make("POTEN", ExpPotenNew, {Str("E"), Real(1), Bool(false), Str("P")}), 214, 11,
       {prompt, {kEdit, 96, 20, 44, 10}, {kButton, 140, 21, 40, 8}, {kButton, 180, 21, 40, 8}}},
      {"ONEPARAM", Make("ONEPARAM", ExpOneparamNew, {Str("D"), Bool(true), Real(1), Str("P"), Str("V")}), 255, 11,
       {prompt, {kButton, 96, 21, 25, 8}, {kStatic, 121, 22, 40, 8}, {kEdit, 161, 20, 30, 10}}},
      {"TWOPARAM",
       Make("TWOPARAM", ExpTwoparamNew, {Str("C"), Bool(true), Real(1), Real(2), Str("P"), Str("V1"), Str("V2")}),
       255, 11,
       {prompt,
        {kButton, 96, 21, 25, 8},
        {kStatic, 121, 22, 40, 8},
        {kEdit, 161, 20, 30, 10},
        {kStatic, 191, 22, 40, 8},
        {kEdit, 231, 20, 30, 10}}},
      {"OUTPUT", NewOutput("RUN.DTA"), 250, 11, {prompt, {kEdit, 96, 20, 160, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupItem item = Item(c.object);
    ASSERT_EQ(item.control_count, c.controls.size());
    EXPECT_EQ(item.Width(item.object), c.width);
    EXPECT_EQ(item.Height(item.object), c.height);
    EXPECT_EQ(Created(item), c.controls);
  }
}

// Rows of four: twelve entries take three rows, and only twelve are kept.
TEST_F(WidgetLayout, SelectorRowsFollowItsEntries) {
  struct Case {
    uint16_t entries;
    uint16_t controls;
    int height, width;
  };
  // Rows hold four buttons and are 11 high each: one entry gives width 130 and any more 250, and
  // 15 entries keep 12 buttons, 13 controls with the prompt.
  const Case cases[] = {{1, 2, 11, 130}, {4, 5, 11, 250}, {5, 6, 22, 250}, {8, 9, 22, 250},
                        {9, 10, 33, 250}, {12, 13, 33, 250}, {15, 13, 33, 250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    VectorRec* v = VectorNew(c.entries);
    for (uint16_t i = 0; i < c.entries; ++i) IndexSet(VectorVar(v, i), i);
    Evalue list{};
    VectorSet(&list, v);
    Evalue s = Make("SELECTOR", ExpSelectorNew, {Str("S"), list, Index(0), Str("P")});
    NilSet(&list);
    SetupItem item = Item(s);
    EXPECT_EQ(item.control_count, c.controls);
    EXPECT_EQ(item.Height(item.object), c.height);
    EXPECT_EQ(item.Width(item.object), c.width);
    std::vector<Placed> placed = Created(item);
    // The last button lies in the last row: for 9 entries, height 33 means three rows, so its y is
    // 20 + 2*11 = 42.
    EXPECT_EQ(placed.back().y, kY + (c.height / 11 - 1) * 11);
  }
}

// The units come from SetUnits: a larger font makes every size larger.
TEST_F(WidgetLayout, SizesFollowTheUnit) {
  Evalue q = Make("QUANT", ExpQuantNew, {Str("Q"), Real(1), Str("P")});
  SetupItem item = Item(q, 10);
  // With unit 10 the width is 10*45/4 + 110 = 112 + 110 = 222, and the edit moves to kX + 112 and
  // widens to 110.
  EXPECT_EQ(item.Width(item.object), 10 * 45 / 4 + 110);
  std::vector<Placed> placed = Created(item);
  EXPECT_EQ(placed[1], (Placed{kEdit, kX + 112, kY, 110, 10}));
}

TEST_F(WidgetLayout, OtherValuesHaveNoDialogCapability) {
  struct Case {
    const char* name;
    int (*skill)(Evalue*, void*);
    Evalue value;
  };
  Evalue q = Make("QUANT", ExpQuantNew, {Str("Q"), Real(1), Str("P")});
  Evalue n = Make("IQUANT", ExpIQuantNew, {Str("N"), Index(1), Str("P")});
  // Each skill is offered a value of another class, or a plain REAL.
  const Case cases[] = {{"an IQUANT as QUANT", ExpQuantDialogRegister, n},
                        {"a QUANT as OUTPUT", ExpOutputDialogRegister, q},
                        {"a QUANT as ONEPARAM", ExpOneparamDialogRegister, q},
                        {"a REAL as TOGGLE", ExpToggleDialogRegister, Real(2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupItem item{};
    // Show is preset to a non-null value, so finding it null afterwards shows that a refusing
    // skill clears the item rather than leaving it as it was.
    item.Show = reinterpret_cast<SetupWindowFn>(1);
    Evalue v = c.value;
    EXPECT_EQ(c.skill(&v, &item), 0);
    EXPECT_EQ(item.Show, nullptr);
    EXPECT_EQ(item.control_count, 0);
  }
}

}  // namespace
}  // namespace tvx::test
