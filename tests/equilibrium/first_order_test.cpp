#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/gibbs_fixtures.h"

namespace kelmar {
namespace {

using testing::CaptureDiagnostics;
using testing::Distribution;
using testing::fake_models;
using testing::kBinodalLean;
using testing::kBinodalRich;
using testing::margules_split_start;
using testing::two_margules_liquids;

constexpr double kLeverRich = 0.2670517091;  // fraction of the 1-rich phase of z1 = 0.3, A = 3

struct FirstOrder {
  ErrorBuffer<6> err;
  double gnorm = 0.0;
  double theta = 0.5;
  double dg = 0.0;
  int kspec = 0;
  void run(Distribution& d, double gstar, int scode = 0, double sval = 0.0, int print_level = -1) {
    AXPHS1(scode, sval, 300.0, 1e5, kspec, d.np, d.pos.data(), d.x.data(), d.beta.data(),
           d.istate.data(), d.iaux.data(), d.lphi.data(), d.zph.data(), d.wgt.data(), gstar, gnorm,
           theta, dg, print_level, err);
  }
};

// Iterations reported by the exit summary.
int reported_iterations() {
  for (const std::string& s : CaptureDiagnostics::lines()) {
    int it = 0;
    if (std::sscanf(s.c_str(), " AXPHS1. Exit after %d", &it) == 1) return it;
  }
  return -1;
}

TEST(FirstOrderMinimisation, MargulesSplitReachesTheBinodal) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  FirstOrder m;
  m.run(d, -0.05);
  ASSERT_EQ(m.err.count, 0) << m.err.at(1);
  ASSERT_EQ(d.np, 2);
  const int rich = d.X(1, 1) > d.X(1, 2) ? 1 : 2;
  const int lean = 3 - rich;
  EXPECT_NEAR(d.X(1, lean), kBinodalLean, 1e-9);
  EXPECT_NEAR(d.X(1, rich), kBinodalRich, 1e-9);
  EXPECT_NEAR(d.beta[static_cast<std::size_t>(rich - 1)], kLeverRich, 1e-8);
  EXPECT_LT(m.gnorm, 1e-16);
  EXPECT_DOUBLE_EQ(m.theta, 1.0);  // no spec phase
  // Equal fugacities and the material balance.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(std::log(d.X(i, 1)) + d.L(i, 1), std::log(d.X(i, 2)) + d.L(i, 2), 1e-8);
    EXPECT_NEAR(d.beta[0] * d.X(i, 1) + d.beta[1] * d.X(i, 2), problem().Z[ComponentPos{i}],
                1e-10);
  }
  // DG is the decrease from the start point.
  const double g_start = 0.75 * testing::margules_g(0.1, 3.0) + 0.25 * testing::margules_g(0.9, 3.0);
  EXPECT_NEAR(m.dg, g_start - (-0.0583413494), 1e-9);
}

TEST(FirstOrderMinimisation, NoSplitLeavesOnePhaseAtTheFeed) {
  two_margules_liquids(1.5, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.3, 1.0);
  d.add(2, 0.8, 0.0);
  CaptureDiagnostics cap;
  FirstOrder m;
  m.run(d, -1e-3, 0, 0.0, 3);
  EXPECT_FALSE(ERRFAT(m.err)) << m.err.at(1);
  // The vanishing trial is refused for two fluid phases until the step cannot be cut further;
  // then it is accepted and the phase removed.
  EXPECT_TRUE(cap.contains("Phase elimination not allowed for 2-phase system - step rejected."));
  EXPECT_TRUE(cap.contains(" AXPHRM. Phase  2 removed."));
  ASSERT_EQ(d.np, 1);
  EXPECT_EQ(d.pos[0], 1);
  EXPECT_DOUBLE_EQ(d.beta[0], 1.0);
  EXPECT_NEAR(d.X(1, 1), 0.3, 1e-12);
  EXPECT_NEAR(d.X(2, 1), 0.7, 1e-12);
}

