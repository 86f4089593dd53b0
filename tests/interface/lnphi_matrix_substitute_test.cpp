// The mole-number derivatives of ln phi through PPCALCLNPHI and PP1PHASEPROPS
// ("logFugacityCoefficient.Dmoles") where the requested root does not exist: the evaluator
// takes them by forward differences of the substitute values, which are not symmetric, so
// every entry (i, j) must be the difference of ln phi_i in n_j itself, not the mirror of (j, i).
// At a true root the analytic matrix is symmetric and stays exactly the unfolded packed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/package_support.h"
#include "tests/support/phprop_call.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

struct State : MixtureState {
  int found;  // the state the evaluator finds for the phase
};

// Vapour asked where only a liquid root exists (a substitute vapour, 7), and liquid asked of
// gases (a substitute liquid, 8).
const std::vector<State>& substitute_states() {
  static const std::vector<State> s = {
      {"propane-butane-benzene, vapour", kVapourPhase, 300.0, 3.0e6, {kPropane, kButane, kBenzene},
       {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, 7},
      {"methane-ethane, liquid", kLiquidPhase, 300.0, 1.0e6, {kMethane, kEthane}, {0.6, 0.4}, 8},
      {"natural gas, aqueous liquid", kAqueousPhase, 280.0, 5.0e6,
       {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen},
       {0.85, 0.07, 0.03, 0.01, 0.02, 0.02}, 8},
  };
  return s;
}

int slot_of(int32_t phase) {
  return interface_state().InterfacePhaseTable[static_cast<std::size_t>(phase)].slot;
}

// The evaluator's own answer for the state: the state found and the packed triangle.
void evaluate(const State& s, PhpropOutputs& o) {
  std::vector<int> list;
  for (int32_t i : s.idx) list.push_back(i + 1);
  PhpropRequest q;
  q.islot = slot_of(s.phase);
  q.iopt = kRequestPhaseState;
  q.t = s.t;
  q.p = s.p;
  q.nc = static_cast<int>(list.size());
  q.list = list.data();
  q.x = s.x.data();
  q.lf = RequestMask{true, false, false, true};
  call_phprop(q, o);
}

std::vector<double> ln_phi(const State& s, const std::vector<double>& x) {
  const int32_t n = static_cast<int32_t>(s.idx.size()), yes = 1, no = 0;
  std::vector<double> l(s.idx.size());
  EXPECT_EQ(PPCALCLNPHI(&s.phase, &s.t, &s.p, &n, s.idx.data(), x.data(), &yes, l.data(), &no,
                        nullptr, &no, nullptr, &no, nullptr),
            0)
      << s.what;
  return l;
}

// The whole matrix through both exports (they must agree to the bit), column by column.
std::vector<double> matrix(const State& s) {
  const std::size_t n = s.idx.size();
  const int32_t nn = static_cast<int32_t>(n), yes = 1, no = 0;
  std::vector<double> ln(n), d(n * n, -777.0);
  EXPECT_EQ(PPCALCLNPHI(&s.phase, &s.t, &s.p, &nn, s.idx.data(), s.x.data(), &yes, ln.data(), &no,
                        nullptr, &no, nullptr, &yes, d.data()),
            0)
      << s.what;
  const OnePhaseAnswer a = one_phase(s.phase, s.t, s.p, s.idx, s.x, 19);
  EXPECT_EQ(a.status, 0) << s.what;
  EXPECT_EQ(a.rows, nn * nn) << s.what;
  EXPECT_EQ(a.cols, 1) << s.what;
  EXPECT_TRUE(std::equal(d.begin(), d.end(), a.values.begin())) << s.what;
  return d;
}

// The amount step of the evaluator's differences: up below 0.5, down from 0.5 on.
double driver_step(double x) { return x < 0.5 ? 1e-5 : -1e-5; }

class LnPhiMatrix : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(call_ppinit(), 0); }
};

TEST_F(LnPhiMatrix, TheStatesAreSubstitutes) {
  for (const State& s : substitute_states()) {
    PhpropOutputs o;
    evaluate(s, o);
    EXPECT_EQ(o.istate, s.found) << s.what;
    EXPECT_TRUE(o.codes().empty()) << s.what;
  }
}

