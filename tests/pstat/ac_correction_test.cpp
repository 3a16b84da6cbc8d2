// The IE converter's AC correction: the entry chosen by model, control
// mode, stability and range, and its model's arithmetic, checked against
// the transfer functions written out here; and the characterisation tables
// as a whole against what a range's resistor can bear at its top frequency.
#include <cmath>
#include <complex>
#include <functional>

#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

using Z = std::complex<double>;

// The tables were fitted with the angular frequency in single precision.
double Omega(double f) { return double(6.2831855f * float(f)); }

Z Model1(Z z, double f, float p2, float p3, float p4) {
  z /= Z(1, f / p2);
  return z / Z(1, (p4 / std::abs(z)) * (f / p3));
}
Z Model2(Z z, double f, float p2, float p3, float p4) {
  z /= Z(1, f / p2);
  return z / Z(1, (std::abs(z) / p4) * (f / p3));
}
Z Model3(Z z, double f, float p2, float p3) {
  double w = Omega(f);
  return z / Z(1 - w * w * p3, w * p2);
}
Z Model4(Z z, double f, float p2, float p3, float p4, float p5) {
  double w = Omega(f);
  return z / Z(1 - w * w * p5, w * p4) * Z(1 - w * w * p3, w * p2);
}
Z Model5(Z z, double f, float p2, float p3, float p4, float p5, float p6) {
  z = Model4(z, f, p2, p3, p4, p5);
  return z / Z(1, Omega(f) * p6 / std::abs(z));
}

class AcCorrection : public PstatFixture {
 protected:
  // One board of the model at a time, freed with its library.
  void WithBoard(int model, const std::function<void(const Driver&, Board)>& body) {
    SCOPED_TRACE("model " + std::to_string(model));
    Install({IsaBoard(model)});
    Driver d = Load(sim::Bus::kIsa);
    Board b = Ready(d, "P");
    ASSERT_NE(b, nullptr);
    body(d, b);
    Forget(b);
    d.Lifecycle().free(b);
    DeviceClassListRemoveHandle(b);
    LibraryDelete(d.library);
  }

  // Control mode and stability first: the mode change resets the range,
  // which is then placed directly, limits aside (the tables cover ranges
  // outside some models' limits).
  static void Configure(const Driver& d, Board b, int ctrl_mode, int stability, int range) {
    ASSERT_EQ(d.Call<int>("PstatSetCtrlMode", b, ctrl_mode), ctrl_mode);
    if (ctrl_mode != 0) {
      ASSERT_EQ(d.Call<int>("PstatSetStability", b, stability), stability);
    }
    Record(b)->shared.ie_range = range;
  }

  static Z Correct(const Driver& d, Board b, double f, Z z) {
    double re = z.real(), im = z.imag();
    d.Call<void>("PstatIECorrection", b, f, &re, &im);
    return {re, im};
  }
};