// Constant fugacity coefficients make K constant: the first material balance is the Rachford-Rice
// answer (K = (4, 1/2), z = (1/2, 1/2): beta_2 = 5/6, x_1 = (1/7, 6/7), x_2 = (4/7, 3/7)), and the
// second iteration confirms it.
TEST(FirstOrderMinimisation, ConstantFugacityCoefficientsGiveRachfordRiceInTwoIterations) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}, {4, 1, 2}}, false);
  testing::install_fake_models();
  fake_models().slot(2).state = 2;
  fake_models().slot(4).lnphi = {-std::log(4.0), std::log(2.0)};
  Distribution d;
  d.add(1, 0.5, 1.0);
  d.add(2, 0.8, 0.0);
  CaptureDiagnostics cap;
  FirstOrder m;
  m.run(d, -0.1, 0, 0.0, 2);
  ASSERT_EQ(m.err.count, 0);
  EXPECT_EQ(reported_iterations(), 2);
  EXPECT_NEAR(d.beta[1], 5.0 / 6.0, 1e-12);
  EXPECT_NEAR(d.X(1, 1), 1.0 / 7.0, 1e-12);
  EXPECT_NEAR(d.X(1, 2), 4.0 / 7.0, 1e-12);
  EXPECT_NEAR(d.X(2, 2), 3.0 / 7.0, 1e-12);
  EXPECT_LT(m.gnorm, 1e-16);
}

TEST(FirstOrderMinimisation, ThetaIsOneWithoutSpecPhase) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}, {4, 1, 2}}, false);
  testing::install_fake_models();
  fake_models().slot(4).lnphi = {-std::log(4.0), std::log(2.0)};
  Distribution d;
  d.add(1, 0.5, 1.0);
  d.add(2, 0.8, 0.0);
  FirstOrder m;
  m.theta = 123.0;
  m.run(d, -0.1);
  EXPECT_DOUBLE_EQ(m.theta, 1.0);

  // Also when the start evaluation fails.
  fake_models().slot(4).fail_code = 10500;
  FirstOrder f;
  f.theta = 0.25;
  f.run(d, -0.1);
  EXPECT_DOUBLE_EQ(f.theta, 1.0);
}

TEST(FirstOrderMinimisation, FailedStartEvaluationGives20091) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  fake_models().slot(3).fail_code = 10500;
  const Distribution before = d;
  FirstOrder m;
  m.dg = -5.0;
  m.run(d, -0.05);
  ASSERT_EQ(m.err.count, 3);
  EXPECT_EQ(m.err.at(1), 10500);
  EXPECT_EQ(m.err.at(2), 20111);
  EXPECT_EQ(m.err.at(3), 20091);
  EXPECT_EQ(m.gnorm, 1.0e35);
  EXPECT_EQ(m.dg, -5.0);  // not set
  EXPECT_EQ(d.x, before.x);
  EXPECT_EQ(d.beta, before.beta);
}

TEST(FirstOrderMinimisation, InvalidKindGives20097) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}, {4, 7, 2}}, false);
  testing::install_fake_models();
  Distribution d;
  d.add(1, 0.5, 0.5);
  d.add(2, 0.5, 0.5);
  FirstOrder m;
  m.run(d, -0.1);
  ASSERT_EQ(m.err.count, 1);
  EXPECT_EQ(m.err.at(1), 20097);
  EXPECT_TRUE(fake_models().calls.empty());
}

// Every trial evaluation fails: the first failures cut the step; after more than two cuts a second
// failure in a row ends the search with the evaluation's entries and 20096.
TEST(FirstOrderMinimisation, RepeatedTrialFailuresGive20096) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  fake_models().fail_on_call = 0;
  // The start takes calls 1 and 2; from then on the second liquid fails.
  FirstOrder m;
  fake_models().slot(3).fail_code = 0;
  fake_models().after = [](int islot, double*, ErrorList& err) {
    if (fake_models().calls.size() > 2 && islot == 3) {
      err.reset();
      err.append(10501);
    }
  };
  m.run(d, -0.05);
  ASSERT_EQ(m.err.count, 3);
  EXPECT_EQ(m.err.at(1), 10501);
  EXPECT_EQ(m.err.at(2), 20111);
  EXPECT_EQ(m.err.at(3), 20096);
  // Start: 2 calls; then 4 failed trials of 2 calls each (cuts 0, 1, 2 retried, cut 3 ends).
  EXPECT_EQ(fake_models().calls.size(), 2u + 4u * 2u);
}

