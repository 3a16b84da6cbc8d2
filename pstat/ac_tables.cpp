// AC correction tables, one set per model group, indexed by IE range. p1 is
// the highest frequency a range serves for AC work; p2..p6 are the
// parameters of the entry's correction model (see ie_correction.cpp).
//
// Models 16/18 and the stability 1 and 2 tables are measured data. The
// galvanostat and stability-0 tables of models 17/19/32/34 and every table
// of models 33/35 are characterisation values chosen to be consistent with
// the measured ones and with the quoted rows of models 33/35:
//  - 17/19/32/34 have the resistors and feedback capacitors of models 16/18
//    (about 108 pF in galvanostat mode, 10.8 pF at stability 0), so the
//    time constants p2 = R*C carry over up to the ranges where strays take
//    over; their faster output stage has no negative second-order terms,
//    and the lead inductance of model 5 (p6, henries) stays on the top
//    ranges. (Impedance results of 17/19 are not IE-corrected; their AC
//    range test uses p1.)
//  - 33/35, galvanostat (model 2): the IE pole p2 rises tenfold per range
//    up to 3 MHz; p3*p4 = 2.3e10 is the 6.9 pF stray across the cell,
//    which does not depend on the range.
//  - 33/35, potentiostat (model 1): the current follower's input looks
//    inductive, L = R/(2 pi fT) = p4/(2 pi p3), so p3 = p4 fT / R with
//    fT = 120 Hz on range 1, rising tenfold per range to 12 MHz (reached
//    on range 6). Each stability step slows p1, p2 and fT thirtyfold.
// p1 grows tenfold per range wherever the RC pole limits it, and never
// exceeds the fastest board of the group (300 kHz).
#include "pstat/ac_tables.h"

