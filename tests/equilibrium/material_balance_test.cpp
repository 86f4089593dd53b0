#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"

namespace kelmar {
namespace {

using testing::columns12;
using testing::set_feed;

constexpr double kTol = 1e-20;

// One run of the material balance with the ln K of the given phases (columns by component).
struct Balance {
  std::vector<double> beta = std::vector<double>(3, 0.0);
  std::vector<double> x = std::vector<double>(36, 0.0);
  double theta = 0.0;
  double hht = 0.0;
  Logical vanished = kFalse;
  ErrorBuffer<4> err;

  void run(int scode, double sval, int np, int kspec, const std::vector<double>& xin,
           const std::vector<double>& lnk, const std::vector<double>& betain, double thetain = 1.0,
           const std::vector<double>* wgt = nullptr, int print_level = -1) {
    const std::vector<double> ones(36, 1.0);
    AXMBL1(scode, sval, np, kspec, xin.data(), lnk.data(), wgt ? wgt->data() : ones.data(),
           betain.data(), thetain, kTol, beta.data(), x.data(), theta, hht, vanished, print_level,
           err);
  }
  double X(int i, int k) const { return x[static_cast<std::size_t>((k - 1) * 12 + i - 1)]; }
};

// z = sum_k beta_k x_k, component by component.
void expect_balance_closes(const Balance& b, int np) {
  const EquilibriumProblem& p = problem();
  for (int i = 1; i <= p.NC; ++i) {
    double s = 0.0;
    for (int k = 1; k <= np; ++k) s += b.beta[static_cast<std::size_t>(k - 1)] * b.X(i, k);
    EXPECT_NEAR(s, p.Z[ComponentPos{i}], 1e-10) << "component " << i;
  }
}

TEST(MaterialBalance, TwoPhaseSplitOfTheWorkedExample) {
  set_feed({0.5, 0.5});
  Balance b;
  const auto lnk = columns12({{0.0, 0.0}, {std::log(2.0), std::log(0.5)}});
  const auto xin = columns12({{0.5, 0.5}, {0.8, 0.2}});
  b.run(0, 0.0, 2, 0, xin, lnk, {1.0, 0.0});
  EXPECT_EQ(b.err.count, 0);
  EXPECT_NEAR(b.beta[0], 0.5, 1e-12);
  EXPECT_NEAR(b.beta[1], 0.5, 1e-12);
  EXPECT_NEAR(b.X(1, 1), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(b.X(2, 1), 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(b.X(1, 2), 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(b.X(2, 2), 1.0 / 3.0, 1e-12);
  EXPECT_LT(b.hht, 1e-20);
  EXPECT_FALSE(is_true(b.vanished));
  EXPECT_DOUBLE_EQ(b.theta, 1.0);  // no spec phase: Theta passes through
  expect_balance_closes(b, 2);
}

TEST(MaterialBalance, TwoPhaseSplitWithLargerK) {
  set_feed({0.5, 0.5});
  Balance b;
  const auto lnk = columns12({{0.0, 0.0}, {std::log(4.0), std::log(0.5)}});
  const auto xin = columns12({{0.5, 0.5}, {0.8, 0.2}});
  b.run(0, 0.0, 2, 0, xin, lnk, {1.0, 0.0});
  EXPECT_EQ(b.err.count, 0);
  EXPECT_NEAR(b.beta[1], 5.0 / 6.0, 1e-12);
  EXPECT_NEAR(b.X(1, 1), 1.0 / 7.0, 1e-12);
  EXPECT_NEAR(b.X(2, 1), 6.0 / 7.0, 1e-12);
  EXPECT_NEAR(b.X(1, 2), 4.0 / 7.0, 1e-12);
  EXPECT_NEAR(b.X(2, 2), 3.0 / 7.0, 1e-12);
  expect_balance_closes(b, 2);
}

// The starting fraction of a new second phase: with K (2, 0.5) the window gives 0, with K (4,
// 0.5) it gives 1/3. Seen in the first line of the iteration trace.
TEST(MaterialBalance, NewPhaseStartsAtTheTwoPhaseWindow) {
  set_feed({0.5, 0.5});
  const auto xin = columns12({{0.5, 0.5}, {0.8, 0.2}});
  struct Case {
    double k1;
    double start;
  };
  for (const Case c : {Case{2.0, 0.0}, Case{4.0, 1.0 / 3.0}}) {
    testing::CaptureDiagnostics capture;
    Balance b;
    b.run(0, 0.0, 2, 0, xin, columns12({{0.0, 0.0}, {std::log(c.k1), std::log(0.5)}}), {1.0, 0.0},
          1.0, nullptr, 4);
    const auto& lines = testing::CaptureDiagnostics::lines();
    std::size_t at = 0;
    while (at < lines.size() && lines[at].find(" phase fractions:") == std::string::npos) ++at;
    ASSERT_LT(at + 1, lines.size());
    double b1 = 0.0, b2 = 0.0;
    ASSERT_EQ(std::sscanf(lines[at + 1].c_str(), "%lf %lf", &b1, &b2), 2);
    EXPECT_NEAR(b2, c.start, 1e-7) << "K1 = " << c.k1;
    EXPECT_NEAR(b1, 1.0 - c.start, 1e-7);
  }
}

TEST(MaterialBalance, NoFractionMovesByMoreThanTheStepLimit) {
  set_feed({0.5, 0.5});
  testing::CaptureDiagnostics capture;
  Balance b;
  // From a first phase of fraction 0.95 the solution 5/6 of the second phase is far away.
  b.run(0, 0.0, 2, 0, columns12({{0.5, 0.5}, {0.8, 0.2}}),
        columns12({{0.0, 0.0}, {std::log(4.0), std::log(0.5)}}), {0.95, 0.05}, 1.0, nullptr, 4);
  ASSERT_EQ(b.err.count, 0);
  std::vector<double> second;
  const auto& lines = testing::CaptureDiagnostics::lines();
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k].find(" phase fractions:") == std::string::npos) continue;
    double b1 = 0.0, b2 = 0.0;
    ASSERT_EQ(std::sscanf(lines[k + 1].c_str(), "%lf %lf", &b1, &b2), 2);
    second.push_back(b2);
  }
  ASSERT_GE(second.size(), 3u);
  bool limited = false;
  for (std::size_t k = 1; k < second.size(); ++k) {
    EXPECT_LE(std::fabs(second[k] - second[k - 1]), 1.0 / 3.0 + 1e-7);
    limited = limited || std::fabs(std::fabs(second[k] - second[k - 1]) - 1.0 / 3.0) < 1e-7;
  }
  EXPECT_TRUE(limited);  // the first step is cut to exactly 1/3
  EXPECT_NEAR(b.beta[1], 5.0 / 6.0, 1e-12);
}

TEST(MaterialBalance, OnePhaseGivesTheNormalisedFeed) {
  set_feed({0.7, 0.3, 1e-19});
  Balance b;
  b.run(0, 0.0, 1, 0, columns12({{0.2, 0.2, 0.6}}), columns12({{0.0, 0.0, 0.0}}), {0.4});
  EXPECT_EQ(b.err.count, 0);
  EXPECT_DOUBLE_EQ(b.beta[0], 1.0);
  EXPECT_NEAR(b.X(1, 1), 0.7, 1e-15);
  EXPECT_NEAR(b.X(2, 1), 0.3, 1e-15);
  EXPECT_EQ(b.X(3, 1), 0.0);  // below 6e-18
  EXPECT_LT(b.hht, 1e-20);
}

TEST(MaterialBalance, LnKIsBoundedAtForty) {
  set_feed({0.5, 0.5});
  const auto xin = columns12({{0.5, 0.5}, {0.9, 0.1}});
  Balance bounded, beyond;
  bounded.run(0, 0.0, 2, 0, xin, columns12({{0.0, 0.0}, {40.0, -40.0}}), {0.6, 0.4});
  beyond.run(0, 0.0, 2, 0, xin, columns12({{0.0, 0.0}, {100.0, -100.0}}), {0.6, 0.4});
  EXPECT_EQ(bounded.err.count, beyond.err.count);
  EXPECT_EQ(bounded.beta, beyond.beta);
  EXPECT_EQ(bounded.x, beyond.x);
  EXPECT_NEAR(bounded.beta[1], 0.5, 1e-9);
}

// z built from three known phases; the balance recovers their fractions and compositions from
// several starts.
TEST(MaterialBalance, ThreePhasesRecoveredFromSeveralStarts) {
  const double beta[3] = {0.5, 0.3, 0.2};
  const double xs[3][3] = {{0.7, 0.2, 0.1}, {0.1, 0.8, 0.1}, {0.1, 0.15, 0.75}};
  double z[3] = {};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) z[i] += beta[k] * xs[k][i];
  set_feed({z[0], z[1], z[2]});
  std::vector<double> lnk(36, 0.0), xin(36, 0.0);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      lnk[static_cast<std::size_t>(k * 12 + i)] = std::log(xs[k][i] / xs[0][i]);
      xin[static_cast<std::size_t>(k * 12 + i)] = xs[k][i];
    }
  const std::vector<std::vector<double>> starts = {
      {1.0 / 3, 1.0 / 3, 1.0 / 3}, {0.9, 0.05, 0.05}, {0.05, 0.05, 0.9}, {0.1, 0.8, 0.1},
      {0.98, 0.02, 0.0}};
  for (const auto& start : starts) {
    Balance b;
    b.run(0, 0.0, 3, 0, xin, lnk, start);
    EXPECT_EQ(b.err.count, 0) << "start " << start[0] << " " << start[1] << " " << start[2];
    for (int k = 1; k <= 3; ++k) {
      EXPECT_NEAR(b.beta[static_cast<std::size_t>(k - 1)], beta[k - 1], 1e-9) << "phase " << k;
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(b.X(i, k), xs[k - 1][i - 1], 1e-9);
    }
    EXPECT_FALSE(is_true(b.vanished));
    expect_balance_closes(b, 3);
  }
}

