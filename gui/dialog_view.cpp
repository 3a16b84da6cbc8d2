/*
 * Mirrors dialog models from the platform layer as Qt dialogs. DialogViews takes model notices,
 * opens a DialogView when a dialog model is visible and not ended, refreshes it while it lives,
 * and closes it when the model hides, ends or is destroyed. Each DialogView keeps one widget per
 * child control handle: Make builds it from the control's class and style, and Show writes it from
 * the model's snapshots. User actions go back only as posted messages (clicks, user text, scroll
 * and select codes, focus, keys), and the widgets are rewritten from the model afterwards. The
 * updating_ flag is set while Show writes widgets, so the signals those writes raise are not
 * posted back as user input.
 */
#include "gui/dialog_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "gui/latin1.h"
#include "gui/overload_icons.h"
#include "gui/queued_call.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/list_box.h"
#include "platform/message_queue.h"
#include "platform/text.h"
#include "platform/window.h"

namespace tvx::gui {

namespace {

using WC = plat::WindowChange;

// Class names match without regard to case.
bool IsClass(const plat::WindowInfo& info, const char* name) { return plat::EqualNoCase(info.class_name, name); }

// A static shows '&' as the mark of the next letter, "&&" as '&' (unless
// SS_NOPREFIX); a label has no mnemonics of its own to show them with.
QString LabelText(const std::string& text, DWORD style) {
  if (style & SS_NOPREFIX) return FromLatin1(text);
  std::string out;
  // For example "Save && &Quit" becomes "Save & Quit": each lone '&' is dropped, and a doubled one
  // keeps one '&' by skipping its twin; a trailing lone '&' is dropped too.
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '&') out += text[k];
    else if (k + 1 < text.size() && text[k + 1] == '&') out += text[++k];
  }
  return FromLatin1(out);
}

// Removes every '\r', so "a\r\nb" becomes "a\nb", the form QPlainTextEdit gives back from
// toPlainText; Show compares the two in this form before resetting the widget's text.
QString FromEditText(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return FromLatin1(out);
}

// Only SS_CENTER and SS_RIGHT move the text; every other static type, icons included, is aligned
// left and top.
Qt::Alignment StaticAlignment(DWORD style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

// ES_CENTER is tested before ES_RIGHT, so a style with both bits is centred; a single-line edit is
// always centred vertically.
Qt::Alignment EditAlignment(DWORD style) {
  if (style & ES_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
  if (style & ES_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// The model's focus flag for the control, from whichever snapshot kind answers first; a control of
// any other kind, such as a combo box or list box, reports no focus here.
bool ModelFocused(HWND control) {
  if (auto s = plat::EditSnapshot(control)) return s->focused;
  if (auto s = plat::ButtonSnapshot(control)) return s->focused;
  if (auto s = plat::ScrollBarSnapshot(control)) return s->focused;
  if (auto s = plat::StaticSnapshot(control)) return s->focused;
  return false;
}

// Maps a Qt slider action to the scroll code posted to the model; -1, for SliderNoAction and
// anything else, tells the caller to post nothing.
int ScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
  }
}

// As in Windows, a check box or radio button takes a click anywhere in its
// rectangle, not only on its mark and text.
class WholeCheckBox final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& at) const override { return rect().contains(at); }
};

class WholeRadioButton final : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  bool hitButton(const QPoint& at) const override { return rect().contains(at); }
};

QStringList ItemTexts(const std::vector<std::string>& texts) {
  QStringList out;
  for (const std::string& t : texts) out << FromLatin1(t);
  return out;
}

}  // namespace

// The scale is the view font's height over the standard dialog font's height, never below 1, so
// model rectangles grow for a larger font but never shrink for a smaller one.
DialogView::DialogView(HWND model, QWidget* parent) : QDialog(parent), model_(model) {
  scale_ = std::max(1.0, double(fontMetrics().height()) / plat::kStandardDialogFont.height);
  auto state = plat::DialogSnapshot(model);
  // A modal model gives a window-modal view that blocks only its parent window; with no snapshot
  // the view is non-modal.
  setWindowModality(state && state->modal ? Qt::WindowModal : Qt::NonModal);
  Refresh();
  auto info = plat::GetWindowInfo(model);
  // The model's scaled top-left is taken as an offset from the parent's top-left; with no parent,
  // the window system places the view.
  if (parent && info)
    move(parent->geometry().topLeft() + QPoint(int(info->rect.left * scale_), int(info->rect.top * scale_)));
}

