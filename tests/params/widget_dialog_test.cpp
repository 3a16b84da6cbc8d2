// The parameter widgets in a live dialog made from their template on the
// test's thread: what Init and Show put into the controls, what Read takes
// back, and how Command answers the controls' notifications.
#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/edit.h"
#include "tests/params/widget_harness.h"

namespace tvx::test {
namespace {

using WidgetDialog = ParamsFixture;

// Builds each parameter widget in a live dialog through Widget, then sets control text or checks
// directly and calls Command as the Setup dialog would on a control's notification. Command
// returns 1 for a notification the widget handles and 0 otherwise. Values reach the object on
// Read, except for NOTES, whose edit is taken when it loses focus. ShowDefault puts the widget's
// default back into the controls. Control indices count from kFirst, and control 0 is the prompt.
TEST_F(WidgetDialog, QuantEditShowsTheNumberAsItWasUnderstood) {
  Evalue q = Make("QUANT", ExpQuantNew, {Str("Q"), Real(0.001f), Str("Step")});
  Widget w(Item(q));
  EXPECT_EQ(w.Text(0), "Step");
  EXPECT_EQ(w.Text(1), "0.001");
  // On kill focus the edit is rewritten as the number was read: "1e3" shows as "1000".
  w.Type(1, "1e3");
  EXPECT_EQ(w.Command(1, kKillFocus), 1);
  EXPECT_EQ(w.Text(1), "1000");
  EXPECT_EQ(w.Command(1, 0x0300), 0);  // EN_CHANGE is not its business
  // Notifications from the prompt are not handled.
  EXPECT_EQ(w.Command(0, kKillFocus), 0);
  EXPECT_FLOAT_EQ(Get(ExpQuantValue, q).p.r, 0.001f);  // nothing read yet
  w.Read();
  EXPECT_FLOAT_EQ(Get(ExpQuantValue, q).p.r, 1000.0f);
  w.ShowDefault();
  EXPECT_EQ(w.Text(1), "0.001");
}

TEST_F(WidgetDialog, IQuantEditKeepsTheInteger) {
  Evalue n = Make("IQUANT", ExpIQuantNew, {Str("N"), Index(100), Str("Points")});
  Widget w(Item(n));
  EXPECT_EQ(w.Text(1), "100");
  // A leading blank and trailing words are dropped, and the edit keeps just the integer read from
  // it.
  w.Type(1, " 250 points");
  EXPECT_EQ(w.Command(1, kKillFocus), 1);
  EXPECT_EQ(w.Text(1), "250");
  w.Read();
  EXPECT_EQ(Get(ExpIQuantValue, n).p.i, 250);
}

TEST_F(WidgetDialog, ToggleBoxSaysOnOrOff) {
  Evalue t = Make("TOGGLE", ExpToggleNew, {Str("T"), Bool(true), Str("IR")});
  Widget w(Item(t));
  EXPECT_TRUE(w.Checked(1));
  EXPECT_EQ(w.Text(1), "On");
  w.SetCheck(1, false);
  // The box's text follows its check as soon as the click is handled, before any Read.
  EXPECT_EQ(w.Command(1, kClicked), 1);
  EXPECT_EQ(w.Text(1), "Off");
  w.Read();
  EXPECT_FALSE(Get(ExpToggleValue, t).p.u);
  w.ShowDefault();
  EXPECT_TRUE(w.Checked(1));
  EXPECT_EQ(w.Text(1), "On");
}

TEST_F(WidgetDialog, SelectorButtonsShowTheEntriesAndTheirStyle) {
  // The entries are two strings, an integer and a real; the real's button reads "N/A" and is
  // disabled in every case.
  VectorRec* v = VectorNew(4);
  StringSet(VectorVar(v, 0), StringMake("A"));
  StringSet(VectorVar(v, 1), StringMake("B"));
  IndexSet(VectorVar(v, 2), 7);
  RealSet(VectorVar(v, 3), 1.5f);
  Evalue list{};
  VectorSet(&list, v);
  struct Case {
    const char* name;
    uint32_t bits;
    int32_t mode;
    const char* labels[4];
    bool enabled[4];
    bool selection_kept;
  };
  // In these cases the entry at index 1 is the one marked with "* " or disabled. It is also the
  // selection, so disabling it leaves the selector's value NIL and its button unchecked.
  const Case cases[] = {
      {"no style", 0, 0, {"A", "B", "7", "N/A"}, {true, true, true, false}, true},
      {"mode 1 marks", 0x2, 1, {"A", "* B", "7", "N/A"}, {true, true, true, false}, true},
      {"mode 2 disables", 0x2, 2, {"A", "B", "7", "N/A"}, {true, false, true, false}, false},
      {"other modes leave enabled", 0x3, 5, {"A", "B", "7", "N/A"}, {true, true, true, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Evalue s = Make("SELECTOR", ExpSelectorNew, {Str("S"), list, Index(1), Str("Pick")});
    ASSERT_FALSE(Call(ExpSelectorSetStyle, {s, Bits(c.bits), Index(c.mode)}).error);
    Widget w(Item(s));
    // Controls 1 to 4 are the entry buttons, in entry order.
    for (uint32_t k = 0; k < 4; ++k) {
      EXPECT_EQ(w.Text(k + 1), c.labels[k]) << k;
      EXPECT_EQ(w.Enabled(k + 1), c.enabled[k]) << k;
    }
    Evalue value = Get(ExpSelectorValue, s);
    if (c.selection_kept) {
      EXPECT_EQ(value.type, EV_INDEX);
      EXPECT_TRUE(w.Checked(2));
    } else {
      EXPECT_EQ(value.type, EV_NIL);
      EXPECT_FALSE(w.Checked(2));
    }
  }
  NilSet(&list);
}

TEST_F(WidgetDialog, SelectorReadTakesTheFirstCheckedButton) {
  VectorRec* v = VectorNew(3);
  // Entries are 0, 10 and 20, and the value is a position, not an entry: Index(2) checks control 3
  // and reads back as 2, not 20.
  for (uint16_t i = 0; i < 3; ++i) IndexSet(VectorVar(v, i), i * 10);
  Evalue list{};
  VectorSet(&list, v);
  Evalue s = Make("SELECTOR", ExpSelectorNew, {Str("S"), list, Index(2), Str("Pick")});
  NilSet(&list);
  Widget w(Item(s));
  EXPECT_TRUE(w.Checked(3));
  // Clicks on an entry button are handled; a click reported for the prompt is not.
  EXPECT_EQ(w.Command(1, kClicked), 1);
  EXPECT_EQ(w.Command(0, kClicked), 0);
  for (uint32_t k = 1; k <= 3; ++k) w.SetCheck(k, false);
  w.Read();  // nothing checked: no change
  EXPECT_EQ(Get(ExpSelectorValue, s).p.i, 2);
  w.SetCheck(1, true);
  w.Read();
  EXPECT_EQ(Get(ExpSelectorValue, s).p.i, 0);
  w.ShowDefault();
  EXPECT_TRUE(w.Checked(3));
  EXPECT_FALSE(w.Checked(1));
}

TEST_F(WidgetDialog, LabelReadKeepsLengthLessOne) {
  Evalue l = Make("LABEL", ExpLabelNew, {Str("L"), Index(10), Str("first"), Str("Title")});
  Widget w(Item(l));
  EXPECT_EQ(w.Text(1), "first");
  // The edit's limit is the Length itself, 10. Type sets the text directly, so Read sees all 13
  // characters and cuts them to 9 by itself.
  auto edit = plat::EditSnapshot(w.Control(1));
  ASSERT_TRUE(edit.has_value());
  EXPECT_EQ(edit->limit, 10);
  w.Type(1, "0123456789abc");
  w.Read();
  EXPECT_EQ(GetText(ExpLabelValue, l), "012345678");
  w.ShowDefault();
  EXPECT_EQ(w.Text(1), "first");
}

TEST_F(WidgetDialog, NotesEditGoesIntoTheNotesWhenLeft) {
  Evalue n = Make("NOTES", ExpNotesNew, {Str("N"), Index(100), Str("line 1\r\nline 2"), Str("Notes")});
  Widget w(Item(n));
  // Control 2 is the button that opens the notes editor, and it carries icon 114.
  EXPECT_EQ(plat::ButtonSnapshot(w.Control(2)).value_or(plat::ButtonState{}).icon, 114);
  EXPECT_EQ(w.Text(1), "line 1\r\nline 2");
  w.Type(1, "changed");
  // The kill focus alone puts the edit's text into the notes; no Read is needed.
  EXPECT_EQ(w.Command(1, kKillFocus), 1);
  EXPECT_EQ(GetText(ExpNotesValue, n), "changed");
  w.ShowDefault();
  // After ShowDefault the edit is empty, although the object was made with two lines.
  EXPECT_EQ(w.Text(1), "");
}

TEST_F(WidgetDialog, PotenRadiosFollowTheReference) {
  Evalue p = Make("POTEN", ExpPotenNew, {Str("E"), Real(0.5f), Bool(true), Str("Initial E")});
  Widget w(Item(p));
  // A true reference checks "vs Eoc", control 3. After Read with control 2 checked, the reference
  // is false.
  EXPECT_EQ(w.Text(2), "vs Eref");
  EXPECT_EQ(w.Text(3), "vs Eoc");
  EXPECT_FALSE(w.Checked(2));
  EXPECT_TRUE(w.Checked(3));
  w.Type(1, "2.50");
  EXPECT_EQ(w.Command(1, kKillFocus), 1);
  EXPECT_EQ(w.Text(1), "2.5");
  w.SetCheck(3, false);
  w.SetCheck(2, true);
  w.Read();
  EXPECT_FLOAT_EQ(Get(ExpPotenValue, p).p.r, 2.5f);
  EXPECT_FALSE(Get(ExpPotenReference, p).p.u);
  w.ShowDefault();
  EXPECT_EQ(w.Text(1), "0.5");
  EXPECT_TRUE(w.Checked(3));
}

TEST_F(WidgetDialog, SwitchEnablesTheValues) {
  Evalue c = Make("TWOPARAM", ExpTwoparamNew,
                  {Str("C"), Bool(false), Real(0.25f), Real(15), Str("Cond"), Str("E (V)"), Str("Time (s)")});
  Widget w(Item(c));
  EXPECT_EQ(w.Text(0), "Cond");
  EXPECT_EQ(w.Text(2), "E (V)");
  EXPECT_EQ(w.Text(4), "Time (s)");
  EXPECT_EQ(w.Text(1), "Off");
  EXPECT_EQ(w.Text(3), "0.25");
  EXPECT_EQ(w.Text(5), "15");
  // With the switch off, both value prompts and both edits, controls 2 to 5, are disabled.
  for (uint32_t k : {2u, 3u, 4u, 5u}) EXPECT_FALSE(w.Enabled(k)) << k;
  w.SetCheck(1, true);
  EXPECT_EQ(w.Command(1, kClicked), 1);
  EXPECT_EQ(w.Text(1), "On");
  for (uint32_t k : {2u, 3u, 4u, 5u}) EXPECT_TRUE(w.Enabled(k)) << k;
  w.Type(5, "3e1");
  EXPECT_EQ(w.Command(5, kKillFocus), 1);
  EXPECT_EQ(w.Text(5), "30");
  w.Read();
  // Read takes the switch and the second value, 30 from "3e1", into ivars 0 and 2; ivar 3,
  // DefSwitch, keeps its made value.
  EXPECT_TRUE(InstanceVar(&c, 0)->p.u);
  EXPECT_FLOAT_EQ(InstanceVar(&c, 2)->p.r, 30.0f);
  EXPECT_FALSE(InstanceVar(&c, 3)->p.u);  // the default stays
  w.ShowDefault();
  EXPECT_EQ(w.Text(1), "Off");
  EXPECT_FALSE(w.Enabled(3));
}

TEST_F(WidgetDialog, OutputEditHoldsTheFileName) {
  Evalue out = NewOutput("RUN1.DTA");
  SetupItem item = Item(out);
  // An OUTPUT item has no ShowDefault, so this test never calls Widget::ShowDefault.
  EXPECT_EQ(item.ShowDefault, nullptr);  // an OUTPUT keeps no default
  Widget w(item);
  EXPECT_EQ(w.Text(0), "Output File");
  EXPECT_EQ(w.Text(1), "RUN1.DTA");
  w.Type(1, "RUN2.DTA");
  EXPECT_EQ(w.Command(1, kKillFocus), 1);
  EXPECT_EQ(w.Command(1, 0x0300), 0);
  w.Read();
  EXPECT_EQ(data::OutputOfValue(&out)->file_name, std::string("RUN2.DTA"));
}

// The first widget of a Setup dialog gets the focus where typing starts.
TEST_F(WidgetDialog, FocusGoesToTheControlThatTakesTheValue) {
  // Focus gets the dialog and the widget's first id. A SELECTOR focuses its chosen button,
  // Index(2) being control 3, and a NOTES widget focuses its button, control 2, rather than its
  // edit.
  VectorRec* v = VectorNew(3);
  for (uint16_t i = 0; i < 3; ++i) IndexSet(VectorVar(v, i), i);
  Evalue list{};
  VectorSet(&list, v);
  struct Case {
    const char* name;
    Evalue object;
    uint32_t focused;
  };
  const Case cases[] = {
      {"QUANT: the edit", Make("QUANT", ExpQuantNew, {Str("Q"), Real(1), Str("P")}), 1},
      {"TOGGLE: the box", Make("TOGGLE", ExpToggleNew, {Str("T"), Bool(true), Str("P")}), 1},
      {"SELECTOR: the chosen button", Make("SELECTOR", ExpSelectorNew, {Str("S"), list, Index(2), Str("P")}), 3},
      {"NOTES: the editor's button", Make("NOTES", ExpNotesNew, {Str("N"), Index(9), Nil(), Str("P")}), 2},
      {"POTEN: the edit", Make("POTEN", ExpPotenNew, {Str("E"), Real(1), Bool(true), Str("P")}), 1},
      {"ONEPARAM: the switch",
       Make("ONEPARAM", ExpOneparamNew, {Str("D"), Bool(true), Real(1), Str("P"), Str("V")}), 1},
      {"OUTPUT: the edit", NewOutput("X.DTA"), 1},
  };
  NilSet(&list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetupItem item = Item(c.object);
    Widget w(item);
    item.Focus(item.object, w.Dialog(), kFirst);
    EXPECT_EQ(plat::GetFocus(), w.Control(c.focused));
  }
}

}  // namespace
}  // namespace tvx::test
