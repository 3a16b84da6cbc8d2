#include "platform/controls.h"

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/list_box.h"
#include "platform/status_bar.h"

namespace tvx::plat {

std::vector<WindowClassInfo> SystemControlClasses() {
  return {
      {kStaticClass, StaticProc, 0, 0, 0},
      {kButtonClass, ButtonProc, 0, 0, 0},
      {kListBoxClass, ListBoxProc, 0, 0, 0},
      {kComboBoxClass, ComboBoxProc, 0, 0, 0},
      {STATUSCLASSNAME, StatusBarProc, 0, 0, 0},
  };
}

}  // namespace tvx::plat