QWidget* DialogView::WidgetOf(HWND control) const {
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : it->second;
}

QWidget* DialogView::WidgetOfId(int id) const { return WidgetOf(plat::GetDlgItem(model_, id)); }

void DialogView::Refresh() {
  auto info = plat::GetWindowInfo(model_);
  if (!info) return;
  setWindowTitle(FromLatin1(info->text));
  // Each size is scaled and then rounded, e.g. a 200-wide rectangle at scale 1.25 gives 250
  // pixels; a zero or negative size is raised to 1 before setFixedSize.
  int w = int(std::lround((info->rect.right - info->rect.left) * scale_));
  int h = int(std::lround((info->rect.bottom - info->rect.top) * scale_));
  setFixedSize(std::max(w, 1), std::max(h, 1));
  // First drops the widgets whose handle is no longer among the model's children; deleteLater
  // defers the deletion to the event loop, so a signal handler of that widget that is still
  // running can return first.
  for (auto it = controls_.begin(); it != controls_.end();) {
    if (std::find(info->children.begin(), info->children.end(), it->first) != info->children.end()) {
      ++it;
      continue;
    }
    it->second->deleteLater();
    it = controls_.erase(it);
  }
  // Then makes widgets for new children and rewrites every child; the tab order follows the
  // model's child order, each setTabOrder chaining onto the previous widget.
  QWidget* previous = nullptr;
  for (HWND c : info->children) {
    QWidget* widget = WidgetOf(c);
    // Make returns null when the control's info cannot be read; such a child is skipped and tried
    // again on the next Refresh.
    if (!widget && (widget = Make(c))) controls_[c] = widget;
    if (!widget) continue;
    Show(c);
    if (previous) setTabOrder(previous, widget);
    previous = widget;
  }
}

void DialogView::RefreshControl(HWND control) {
  // A control without a widget is ignored; only Refresh makes new widgets.
  if (Shows(control)) Show(control);
}

// The same removal as in Refresh, for one control that was reported destroyed.
void DialogView::ControlGone(HWND control) {
  auto it = controls_.find(control);
  if (it == controls_.end()) return;
  it->second->deleteLater();
  controls_.erase(it);
}

