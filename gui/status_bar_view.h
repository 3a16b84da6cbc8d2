// A status bar model shown as sunken parts side by side, each ending at the
// right edge the model gives it (-1: the bar's edge), each showing its text
// or its icon. GUI thread.
#pragma once
#include <QLabel>
#include <QWidget>
#include <vector>

#include "platform/status_bar.h"

namespace tvx::gui {

class StatusBarView : public QWidget {
  Q_OBJECT

 public:
  explicit StatusBarView(QWidget* parent = nullptr);

  void Show(const plat::StatusBarState& state);
  int PartCount() const { return int(parts_.size()); }
  QString PartText(int part) const;
  HICON PartIcon(int part) const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Part {
    QLabel* label;
    plat::StatusPart shown;
  };
  void SetParts(size_t count);
  void ShowPart(Part& part, const plat::StatusPart& model);
  void Place();

  std::vector<Part> parts_;
};

}  // namespace tvx::gui