// Constant fugacity coefficients whose vapour ln phi of component 1 flips by +-EPS from one
// evaluation to the next: successive substitution can never bring the gradient below about
// (2 EPS)^2 z1^2, so 30 iterations end the search with a code that follows that norm.
struct FlippingVapour {
  static double& eps() {
    static double e = 0.0;
    return e;
  }
  static void after(int islot, double* lnphi, ErrorList&) {
    if (islot == 4) lnphi[0] += (fake_models().calls.size() % 4 < 2 ? 1.0 : -1.0) * eps();
  }
};

void flipping_vapour(double eps) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}, {4, 1, 2}}, false);
  testing::install_fake_models();
  fake_models().slot(2).state = 2;
  fake_models().slot(4).lnphi = {-std::log(4.0), std::log(2.0)};
  FlippingVapour::eps() = eps;
  fake_models().after = &FlippingVapour::after;
}

TEST(FirstOrderMinimisation, IterationLimitCodesFollowTheGradientNorm) {
  struct Case {
    double eps;
    int code;
  };
  // The limit between the warning and the error is 1e-16^0.6 = 2.512e-10.
  const double limit = std::pow(1e-16, 0.6);
  for (const Case& c : {Case{3e-5, -20091}, Case{1e-4, 20094}}) {
    flipping_vapour(c.eps);
    Distribution d;
    d.add(1, 0.5, 1.0);
    d.add(2, 0.8, 0.0);
    CaptureDiagnostics cap;
    FirstOrder m;
    m.run(d, -0.1, 0, 0.0, 2);
    EXPECT_EQ(reported_iterations(), 30);
    EXPECT_TRUE(cap.contains(" AXPHS1. Maximum number of iterations reached."));
    if (c.code < 0) {
      EXPECT_LT(m.gnorm, limit);
      EXPECT_GT(m.gnorm, 1e-16);
    } else {
      EXPECT_GE(m.gnorm, limit);
    }
    ASSERT_EQ(m.err.count, 1);
    EXPECT_EQ(m.err.at(1), c.code);
    EXPECT_NEAR(d.beta[1], 5.0 / 6.0, 1e-3);
  }
}

// The start tolerance: a start from estimates (GSTAR > 0) rebases on its first trial whatever its
// G, and convergence is then tested from the third iteration on; otherwise the first trial must
// stay within TOL = max(100 EPS |G|, min(1e-10, GSTAR^2)) of the start. The flipping vapour
// started at the exact split of its mean K raises G on the first trial by about 0.95 EPS.
TEST(FirstOrderMinimisation, StartToleranceDecidesTheFirstTrial) {
  struct Case {
    double gstar;
    double eps;
    bool rejected;
  };
  const Case cases[] = {
      {1.0, 1e-3, false},     // TOL 0.1, rebased: accepted
      {-1.0, 1e-3, true},     // TOL 1e-10
      {-1.0, 1e-11, false},   // within TOL 1e-10
      {-1e-6, 1e-11, true},   // TOL 1e-12
  };
  for (const Case& c : cases) {
    flipping_vapour(c.eps);
    Distribution d;
    d.add(1, 1.0 / 7.0, 1.0 / 6.0);
    d.add(2, 4.0 / 7.0, 5.0 / 6.0);
    CaptureDiagnostics cap;
    FirstOrder m;
    m.run(d, c.gstar, 0, 0.0, 3);
    bool rejected = false;
    for (const std::string& line : CaptureDiagnostics::lines()) {
      if (line.find(" AXPHS1. iteration ") != std::string::npos) break;
      if (line.find("Increase in Gibbs energy - step rejected.") != std::string::npos)
        rejected = true;
    }
    EXPECT_EQ(rejected, c.rejected) << c.gstar << " " << c.eps;
  }
}

