#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"
#include "tests/support/gibbs_fixtures.h"

namespace kelmar {
namespace {

using testing::fake_models;

constexpr double kSmall = 1.0e-35;
constexpr double kBig = 1.0e35;

// Two-suffix Margules ln phi at mole fraction x1.
std::array<double, 2> margules(double a, double x1) {
  const double x2 = 1.0 - x1;
  return {a * x2 * x2, a * x1 * x1};
}

// One present phase (slot 1, kind 2) at the feed of a Margules liquid, and the trial evaluated
// as the same phase.
struct MargulesCase {
  double a;
  std::vector<double> x = std::vector<double>(36, 0.0);
  std::vector<double> lnphi = std::vector<double>(36, 0.0);
  std::array<double, 3> beta{1.0, 0.0, 0.0};
  std::array<int, 3> states{2, 2, 2};

  explicit MargulesCase(double a_, double z1 = 0.3) : a(a_) {
    testing::one_margules_liquid(a, z1);
    x[0] = z1;
    x[1] = 1.0 - z1;
    const auto lp = margules(a, z1);
    lnphi[0] = lp[0];
    lnphi[1] = lp[1];
  }
};

struct NewtonResult {
  std::array<double, 12> y{};
  double rsum = 0, z = 0, gstar = 0;
  int state = -1, aux = -1, indicator = 99;
  std::array<double, 12> lnphi{};
  ErrorBuffer<8> err;
};

void run_newton(const MargulesCase& c, NewtonResult& r, int slot = 1, int print_level = -1) {
  AXSTB2(300.0, 1e5, 1, c.x.data(), c.beta.data(), c.lnphi.data(), c.states.data(), slot,
         r.y.data(), r.rsum, r.state, r.aux, r.lnphi.data(), r.z, r.gstar, r.indicator,
         print_level, r.err);
}

// The step lengths written by the line search, in order.
std::vector<double> steps_written() {
  std::vector<double> s;
  for (const std::string& line : testing::CaptureDiagnostics::lines()) {
    double v = 0;
    if (std::sscanf(line.c_str(), " Step : %lf", &v) == 1) s.push_back(v);
  }
  return s;
}

TEST(StabilityIndicator, ExactBoundaries) {
  const struct {
    double g;
    int indicator;
  } cases[] = {{-1.0, -2},   {-1.0000001e-5, -2}, {-1e-5, -1}, {-1e-7, -1}, {-1e-10, -1},
               {-9.9e-11, 0}, {0.0, 0},          {1e-10, 0},  {1.01e-10, 1}, {1e-6, 1},
               {1e-5, 1},     {1.0000001e-5, 2},   {0.5, 2}};
  for (const auto& c : cases) EXPECT_EQ(stability_indicator(c.g), c.indicator) << c.g;
}

// AXSTRF: the reference phase of each component is the present phase of lowest ln x + ln phi.
TEST(ReferencePotentials, LowestPotentialTraceAndSpecifiedPhase) {
  testing::set_feed({0.5, 0.5 - 1e-18, 1e-18, 0.0});
  problem().LTRACE[ComponentPos{4}] = kFalse;  // a component no phase holds
  const auto x = testing::columns12({{0.2, 0.8, 0.0, 0.0}, {0.6, 0.4, 0.3, 0.0}});
  auto lnphi = testing::columns12({{0.1, -0.3, 0.0, 0.0}, {0.5, 0.1, 0.0, 0.0}});
  std::array<double, 24> u{};
  std::array<int, 12> iref{};
  AXSTRF(2, 0, x.data(), lnphi.data(), 0.0, u.data(), iref.data());
  EXPECT_NEAR(u[0], std::log(0.2) + 0.1, 1e-15);  // phase 1: -1.509 against phase 2: -0.011
  EXPECT_EQ(iref[0], 1);
  EXPECT_NEAR(u[1], std::log(0.4) + 0.1, 1e-15);  // phase 2: -0.816 against -0.523
  EXPECT_EQ(iref[1], 2);
  EXPECT_EQ(u[2], -machine().EXPMAX);  // trace
  EXPECT_EQ(iref[2], 1);
  EXPECT_EQ(u[3], -machine().EXPMAX);  // held by no phase
  EXPECT_EQ(iref[3], 1);

  // Equal values keep the first phase.
  lnphi[1] = std::log(0.4) + 0.1 - std::log(0.8);
  AXSTRF(2, 0, x.data(), lnphi.data(), 0.0, u.data(), iref.data());
  EXPECT_EQ(iref[1], 1);

  // A specified phase 2 shifted by 2: its values count 2 lower; column 2 holds its own values.
  lnphi[1] = -0.3;
  AXSTRF(2, 2, x.data(), lnphi.data(), 2.0, u.data(), iref.data());
  EXPECT_NEAR(u[0], std::log(0.6) + 0.5 - 2.0, 1e-15);
  EXPECT_EQ(iref[0], 2);
  EXPECT_NEAR(u[12 + 0], std::log(0.6) + 0.5, 1e-15);
  EXPECT_NEAR(u[12 + 2], std::log(0.3), 1e-15);     // phase 2 holds the trace component
  EXPECT_EQ(u[12 + 3], -machine().EXPMAX);          // nobody holds it: column 1's value

  // A specified phase that does not hold a component: column 1 plus the shift.
  auto x1 = x;
  x1[0] = 0.0;
  AXSTRF(2, 1, x1.data(), lnphi.data(), 0.25, u.data(), iref.data());
  EXPECT_NEAR(u[0], std::log(0.6) + 0.5, 1e-15);
  EXPECT_NEAR(u[12 + 0], std::log(0.6) + 0.5 + 0.25, 1e-15);
  EXPECT_EQ(u[12 + 2], -machine().EXPMAX);  // trace: column 1's -EXPMAX stays

  // A specified phase beyond the present phases counts as none.
  u[12] = 42.0;
  AXSTRF(2, 3, x.data(), lnphi.data(), 1.0, u.data(), iref.data());
  EXPECT_EQ(u[12], 42.0);
  EXPECT_NEAR(u[0], std::log(0.2) + 0.1, 1e-15);
}

// AXST2F: gradient and packed Hessian of g* with respect to ln K against central differences.
TEST(NewtonStabilityFunction, GradientAndHessianMatchFiniteDifferences) {
  for (const double a : {1.5, 3.0}) {
    MargulesCase c(a);
    const std::array<int, 12> iref{1, 1};
    auto eval = [&](const std::array<double, 12>& lnk, double& g, std::array<double, 12>& grad,
                    std::array<double, 3>& hess) {
      std::array<double, 12> y{}, lp{};
      double sumy = 0, z = 0, ggt = 0;
      int state = 0, aux = 0;
      ErrorBuffer<4> err;
      AXST2F(300.0, 1e5, 1, c.x.data(), c.lnphi.data(), iref.data(), lnk.data(), y.data(), sumy,
             state, aux, lp.data(), z, g, grad.data(), hess.data(), ggt, -1, err);
      EXPECT_EQ(err.count, 0);
      return y;
    };
    const std::array<double, 12> lnk0{std::log(0.8 / 0.3), std::log(0.25 / 0.7)};
    double g0 = 0;
    std::array<double, 12> grad0{};
    std::array<double, 3> hess0{};
    const auto y0 = eval(lnk0, g0, grad0, hess0);
    EXPECT_NEAR(y0[0], 0.8, 1e-14);
    EXPECT_NEAR(y0[1], 0.25, 1e-14);
    // g* from its definition.
    const double n = y0[0] + y0[1];
    const auto lp = margules(a, y0[0] / n);
    const double expect = 1.0 + y0[0] * (std::log(y0[0]) + lp[0] - std::log(0.3) - c.lnphi[0] - 1.0) +
                          y0[1] * (std::log(y0[1]) + lp[1] - std::log(0.7) - c.lnphi[1] - 1.0);
    EXPECT_NEAR(g0, expect, 1e-13);

    const double h = 1e-5;
    std::array<std::array<double, 12>, 2> dgrad{};
    for (int j = 0; j < 2; ++j) {
      auto up = lnk0, dn = lnk0;
      up[static_cast<std::size_t>(j)] += h;
      dn[static_cast<std::size_t>(j)] -= h;
      double gu = 0, gd = 0;
      std::array<double, 12> gru{}, grd{};
      std::array<double, 3> hu{}, hd{};
      eval(up, gu, gru, hu);
      eval(dn, gd, grd, hd);
      EXPECT_NEAR(grad0[static_cast<std::size_t>(j)], (gu - gd) / (2 * h), 1e-8) << a << " " << j;
      for (int i = 0; i < 2; ++i)
        dgrad[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] =
            (gru[static_cast<std::size_t>(i)] - grd[static_cast<std::size_t>(i)]) / (2 * h);
    }
    // The engine's packed layout: (1,1) at 0, (2,1) at 1, (2,2) at 2.
    EXPECT_EQ(packed_offset(2, 2, 1), 1);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j)
        EXPECT_NEAR(hess0[static_cast<std::size_t>(packed_offset(2, i, j))],
                    dgrad[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(i - 1)], 1e-7)
            << a << " " << i << j;
  }
}

TEST(NewtonStabilityFunction, VanishingComponentAndFailedEvaluation) {
  MargulesCase c(3.0);
  const std::array<int, 12> iref{1, 1};
  std::array<double, 12> lnk{std::log(2.0), -200.0}, y{}, lp{}, grad{};
  std::array<double, 3> hess{};
  double sumy = -1, z = 0, g = 0, ggt = 0;
  int state = 0, aux = 0;
  ErrorBuffer<4> err;
  AXST2F(300.0, 1e5, 1, c.x.data(), c.lnphi.data(), iref.data(), lnk.data(), y.data(), sumy, state,
         aux, lp.data(), z, g, grad.data(), hess.data(), ggt, -1, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(grad[1], 0.0);  // Y2 below sqrt(SMALL): no gradient, a unit row in the Hessian
  EXPECT_EQ(hess[2], 1.0);
  EXPECT_EQ(hess[1], 0.0);
  EXPECT_NEAR(sumy, 0.6, 1e-15);  // only Y above sqrt(SMALL) counts
  EXPECT_NEAR(ggt, grad[0] * grad[0], 1e-15);

  fake_models().slot(1).fail_code = 777;
  AXST2F(300.0, 1e5, 1, c.x.data(), c.lnphi.data(), iref.data(), lnk.data(), y.data(), sumy, state,
         aux, lp.data(), z, g, grad.data(), hess.data(), ggt, -1, err);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 20221);
  EXPECT_EQ(g, kBig);
  EXPECT_EQ(ggt, kBig);
}

// Margules A = 3 at z = (0.3, 0.7) splits: from a start near the 1-rich liquid the test finds
// a stationary point of negative g* there.
TEST(NewtonStability, UnstableMargulesFeedFindsTheOtherLiquid) {
  MargulesCase c(3.0);
  NewtonResult r;
  r.y = {0.9, 0.1};
  run_newton(c, r);
  EXPECT_EQ(r.err.count, 0);
  EXPECT_EQ(r.indicator, -2);
  EXPECT_LT(r.gstar, -1e-5);
  const double n = r.y[0] + r.y[1];
  const double x1 = r.y[0] / n;
  EXPECT_GT(x1, 0.8);
  EXPECT_NEAR(r.rsum, 1.0 / n, 1e-14);
  // Stationary: x_i phi_i(x) / (z_i phi_i(z)) = 1 / sum Y for both components, and g* = 1 - sum Y.
  const auto lp = margules(3.0, x1);
  EXPECT_NEAR(std::log(x1) + lp[0] - std::log(0.3) - c.lnphi[0], -std::log(n), 1e-8);
  EXPECT_NEAR(std::log(1.0 - x1) + lp[1] - std::log(0.7) - c.lnphi[1], -std::log(n), 1e-8);
  EXPECT_NEAR(r.gstar, 1.0 - n, 1e-7);
  EXPECT_NEAR(r.lnphi[0], lp[0], 1e-12);
  EXPECT_EQ(r.state, 2);
}

TEST(NewtonStability, StableMargulesFeedReturnsToTheFeed) {
  MargulesCase c(1.5);
  NewtonResult r;
  r.y = {0.9, 0.1};
  run_newton(c, r);
  EXPECT_EQ(r.err.count, 0);
  EXPECT_GE(r.indicator, 0);
  EXPECT_NEAR(r.y[0] / (r.y[0] + r.y[1]), 0.3, 1e-6);
}

TEST(NewtonStability, StationaryStartStillTakesOneStep) {
  MargulesCase c(1.5);
  NewtonResult r;
  r.y = {0.3, 0.7};
  run_newton(c, r);
  EXPECT_EQ(r.err.count, 0);
  EXPECT_EQ(r.indicator, 0);
  EXPECT_EQ(fake_models().calls.size(), 2u);  // the start and one Newton step
}

// One component with constant ln phi: g = Y ln Y and H = Y (ln Y + 1); from ln Y = -0.8 the
// Newton step is -4, so its first length is 0.5; the full step overshoots and is cut by 0.3.
TEST(NewtonStability, StepLengthBoundAndCut) {
  testing::set_feed({1.0});
  testing::set_groups({{1, 2, 1}}, false);
  testing::install_fake_models();
  std::vector<double> x(36, 0.0), lnphi(36, 0.0);
  x[0] = 1.0;
  std::array<double, 3> beta{1, 0, 0};
  std::array<int, 3> states{1, 1, 1};
  NewtonResult r;
  r.y = {std::exp(-0.8)};
  testing::CaptureDiagnostics capture;
  AXSTB2(300.0, 1e5, 1, x.data(), beta.data(), lnphi.data(), states.data(), 1, r.y.data(), r.rsum,
         r.state, r.aux, r.lnphi.data(), r.z, r.gstar, r.indicator, 3, r.err);
  EXPECT_EQ(r.err.count, 0);
  const auto steps = steps_written();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_NEAR(steps[0], 0.5, 1e-12);
  EXPECT_NEAR(steps[1], 0.15, 1e-12);  // g* rose at ln Y = 1.2: cut by 0.3
  EXPECT_EQ(steps.back(), 1.0);        // small steps near the solution are taken whole
  EXPECT_TRUE(capture.contains(" AXSTB2. Increase in Gibbs energy - step rejected."));
  EXPECT_TRUE(capture.contains(" AXSTB2. System is STABLE"));
  EXPECT_NEAR(r.y[0], 1.0, 1e-7);
  EXPECT_EQ(r.indicator, 0);
}

TEST(NewtonStability, EmptyStart) {
  MargulesCase c(3.0);
  NewtonResult r;
  run_newton(c, r);
  ASSERT_EQ(r.err.count, 1);
  EXPECT_EQ(r.err.at(1), 20211);
  EXPECT_EQ(r.indicator, 0);
  EXPECT_EQ(r.rsum, 1.0 / kSmall);
  EXPECT_TRUE(fake_models().calls.empty());
}

TEST(NewtonStability, FailedStartEvaluation) {
  MargulesCase c(3.0);
  fake_models().slot(1).fail_code = 777;
  NewtonResult r;
  r.y = {0.9, 0.1};
  run_newton(c, r);
  ASSERT_EQ(r.err.count, 2);
  EXPECT_EQ(r.err.at(1), 20221);
  EXPECT_EQ(r.err.at(2), 20213);
  EXPECT_EQ(r.indicator, 0);
}

// Every line-search evaluation fails: seven cuts, then the eighth rejection ends the test.
TEST(NewtonStability, EightRejectionsAbandonTheSearch) {
  MargulesCase c(3.0);
  fake_models().fail_from_call = 2;
  NewtonResult r;
  r.y = {0.9, 0.1};
  testing::CaptureDiagnostics capture;
  run_newton(c, r, 1, 3);
  ASSERT_EQ(r.err.count, 1);
  EXPECT_EQ(r.err.at(1), 20215);
  EXPECT_EQ(fake_models().calls.size(), 9u);
  const auto steps = steps_written();
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_NEAR(steps[7] / steps[0], std::pow(0.3, 7), 1e-12);
  EXPECT_TRUE(capture.contains(" AXSTB2. Fatal error evaluating thermodynamic properties."));
  EXPECT_TRUE(capture.contains(" AXSTB2. Cannot find decrease in Gibbs energy - calculation abandoned."));
  EXPECT_EQ(r.gstar, kBig);  // the outputs hold the last attempted point
  EXPECT_EQ(r.indicator, 2);
}

TEST(NewtonStability, SolidLikeTrialEndsWithTheScalingFailure) {
  MargulesCase c(3.0);
  problem().KINDPH[PhaseSlot{2}] = 3;
  NewtonResult r;
  r.y = {0.5, 0.5};
  run_newton(c, r, 2);
  ASSERT_EQ(r.err.count, 1);
  EXPECT_EQ(r.err.at(1), 20212);
  EXPECT_EQ(r.indicator, 0);
  EXPECT_EQ(r.rsum, 1.0);  // theta 1
  EXPECT_EQ(r.gstar, 0.0);
  EXPECT_TRUE(fake_models().calls.empty());
}

// A trace component starts at ln K = 0: Y equal to its mole fraction in its reference phase.
TEST(NewtonStability, TraceComponentStartsAtItsReferenceFraction) {
  testing::set_feed({0.5, 0.5, 0.0});
  testing::set_groups({{1, 2, 1}}, false);
  testing::install_fake_models();
  const auto x = testing::columns12({{0.5, 0.5, 1e-25}});
  const std::vector<double> lnphi(36, 0.0);
  std::array<double, 3> beta{1, 0, 0};
  std::array<int, 3> states{2, 2, 2};
  NewtonResult r;
  r.y = {0.2, 0.3, 0.4};
  AXSTB2(300.0, 1e5, 1, x.data(), beta.data(), lnphi.data(), states.data(), 1, r.y.data(), r.rsum,
         r.state, r.aux, r.lnphi.data(), r.z, r.gstar, r.indicator, -1, r.err);
  ASSERT_GE(fake_models().calls.size(), 1u);
  const auto& first = fake_models().calls[0].x;
  EXPECT_NEAR(first[0], 0.2, 1e-15);
  EXPECT_NEAR(first[1], 0.3, 1e-15);
  EXPECT_EQ(first[2], 1e-25);
}

// The composition of a solid-like phase: the absent model answers 10260 first in every case.
TEST(SolidPhaseComposition, AbsentModelLeavesEverythingUntouched) {
  testing::set_feed({0.5, 0.5});
  int state = 3;
  double zc = -7.0;
  std::array<double, 12> zref{0.5, 0.5}, u{0.1, 0.2}, x{-1, -1}, lnphi{0.3, 0.4};
  ErrorBuffer<4> err;
  AXCMP5(1, state, zc, 300.0, 1e5, zref.data(), u.data(), x.data(), lnphi.data(), err);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 10260);
  EXPECT_EQ(x[0], -1.0);
  EXPECT_EQ(lnphi[1], 0.4);
  EXPECT_EQ(zc, -7.0);
  EXPECT_EQ(state, 3);
}