namespace tvx::pstat {
namespace {

using Table = AcCorrection[kIeRanges];
// Stability 0, 1, 2, each by IE range: the record's layout.
struct PotTables {
  AcCorrection e[kStabilities][kIeRanges];
};

constexpr AcCorrection N{0, {}};
constexpr AcCorrection M1(float p1, float p2, float p3, float p4) { return {1, {p1, p2, p3, p4, 0, 0}}; }
constexpr AcCorrection M2(float p1, float p2, float p3, float p4) { return {2, {p1, p2, p3, p4, 0, 0}}; }
constexpr AcCorrection M3(float p1, float p2, float p3) { return {3, {p1, p2, p3, 0, 0, 0}}; }
constexpr AcCorrection M4(float p1, float p2, float p3, float p4, float p5) { return {4, {p1, p2, p3, p4, p5, 0}}; }
constexpr AcCorrection M5(float p1, float p2, float p3, float p4, float p5, float p6) {
  return {5, {p1, p2, p3, p4, p5, p6}};
}

// ---- models 16/18 ----

constexpr Table kGal16 = {
    N, N, N, N,
    M3(3, 0.0108f, 0),
    M3(30, 0.001055f, 0),
    M3(300, 0.000108f, -1e-10f),
    M3(3000, 1.07e-05f, -1.4e-12f),
    M3(1e4, 1.13e-06f, 3e-13f),
    M3(1e4, 1.5e-07f, 2.5e-13f),
    M3(5e4, 2e-08f, 1e-14f),
    M3(1e5, -2.5e-08f, 1.7e-14f),
    N, N, N, N,
};

constexpr Table kPot16Fast = {
    N, N, N,
    M3(10, 0.0108f, 4.6e-11f),
    M3(100, 0.00108f, 4.6e-12f),
    M3(1000, 0.000108f, 4.6e-13f),
    M3(1e4, 1.08e-05f, 4.6e-14f),
    M3(2e4, 1.07e-06f, 4.55e-15f),
    M5(3e4, 0, 0, 1.12e-07f, 0, 1.5e-06f),
    M5(1e5, 0, 0, 1.3e-08f, 0, 1.5e-06f),
    M5(1e5, 4.51e-08f, 0, 3.38e-09f, 0, 2e-07f),
    M5(1e5, 4.51e-08f, 0, 3.38e-09f, 0, 1.65e-07f),
    N, N, N, N,
};

// Stabilities 1 and 2, shared by models 16/18, 17/19 and 32/34.
constexpr Table kPotMedium = {
    N, N, N,
    M3(0.15f, 1.109f, 3.297e-08f),
    M3(1.5f, 0.111f, 3.297e-09f),
    M3(15, 0.011f, 3.3e-10f),
    M3(150, 0.001f, 3.3e-11f),
    M3(1500, 0.0001176f, 6.599e-12f),
    M3(1e4, 1.77e-05f, 6.599e-13f),
    M4(4e4, 6.01e-09f, 0, 4.388e-06f, 3.946e-14f),
    M4(1e5, 6.901e-08f, 0, 3.394e-06f, 1.09e-14f),
    M4(1e5, 6.901e-08f, 0, 3.394e-06f, 1.09e-14f),
    N, N, N, N,
};

constexpr Table kPotSlow = {
    N, N, N,
    M3(0.005f, 32.41f, 9.719e-07f),
    M3(0.05f, 3.241f, 9.719e-08f),
    M3(0.5f, 0.324f, 9.719e-09f),
    M3(5, 0.033f, 9.719e-10f),
    M3(50, 0.003f, 2.129e-10f),
    M3(315, 0.0005163f, 2.129e-11f),
    M3(1000, 0.0001288f, 1.159e-12f),
    M4(1700, 6.001e-08f, 0, 9.982e-05f, 2.899e-13f),
    M4(1700, 6.001e-08f, 0, 9.982e-05f, 2.899e-13f),
    N, N, N, N,
};

// ---- models 17/19 and 32/34: their own galvanostat and stability-0 tables ----

constexpr Table kGal32 = {
    N, N, N,
    M3(0.3f, 0.108f, 0),
    M3(3, 0.0108f, 0),
    M3(30, 0.00108f, 0),
    M3(300, 0.000108f, 0),
    M3(3000, 1.08e-05f, 0),
    M3(1e4, 1.1e-06f, 2.5e-13f),
    M3(3e4, 1.2e-07f, 2e-13f),
    M3(5e4, 1.8e-08f, 1e-14f),
    M3(1e5, 4e-09f, 1e-14f),
    N, N, N, N,
};

constexpr Table kPot32Fast = {
    N, N, N,
    M3(10, 0.0108f, 4.6e-11f),
    M3(100, 0.00108f, 4.6e-12f),
    M3(1000, 0.000108f, 4.6e-13f),
    M3(1e4, 1.08e-05f, 4.6e-14f),
    M3(2e4, 1.08e-06f, 4.6e-15f),
    M5(3e4, 0, 0, 1.1e-07f, 0, 1.5e-06f),
    M5(1e5, 0, 0, 1.2e-08f, 0, 1.5e-06f),
    M5(1e5, 4.5e-08f, 0, 3.4e-09f, 0, 2e-07f),
    M5(1e5, 4.5e-08f, 0, 2.2e-09f, 0, 1.5e-07f),
    N, N, N, N,
};

// ---- models 33/35 ----

constexpr Table kGal33 = {
    N, N,
    M2(1, 11, 2.3f, 1e10f),
    M2(10, 110, 2.3f, 1e10f),
    M2(100, 1100, 2.3f, 1e10f),
    M2(1000, 1.1e4f, 2.3f, 1e10f),
    M2(1e4, 1.1e5f, 2.3f, 1e10f),
    M2(1e5, 1.1e6f, 2.3f, 1e10f),
    M2(3e5, 3e6f, 2.3f, 1e10f),
    M2(3e5, 3e6f, 2.3f, 1e10f),
    M2(3e5, 3e6f, 2.3f, 1e10f),
    N, N, N, N, N,
};

constexpr PotTables kPot33 = {{
    {
        N,
        M1(0.1f, 680, 30, 1e10f),
        M1(1, 6800, 3e3f, 1e10f),
        M1(10, 6.8e4f, 3e5f, 1e10f),
        M1(100, 6.8e5f, 3e7f, 1e10f),
        M1(1000, 3e6f, 3e9f, 1e10f),
        M1(1e4, 3e6f, 3e11f, 1e10f),
        M1(1e5, 3e6f, 3e12f, 1e10f),
        M1(3e5, 3e6f, 3e13f, 1e10f),
        M1(3e5, 3e6f, 3e14f, 1e10f),
        M1(3e5, 3e6f, 3e15f, 1e10f),
        N, N, N, N, N,
    },
    {
        N,
        M1(0.0033f, 22.7f, 1, 1e10f),
        M1(0.033f, 227, 100, 1e10f),
        M1(0.33f, 2270, 1e4f, 1e10f),
        M1(3.3f, 2.27e4f, 1e6f, 1e10f),
        M1(33, 1e5f, 1e8f, 1e10f),
        M1(330, 1e5f, 1e10f, 1e10f),
        M1(3300, 1e5f, 1e11f, 1e10f),
        M1(1e4, 1e5f, 1e12f, 1e10f),
        M1(1e4, 1e5f, 1e13f, 1e10f),
        M1(1e4, 1e5f, 1e14f, 1e10f),
        N, N, N, N, N,
    },
    {
        N,
        M1(1.1e-4f, 0.76f, 0.033f, 1e10f),
        M1(1.1e-3f, 7.6f, 3.3f, 1e10f),
        M1(0.011f, 76, 330, 1e10f),
        M1(0.11f, 760, 3.3e4f, 1e10f),
        M1(1.1f, 3300, 3.3e6f, 1e10f),
        M1(11, 3300, 3.3e8f, 1e10f),
        N, N, N, N, N, N, N, N, N,
    },
}};

constexpr PotTables Combine(const Table& fast, const Table& medium, const Table& slow) {
  PotTables t{};
  const Table* from[kStabilities] = {&fast, &medium, &slow};
  for (int s = 0; s < kStabilities; ++s)
    for (int r = 0; r < kIeRanges; ++r) t.e[s][r] = (*from[s])[r];
  return t;
}

constexpr PotTables kPot16 = Combine(kPot16Fast, kPotMedium, kPotSlow);
constexpr PotTables kPot32 = Combine(kPot32Fast, kPotMedium, kPotSlow);

struct ModelTables {
  int models[4];
  const AcCorrection* gal;
  const PotTables* pot;
};

constexpr ModelTables kModelTables[] = {
    {{16, 18, 16, 18}, kGal16, &kPot16},
    {{17, 19, 32, 34}, kGal32, &kPot32},
    {{33, 35, 33, 35}, kGal33, &kPot33},
};

}  // namespace

void SelectAcTables(Pstat* p) {
  p->ac_gal = nullptr;
  p->ac_pot = nullptr;
  for (const ModelTables& t : kModelTables)
    for (int m : t.models)
      if (m == p->model) {
        p->ac_gal = t.gal;
        p->ac_pot = &t.pot->e[0][0];
        return;
      }
}

const AcCorrection* AcEntryFor(const Pstat* p, int range) {
  if (range < 0 || range >= kIeRanges) return nullptr;
  if (p->shared.ctrl_mode == 0) return p->ac_gal ? &p->ac_gal[range] : nullptr;
  if (!p->ac_pot || p->stability < 0 || p->stability >= kStabilities) return nullptr;
  return &p->ac_pot[p->stability * kIeRanges + range];
}

}  // namespace tvx::pstat
