/*
 * Lays the STDOUT list box's lines out as recorded pages and sends them to a printer. StdoutProc
 * replaces the list box's window procedure and handles RUNNER_WM_PRINT. It snapshots the items,
 * lays them out with LayOutTextPages and prints them through PrintPages, with the runner window
 * and main window disabled meanwhile. Every other message goes on to the list box procedure.
 */
#include "host/runner/stdout_print.h"

#include <algorithm>

#include "host/config/shell_link.h"
#include "host/config/settings.h"
#include "platform/list_box.h"
#include "tarvix/runner_window.h"
#include "platform/window.h"

namespace tvx {

namespace {
std::string ExpandTabs(const std::string& line, int tab_stops) {
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out.push_back(c);
      continue;
    }
    // Pads to the next multiple of tab_stops, counted in the characters already written. With 4, a
    // tab after "abc" adds one blank and a tab after "abcd" adds four.
    size_t next = (out.size() / size_t(tab_stops) + 1) * size_t(tab_stops);
    out.append(next - out.size(), ' ');
  }
  return out;
}

std::vector<std::string> ListLines(HWND list) {
  auto state = plat::ListBoxSnapshot(list);
  return state ? state->items : std::vector<std::string>{};
}

void PrintList(HWND list, const PrintJobRequest& job) {
  std::vector<std::string> lines = ListLines(list);
  if (lines.empty()) return;
  HWND runner = plat::GetParent(list);
  // Both windows stay disabled for the whole print and are re-enabled in reverse order afterwards.
  plat::EnableWindow(runner, FALSE);
  if (GhMainWnd) plat::EnableWindow(GhMainWnd, FALSE);
  auto pages = LayOutTextPages(lines, job.setup, GTabStops);
  auto info = plat::GetWindowInfo(runner);
  PrintPages(*job.setup.printer, info ? info->text : "", pages, job.setup.copies, job.setup.collate);
  if (GhMainWnd) plat::EnableWindow(GhMainWnd, TRUE);
  plat::EnableWindow(runner, TRUE);
}

LRESULT StdoutProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == RUNNER_WM_PRINT) {
    if (auto* job = reinterpret_cast<const PrintJobRequest*>(lp); job && job->setup.printer) PrintList(w, *job);
    return 0;
  }
  return plat::ListBoxProc(w, m, wp, lp);
}
}  // namespace

std::vector<plat::DisplayList> LayOutTextPages(const std::vector<std::string>& lines, const PrintSetup& setup,
                                               int tab_stops) {
  plat::RecordingDC measure(setup.page_width, setup.page_height, setup.dpi);
  plat::TextMetrics tm = measure.GetTextMetrics();
  int line_height = tm.height + tm.external_leading;
  // A page holds at least one line even when a line is taller than the page. For example, a page
  // height of 1000 with a line height of 40 gives 25 lines per page.
  int per_page = std::max(1, setup.page_height / line_height);
  size_t columns = size_t(std::max(1, setup.page_width / tm.average_width));
  std::vector<plat::DisplayList> pages;
  for (size_t first = 0; first < lines.size(); first += size_t(per_page)) {
    plat::RecordingDC dc(setup.page_width, setup.page_height, setup.dpi);
    size_t last = std::min(lines.size(), first + size_t(per_page));
    for (size_t k = first; k < last; ++k) {
      // A tab setting of zero or less falls back to 4 columns. Text past the page's column count
      // is cut off, not wrapped onto the next row.
      std::string text = ExpandTabs(lines[k], tab_stops > 0 ? tab_stops : 4);
      if (text.size() > columns) text.resize(columns);
      dc.TextOut(0, int(k - first) * line_height, text);
    }
    pages.push_back(dc.Take());
  }
  return pages;
}

bool PrintPages(Printer& printer, const std::string& name, const std::vector<plat::DisplayList>& pages, int copies,
                bool collate) {
  if (pages.empty()) return true;
  if (!printer.StartDoc(name)) return false;
  // With 2 copies of pages A and B, collating prints A B A B; otherwise it prints A A B B.
  int outer = collate ? copies : 1;
  int inner = collate ? 1 : copies;
  for (int c = 0; c < outer; ++c)
    for (const plat::DisplayList& page : pages)
      for (int k = 0; k < inner; ++k)
        if (!printer.PrintPage(page)) {
          printer.AbortDoc();
          return false;
        }
  printer.EndDoc();
  return true;
}

void SubclassStdoutForPrinting(HWND list) {
  plat::SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StdoutProc));
}

}  // namespace tvx
