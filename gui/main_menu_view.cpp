/*
 * Builds the menu bar once from the resource, keeping each top menu by id and each fixed item's
 * action by command. Refresh pulls a menu snapshot, applies enabled and checked states, and
 * rebuilds the recent tail of Experiment and Analysis only when it changed. Every item, fixed or
 * recent, reports through the same chosen callback.
 */
#include "gui/main_menu_view.h"

#include <QAction>
#include <QMenu>

#include "gui/latin1.h"

namespace tvx::gui {

namespace {
template <class Map, class Key>
bool Listed(const Map& map, Key key, bool fallback) {
  // A key missing from the snapshot's map takes the fallback, as Refresh does: enabled true,
  // checked false.
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

MainMenuView::MainMenuView(QMenuBar* bar, Chosen chosen) : QObject(bar), chosen_(std::move(chosen)) {
  for (const MenuDef& def : MainMenuResource()) {
    QMenu* menu = bar->addMenu(FromLatin1(def.title));
    menus_[def.id] = menu;
    AddItems(menu, def.items);
  }
}

void MainMenuView::AddItems(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    // An item with a submenu recurses into a new submenu; a command of 0 marks a separator.
    if (!item.submenu.empty()) AddItems(menu->addMenu(FromLatin1(item.text)), item.submenu);
    else if (item.command == 0) menu->addSeparator();
    else actions_[item.command] = AddItem(menu, item.command, item.text);
  }
}

QAction* MainMenuView::AddItem(QMenu* menu, WORD command, const std::string& text) {
  QAction* action = menu->addAction(FromLatin1(text));
  // The command is stored in the action's data, so Action can find recent and package items, which
  // actions_ does not hold.
  action->setData(uint(command));
  connect(action, &QAction::triggered, this, [this, command] { chosen_(command); });
  return action;
}

QAction* MainMenuView::Action(WORD command) const {
  if (auto it = actions_.find(command); it != actions_.end()) return it->second;
  for (auto& [id, recent] : recent_)
    for (QAction* a : recent.actions)
      if (!a->isSeparator() && !a->menu() && a->data().toUInt() == command) return a;
  return nullptr;
}

QMenu* MainMenuView::Menu(MainMenuId id) const {
  auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : it->second;
}

std::vector<QMenu*> MainMenuView::PackageMenus(MainMenuId id) const {
  auto it = recent_.find(id);
  return it == recent_.end() ? std::vector<QMenu*>{} : it->second.packages;
}

void MainMenuView::Refresh() {
  MainMenuState state = MainMenuSnapshot();
  for (auto& [command, action] : actions_) {
    action->setEnabled(Listed(state.enabled, command, true));
    bool checked = Listed(state.checked, command, false);
    // An item listed in the checked map, even as false, is checkable and shows an empty check; an
    // unlisted one is not checkable.
    action->setCheckable(checked || state.checked.count(command));
    action->setChecked(checked);
  }
  for (auto& [id, menu] : menus_) menu->setEnabled(Listed(state.menus, int(id), true));
  ShowRecent(kMenuExperiment, RecentMenuOf(kMenuExperiment));
  ShowRecent(kMenuAnalysis, RecentMenuOf(kMenuAnalysis));
}

void MainMenuView::ShowRecent(MainMenuId id, const RecentMenu& recent) {
  Recent& r = recent_[id];
  // Comparing with the list shown last keeps unchanged recent items from being deleted and
  // re-added on every refresh.
  if (recent == r.shown) return;
  r.shown = recent;
  QMenu* menu = menus_[id];
  for (QAction* a : r.actions) {
    menu->removeAction(a);
    a->deleteLater();
  }
  // The package submenus are removed from the menu through their actions in r.actions; here the
  // menus themselves are deleted later.
  for (QMenu* m : r.packages) m->deleteLater();
  r.actions.clear();
  r.packages.clear();
  if (recent.items.empty() && recent.packages.empty()) return;
  // The separator goes first into actions, so the removal loop takes it away along with the
  // entries.
  r.actions.push_back(menu->addSeparator());
  for (const auto& [command, text] : recent.items) r.actions.push_back(AddItem(menu, command, text));
  for (const PackageMenu& package : recent.packages) {
    auto* sub = new QMenu(FromLatin1(package.title), menu);
    for (const PackageItem& item : package.items) r.actions.push_back(AddItem(sub, item.command, item.text));
    // addMenu returns the submenu's action in this menu; keeping it lets the next rebuild detach
    // the submenu.
    r.actions.push_back(menu->addMenu(sub));
    r.packages.push_back(sub);
  }
}

}  // namespace tvx::gui
