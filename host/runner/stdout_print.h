// Printing the STDOUT text list: lines laid out page by page in the
// printer's font metrics, tabs expanded, and the pages sent to the printer
// as often as the dialog asked.
#pragma once
#include <string>
#include <vector>

#include "platform/print_dialog.h"

namespace tvx {

// What RUNNER_WM_PRINT carries (lParam); the runner window frees it after
// the shown output window has printed.
struct PrintJobRequest {
  PrintSetup setup;
};

// Pages of `setup`'s size holding the lines, top-down, one line per text row;
// tabs become blanks up to the next multiple of tab_stops columns and a line
// is cut at the width of the page.
std::vector<plat::DisplayList> LayOutTextPages(const std::vector<std::string>& lines, const PrintSetup& setup,
                                               int tab_stops);
// Prints the pages: the whole document `copies` times when collating, else
// each page `copies` times. A failing page ends the job. False when the job
// failed; nothing is printed for no pages.
bool PrintPages(Printer& printer, const std::string& name, const std::vector<plat::DisplayList>& pages,
                int copies, bool collate);

// Makes the STDOUT list print itself on RUNNER_WM_PRINT. Runner thread.
void SubclassStdoutForPrinting(HWND list);

}  // namespace tvx