TEST_F(AcCorrection, EachEntryAppliesItsModel) {
  struct Case {
    int model, ctrl_mode, stability, range;
    double f;
    Z z;
    std::function<Z(Z, double)> expected;
  } cases[] = {
      // models 16/18, measured rows
      {16, 0, 0, 6, 100, {1000, -200}, [](Z z, double f) { return Model3(z, f, 0.000108f, -1e-10f); }},
      {16, 0, 0, 2, 100, {1000, -200}, [](Z z, double) { return z; }},  // no entry: unchanged
      {16, 1, 0, 9, 2e4, {30, 5}, [](Z z, double f) { return Model5(z, f, 0, 0, 1.3e-08f, 0, 1.5e-06f); }},
      {16, 1, 1, 9, 1e4, {300, -40}, [](Z z, double f) { return Model4(z, f, 6.01e-09f, 0, 4.388e-06f, 3.946e-14f); }},
      {16, 1, 2, 4, 0.02, {1e8, 0}, [](Z z, double f) { return Model3(z, f, 3.241f, 9.719e-08f); }},
      // models 32/34 share the stability 1 and 2 tables
      {32, 1, 2, 10, 1000, {100, 20}, [](Z z, double f) { return Model4(z, f, 6.001e-08f, 0, 9.982e-05f, 2.899e-13f); }},
      {32, 1, 1, 5, 10, {1e7, -1e6}, [](Z z, double f) { return Model3(z, f, 0.011f, 3.3e-10f); }},
      // models 33/35, the quoted rows
      {33, 0, 0, 2, 0.5, {4e9, -1e9}, [](Z z, double f) { return Model2(z, f, 11, 2.3f, 1e10f); }},
      {33, 1, 0, 1, 0.05, {2e10, 0}, [](Z z, double f) { return Model1(z, f, 680, 30, 1e10f); }},
  };
  for (int model : {16, 32, 33}) {
    WithBoard(model, [&](const Driver& d, Board b) {
      for (const Case& c : cases) {
        if (c.model != model) continue;
        SCOPED_TRACE("control mode " + std::to_string(c.ctrl_mode) + ", stability " + std::to_string(c.stability) +
                     ", range " + std::to_string(c.range) + ", " + std::to_string(c.f) + " Hz");
        Configure(d, b, c.ctrl_mode, c.stability, c.range);
        Z got = Correct(d, b, c.f, c.z);
        Z want = c.expected(c.z, c.f);
        EXPECT_NEAR(got.real(), want.real(), 1e-6 * std::abs(want));
        EXPECT_NEAR(got.imag(), want.imag(), 1e-6 * std::abs(want));
      }
    });
  }
}

// No current gives a zero value: the load terms of models 1 and 5 divide
// by its modulus and must not turn it into infinities.
TEST_F(AcCorrection, ZeroValueStaysZero) {
  struct Case {
    int model, ctrl_mode, stability, range;
  } cases[] = {{16, 1, 0, 9}, {33, 1, 0, 1}, {33, 0, 0, 2}};
  for (int model : {16, 33}) {
    WithBoard(model, [&](const Driver& d, Board b) {
      for (const Case& c : cases) {
        if (c.model != model) continue;
        Configure(d, b, c.ctrl_mode, c.stability, c.range);
        Z got = Correct(d, b, 1000, {0, 0});
        EXPECT_EQ(got, Z(0, 0)) << "range " << c.range;
      }
    });
  }
}

// For a cell of the range's own resistance, no entry corrects more at its
// top frequency than the measured tables do (at most about 62 degrees and
// a factor of 0.43), and the top frequency never falls as the resistor
// gets smaller.
TEST_F(AcCorrection, TablesAreUsableUpToTheirTopFrequency) {
  for (int model : {16, 32, 33}) {
    WithBoard(model, [&](const Driver& d, Board b) {
      for (int ctrl_mode : {0, 1}) {
        for (int stability = 0; stability < (ctrl_mode == 0 ? 1 : 3); ++stability) {
          Configure(d, b, ctrl_mode, stability, 0);
          const pstat::Pstat* p = Record(b);
          const pstat::AcCorrection* table =
              ctrl_mode == 0 ? p->ac_gal : p->ac_pot + stability * pstat::kIeRanges;
          ASSERT_NE(table, nullptr);
          double last_top = 0;
          int entries = 0;
          for (int range = 0; range < pstat::kIeRanges; ++range) {
            const pstat::AcCorrection& e = table[range];
            if (e.model == 0) continue;
            SCOPED_TRACE("control mode " + std::to_string(ctrl_mode) + ", stability " + std::to_string(stability) +
                         ", range " + std::to_string(range));
            ++entries;
            EXPECT_GE(e.p[0], last_top);
            last_top = e.p[0];
            Record(b)->shared.ie_range = range;
            Z z(p->ie_r[range], 0);
            Z got = Correct(d, b, e.p[0], z);
            ASSERT_TRUE(std::isfinite(got.real()) && std::isfinite(got.imag()));
            EXPECT_GT(std::abs(got) / std::abs(z), 0.4);
            EXPECT_LT(std::abs(got) / std::abs(z), 2.5);
            EXPECT_LT(std::abs(std::arg(got)), 65 * M_PI / 180);
          }
          EXPECT_GT(entries, 0);
        }
      }
    });
  }
}

}  // namespace
}  // namespace tvx::test
