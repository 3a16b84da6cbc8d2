// The main menu bar built from the menu resource, with the recent scripts at
// the end of the Experiment menu; items and menus are enabled as the main
// menu model says. Choosing an item calls `chosen` with its command. Keys
// shown after a tab in an item's text are shown, not bound: keys reach the
// models as key messages (KeyForwarder). GUI thread.
#pragma once
#include <QMenuBar>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/shell/main_menu.h"

class QAction;
class QMenu;

namespace tvx::gui {

class MainMenuView : public QObject {
  Q_OBJECT

 public:
  using Chosen = std::function<void(WORD command)>;
  MainMenuView(QMenuBar* bar, Chosen chosen);

  // Reads the menu model and the recent list.
  void Refresh();
  QAction* Action(WORD command) const;
  QMenu* Menu(MainMenuId id) const;

 private:
  QAction* AddItem(QMenu* menu, WORD command, const std::string& text);
  void ShowRecent(const std::vector<std::pair<WORD, std::string>>& items);

  Chosen chosen_;
  std::map<MainMenuId, QMenu*> menus_;
  std::map<WORD, QAction*> actions_;  // fixed items
  std::vector<QAction*> recent_;      // the recent list's items and their separator
  std::vector<std::pair<WORD, std::string>> recent_shown_;
};

}  // namespace tvx::gui
