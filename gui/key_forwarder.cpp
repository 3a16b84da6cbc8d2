/*
 * Turns Qt key presses inside the frame into the key messages a model window would receive, and
 * posts those that the current accelerator table maps to a command. The filter claims such a key
 * at ShortcutOverride, so Qt's shortcuts skip it, and posts it on the KeyPress that follows.
 */
#include "gui/key_forwarder.h"

#include <QKeyEvent>
#include <QWidget>

#include "host/shell/main_menu.h"
#include "platform/accelerator.h"
#include "platform/message_queue.h"

namespace tvx::gui {

namespace {
// The virtual key of a Qt key: function keys, letters and digits, the keys
// accelerator tables use.
std::optional<WORD> VirtualKey(int key) {
  // Each range maps by offset from its first key: F3 gives VK_F1 + 2, and Key_C gives 'C'.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WORD(VK_F1 + (key - Qt::Key_F1));
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD('0' + (key - Qt::Key_0));
  return std::nullopt;
}
}  // namespace

KeyForwarder::KeyForwarder(QWidget* frame, Target target, Forwarded forwarded)
    : QObject(frame), frame_(frame), target_(std::move(target)), forwarded_(std::move(forwarded)) {}

std::optional<MSG> KeyForwarder::KeyMessage(const QKeyEvent& event) {
  auto vk = VirtualKey(event.key());
  if (!vk) return std::nullopt;
  Qt::KeyboardModifiers m = event.modifiers();
  bool alt = m & Qt::AltModifier;
  LPARAM lp = plat::KeyLParam(m & Qt::ShiftModifier, m & Qt::ControlModifier, alt);
  // Alt combinations come as WM_SYSKEYDOWN, as the system sends them.
  return MSG{0, UINT(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), *vk, lp, 0};
}

bool KeyForwarder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys in other top-level windows, such as separate dialogs, are left alone.
  if (!widget || widget->window() != frame_) return false;
  auto msg = KeyMessage(*static_cast<QKeyEvent*>(event));
  if (!msg) return false;
  auto command = CurrentAccelerators().Find(*msg);
  if (!command) return false;
  // Claimed at the override, so that Qt's own shortcuts leave it alone.
  event->accept();
  // At the override the key is only claimed, not posted, so each key press is posted once.
  if (event->type() == QEvent::ShortcutOverride) return true;
  HWND target = target_(widget);
  // With no target window the key is still swallowed.
  if (!target) return true;
  plat::PostMessage(target, msg->message, msg->wParam, msg->lParam);
  if (forwarded_) forwarded_(target, *command);
  return true;
}

}  // namespace tvx::gui
