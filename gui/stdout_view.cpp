/*
 * Shows a list box model as a QListWidget, fetching snapshots from the model and posting the
 * user's row choice back to it. Show fetches the whole list when the model handle changes and
 * otherwise only the lines past the ones already shown. The saved layout, selection and top index
 * tell Fetch what changed since the last snapshot.
 */
#include "gui/stdout_view.h"

#include <QFontDatabase>
#include <QSignalBlocker>

#include "gui/latin1.h"
#include "platform/list_box.h"
#include "platform/message_queue.h"

namespace tvx::gui {

StdoutView::StdoutView(QWidget* parent) : QListWidget(parent) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    // Fetch blocks signals, so rows it selects itself are never posted back to the model.
    if (model_ && row >= 0) plat::PostMessage(model_, TVX_WM_USERSELECT, WPARAM(row), 0);
  });
}

QStringList StdoutView::Lines() const {
  QStringList lines;
  for (int k = 0; k < count(); ++k) lines << item(k)->text();
  return lines;
}

void StdoutView::Show(HWND list) {
  bool whole = list != model_;
  model_ = list;
  Fetch(list, whole);
}

void StdoutView::Fetch(HWND list, bool whole) {
  // Starting at count() skips the lines already shown.
  auto snap = plat::ListBoxSnapshot(list, whole ? 0 : count());
  if (!snap) return;
  // A changed layout makes the appended lines meaningless, so the whole list is fetched; that call
  // does not check the layout again, so it cannot recurse a second time.
  if (!whole && snap->layout != layout_) return Fetch(list, true);
  QSignalBlocker quiet(this);
  if (whole) {
    clear();
    top_index_ = selection_ = -1;
  }
  layout_ = snap->layout;
  for (const std::string& line : snap->items) addItem(FromLatin1(line));
  if (snap->selection != selection_) {
    selection_ = snap->selection;
    setCurrentRow(selection_);
  }
  // A top index past the shown rows is left for a later fetch.
  if (snap->top_index != top_index_ && snap->top_index < count()) {
    top_index_ = snap->top_index;
    scrollToItem(item(top_index_), QAbstractItemView::PositionAtTop);
  }
}

}  // namespace tvx::gui