TEST(FirstOrderMinimisation, StartFromEstimatesTestsConvergenceAfterTheRebase) {
  for (const double gstar : {-0.1, 1.0}) {
    flipping_vapour(0.0);
    Distribution d;
    d.add(1, 0.5, 1.0);
    d.add(2, 0.8, 0.0);
    CaptureDiagnostics cap;
    FirstOrder m;
    m.run(d, gstar, 0, 0.0, 2);
    EXPECT_EQ(m.err.count, 0);
    EXPECT_EQ(reported_iterations(), gstar > 0.0 ? 3 : 2);
    EXPECT_NEAR(d.beta[1], 5.0 / 6.0, 1e-12);
  }
}

// A spec phase that becomes a copy of the other phase (no split at A = 1.5) is trivial.
TEST(FirstOrderMinimisation, TrivialSpecPhaseGives20095) {
  two_margules_liquids(1.5, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.25, 0.6);
  d.add(2, 0.375, 0.4);
  FirstOrder m;
  m.kspec = 2;
  m.theta = 1.0;
  m.run(d, 1.0, -5, 0.4);
  ASSERT_EQ(m.err.count, 1);
  EXPECT_EQ(m.err.at(1), 20095);
  EXPECT_EQ(d.np, 2);
  EXPECT_NEAR(d.X(1, 2), d.X(1, 1), 1e-4);
}

// A fraction specified on mass basis with molar masses of 1 is a mole fraction: the phase keeps
// it, and the multiplier Theta leaves 1 because the fraction is not the equilibrium one. (The
// Lagrange term of the objective, -ln Theta (BETA W - SVAL), compares the phase's mass per mole
// of feed with a fraction; only with unit molar masses is it the residual of the fraction.)
TEST(FirstOrderMinimisation, MassFractionSpecWithUnitMolarMasses) {
  testing::add_compound("A", {{1, 1.0}});
  testing::add_compound("B", {{1, 1.0}});
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.15, 0.8);
  d.add(2, 0.9, 0.2);
  FirstOrder m;
  m.kspec = 2;
  m.theta = 1.0;
  m.run(d, 1.0, -6, 0.2);
  EXPECT_FALSE(ERRFAT(m.err)) << m.err.at(1);
  ASSERT_EQ(d.np, 2);
  EXPECT_NEAR(d.beta[1], 0.2, 1e-8);
  EXPECT_DOUBLE_EQ(d.W(1, 2), 1.0);
  EXPECT_GT(std::fabs(m.theta - 1.0), 1e-3);
  for (int i = 1; i <= 2; ++i)
    EXPECT_NEAR(d.beta[0] * d.X(i, 1) + d.beta[1] * d.X(i, 2), problem().Z[ComponentPos{i}],
                1e-10);
}

// AXPHLS: the step-length table.
struct LineSearch {
  std::array<double, 36> v{}, d{};
  int ncut = 0;
  double lambda = 0.0;
  void run(double lam, int cuts, bool evfail, bool weighted = false) {
    testing::set_feed({0.5, 0.5});
    v.fill(0.0);
    d.fill(1.0);
    lambda = lam;
    ncut = cuts;
    const std::array<double, 3> beta{0.5, 0.5, 0.0};
    const std::array<double, 36> x{};
    AXPHLS(2, 0, nullptr, beta.data(), x.data(), x.data(), to_logical(evfail), kFalse,
           to_logical(weighted), ncut, lambda, v.data(), d.data());
  }
};

