/*
 * Computes exp(A h) by scaling and squaring a (6,6) Pade approximant, applies matrices to states,
 * and caches recent transitions. Exponential scales A h until its 1-norm is at most 1/2 and builds
 * the numerator and denominator polynomials. It divides the numerator by the denominator with
 * Solve, then squares the result back up.
 */
#include "sim/analog/linear_system.h"

#include <algorithm>
#include <cmath>

namespace tvx::sim::analog {

namespace {

Matrix Identity() {
  Matrix m{};
  for (size_t i = 0; i < kStates; ++i) m[i][i] = 1;
  return m;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix c{};
  for (size_t i = 0; i < kStates; ++i)
    for (size_t k = 0; k < kStates; ++k) {
      double aik = a[i][k];
      // Zero entries are skipped, which pays off because the system matrices are mostly zero.
      if (aik == 0) continue;
      for (size_t j = 0; j < kStates; ++j) c[i][j] += aik * b[k][j];
    }
  return c;
}

double Norm1(const Matrix& a) {
  double best = 0;
  for (size_t j = 0; j < kStates; ++j) {
    double sum = 0;
    for (size_t i = 0; i < kStates; ++i) sum += std::fabs(a[i][j]);
    best = std::max(best, sum);
  }
  return best;
}

// Solves D X = N in place (partial pivoting); D is well conditioned here
// because the scaled argument has norm below 1/2.
Matrix Solve(Matrix d, Matrix n) {
  for (size_t col = 0; col < kStates; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < kStates; ++r)
      if (std::fabs(d[r][col]) > std::fabs(d[pivot][col])) pivot = r;
    // Rows of d and n are swapped together, so the system stays equivalent. Elimination above and
    // below the pivot leaves d diagonal.
    std::swap(d[col], d[pivot]);
    std::swap(n[col], n[pivot]);
    double inv = 1.0 / d[col][col];
    for (size_t r = 0; r < kStates; ++r) {
      if (r == col || d[r][col] == 0) continue;
      double f = d[r][col] * inv;
      for (size_t j = 0; j < kStates; ++j) {
        d[r][j] -= f * d[col][j];
        n[r][j] -= f * n[col][j];
      }
    }
  }
  // The last pass divides by the remaining diagonal.
  for (size_t r = 0; r < kStates; ++r) {
    double inv = 1.0 / d[r][r];
    for (size_t j = 0; j < kStates; ++j) n[r][j] *= inv;
  }
  return n;
}

}  // namespace

Matrix Exponential(const Matrix& a, double h) {
  Matrix x{};
  for (size_t i = 0; i < kStates; ++i)
    for (size_t j = 0; j < kStates; ++j) x[i][j] = a[i][j] * h;
  double norm = Norm1(x);
  int squarings = 0;
  // For example, a norm of 3 gives ceil(log2 6) = 3 squarings and a scale of 1/8, so the norm
  // becomes 0.375.
  if (norm > 0.5) squarings = static_cast<int>(std::ceil(std::log2(norm / 0.5)));
  double scale = std::ldexp(1.0, -squarings);
  for (auto& row : x)
    for (double& v : row) v *= scale;

  // Pade (6,6): c_k = (12-k)! 6! / (12! k! (6-k)!)
  constexpr double c[] = {1.0, 0.5, 5.0 / 44.0, 1.0 / 66.0, 1.0 / 792.0, 1.0 / 15840.0, 1.0 / 665280.0};
  Matrix numerator = Identity(), denominator = Identity(), power = Identity();
  for (int k = 1; k <= 6; ++k) {
    power = Multiply(power, x);
    // The denominator is the numerator polynomial evaluated at -x, so its odd powers are negated.
    double sign = (k % 2) ? -1.0 : 1.0;
    for (size_t i = 0; i < kStates; ++i)
      for (size_t j = 0; j < kStates; ++j) {
        numerator[i][j] += c[k] * power[i][j];
        denominator[i][j] += sign * c[k] * power[i][j];
      }
  }
  Matrix result = Solve(denominator, numerator);
  // Each squaring doubles the argument, because exp(X)^(2^s) = exp(2^s X).
  for (int s = 0; s < squarings; ++s) result = Multiply(result, result);
  return result;
}

State Apply(const Matrix& m, const State& x) {
  State y{};
  for (size_t i = 0; i < kStates; ++i) {
    double sum = 0;
    for (size_t j = 0; j < kStates; ++j) sum += m[i][j] * x[j];
    y[i] = sum;
  }
  return y;
}

const Matrix& TransitionCache::Get(const Matrix& a, double h) {
  // A hit needs h and every matrix entry to match exactly. Unused entries hold h = -1, so they
  // never match a step of zero or more.
  for (const Entry& e : entries_)
    if (e.h == h && e.a == a) return e.phi;
  Entry& e = entries_[next_];
  // Entries are replaced round-robin, so the oldest of the six is overwritten.
  next_ = (next_ + 1) % entries_.size();
  e.a = a;
  e.h = h;
  e.phi = Exponential(a, h);
  return e.phi;
}

}  // namespace tvx::sim::analog