// Theta of a specified fraction of the second phase, K (2, 0.5) against the first.
TEST(MaterialBalance, ThetaAtSpecifiedMoleFraction) {
  set_feed({0.5, 0.5});
  const auto lnk = columns12({{0.0, 0.0}, {std::log(2.0), std::log(0.5)}});
  const auto xin = columns12({{0.5, 0.5}, {0.6, 0.4}});
  struct Case {
    double bspec, theta;
  };
  for (const Case c : {Case{0.0, 0.8}, Case{0.3, 0.9067177515}, Case{0.5, 1.0}, Case{1.0, 1.25}}) {
    Balance b;
    b.run(-5, c.bspec, 2, 2, xin, lnk, {0.5, 0.5});
    EXPECT_EQ(b.err.count, 0) << "fraction " << c.bspec;
    EXPECT_NEAR(b.theta, c.theta, 1e-10) << "fraction " << c.bspec;
    EXPECT_DOUBLE_EQ(b.beta[1], c.bspec);
    EXPECT_NEAR(b.beta[0], 1.0 - c.bspec, 1e-15);
    // Normalisation cancels in the ratio of the two components' K-values.
    if (c.bspec > 0.0 && c.bspec < 1.0) {
      EXPECT_NEAR((b.X(1, 2) / b.X(1, 1)) / (b.X(2, 2) / b.X(2, 1)), 4.0, 1e-9);
      expect_balance_closes(b, 2);
    }
  }
}

