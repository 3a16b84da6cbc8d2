/*
 * Draws a document onto the chosen printer. StartDoc opens a painter on the QPrinter, PrintPage
 * replays each page's display list with a page break before every page after the first, and EndDoc
 * or AbortDoc ends the painter. The painter exists only between StartDoc and its end.
 */
#include "gui/qt_printer.h"

#include <QPageLayout>

#include "gui/display_list_painter.h"
#include "gui/latin1.h"

namespace tvx::gui {

bool QtPrinter::StartDoc(const std::string& name) {
  printer_->setDocName(FromLatin1(name));
  first_page_ = true;
  painter_.emplace();
  // When begin fails the painter is dropped, so PrintPage refuses every page until a StartDoc
  // succeeds.
  if (painter_->begin(printer_.get())) return true;
  painter_.reset();
  return false;
}

bool QtPrinter::PrintPage(plat::DisplayList page) {
  if (!painter_ || !painter_->isActive()) return false;
  if (!first_page_ && !printer_->newPage()) return false;
  first_page_ = false;
  // Saving and restoring around each replay keeps one page's pen, brush and transform from
  // carrying over to the next page.
  painter_->save();
  pictures::ReplayState state;
  DisplayListPainter(*painter_, state).Replay(page.ops);
  painter_->restore();
  return true;
}

void QtPrinter::EndDoc() {
  if (painter_) painter_->end();
  painter_.reset();
}

void QtPrinter::AbortDoc() {
  printer_->abort();
  EndDoc();
}

PrintSetup QtPrintSetup(std::shared_ptr<QPrinter> printer) {
  printer->setResolution(kPrintDpi);
  PrintSetup setup;
  // The copy count is at least 1 even when the printer reports 0.
  setup.copies = std::max(1, printer->copyCount());
  setup.collate = printer->collateCopies();
  printer->setCopyCount(1);
  // The printable area in pixels at 300 dpi: a paint rectangle 8 inches wide gives a page_width of
  // 2400.
  QRect area = printer->pageLayout().paintRectPixels(kPrintDpi);
  setup.page_width = area.width();
  setup.page_height = area.height();
  setup.dpi = kPrintDpi;
  setup.printer = std::make_shared<QtPrinter>(std::move(printer));
  return setup;
}

}  // namespace tvx::gui
