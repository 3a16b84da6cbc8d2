// Exact stepping of a small affine system x' = A x + b with constant inputs
// over any interval: the matrix exponential of the augmented system, so a
// long tick and many short ones land on the same state. Owned by one analog
// model; not thread-safe.
#pragma once
#include <array>
#include <cstddef>

namespace tvx::sim::analog {

// States of the front end; the last one is the constant 1 that carries b.
inline constexpr size_t kStates = 10;

using Matrix = std::array<std::array<double, kStates>, kStates>;
using State = std::array<double, kStates>;

// exp(A h) by scaling and squaring of a (6,6) Pade approximant.
Matrix Exponential(const Matrix& a, double h);

State Apply(const Matrix& m, const State& x);

// Remembers the last few transition matrices: the conversions of a tick
// and the gap between ticks repeat the same (A, h) pairs.
class TransitionCache {
 public:
  const Matrix& Get(const Matrix& a, double h);

 private:
  struct Entry {
    Matrix a{};
    double h = -1;
    Matrix phi{};
  };
  std::array<Entry, 6> entries_{};
  size_t next_ = 0;
};

}  // namespace tvx::sim::analog
