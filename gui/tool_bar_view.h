// The main window's tool bar (host/shell/tool_bar.h): 22 x 22 buttons with
// their tool tips, enabled as the main menu model enables their commands.
// A button calls `chosen` with its command. GUI thread.
#pragma once
#include <QToolBar>
#include <functional>
#include <map>

#include "tarvix/wintypes.h"

namespace tvx::gui {

class ToolBarView : public QToolBar {
  Q_OBJECT

 public:
  using Chosen = std::function<void(WORD command)>;
  ToolBarView(QWidget* parent, Chosen chosen);

  void Refresh();
  QAction* Action(WORD command) const;

 private:
  Chosen chosen_;
  std::map<WORD, QAction*> actions_;
};

}  // namespace tvx::gui