// The widget for a control's class and style; the view posts what the user
// does with it.
QWidget* DialogView::Make(HWND control) {
  auto info = plat::GetWindowInfo(control);
  if (!info) return nullptr;
  QWidget* widget = nullptr;
  DWORD type = info->style & BS_TYPEMASK;
  if (IsClass(*info, plat::kStaticClass)) {
    auto* label = new QLabel(this);
    // Word wrap only for the left, centred and right text types (values up to SS_RIGHT); other
    // types keep a single line.
    label->setWordWrap((info->style & SS_TYPEMASK) <= SS_RIGHT);
    widget = label;
  } else if (IsClass(*info, plat::kButtonClass)) {
    QAbstractButton* button;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
      auto* check = new WholeCheckBox(this);
      check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      button = check;
    } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
      auto* radio = new WholeRadioButton(this);
      radio->setAutoExclusive(false);  // the model unchecks the group
      button = radio;
    } else if (type == BS_GROUPBOX) {
      widget = new QGroupBox(this);
      button = nullptr;
    } else {
      auto* push = new QPushButton(this);
      // Not auto-default, so focus never makes a push button the default; only BS_DEFPUSHBUTTON
      // does that, in Show.
      push->setAutoDefault(false);
      button = push;
    }
    if (button) {
      // Qt has already toggled the check by the time clicked fires; Show at once writes back the
      // model's current check, and a later notice shows the result of BM_CLICK.
      connect(button, &QAbstractButton::clicked, this, [this, control] {
        plat::PostMessage(control, BM_CLICK, 0, 0);
        Show(control);  // the model's check until it says otherwise
      });
      widget = button;
    }
  } else if (IsClass(*info, plat::kEditClass) && (info->style & ES_MULTILINE)) {
    auto* edit = new QPlainTextEdit(this);
    // Wraps at the widget width unless the style asks for horizontal scrolling.
    edit->setLineWrapMode((info->style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                        : QPlainTextEdit::WidgetWidth);
    connect(edit, &QPlainTextEdit::textChanged, this, [this, control, edit] {
      // updating_ keeps Show's own setPlainText from being posted back as the user's text.
      if (!updating_) plat::PostUserText(control, ToLatin1(edit->toPlainText()));
    });
    widget = edit;
  } else if (IsClass(*info, plat::kEditClass)) {
    auto* edit = new QLineEdit(this);
    if (info->style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    // textEdited fires only for the user's typing and not for Show's setText, so no updating_
    // check is needed.
    connect(edit, &QLineEdit::textEdited, this,
            [control](const QString& text) { plat::PostUserText(control, ToLatin1(text)); });
    widget = edit;
  } else if (IsClass(*info, plat::kScrollBarClass)) {
    auto* bar = new QScrollBar((info->style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, this);
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, control, bar](int action) {
      int code = ScrollCode(action);
      if (code < 0) return;
      // The slider position goes along with the code, so a thumb drag reports where the thumb is.
      plat::PostMessage(control, TVX_WM_USERSCROLL, WPARAM(code), LPARAM(bar->sliderPosition()));
      // Queued, so after this handler returns the bar is set again to the model's position rather
      // than kept at the position Qt moved it to.
      QueueCall(this, [this, control] { RefreshControl(control); });
    });
    connect(bar, &QAbstractSlider::sliderReleased, this, [control, bar] {
      // Releasing the thumb ends the drag as Windows does: the final position first, then
      // SB_ENDSCROLL.
      plat::PostMessage(control, TVX_WM_USERSCROLL, SB_THUMBPOSITION, LPARAM(bar->sliderPosition()));
      plat::PostMessage(control, TVX_WM_USERSCROLL, SB_ENDSCROLL, 0);
    });
    widget = bar;
  } else if (IsClass(*info, plat::kComboBoxClass)) {
    auto* combo = new QComboBox(this);
    // activated fires only for the user's choice, so Show's setCurrentIndex is never posted back.
    connect(combo, &QComboBox::activated, this, [this, control](int index) {
      plat::PostMessage(control, TVX_WM_USERSELECT, WPARAM(index), 0);
      QueueCall(this, [this, control] { RefreshControl(control); });
    });
    widget = combo;
  } else if (IsClass(*info, plat::kListBoxClass)) {
    auto* list = new QListWidget(this);
    connect(list, &QListWidget::currentRowChanged, this, [this, control](int row) {
      // Unlike activated, currentRowChanged also fires for Show's clear and setCurrentRow, hence
      // the updating_ check; row -1, meaning no current row, is never posted.
      if (!updating_ && row >= 0) plat::PostMessage(control, TVX_WM_USERSELECT, WPARAM(row), 0);
    });
    widget = list;
  } else {
    widget = new QWidget(this);  // a class this view does not know: its place only
  }
  // Every widget is filtered, so eventFilter sees its focus and key events.
  widget->installEventFilter(this);
  // The handle is stored on the widget so that eventFilter can find the control from the widget
  // alone.
  widget->setProperty("tvxControl", QVariant::fromValue(qulonglong(control)));
  return widget;
}

// Each edge is scaled and rounded on its own; e.g. left 10 and right 85 at scale 1.5 give x 15 and
// width 113, since 75 × 1.5 = 112.5 and lround rounds halves away from zero.
void DialogView::Place(HWND, QWidget* widget, const RECT& r) {
  widget->setGeometry(int(std::lround(r.left * scale_)), int(std::lround(r.top * scale_)),
                      int(std::lround((r.right - r.left) * scale_)), int(std::lround((r.bottom - r.top) * scale_)));
}

