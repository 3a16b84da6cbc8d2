// A curve's plots drawing into a recording DC of 600 × 500 with 16-pixel
// text, over rows of three REAL fields (X, Y of plot 1, Y of plot 2) and a
// flag byte each, and what the display list recorded, read back as stamps
// and texts. The INI file lives in a temporary profile directory.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "host/plot/curve_plots.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"

namespace tvx::plot::test {

struct Rows {
  std::vector<float> values;
  std::vector<uint8_t> flags;

  void Add(float x, float y1, float y2 = 0, uint8_t f = 0) {
    values.insert(values.end(), {x, y1, y2});
    flags.push_back(f);
  }
  RowSource view() {
    return {reinterpret_cast<const char*>(values.data()), 12, uint32_t(flags.size()), flags.data()};
  }
};

struct Stamp {
  plat::Point at;  // centre
  int size;
  plat::Color color;
};

// Stamps are the square fills no larger than a printer's.
inline std::vector<Stamp> StampsOf(const plat::DisplayList& list) {
  std::vector<Stamp> stamps;
  for (const plat::DrawOp& op : list.ops) {
    const auto* f = std::get_if<plat::draw::FillRect>(&op);
    if (!f) continue;
    int w = f->rect.right - f->rect.left, h = f->rect.bottom - f->rect.top;
    if (w != h || w > 15) continue;
    stamps.push_back({{f->rect.left + w / 2, f->rect.top + h / 2}, w, f->color});
  }
  return stamps;
}

inline std::vector<plat::draw::Text> TextsOf(const plat::DisplayList& list) {
  std::vector<plat::draw::Text> texts;
  for (const plat::DrawOp& op : list.ops)
    if (const auto* t = std::get_if<plat::draw::Text>(&op)) texts.push_back(*t);
  return texts;
}

inline std::vector<plat::draw::Line> LinesOf(const plat::DisplayList& list) {
  std::vector<plat::draw::Line> lines;
  for (const plat::DrawOp& op : list.ops)
    if (const auto* l = std::get_if<plat::draw::Line>(&op)) lines.push_back(*l);
  return lines;
}

inline std::vector<plat::draw::FillRect> FillsOf(const plat::DisplayList& list) {
  std::vector<plat::draw::FillRect> fills;
  for (const plat::DrawOp& op : list.ops)
    if (const auto* f = std::get_if<plat::draw::FillRect>(&op)) fills.push_back(*f);
  return fills;
}

inline bool HasText(const plat::DisplayList& list, const std::string& text) {
  for (const auto& t : TextsOf(list))
    if (t.text == text) return true;
  return false;
}

class PlotFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 600, kHeight = 500;

  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "tvx_plot_XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    profile_dir_ = dir;
    plat::SetProfileDirectory(profile_dir_);
    SetAxis(0, 0, "Potential", "V");
    SetAxis(1, 4, "Current", "A");
    SetAxis(2, 8, "Charge", "C");
  }
  void TearDown() override {
    plat::SetProfileDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(profile_dir_, ec);
  }

  void WriteIni(const std::string& text) {
    ASSERT_TRUE(plat::ReplaceFileAtomically(profile_dir_ / "KORVEL.INI", text));
  }

  void SetAxis(int n, uint16_t offset, const char* label, const char* units, bool log = false, float min = 0) {
    CurveAxis& a = axes_[n];
    a = CurveAxis{};
    a.column = uint16_t(n);
    a.offset = offset;
    a.scale = log ? TVX_AXIS_LOG : TVX_AXIS_LINEAR;
    a.min_value = min;
    std::snprintf(a.label, sizeof a.label, "%s", label);
    std::snprintf(a.units, sizeof a.units, "%s", units);
  }

  // Builds the plots (after any INI the test wrote).
  void View(int view) {
    plots_ = std::make_unique<CurvePlots>(PlotTarget{&dc_, [this] { ++invalidations_; }, false});
    ASSERT_TRUE(plots_->SetView(view, kWidth, kHeight));
  }

  CurveData Data() { return {rows_.view(), axes_, title_}; }

  // Paints and returns what that paint recorded.
  plat::DisplayList Paint(bool full, RowRange range = {}) {
    dc_.Take();
    plots_->Paint(Data(), full, range);
    return dc_.Take();
  }

  // Where plot n puts a row's point.
  plat::Point PixelOf(int n, uint32_t row) {
    const Plot& p = *plots_->plot(n);
    Transform t = p.MakeTransform();
    RowSource r = rows_.view();
    float x = r.Value(row, axes_[0].offset), y = r.Value(row, axes_[n].offset);
    return t.ToPixel(ToAxisUnits(x, p.x.scale), ToAxisUnits(y, p.y.scale));
  }

  std::filesystem::path profile_dir_;
  plat::RecordingDC dc_{kWidth, kHeight};
  std::unique_ptr<CurvePlots> plots_;
  int invalidations_ = 0;
  Rows rows_;
  std::array<CurveAxis, 3> axes_{};
  std::string title_ = "Cyclic sweep";
};

}  // namespace tvx::plot::test
