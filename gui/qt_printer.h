// A printer of the models (platform/print_dialog.h) that draws their pages
// through Qt: onto the printer the user chose, or into a PDF file when the
// QPrinter prints to a file. Pages come as display lists in the printer's
// pixels at the setup's resolution, replayed as the screen replays them.
// Made on the GUI thread by the print dialog, then used only by the thread
// that prints (a runner thread): QPainter may paint a QPrinter there.
#pragma once
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <optional>

#include "platform/print_dialog.h"

namespace tvx::gui {

class QtPrinter final : public Printer {
 public:
  explicit QtPrinter(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

  bool StartDoc(const std::string& name) override;
  bool PrintPage(plat::DisplayList page) override;
  void EndDoc() override;
  void AbortDoc() override;

 private:
  std::shared_ptr<QPrinter> printer_;
  std::optional<QPainter> painter_;  // while a document is open
  bool first_page_ = true;
};

// Every page drawn at this resolution: the plots' point images and the
// text rows are sized for it.
inline constexpr int kPrintDpi = 300;

// The setup that prints on `printer`: its printable area at kPrintDpi, and
// its copies, which the models make (the printer is set to one copy).
PrintSetup QtPrintSetup(std::shared_ptr<QPrinter> printer);

}  // namespace tvx::gui