// A phase-fraction spec in a three-phase balance: the fractions of the other two phases
// and Theta together satisfy the balance with the specified phase's K scaled by Theta.
TEST(MaterialBalance, SpecifiedFractionInThreePhases) {
  set_feed({0.4, 0.36, 0.24});
  const double xs[3][3] = {{0.7, 0.2, 0.1}, {0.1, 0.8, 0.1}, {0.1, 0.1, 0.8}};
  std::vector<double> lnk(36, 0.0), xin(36, 0.0);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      lnk[static_cast<std::size_t>(k * 12 + i)] = std::log(xs[k][i] / xs[0][i]);
      xin[static_cast<std::size_t>(k * 12 + i)] = xs[k][i];
    }
  // The feed is 0.5, 0.3, 0.2 of these phases: specifying 0.2 for phase 3 gives Theta 1.
  Balance exact;
  exact.run(-5, 0.2, 3, 3, xin, lnk, {0.4, 0.4, 0.2});
  EXPECT_EQ(exact.err.count, 0);
  EXPECT_NEAR(exact.theta, 1.0, 1e-9);
  EXPECT_NEAR(exact.beta[0], 0.5, 1e-9);
  EXPECT_NEAR(exact.beta[1], 0.3, 1e-9);

  // Another fraction: Theta differs from 1 and the balance still closes.
  Balance other;
  other.run(-5, 0.3, 3, 3, xin, lnk, {0.4, 0.4, 0.2});
  EXPECT_EQ(other.err.count, 0);
  EXPECT_DOUBLE_EQ(other.beta[2], 0.3);
  EXPECT_GT(std::fabs(other.theta - 1.0), 1e-3);
  expect_balance_closes(other, 3);
  // Normalisation cancels in ratios of K-values of two components.
  for (int i = 2; i <= 3; ++i)
    EXPECT_NEAR((other.X(i, 3) / other.X(i, 1)) / (other.X(1, 3) / other.X(1, 1)),
                (xs[2][i - 1] / xs[0][i - 1]) / (xs[2][0] / xs[0][0]), 1e-9);
}

