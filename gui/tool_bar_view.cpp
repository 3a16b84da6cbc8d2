/*
 * Builds the tool bar's actions from ToolBarButtons once, at construction: a command of 0 makes a
 * separator, and any other command makes an action with a drawn glyph icon whose trigger calls
 * chosen_ with that command. The actions are kept by command, so Refresh can enable them from the
 * main menu's state and Action can look one up. The bar does not follow the menu on its own:
 * Refresh must be called after the menu's state changes.
 */
#include "gui/tool_bar_view.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <cstring>

#include "gui/latin1.h"
#include "host/shell/main_menu.h"
#include "host/shell/tool_bar.h"

namespace tvx::gui {

namespace {
constexpr int kImage = 22;

// The button's image: its glyph on a plain face, drawn rather than loaded
// so the program needs no image files.
QIcon GlyphIcon(const char* glyph) {
  QPixmap pixmap(kImage, kImage);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(33, 132, 132));
  p.setBrush(QColor(232, 242, 242));
  p.drawRoundedRect(QRectF(1.5, 1.5, kImage - 3, kImage - 3), 3, 3);
  QFont font = p.font();
  // The glyph's length in bytes picks the size: one byte gets 12 pixels, and anything longer,
  // including one multi-byte UTF-8 character, gets 9.
  font.setPixelSize(std::strlen(glyph) > 1 ? 9 : 12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, kImage, kImage), Qt::AlignCenter, QString::fromUtf8(glyph));
  return QIcon(pixmap);
}
}  // namespace

ToolBarView::ToolBarView(QWidget* parent, Chosen chosen) : QToolBar(parent), chosen_(std::move(chosen)) {
  setObjectName("toolBar");
  setMovable(false);
  setIconSize(QSize(kImage, kImage));
  for (const ToolButton& b : ToolBarButtons()) {
    if (b.command == 0) {
      addSeparator();
      continue;
    }
    QAction* a = addAction(GlyphIcon(b.glyph), FromLatin1(b.tip));
    a->setToolTip(FromLatin1(b.tip));
    WORD command = b.command;
    connect(a, &QAction::triggered, this, [this, command] { chosen_(command); });
    // A command listed twice keeps only its last action in this map.
    actions_[command] = a;
  }
}

void ToolBarView::Refresh() {
  for (auto& [command, action] : actions_) action->setEnabled(MenuItemEnabled(command));
}

QAction* ToolBarView::Action(WORD command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

}  // namespace tvx::gui