// Writes the model's state into the control's widget.
void DialogView::Show(HWND control) {
  QWidget* widget = WidgetOf(control);
  auto info = plat::GetWindowInfo(control);
  if (!widget || !info) return;
  // Held for the whole write, so signals from the widget changes below are not taken as user
  // actions; every path from here reaches the reset at the end.
  updating_ = true;
  Place(control, widget, info->rect);
  widget->setEnabled(info->enabled);
  widget->setVisible(info->visible);
  QString text = FromLatin1(info->text);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    auto s = plat::StaticSnapshot(control);
    // An icon static shows its icon sized to the shorter side; any other type, or a missing
    // snapshot, shows the text.
    if ((info->style & SS_TYPEMASK) == SS_ICON && s)
      label->setPixmap(IconPixmap(s->icon, std::min(widget->width(), widget->height())));
    else
      label->setText(LabelText(info->text, info->style));
    label->setAlignment(StaticAlignment(info->style));
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    auto s = plat::ButtonSnapshot(control);
    if ((info->style & BS_ICON) && s) {
      button->setText(QString());
      // The icon is 4 pixels less than the shorter side, so it sits within the button; the pixmap
      // is never asked for under 1 pixel.
      int side = std::min(widget->width(), widget->height()) - 4;
      button->setIcon(QIcon(IconPixmap(s->icon, std::max(side, 1))));
      button->setIconSize(QSize(side, side));
    } else {
      button->setText(text);
    }
    // Any check value other than checked or indeterminate shows as unchecked.
    if (auto* check = qobject_cast<QCheckBox*>(widget); check && s)
      check->setCheckState(s->check == BST_CHECKED         ? Qt::Checked
                           : s->check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
    if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && s) radio->setChecked(s->check == BST_CHECKED);
    if (auto* push = qobject_cast<QPushButton*>(widget))
      push->setDefault((info->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    // The text is set only when it differs, so the user's cursor and selection stay when the model
    // echoes back what was typed.
    if (line->text() != text) line->setText(text);
    line->setReadOnly(info->style & ES_READONLY);
    line->setAlignment(EditAlignment(info->style));
    // The model's limit is capped at 32767 characters for the widget.
    if (auto s = plat::EditSnapshot(control)) line->setMaxLength(std::min(s->limit, 32767));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
    QString plain = FromEditText(info->text);
    if (edit->toPlainText() != plain) edit->setPlainText(plain);
    edit->setReadOnly(info->style & ES_READONLY);
  } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
    if (auto s = plat::ScrollBarSnapshot(control)) {
      // Range before value, so Qt clamps the position into the new range.
      bar->setRange(s->min, s->max);
      bar->setValue(s->pos);
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (auto s = plat::ComboBoxSnapshot(control)) {
      std::vector<std::string> texts;
      for (const auto& item : s->items) texts.push_back(item.text);
      QStringList items = ItemTexts(texts);
      QStringList shown;
      for (int k = 0; k < combo->count(); ++k) shown << combo->itemText(k);
      // Items are rebuilt only when their texts differ, so an unchanged list keeps its widget
      // state, such as its scroll position.
      if (shown != items) {
        combo->clear();
        combo->addItems(items);
      }
      // A selection of -1 leaves the combo box with no current item.
      combo->setCurrentIndex(s->selection);
    }
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (auto s = plat::ListBoxSnapshot(control)) {
      QStringList items = ItemTexts(s->items);
      QStringList shown;
      for (int k = 0; k < list->count(); ++k) shown << list->item(k)->text();
      // Rebuilt only on a difference, as for the combo box above.
      if (shown != items) {
        list->clear();
        list->addItems(items);
      }
      list->setCurrentRow(s->selection);
    }
  }
  // Only a change of the model's focus moves the view's: the user's own
  // move is on its way to the model meanwhile.
  if (ModelFocused(control) && model_focus_ != control) {
    model_focus_ = control;
    widget->setFocus(Qt::OtherFocusReason);
  }
  updating_ = false;
}

// Keys go to the dialog model, not to a control, and carry no key data.
void DialogView::Key(WPARAM key) { plat::PostMessage(model_, WM_KEYDOWN, key, 0); }

void DialogView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    // Return and Escape go only to the model, so QDialog never accepts or rejects the view by
    // itself; other keys keep Qt's handling.
    case Qt::Key_Enter: return Key(VK_RETURN);
    case Qt::Key_Escape: return Key(VK_ESCAPE);
  }
  QDialog::keyPressEvent(event);
}

