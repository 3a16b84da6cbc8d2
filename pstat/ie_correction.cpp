// The IE converter's correction of an impedance: the entry of the IE range
// (galvanostat table in control mode 0, else the potentiostat table of the
// stability) names one of five transfer models, which this undoes.
#include <cmath>
#include <complex>

#include "pstat/ac_tables.h"
#include "pstat/operations.h"

using namespace tvx::pstat;

namespace {

using Complex = std::complex<double>;

// The models take the angular frequency in single precision, as the tables
// were fitted.
constexpr float kTwoPi = 6.2831855f;

Complex Divide(Complex z, Complex d) { return d == Complex(0, 0) ? z : z / d; }

// (1 - w^2 b) + j w a
Complex Term(double w, double a, double b) { return {1 - w * w * b, w * a}; }

// A zero parameter leaves its term out rather than dividing by it; so does
// a zero impedance (no current), whose load term would be infinite.
Complex LoadTerm(Complex z, double x) { return z == Complex(0, 0) ? z : Divide(z, {1, x}); }

Complex ApplyModel(const AcCorrection& e, double hertz, Complex z) {
  const float* p = e.p;
  double w = double(kTwoPi * float(hertz));
  switch (e.model) {
    case 1:
      if (p[1] != 0) z = Divide(z, {1, hertz / p[1]});
      if (p[2] != 0 && std::abs(z) != 0) z = LoadTerm(z, (p[3] / std::abs(z)) * (hertz / p[2]));
      return z;
    case 2:
      if (p[1] != 0) z = Divide(z, {1, hertz / p[1]});
      if (p[2] != 0 && p[3] != 0) z = LoadTerm(z, (std::abs(z) / p[3]) * (hertz / p[2]));
      return z;
    case 3: return Divide(z, Term(w, p[1], p[2]));
    case 4:
    case 5:
      z = Divide(z, Term(w, p[3], p[4])) * Term(w, p[1], p[2]);
      if (e.model == 5 && std::abs(z) != 0) z = LoadTerm(z, w * p[5] / std::abs(z));
      return z;
    default: return z;
  }
}

}  // namespace

extern "C" void PstatIECorrection(Pstat* p, double hertz, double* re, double* im) {
  if (!p || !re || !im) return;
  const AcCorrection* e = AcEntryFor(p, p->shared.ie_range);
  if (!e) return;
  Complex z = ApplyModel(*e, hertz, {*re, *im});
  *re = z.real();
  *im = z.imag();
}
