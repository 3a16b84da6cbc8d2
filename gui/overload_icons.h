// Pictures for the status bar's icon values: the three overload icons of a
// runner (117 current, 118 electrometer, 119 control amplifier, lettered as
// the overload text letters them). GUI thread.
#pragma once
#include <QPixmap>

#include "tarvix/wintypes.h"

namespace tvx::gui {

// A square picture of `size` pixels; a null pixmap for icon 0.
QPixmap IconPixmap(HICON icon, int size);

}  // namespace tvx::gui
