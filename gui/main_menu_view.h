// The main menu bar built from the menu resource, with the recent lists and
// their package submenus at the end of the Experiment and Analysis menus;
// items and menus are enabled and checked as the main menu model says.
// Choosing an item calls `chosen` with its command. Keys shown after a tab
// in an item's text are shown, not bound: keys reach the models as key
// messages (KeyForwarder). GUI thread.
#pragma once
#include <QMenuBar>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/shell/main_menu.h"
#include "host/shell/main_window.h"

class QAction;
class QMenu;

namespace tvx::gui {

class MainMenuView : public QObject {
  Q_OBJECT

 public:
  using Chosen = std::function<void(WORD command)>;
  MainMenuView(QMenuBar* bar, Chosen chosen);

  // Reads the menu model and the recent lists.
  void Refresh();
  // A fixed item, a recent entry or a package item.
  QAction* Action(WORD command) const;
  QMenu* Menu(MainMenuId id) const;
  // The package submenus shown at the end of a menu, in order.
  std::vector<QMenu*> PackageMenus(MainMenuId id) const;

 private:
  struct Recent {
    std::vector<QAction*> actions;  // the separator, the entries, the submenus' actions
    std::vector<QMenu*> packages;
    RecentMenu shown;
  };

  void AddItems(QMenu* menu, const std::vector<MenuItem>& items);
  QAction* AddItem(QMenu* menu, WORD command, const std::string& text);
  void ShowRecent(MainMenuId id, const RecentMenu& recent);

  Chosen chosen_;
  std::map<MainMenuId, QMenu*> menus_;
  std::map<WORD, QAction*> actions_;  // fixed items
  std::map<MainMenuId, Recent> recent_;
};

}  // namespace tvx::gui
