// Frequency-domain corrections of impedance values for the channels' gain
// stages, the current channel's filter and the delay between the voltage
// and current samples. Each corrects re + j im in place; the arithmetic
// lives in locals, so concurrent calls for two boards never share it.
#include <cmath>
#include <complex>

#include "pstat/operations.h"

using namespace tvx::pstat;

namespace {

using Complex = std::complex<double>;

constexpr double kTwoPi = 6.28318530718;
constexpr double kSampleSpacing = 0.00001325;

// A divisor of zero leaves the value alone.
Complex Divide(Complex z, Complex d) { return d == Complex(0, 0) ? z : z / d; }

// (1 - x^2 b) + j x a: the second-order term of a gain stage or filter.
Complex Term(double x, double a, double b) { return {1 - x * x * b, x * a}; }

void GainTerm(int range, double* a, double* b) {
  *a = range == 0 ? 2 : range == 1 ? 1 : 0;
  *b = range == 0 ? -1 : 0;
}

const float* FilterKey(const Pstat* p) {
  switch (p->ich_filter) {
    case 0: return p->cal.flt_cor_off;
    case 2: return p->cal.flt_cor_med;
    case 3: return p->cal.flt_cor_slow;
    default: return p->cal.flt_cor_fast;
  }
}

}  // namespace

extern "C" {

void PstatGainCorrection(Pstat* p, double corner, double hertz, double* re, double* im) {
  if (!re || !im || corner == 0) return;
  Complex z(*re, *im);
  double x = hertz / corner;
  double a, b;
  GainTerm(p->shared.ich_range, &a, &b);
  if (a != 0 || b != 0) z = Divide(z, Term(x, a, b));
  GainTerm(p->shared.vch_range, &a, &b);
  if (a != 0 || b != 0) z *= Term(x, a, b);
  *re = z.real();
  *im = z.imag();
}

void PstatFltCorrection(Pstat* p, double hertz, double* re, double* im) {
  if (!re || !im) return;
  const float* w = FilterKey(p);
  Complex z(*re, *im);
  if ((w[5] != 0 || w[6] != 0) && w[4] != 0) z = Divide(z, Term(hertz / w[4], w[5], w[6]));
  if ((w[2] != 0 || w[3] != 0) && w[1] != 0) z *= Term(hertz / w[1], w[2], w[3]);
  *re = z.real();
  *im = z.imag();
}

void PstatSampleCorrection(Pstat* p, double hertz, double* re, double* im) {
  if (!re || !im) return;
  double theta = (p->cal.adc_mux_delay[0] - kSampleSpacing) * hertz * kTwoPi;
  double c = std::cos(theta), s = std::sin(theta);
  double r = *re, i = *im;
  *re = c * r - s * i;
  *im = s * r + c * i;
}

}  // extern "C"