TEST(StepCut, TableOfShortenedSteps) {
  const double sqreps = std::sqrt(std::ldexp(1.0, -52));
  struct Case {
    double lambda;
    int ncut;
    bool evfail;
    bool weighted;
    double expected;
  };
  const Case cases[] = {
      {2.0, 0, false, false, 1.0 - sqreps},  // back to a plain step just below 1
      {10.0, 0, false, false, 3.0},          // shortened by 0.3
      {1.0, 0, false, false, 0.3},           // plain: 0.3
      {1.0, 1, true, false, 0.09},           // second cut after a failed evaluation
      {10.0, 0, false, true, 1.0 - sqreps},  // weighted: always back below 1
      {10.0, 0, true, false, 1.0 - sqreps},  // first cut after a failed evaluation
  };
  for (const Case& c : cases) {
    LineSearch ls;
    ls.run(c.lambda, c.ncut, c.evfail, c.weighted);
    EXPECT_NEAR(ls.lambda, c.expected, 1e-15) << c.lambda << " " << c.ncut;
    EXPECT_EQ(ls.ncut, c.ncut + 1);
    // The trial moves from V0 - lambda D to V0 - new lambda D; V0 = V + lambda D = lambda here.
    EXPECT_NEAR(ls.v[0], c.lambda - ls.lambda, 1e-14);
  }
}

TEST(StepCut, FirstCutWithKindThreePhaseCorrectsItsKValues) {
  testing::set_feed({0.5, 0.5});
  std::array<double, 36> v{}, d{}, x{}, xn{};
  v.fill(0.1);
  d.fill(1.0);
  x[12] = 0.4;
  x[13] = 0.6;
  xn[12] = 0.2;
  xn[13] = 0.6;
  const std::array<double, 3> beta{0.5, 0.5, 0.0};
  const std::array<int, 1> lk3{2};
  int ncut = 0;
  double lambda = 2.0;
  AXPHLS(2, 1, lk3.data(), beta.data(), x.data(), xn.data(), kFalse, kFalse, kFalse, ncut, lambda,
         v.data(), d.data());
  EXPECT_EQ(ncut, 1);
  EXPECT_EQ(lambda, 2.0);
  EXPECT_NEAR(v[12], 0.1 + std::log(2.0), 1e-15);
  EXPECT_NEAR(d[12], 1.0 - std::log(2.0) / 2.0, 1e-15);
  EXPECT_NEAR(v[13], 0.1, 1e-15);
  EXPECT_EQ(v[0], 0.1);  // phase 1 untouched
}

TEST(MassFractionConversion, SpecifiedShareOfMassOrVolume) {
  testing::set_feed({0.5, 0.5});
  std::array<double, 36> x{}, wgt{};
  x[0] = 0.5;
  x[1] = 0.5;
  x[12] = 0.2;
  x[13] = 0.8;
  wgt.fill(1.0);
  std::array<double, 3> beta{0.6, 0.4, 0.0};
  AXPFWT(0.3, 2, 2, x.data(), wgt.data(), beta.data());
  EXPECT_NEAR(beta[1], 0.3, 1e-15);  // equal weights: b = SVAL
  EXPECT_NEAR(beta[0], 0.7, 1e-15);

  beta = {0.6, 0.4, 0.0};
  AXPFWT(0.0, 2, 2, x.data(), wgt.data(), beta.data());
  EXPECT_EQ(beta[1], 0.0);
  EXPECT_NEAR(beta[0], 1.0, 1e-15);

  // Molar masses 16 and 44: the phase's mass share is SVAL at the returned fraction.
  for (int k = 0; k < 2; ++k) {
    wgt[static_cast<std::size_t>(k * 12)] = 16.0;
    wgt[static_cast<std::size_t>(k * 12 + 1)] = 44.0;
  }
  beta = {0.6, 0.4, 0.0};
  AXPFWT(0.5, 2, 2, x.data(), wgt.data(), beta.data());
  const double m1 = 0.5 * 16 + 0.5 * 44;
  const double m2 = 0.2 * 16 + 0.8 * 44;
  EXPECT_NEAR(beta[0] + beta[1], 1.0, 1e-15);
  EXPECT_NEAR(beta[1] * m2 / (beta[0] * m1 + beta[1] * m2), 0.5, 1e-15);
}

}  // namespace
}  // namespace kelmar