struct SolidCase {
  std::array<double, 12> zref{}, u{}, x{}, lnphi{};
  ErrorBuffer<4> err;
  int state = 5;
  double zc = 0;
  void run() { AXCMP5(1, state, zc, 300.0, 1e5, zref.data(), u.data(), x.data(), lnphi.data(), err); }
};

// Every K at or below 1: the amounts start and stay at 0, and the phase becomes the pure
// component of largest residual K_i z_i - sum z: component 1 here.
TEST(SolidPhaseComposition, NoAmountGivesThePureComponentOfLargestResidual) {
  testing::set_feed({0.5, 0.5});
  SolidCase c;
  c.u = {std::log(0.5), std::log(0.2)};
  c.run();
  ASSERT_EQ(c.err.count, 1);
  EXPECT_EQ(c.err.at(1), 10260);
  EXPECT_EQ(c.x[0], 1.0);
  EXPECT_EQ(c.x[1], 0.0);
  EXPECT_EQ(c.lnphi[0], 0.0);
  EXPECT_NEAR(c.lnphi[1], -std::log(kSmall), 1e-12);
}

// One K above 1: that component starts at y = (1 - 1/K) z = 0.25, the Newton drives every amount
// to 0 (never below), and the phase becomes component 1, whose residual is the largest; the
// component without feed (K = 3, z = 0) is inactive and takes no amount.
TEST(SolidPhaseComposition, AmountsStayNonNegative) {
  testing::set_feed({0.5, 0.5, 0.0});
  SolidCase c;
  c.u = {std::log(2.0), std::log(0.5), std::log(3.0)};
  c.run();
  ASSERT_EQ(c.err.count, 1);
  EXPECT_EQ(c.err.at(1), 10260);
  EXPECT_EQ(c.x[0], 1.0);
  EXPECT_EQ(c.x[1], 0.0);
  EXPECT_EQ(c.x[2], 0.0);
  EXPECT_NEAR(c.lnphi[2], -std::log(kSmall), 1e-12);
}

// One component with K = 1: the Jacobian -(K-1)^2/den^2 vanishes.
TEST(SolidPhaseComposition, SingularJacobian) {
  testing::set_feed({1.0});
  SolidCase c;
  c.run();
  ASSERT_EQ(c.err.count, 2);
  EXPECT_EQ(c.err.at(1), 40091);  // the factorisation's code in place of 10260
  EXPECT_EQ(c.err.at(2), 20501);
}

}  // namespace
}  // namespace kelmar
