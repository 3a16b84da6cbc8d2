// The Qt view of a template dialog, on Qt's offscreen platform: the dialog
// runs modally on a thread of its own, the view shows its controls, and
// what the test does with the widgets reaches the models.
#ifdef TVX_DIALOGS_GUI
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "dialog_fixture.h"
#include "gui/dialog_view.h"
#include "gui/model_changes.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// The offscreen platform's remarks on what it lacks are no news here.
void Quiet(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains("XDG_RUNTIME_DIR not set") || text.contains("propagateSizeHints")) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "tests_dialogs";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(Quiet);
    return new QApplication(argc, argv);
  }();
  return *app;
}

template <class P>
bool Until(P pred, std::chrono::milliseconds timeout = 20s) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

class DialogViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.resize(900, 600);
    owner_.show();
    changes_.Attach();
  }
  void TearDown() override { changes_.Detach(); }

  QApplication& app_ = App();  // before any widget
  QWidget owner_;
  gui::DialogViews views_{&owner_};
  gui::ModelChanges changes_{&owner_, [this](const std::vector<gui::ModelNotice>& n) { views_.OnNotices(n); }};
};

TEST_F(DialogViewTest, ShowsTheModelAndPostsClicksEditsAndFocus) {
  TemplatePtr t = FormTemplate();
  FormValues values;
  ModalThread run(t.get(), 0, FormHandler("Form", &values));
  gui::DialogView* view = nullptr;
  ASSERT_TRUE(Until([&] { return run.dialog() && (view = views_.ViewOf(run.dialog())) && view->isVisible(); }));
  HWND d = run.dialog();
  EXPECT_EQ(view->windowTitle(), "Form");
  EXPECT_EQ(view->windowModality(), Qt::WindowModal);
  auto* prompt = qobject_cast<QLabel*>(view->WidgetOfId(kNamePrompt));
  auto* name = qobject_cast<QLineEdit*>(view->WidgetOfId(kNameEdit));
  auto* notes = qobject_cast<QPlainTextEdit*>(view->WidgetOfId(kNotes));
  auto* fast = qobject_cast<QRadioButton*>(view->WidgetOfId(kFast));
  auto* slow = qobject_cast<QRadioButton*>(view->WidgetOfId(kSlow));
  auto* log = qobject_cast<QCheckBox*>(view->WidgetOfId(kLog));
  auto* ok = qobject_cast<QPushButton*>(view->WidgetOfId(plat::IDOK));
  ASSERT_TRUE(prompt && name && notes && fast && slow && log && ok);
  EXPECT_EQ(prompt->text(), "Name:");
  EXPECT_EQ(name->text(), "initial");
  EXPECT_TRUE(fast->isChecked());
  EXPECT_TRUE(ok->isDefault());
  // Widgets sit at the model's rectangles, scaled alike.
  RECT r = plat::GetWindowInfo(plat::GetDlgItem(d, kNameEdit))->rect;
  EXPECT_EQ(name->x(), int(std::lround(r.left * view->scale())));
  EXPECT_EQ(name->width(), int(std::lround((r.right - r.left) * view->scale())));

  // Typing, then leaving the field: the form trims the name on EN_KILLFOCUS.
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  name->setFocus(Qt::MouseFocusReason);
  name->selectAll();
  QTest::keyClicks(name, "  typed  ");
  ASSERT_TRUE(Until([&] { return plat::GetWindowInfo(plat::GetDlgItem(d, kNameEdit))->text == "  typed  "; }));
  notes->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(Until([&] { return name->text() == "typed"; }));  // the model's tidied text came back
  QTest::keyClicks(notes->viewport(), "a");
  ASSERT_TRUE(Until([&] { return !plat::GetWindowInfo(plat::GetDlgItem(d, kNotes))->text.empty(); }));

  // Clicks: the model checks, the view follows.
  QTest::mouseClick(log, Qt::LeftButton);
  QTest::mouseClick(slow, Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return log->isChecked() && slow->isChecked() && !fast->isChecked(); }));
  EXPECT_EQ(plat::IsDlgButtonChecked(d, kLog), UINT(BST_CHECKED));

  view->grab().save(TVX_DIALOG_SCREENSHOT);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(Until([&] { return run.Done(); }));
  EXPECT_EQ(run.Wait(), plat::IDOK);
  EXPECT_EQ(values.name, "typed");
  EXPECT_EQ(values.notes, "a");
  EXPECT_TRUE(values.slow);
  EXPECT_TRUE(values.log);
  EXPECT_TRUE(Until([&] { return views_.ViewOf(d) == nullptr; }));
}

// Return goes to the model's default button; Escape and the title bar's
// close are the model's Cancel.
TEST_F(DialogViewTest, KeysAndClosingGoToTheModel) {
  struct Case {
    const char* name;
    std::function<void(gui::DialogView*)> act;
    intptr_t result;
  };
  const Case cases[] = {
      {"Return", [](gui::DialogView* v) { QTest::keyClick(v, Qt::Key_Return); }, plat::IDOK},
      {"Escape", [](gui::DialogView* v) { QTest::keyClick(v, Qt::Key_Escape); }, plat::IDCANCEL},
      {"close", [](gui::DialogView* v) { v->close(); }, plat::IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemplatePtr t = FormTemplate();
    FormValues values;
    ModalThread run(t.get(), 0, FormHandler("Form", &values));
    gui::DialogView* view = nullptr;
    ASSERT_TRUE(Until([&] { return run.dialog() && (view = views_.ViewOf(run.dialog())) && view->isVisible(); }));
    c.act(view);
    ASSERT_TRUE(Until([&] { return run.Done(); }));
    EXPECT_EQ(run.Wait(), c.result);
  }
}

}  // namespace
}  // namespace tvx::test
#endif