// A phase whose K-values make it unstable at the split of the others ends frozen below 1e-20,
// and VANISHED says so.
TEST(MaterialBalance, UnstablePhaseIsFrozenAndReportedVanished) {
  set_feed({0.5, 0.5});
  const auto lnk =
      columns12({{0.0, 0.0}, {std::log(2.0), std::log(0.5)}, {std::log(0.5), std::log(0.5)}});
  const auto xin = columns12({{0.5, 0.5}, {0.6, 0.4}, {0.5, 0.5}});
  Balance b;
  b.run(0, 0.0, 3, 0, xin, lnk, {0.4, 0.4, 0.2});
  EXPECT_FALSE(ERRFAT(b.err));
  EXPECT_TRUE(is_true(b.vanished));
  EXPECT_LE(b.beta[2], 1e-21);
  EXPECT_NEAR(b.beta[0], 0.5, 1e-9);
  EXPECT_NEAR(b.beta[1], 0.5, 1e-9);
}

// AXMBRR against reference phase 1 of three, where phases 2 and 3 alone hold the feed: the first
// (limited) step takes the reference fraction below zero, it is set to 1e-21, the fractions are
// rescaled to sum to one and the cycle ends unfinished.
struct ReferenceLoss {
  std::vector<double> k = std::vector<double>(36, 0.0);
  std::vector<double> beta{0.2, 0.4, 0.4};
  std::vector<double> x = std::vector<double>(36, 0.0);
  int list[2] = {2, 3};
  int nbound[2] = {0, 0};
  double bmax[2] = {1.0, 1.0};
  ReferenceLoss() {
    set_feed({0.5, 0.5});
    const double k2[2] = {3.0, 1.0 / 3.0};
    for (int i = 0; i < 12; ++i) k[static_cast<std::size_t>(i)] = 1.0;
    for (int i = 0; i < 2; ++i) {
      k[static_cast<std::size_t>(12 + i)] = k2[i];
      k[static_cast<std::size_t>(24 + i)] = k2[1 - i];
    }
  }
  void run(int& iter, Logical& finished, double& hht, Logical& vanished, ErrorList& err) {
    double theta = 1.0, dtheta = 0.0;
    double dbeta[3] = {};
    AXMBRR(iter, finished, 0.0, kTol, theta, 3, beta.data(), x.data(), k.data(), 2, 2, 0, 1, list,
           nbound, 0, bmax, hht, vanished, kFalse, dbeta, dtheta, -1, err);
  }
};