// Entry (i, j) is, to the bit, the difference of the ln phi_i that the export returns, between
// the composition with n_j moved by the evaluator's step and the given one, over the step.
TEST_F(LnPhiMatrix, EveryEntryIsTheDifferenceOfItsOwnLnPhi) {
  for (const State& s : substitute_states()) {
    const std::size_t n = s.idx.size();
    const std::vector<double> d = matrix(s);
    const std::vector<double> base = ln_phi(s, s.x);
    bool asymmetric = false;
    for (std::size_t j = 0; j < n; ++j) {
      const double h = driver_step(s.x[j]);
      std::vector<double> xj = s.x;
      xj[j] += h;
      const std::vector<double> moved = ln_phi(s, xj);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(d[i + j * n], (moved[i] - base[i]) / h) << s.what << " (" << i << ", " << j << ")";
        asymmetric = asymmetric || d[i + j * n] != d[j + i * n];
      }
    }
    // The differences are far from symmetric at these states: mirroring would show here.
    EXPECT_TRUE(asymmetric) << s.what;
  }
}

// Against central differences of the returned ln phi at the given composition: each entry lies
// within the truncation error of a forward difference with the evaluator's step,
// |h| / 2 |d2 ln phi_i / dn_j^2| (with a margin), of the derivative.
TEST_F(LnPhiMatrix, EveryEntryIsTheDerivativeWithinTheErrorOfItsStep) {
  for (const State& s : substitute_states()) {
    const std::size_t n = s.idx.size();
    const std::vector<double> d = matrix(s);
    const std::vector<double> base = ln_phi(s, s.x);
    double scale = 0.0;
    for (double v : d) scale = std::max(scale, std::fabs(v));
    const double hc = 1e-4;
    for (std::size_t j = 0; j < n; ++j) {
      std::vector<double> up = s.x, down = s.x;
      up[j] += hc;
      down[j] -= hc;
      const std::vector<double> lu = ln_phi(s, up), ld = ln_phi(s, down);
      for (std::size_t i = 0; i < n; ++i) {
        const double central = (lu[i] - ld[i]) / (2.0 * hc);
        const double second = (lu[i] - 2.0 * base[i] + ld[i]) / (hc * hc);
        const double bound = 0.75 * std::fabs(driver_step(s.x[j]) * second) + 1e-6 * scale;
        EXPECT_NEAR(d[i + j * n], central, bound) << s.what << " (" << i << ", " << j << ")";
        // The bound is that of a derivative: of the order of 1e-5 of the matrix's scale.
        EXPECT_LT(bound, 3e-5 * scale) << s.what << " (" << i << ", " << j << ")";
      }
    }
  }
}

// The entries j <= i are the evaluator's packed differences; the export adds the others.
TEST_F(LnPhiMatrix, TheLowerTriangleIsTheEvaluatorsPackedDifferences) {
  for (const State& s : substitute_states()) {
    const std::size_t n = s.idx.size();
    const std::vector<double> d = matrix(s);
    PhpropOutputs o;
    evaluate(s, o);
    for (std::size_t i = 1; i <= n; ++i)
      for (std::size_t j = 1; j <= i; ++j)
        EXPECT_EQ(d[(i - 1) + (j - 1) * n], o.dlpdn[i * (i - 1) / 2 + j - 1])
            << s.what << " (" << i << ", " << j << ")";
  }
}

// At true roots the matrix is the analytic one unfolded from the packed triangle, to the bit.
TEST_F(LnPhiMatrix, AtATrueRootTheMatrixIsTheSymmetricAnalyticOne) {
  const std::vector<State> roots = {
      {"natural gas, vapour", kVapourPhase, 280.0, 5.0e6,
       {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen},
       {0.85, 0.07, 0.03, 0.01, 0.02, 0.02}, 1},
      {"propane-butane-benzene, liquid", kLiquidPhase, 300.0, 3.0e6, {kPropane, kButane, kBenzene},
       {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, 2},
      {"methanol-water, aqueous liquid", kAqueousPhase, 320.0, 1.0e5, {kMethanol, kWater},
       {0.2, 0.8}, 2},
  };
  for (const State& s : roots) {
    const std::size_t n = s.idx.size();
    PhpropOutputs o;
    evaluate(s, o);
    ASSERT_EQ(o.istate, s.found) << s.what;
    const std::vector<double> d = matrix(s);
    for (std::size_t j = 1; j <= n; ++j) {
      for (std::size_t i = 1; i <= j; ++i) {
        const double packed = o.dlpdn[j * (j - 1) / 2 + i - 1];
        EXPECT_EQ(d[(i - 1) + (j - 1) * n], packed) << s.what << " (" << i << ", " << j << ")";
        EXPECT_EQ(d[(j - 1) + (i - 1) * n], packed) << s.what << " (" << j << ", " << i << ")";
      }
    }
  }
}

}  // namespace
}  // namespace kelmar
