// Test-only set-ups for the Gibbs energy routines: a binary feed with two liquid candidates of
// one two-suffix Margules model (or constant ln phi) or with one such liquid, a phase distribution with its per-phase
// outputs, the usual start of the minimisations, and the closed-form Margules quantities the
// tests compare with.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"

namespace kelmar::testing {

// Reduced Gibbs energy of one mole of Margules liquid at x1, and ln phi of its components.
inline double margules_g(double x1, double a) {
  const double x2 = 1.0 - x1;
  return x1 * std::log(x1) + x2 * std::log(x2) + a * x1 * x2;
}
inline double margules_lnphi1(double x1, double a) { return a * (1.0 - x1) * (1.0 - x1); }
inline double margules_lnphi2(double x1, double a) { return a * x1 * x1; }

// Binodal of the A = 3 liquid (symmetric: x1 and 1 - x1).
inline constexpr double kBinodalLean = 0.0707201817;
inline constexpr double kBinodalRich = 0.9292798183;

// Feed Z (binary), candidates: label 1 slot 2 and label 2 slot 3, both liquids (kind 2) of ln-phi
// model 1, each a Margules liquid of parameter A whose found state is 2; label 3 slot 4, the
// vapour (kind 1, model 2, constant ln phi 0, state 1).
inline void two_margules_liquids(double a, std::initializer_list<double> z) {
  set_feed(z);
  set_groups({{2, 2, 1}, {3, 2, 1}, {4, 1, 2}}, false);
  install_fake_models();
  for (int s : {2, 3}) {
    FakePhase& ph = fake_models().slot(s);
    ph.form = FakePhase::Form::kMargules;
    ph.margules_a = a;
    ph.state = 2;
  }
  fake_models().slot(4).state = 1;
}

// Feed (Z1, 1 - Z1) and one candidate: label 1 in slot 1, a liquid (kind 2) of ln-phi model 1
// answering as a Margules liquid of parameter A whose found state is 2.
inline void one_margules_liquid(double a, double z1) {
  set_feed({z1, 1.0 - z1});
  set_groups({{1, 2, 1}}, false);
  install_fake_models();
  FakePhase& ph = fake_models().slot(1);
  ph.form = FakePhase::Form::kMargules;
  ph.margules_a = a;
  ph.state = 2;
}

// A phase distribution with room for three phases and the outputs of its evaluation.
struct Distribution {
  int np = 0;
  std::array<int, 3> pos{};
  std::array<double, 36> x{};
  std::array<double, 3> beta{};
  std::array<double, 36> lphi{};
  std::array<double, 36> wgt{};
  std::array<double, 3> zph{};
  std::array<int, 3> istate{};
  std::array<int, 3> iaux{};
  std::array<int, 3> indir{};

  double& X(int i, int k) { return x[static_cast<std::size_t>((k - 1) * 12 + i - 1)]; }
  double& L(int i, int k) { return lphi[static_cast<std::size_t>((k - 1) * 12 + i - 1)]; }
  double& W(int i, int k) { return wgt[static_cast<std::size_t>((k - 1) * 12 + i - 1)]; }

  // Append a binary phase of label POS at x1 with fraction B.
  void add(int label, double x1, double b) {
    ++np;
    pos[static_cast<std::size_t>(np - 1)] = label;
    X(1, np) = x1;
    X(2, np) = 1.0 - x1;
    beta[static_cast<std::size_t>(np - 1)] = b;
  }
  // Fill LPHI with the Margules values of parameter A, and the states with 2.
  void margules_lnphi(double a) {
    for (int k = 1; k <= np; ++k) {
      L(1, k) = margules_lnphi1(X(1, k), a);
      L(2, k) = margules_lnphi2(X(1, k), a);
      istate[static_cast<std::size_t>(k - 1)] = 2;
      zph[static_cast<std::size_t>(k - 1)] = 1.0;
    }
  }
};

// Two distributions of the feed (0.3, 0.7) over the A = 3 liquids of two_margules_liquids: the
// usual start of the minimisations (label 1 at x1 = 0.1 with fraction 0.75, label 2 at x1 = 0.9
// with fraction 0.25), and the answer, the binodal pair with its lever-rule fractions.
inline Distribution margules_split_start() {
  Distribution d;
  d.add(1, 0.1, 0.75);
  d.add(2, 0.9, 0.25);
  return d;
}
inline Distribution margules_binodal_split() {
  const double b = (0.3 - kBinodalLean) / (kBinodalRich - kBinodalLean);
  Distribution d;
  d.add(1, kBinodalLean, 1.0 - b);
  d.add(2, kBinodalRich, b);
  return d;
}

}  // namespace kelmar::testing
