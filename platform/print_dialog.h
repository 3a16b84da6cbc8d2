// The system print dialog as a request to the front end, and the printer it
// hands back. Pages are drawn into a RecordingDC each and given to the
// printer as display lists; the front end prints or saves them.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/recording_dc.h"
#include "tarvix/wintypes.h"

namespace tvx {

// One print job at a time. Called on the printing thread.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual bool StartDoc(const std::string& name) = 0;
  // False: the page failed and the job ends.
  virtual bool PrintPage(plat::DisplayList page) = 0;
  virtual void EndDoc() = 0;
  virtual void AbortDoc() = 0;
};

struct PrintSetup {
  int copies = 1;
  bool collate = false;
  int page_width = 0;  // printable area, in the printer's units
  int page_height = 0;
  int dpi = 300;
  std::shared_ptr<Printer> printer;
};

struct PrintDialogRequest {
  HWND owner;
  std::string title;
};

// The answer: a setup when the user confirmed, none when cancelled.
using PrintDialogHandler = std::function<std::optional<PrintSetup>(const PrintDialogRequest&)>;

// Installs the front end's handler; without one every print dialog is cancelled.
void SetPrintDialogHandler(PrintDialogHandler handler);
// Blocks the calling thread until the front end answers.
std::optional<PrintSetup> ShowPrintDialog(HWND owner, const std::string& title);

}  // namespace tvx