// The title bar's close asks the model, which answers as to Cancel.
void DialogView::closeEvent(QCloseEvent* event) {
  // Ignored, so the view stays until the model ends or hides and DialogViews closes it.
  event->ignore();
  plat::PostMessage(model_, WM_CLOSE, 0, 0);
}

bool DialogView::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // A widget that is not a control has no such property, so its handle reads as 0 and the event
  // passes straight through.
  HWND control = widget ? HWND(widget->property("tvxControl").toULongLong()) : 0;
  if (!control) return QDialog::eventFilter(watched, event);
  // A focus change the user makes is recorded and posted; Show's own setFocus runs with updating_
  // set and is not echoed.
  if (event->type() == QEvent::FocusIn && !updating_) {
    model_focus_ = control;
    plat::PostMessage(control, TVX_WM_USERFOCUS, 0, 0);
  }
  // A multi-line edit takes Return only with ES_WANTRETURN; else Return
  // is the dialog's, as in Windows.
  if (event->type() == QEvent::KeyPress && qobject_cast<QPlainTextEdit*>(widget)) {
    auto* key = static_cast<QKeyEvent*>(event);
    bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto info = plat::GetWindowInfo(control);
    // Ctrl+Return is left to the edit itself.
    if (enter && info && !(info->style & ES_WANTRETURN) && !(key->modifiers() & Qt::ControlModifier)) {
      Key(VK_RETURN);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

DialogViews::DialogViews(QWidget* owner) : owner_(owner) {}

// Views are deleted directly here; a QPointer whose view was already deleted is null, and deleting
// null does nothing.
DialogViews::~DialogViews() {
  for (auto& [dialog, view] : views_) delete view.data();
}

DialogView* DialogViews::ViewOf(HWND dialog) const {
  auto it = views_.find(dialog);
  return it == views_.end() ? nullptr : it->second;
}

std::vector<DialogView*> DialogViews::Views() const {
  std::vector<DialogView*> out;
  // Entries whose view was already deleted are skipped.
  for (auto& [dialog, view] : views_)
    if (view) out.push_back(view);
  return out;
}

DialogView* DialogViews::ViewShowing(HWND control) const {
  // A control is looked up first among the widgets of open views; failing that, the answer is the
  // view of its parent dialog, if there is one.
  for (auto& [dialog, view] : views_)
    if (view && view->Shows(control)) return view;
  if (auto info = plat::GetWindowInfo(control)) return ViewOf(info->parent);
  return nullptr;
}

// Notices are handled in order: a destroyed window closes its view if it has one, or else drops
// its widget; any other change follows a dialog or refreshes a single control.
void DialogViews::OnNotices(const std::vector<ModelNotice>& notices) {
  for (const ModelNotice& n : notices) {
    if (n.Has(WC::kDestroyed)) {
      if (ViewOf(n.window)) Close(n.window);
      else if (DialogView* v = ViewShowing(n.window)) v->ControlGone(n.window);
      continue;
    }
    // A dialog that has no view yet is followed too, which is how a view opens once its model
    // shows itself.
    if (ViewOf(n.window) || plat::IsDialog(n.window)) Follow(n.window);
    else if (DialogView* v = ViewShowing(n.window)) v->RefreshControl(n.window);
  }
}

// A dialog is shown while its model is visible and has not ended.
void DialogViews::Follow(HWND dialog) {
  auto info = plat::GetWindowInfo(dialog);
  auto state = plat::DialogSnapshot(dialog);
  // Missing info or state, a hidden model or an ended dialog closes the view; Close does nothing
  // when there is none.
  if (!info || !state || !info->visible || state->ended) return Close(dialog);
  if (DialogView* view = ViewOf(dialog)) return view->Refresh();
  // Drops any entry whose QPointer was cleared, so that a fresh view replaces it.
  views_.erase(dialog);
  auto* view = new DialogView(dialog, owner_);
  views_[dialog] = view;
  view->show();
}

void DialogViews::Close(HWND dialog) {
  auto it = views_.find(dialog);
  if (it == views_.end()) return;
  // The pointer may already be null if the view was deleted elsewhere.
  if (DialogView* view = it->second) {
    // Hidden at once, then deleted when control returns to the event loop.
    view->hide();
    view->deleteLater();
  }
  views_.erase(it);
}

}  // namespace tvx::gui
