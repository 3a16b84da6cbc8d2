#include "gui/main_menu_view.h"

#include <QAction>
#include <QMenu>

#include "gui/latin1.h"
#include "host/shell/main_window.h"
#include "host/shell/main_menu.h"

namespace tvx::gui {

MainMenuView::MainMenuView(QMenuBar* bar, Chosen chosen) : QObject(bar), chosen_(std::move(chosen)) {
  for (const MenuDef& def : MainMenuResource()) {
    QMenu* menu = bar->addMenu(FromLatin1(def.title));
    menus_[def.id] = menu;
    for (const MenuItem& item : def.items) {
      if (item.command == 0) menu->addSeparator();
      else actions_[item.command] = AddItem(menu, item.command, item.text);
    }
  }
}

QAction* MainMenuView::AddItem(QMenu* menu, WORD command, const std::string& text) {
  QAction* action = menu->addAction(FromLatin1(text));
  connect(action, &QAction::triggered, this, [this, command] { chosen_(command); });
  return action;
}

QAction* MainMenuView::Action(WORD command) const {
  if (auto it = actions_.find(command); it != actions_.end()) return it->second;
  for (QAction* a : recent_)
    if (!a->isSeparator() && a->data().toUInt() == command) return a;
  return nullptr;
}

QMenu* MainMenuView::Menu(MainMenuId id) const {
  auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : it->second;
}

void MainMenuView::Refresh() {
  MainMenuState state = MainMenuSnapshot();
  auto enabled = [](const auto& map, auto key) {
    auto it = map.find(key);
    return it == map.end() || it->second;
  };
  for (auto& [command, action] : actions_) action->setEnabled(enabled(state.enabled, command));
  for (auto& [id, menu] : menus_) menu->setEnabled(enabled(state.menus, int(id)));
  ShowRecent(RecentScriptItems());
}

void MainMenuView::ShowRecent(const std::vector<std::pair<WORD, std::string>>& items) {
  if (items == recent_shown_) return;
  recent_shown_ = items;
  QMenu* menu = menus_[kMenuExperiment];
  for (QAction* a : recent_) {
    menu->removeAction(a);
    a->deleteLater();
  }
  recent_.clear();
  if (items.empty()) return;
  recent_.push_back(menu->addSeparator());
  for (const auto& [command, text] : items) {
    QAction* a = AddItem(menu, command, text);
    a->setData(uint(command));
    recent_.push_back(a);
  }
}

}  // namespace tvx::gui