TEST(MaterialBalance, LossOfTheReferencePhaseRescalesAndEndsTheCycle) {
  ReferenceLoss r;
  int iter = 0;
  Logical finished = kTrue, vanished = kFalse;
  double hht = 0.0;
  ErrorBuffer<2> err;
  r.run(iter, finished, hht, vanished, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(iter, 1);
  EXPECT_FALSE(is_true(finished));
  EXPECT_NEAR(r.beta[0], 1e-21 / 1.3, 1e-30);
  EXPECT_NEAR(r.beta[1], 0.5, 1e-15);
  EXPECT_NEAR(r.beta[2], 0.5, 1e-15);
  EXPECT_NEAR(r.beta[0] + r.beta[1] + r.beta[2], 1.0, 1e-15);
}

TEST(MaterialBalance, AfterLosingTheReferenceTheRunGoesOnWithANewOne) {
  set_feed({0.5, 0.5});
  const auto lnk = columns12({{0.0, 0.0}, {std::log(3.0), std::log(1.0 / 3.0)},
                              {std::log(1.0 / 3.0), std::log(3.0)}});
  const auto xin = columns12({{0.5, 0.5}, {0.9, 0.1}, {0.1, 0.9}});
  Balance b;
  b.run(0, 0.0, 3, 0, xin, lnk, {0.2, 0.4, 0.4});
  EXPECT_FALSE(ERRFAT(b.err));
  EXPECT_TRUE(is_true(b.vanished));
  EXPECT_LE(b.beta[0], 1e-20);
  EXPECT_NEAR(b.beta[1], 0.5, 1e-9);
  EXPECT_NEAR(b.beta[2], 0.5, 1e-9);
  EXPECT_NEAR(b.X(1, 2), 0.9, 1e-9);
  EXPECT_NEAR(b.X(1, 3), 0.1, 1e-9);
}

// The iteration limit: a run whose 60th iteration still has HHT 1e-12 is accepted with the
// warning -20451; one with HHT 1e-8 fails with 20452. Two phases, K (2, 0.5), solution 1/2;
// near it the residual is -(4/9) times the offset of the second fraction.
TEST(MaterialBalance, IterationLimitAcceptsOrRejectsByResidual) {
  struct Case {
    double hht;
    int code;
  };
  for (const Case c : {Case{1e-12, -20451}, Case{1e-8, 20452}}) {
    // A first call whose step is large leaves a large last step behind.
    ReferenceLoss r;
    int iter0 = 0;
    Logical fin0 = kTrue, van0 = kFalse;
    double hht0 = 0.0;
    ErrorBuffer<2> err0;
    r.run(iter0, fin0, hht0, van0, err0);

    set_feed({0.5, 0.5});
    const double offset = std::sqrt(c.hht) * 9.0 / 4.0;
    std::vector<double> k(24, 1.0);
    k[12] = 2.0;
    k[13] = 0.5;
    std::vector<double> beta{0.5 - offset, 0.5 + offset}, x(24, 0.0);
    int list[1] = {2}, nbound[1] = {0};
    double bmax[1] = {1.0}, theta = 1.0, hht = 0.0, dbeta[2] = {}, dtheta = 0.0;
    int iter = 59;
    Logical finished = kFalse, vanished = kFalse;
    ErrorBuffer<2> err;
    AXMBRR(iter, finished, 0.0, kTol, theta, 2, beta.data(), x.data(), k.data(), 1, 1, 0, 1, list,
           nbound, 0, bmax, hht, vanished, kFalse, dbeta, dtheta, -1, err);
    EXPECT_EQ(iter, 60);
    ASSERT_EQ(err.count, 1);
    EXPECT_EQ(err.at(1), c.code);
    EXPECT_NEAR(hht, c.hht, c.hht * 1e-3);
    EXPECT_NEAR(x[0], 1.0 / 3.0, 1e-3);  // compositions from the exit processing
  }
}

// A call that continues a run (ITER 1) from a state far from the solution, with the last step
// of an earlier call zero: it is not stopped as a tiny step but solves the balance.
TEST(MaterialBalance, ContinuedRunIsNotStoppedByAnEarlierTinyStep) {
  set_feed({0.5, 0.5});
  std::vector<double> k(24, 1.0);
  k[12] = 2.0;
  k[13] = 0.5;
  std::vector<double> beta{0.8, 0.2}, x(24, 0.0);
  int list[1] = {2}, nbound[1] = {0};
  double bmax[1] = {1.0}, theta = 1.0, hht = 0.0, dbeta[2] = {}, dtheta = 0.0;
  int iter = 1;
  Logical finished = kFalse, vanished = kFalse;
  ErrorBuffer<2> err;
  AXMBRR(iter, finished, 0.0, kTol, theta, 2, beta.data(), x.data(), k.data(), 1, 1, 0, 1, list,
         nbound, 0, bmax, hht, vanished, kFalse, dbeta, dtheta, -1, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_GT(iter, 2);
  EXPECT_NEAR(beta[1], 0.5, 1e-10);
  EXPECT_NEAR(x[0], 1.0 / 3.0, 1e-10);
}

TEST(MaterialBalance, SingularOneVariableSystemFails) {
  // K-values all 1: the second phase is indistinguishable and H(1,1) is 0.
  set_feed({0.5, 0.5});
  Balance b;
  testing::CaptureDiagnostics capture;
  b.run(0, 0.0, 2, 0, columns12({{0.5, 0.5}, {0.5, 0.5}}), columns12({{0.0, 0.0}, {0.0, 0.0}}),
        {0.6, 0.4}, 1.0, nullptr, 1);
  ASSERT_EQ(b.err.count, 1);
  EXPECT_EQ(b.err.at(1), 20451);
  EXPECT_TRUE(capture.contains(" AXMBRR. Fatal error in LU decomposition."));
}

TEST(MaterialBalance, SingularThreePhaseSystemFailsThroughTheDecomposition) {
  set_feed({0.5, 0.5});
  Balance b;
  // Phases 2 and 3 have the same K-values: the two columns of H are equal.
  const auto lnk = columns12({{0.0, 0.0}, {std::log(2.0), std::log(0.5)}, {std::log(2.0), std::log(0.5)}});
  b.run(0, 0.0, 3, 0, columns12({{0.5, 0.5}, {0.6, 0.4}, {0.6, 0.4}}), lnk, {0.4, 0.3, 0.3});
  ASSERT_EQ(b.err.count, 1);
  EXPECT_EQ(b.err.at(1), 20451);
}

// The sensitivities of AXMBRR against central differences of the solution in the specified
// fraction.
TEST(MaterialBalance, SensitivitiesMatchFiniteDifferences) {
  set_feed({0.4, 0.36, 0.24});
  const double xs[3][3] = {{0.7, 0.2, 0.1}, {0.1, 0.8, 0.1}, {0.1, 0.1, 0.8}};
  std::vector<double> k(36, 1.0);
  for (int ph = 0; ph < 3; ++ph)
    for (int i = 0; i < 3; ++i) k[static_cast<std::size_t>(ph * 12 + i)] = xs[ph][i] / xs[0][i];
  auto solve = [&](double bspec, std::vector<double>& beta, double& theta, double* dbeta,
                   double& dtheta) {
    beta = {0.4, 0.4, bspec};
    theta = 1.0;
    std::vector<double> x(36, 0.0);
    int iter = 0, list[1] = {2}, nbound[2] = {0, 0};
    double bmax[1] = {1.0}, hht = 0.0;
    Logical finished = kFalse, vanished = kFalse;
    ErrorBuffer<2> err;
    AXMBRR(iter, finished, bspec, kTol, theta, 3, beta.data(), x.data(), k.data(), 1, 2, 3, 1, list,
           nbound, 0, bmax, hht, vanished, kTrue, dbeta, dtheta, -1, err);
    EXPECT_FALSE(ERRFAT(err));
    EXPECT_TRUE(is_true(finished));
  };
  const double b0 = 0.25, h = 1e-5;
  std::vector<double> beta, bp, bm;
  double theta = 0, tp = 0, tm = 0, dtheta = 0, scratch_t = 0;
  double dbeta[3] = {}, scratch[3] = {};
  solve(b0, beta, theta, dbeta, dtheta);
  solve(b0 + h, bp, tp, scratch, scratch_t);
  solve(b0 - h, bm, tm, scratch, scratch_t);
  for (int ph = 0; ph < 3; ++ph)
    EXPECT_NEAR(dbeta[ph], (bp[static_cast<std::size_t>(ph)] - bm[static_cast<std::size_t>(ph)]) / (2 * h), 1e-6)
        << "phase " << ph + 1;
  EXPECT_NEAR(dtheta, (tp - tm) / (2 * h), 1e-6);
  EXPECT_DOUBLE_EQ(dbeta[2], 1.0);
}

// Mass-basis spec with equal weights: the basis fraction is the mole fraction, so the
// search lands on 0.5 and the balance there is the mole-basis one.
TEST(MaterialBalance, MassFractionWithEqualWeightsIsTheMoleFraction) {
  set_feed({0.5, 0.5});
  const auto lnk = columns12({{0.0, 0.0}, {std::log(2.0), std::log(0.5)}});
  const auto xin = columns12({{0.5, 0.5}, {0.6, 0.4}});
  const std::vector<double> wgt(36, 7.0);
  Balance b;
  b.run(-6, 0.5, 2, 2, xin, lnk, {0.8, 0.2}, 1.0, &wgt);
  EXPECT_EQ(b.err.count, 0);
  EXPECT_NEAR(b.beta[1], 0.5, 1e-10);
  EXPECT_NEAR(b.theta, 1.0, 1e-9);
}

// Mass basis with different molar masses: the specified phase's mass fraction is met.
TEST(MaterialBalance, MassFractionIsMet) {
  set_feed({0.5, 0.5});
  const auto lnk = columns12({{0.0, 0.0}, {std::log(2.0), std::log(0.5)}});
  const auto xin = columns12({{0.5, 0.5}, {0.6, 0.4}});
  std::vector<double> wgt(36, 0.0);
  for (int ph = 0; ph < 3; ++ph) {
    wgt[static_cast<std::size_t>(ph * 12)] = 16.0;
    wgt[static_cast<std::size_t>(ph * 12 + 1)] = 100.0;
  }
  for (const double target : {0.2, 0.45, 0.7}) {
    Balance b;
    b.run(-6, target, 2, 2, xin, lnk, {0.5, 0.5}, 1.0, &wgt);
    ASSERT_EQ(b.err.count, 0) << target;
    double w[2];
    for (int ph = 1; ph <= 2; ++ph) w[ph - 1] = 16.0 * b.X(1, ph) + 100.0 * b.X(2, ph);
    const double mass_fraction = b.beta[1] * w[1] / (b.beta[0] * w[0] + b.beta[1] * w[1]);
    EXPECT_NEAR(mass_fraction, target, 1e-9) << target;
    expect_balance_closes(b, 2);
  }
}

}  // namespace
}  // namespace kelmar
