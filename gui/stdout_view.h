// The STDOUT list box model shown as a list: while the model's layout stays
// the same only the lines added at its end are fetched; any other change
// fetches the whole list again. The view scrolls where the model's top
// index moves. A line the user picks is posted to the model as the user's
// selection. GUI thread.
#pragma once
#include <QListWidget>
#include <cstdint>

#include "tarvix/wintypes.h"

namespace tvx::gui {

class StdoutView : public QListWidget {
  Q_OBJECT

 public:
  explicit StdoutView(QWidget* parent = nullptr);

  void Show(HWND list);
  QStringList Lines() const;

 private:
  void Fetch(HWND list, bool whole);

  HWND model_ = 0;
  uint64_t layout_ = 0;
  int top_index_ = -1;
  int selection_ = -1;
};

}  // namespace tvx::gui
