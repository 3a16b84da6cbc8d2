// The view of a dialog made from a template, or of any window whose
// children are the layer's controls: one Qt widget per control at the
// model's rectangle (scaled to the view's font), the model's title, and the
// controls' texts, checks, ranges and enabled states kept up to date from
// the model's notices. What the user does is posted to the models: clicks
// as BM_CLICK, typing as the edit's user text, focus changes, Return and
// Escape as keys to the dialog, scroll actions, choices in combo boxes.
// The view never changes a control on its own: a check box shows what its
// model says once the click has been handled. GUI thread.
#pragma once
#include <QDialog>
#include <QPointer>
#include <map>
#include <vector>

#include "gui/model_changes.h"
#include "tarvix/wintypes.h"

namespace tvx::gui {

class DialogView : public QDialog {
  Q_OBJECT

 public:
  DialogView(HWND model, QWidget* parent);
  HWND model() const { return model_; }
  // The widget that shows `control`, or null.
  QWidget* WidgetOf(HWND control) const;
  // The widget of the dialog's control `id`, or null.
  QWidget* WidgetOfId(int id) const;

  // Reads the dialog's title and every control again; makes and drops
  // widgets as controls come and go.
  void Refresh();
  // Reads one control again.
  void RefreshControl(HWND control);
  void ControlGone(HWND control);
  bool Shows(HWND control) const { return controls_.count(control) > 0; }

  // Model pixels to view pixels.
  double scale() const { return scale_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control;
  QWidget* Make(HWND control);
  void Place(HWND control, QWidget* widget, const RECT& r);
  void Show(HWND control);
  void Key(WPARAM key);

  HWND model_;
  double scale_;
  std::map<HWND, QWidget*> controls_;  // in creation order of the handles' slots
  HWND model_focus_ = 0;               // the focus the model named last
  bool updating_ = false;              // while the view writes its widgets
};

// Opens a view for each dialog model that shows itself, and closes it when
// the model hides or goes. Notices come from the session's ModelChanges.
class DialogViews {
 public:
  // Views are modal over `owner` (the main frame; may be null), which
  // outlives this.
  explicit DialogViews(QWidget* owner);
  ~DialogViews();
  DialogViews(const DialogViews&) = delete;
  DialogViews& operator=(const DialogViews&) = delete;

  void OnNotices(const std::vector<ModelNotice>& notices);
  DialogView* ViewOf(HWND dialog) const;
  std::vector<DialogView*> Views() const;

 private:
  DialogView* ViewShowing(HWND control) const;
  void Follow(HWND dialog);
  void Close(HWND dialog);

  QWidget* owner_;
  std::map<HWND, QPointer<DialogView>> views_;
};

}  // namespace tvx::gui
