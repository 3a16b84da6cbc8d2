/*
 * Builds the runner's accelerator table once and hands every caller the same immutable instance.
 * Its keys map onto button, selector and main-window command ids.
 */
#include "host/runner/runner_accelerators.h"

#include "host/runner/runner_messages.h"
#include "host/shell/shell_messages.h"

namespace tvx {

const plat::AcceleratorTable& RunnerAccelerators() {
  using namespace runner;
  using namespace shell;
  // A function-local static is initialised once, even when several runner threads call first at
  // the same time.
  static const plat::AcceleratorTable table({
      {FVIRTKEY, VK_F1, kFirstButtonId},
      {FVIRTKEY, VK_F2, kFirstButtonId + 1},
      {FVIRTKEY, VK_F3, kFirstButtonId + 2},
      {FVIRTKEY, VK_F4, kFirstButtonId + 3},
      {FVIRTKEY, VK_F5, kSelectorId},
      {FVIRTKEY | FCONTROL, 'N', kCmdNamedScript},
      {FVIRTKEY | FCONTROL, 'L', kCmdStartAnalysis},
      {FVIRTKEY | FCONTROL, 'O', kCmdOpen},
      {FVIRTKEY | FCONTROL, 'P', kCmdPrint},
      {FVIRTKEY | FCONTROL, VK_F7, kCmdToggle},
  });
  return table;
}

}  // namespace tvx
