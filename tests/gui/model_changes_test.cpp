// The models' change notices reach the GUI thread coalesced: whatever a
// model thread changes between two turns of the GUI's event loop (a cook
// thread's batch setting the three overload icons, say) is one delivery
// with one notice per window.
#include <thread>

#include "gui/model_changes.h"
#include "tests/gui/gui_fixture.h"

namespace tvx::test {
namespace {

using WC = plat::WindowChange;
using gui::ModelNotice;

TEST(ModelChangesTest, ChangesBetweenTwoTurnsAreOneDeliveryWithOneNoticePerWindow) {
  TestApplication();
  QObject context;
  std::vector<std::vector<ModelNotice>> deliveries;
  gui::ModelChanges changes(&context, [&](const std::vector<ModelNotice>& n) { deliveries.push_back(n); });
  changes.Attach();
  const HWND bar = HWND(0x7001), headline = HWND(0x7002);
  struct Batch {
    std::vector<std::pair<HWND, WC>> changes;
    std::vector<std::pair<HWND, unsigned>> delivered;
  };
  const Batch batches[] = {
      // One batch's overload icons (parts 1 to 3), a headline between them.
      {{{bar, WC::kContent}, {headline, WC::kText}, {bar, WC::kContent}, {bar, WC::kContent}},
       {{bar, ModelNotice::Bit(WC::kContent)}, {headline, ModelNotice::Bit(WC::kText)}}},
      {{{headline, WC::kState}, {bar, WC::kContent}, {headline, WC::kText}},
       {{headline, ModelNotice::Bit(WC::kState) | ModelNotice::Bit(WC::kText)}, {bar, ModelNotice::Bit(WC::kContent)}}},
  };
  for (const Batch& b : batches) {
    SCOPED_TRACE(deliveries.size());
    deliveries.clear();
    std::thread model([&] {
      for (auto [w, c] : b.changes) plat::NotifyWindowChange(w, c);
    });
    model.join();
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (deliveries.empty() && std::chrono::steady_clock::now() < deadline)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    ASSERT_EQ(deliveries.size(), 1u);
    std::vector<std::pair<HWND, unsigned>> got;
    for (const ModelNotice& n : deliveries[0]) got.emplace_back(n.window, n.changes);
    EXPECT_EQ(got, b.delivered);
  }
  changes.Detach();
}

}  // namespace
}  // namespace tvx::test
