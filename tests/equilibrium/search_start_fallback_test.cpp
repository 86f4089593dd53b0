// The start of the specified-property search when the cheap single-phase search is no guide:
// a single-phase residual without a root inside the bounds must not "converge" on the bound,
// and the search start then forms its pair from the start value; a pair at which the full
// equilibrium has no residual (phases the candidates cannot label) is formed once more from
// the start value, and a second point without one is tried on the other side of the first.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_point_evaluators.h"

namespace kelmar {
namespace {

using testing::fake_search;
using testing::single;

class StartFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::set_feed({1.0});
    testing::set_vapour_liquid_candidates();
  }
  void axfspp() {
    t = 300.0;
    AXFSPP(kFalse, t, p, fmix, 0.0, 1, kFalse, sval, spec, 0, pos0.data(), x0.data(),
           beta0.data(), xmax, xmin, pp, fpts.data(), nerpt.data(), zph.data(), 0.5, rtol, xtol,
           kTrue, kTrue, done, complete, indicator, -1, err);
  }
  double point_at(int k) const {
    return fake_search().point_calls[static_cast<std::size_t>(k - 1)].x;
  }
  int points() const { return static_cast<int>(fake_search().point_calls.size()); }

  testing::FakeEvaluators fakes;
  double t = 0.0, p = 1.0e5, fmix = 0.0, sval = 0.0;
  FlashSpec spec{-1, 0, -2};
  std::array<int, 3> pos0{};
  std::array<double, 36> x0{};
  std::array<double, 3> beta0{};
  double xmax = 20000.0, xmin = 1.0, rtol = 1.0e-3, xtol = 1.0e-4;
  PathPoints pp{};
  std::array<double, 3> xx{}, fpts{}, zph{};
  std::array<int, 3> nerpt{};
  Logical done = kFalse, complete = kFalse;
  int indicator = 0;
  ErrorBuffer<10> err;
};

// A residual that falls with the temperature but stays positive down to the lower bound (a
// single vapour phase that is always richer in enthalpy than the spec): the steps
// only halve the distance to the bound, which is no convergence.
TEST_F(StartFallback, ARootBeyondTheLowerBoundIsNoConvergence) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) {
    return single(500.0 + 2.0 * x);
  };
  t = 300.0;
  AXBRK1(t, p, fmix, 0.0, 1, sval, spec, 0, pos0.data(), x0.data(), beta0.data(), xmax, xmin,
         xx.data(), fpts.data(), 0.5, rtol, xtol, kTrue, kTrue, -1, err);
  EXPECT_TRUE(ERRFAT(err));
  EXPECT_TRUE(ERRHAS(err, 20272));
}

TEST_F(StartFallback, AFailedCheapSearchStartsThePairAtTheStartValue) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) {
    return single(500.0 + 2.0 * x);
  };
  fake_search().point = [](double x, const FlashSpec&, double) { return single(0.01 * (x - 350.0)); };
  axfspp();
  EXPECT_EQ(err.count, 0);
  ASSERT_EQ(points(), 2);
  EXPECT_EQ(point_at(1), 300.0);
  EXPECT_EQ(point_at(2), 301.0);
  EXPECT_EQ(t, 301.0);
}

// The single-phase residual has its root at 200 K, where the equilibrium cannot be labelled
// (no residual, 20329); from the 300 K start both points have residuals.
TEST_F(StartFallback, APairWithoutResidualsIsFormedAgainFromTheStartValue) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) { return single(x - 200.0); };
  fake_search().point = [](double x, const FlashSpec&, double) {
    return x < 250.0 ? testing::no_residual({20329}) : single(0.01 * (x - 350.0));
  };
  axfspp();
  EXPECT_EQ(err.count, 0);
  ASSERT_GE(points(), 3);
  EXPECT_LT(point_at(1), 250.0);
  EXPECT_EQ(point_at(points() - 1), 300.0);
  EXPECT_EQ(point_at(points()), 301.0);
  EXPECT_EQ(pp.XX[0], 300.0);
  EXPECT_EQ(pp.XX[1], 301.0);
  EXPECT_EQ(nerpt[0], 0);
  EXPECT_EQ(nerpt[1], 0);
  EXPECT_EQ(t, 301.0);
}

// The cheap search's pair has a second point without a residual (20329 above 305.5 K) beside a
// first point that has one: the second point is tried on the other side of the first.
TEST_F(StartFallback, ASecondPointWithoutResidualIsMirroredAboutTheFirst) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) { return single(x - 305.0); };
  fake_search().point = [](double x, const FlashSpec&, double) {
    return x > 305.5 ? testing::no_residual({20329}) : single(0.01 * (x - 350.0));
  };
  axfspp();
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(pp.XX[0], 305.0);
  EXPECT_EQ(pp.XX[1], 304.0);
  EXPECT_EQ(nerpt[0], 0);
  EXPECT_EQ(nerpt[1], 0);
  EXPECT_NEAR(fpts[1], 0.01 * (304.0 - 350.0), 1e-12);
  EXPECT_EQ(point_at(points()), 304.0);
  EXPECT_EQ(t, 304.0);
}

// The same with the first point of the pair without a residual (20329 within 0.5 K of the cheap
// search's root at 306 K): the second point becomes the first, and the new second point lies on
// its other side.
TEST_F(StartFallback, AFirstPointWithoutResidualGivesWayToTheSecond) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) { return single(x - 306.0); };
  fake_search().point = [](double x, const FlashSpec&, double) {
    return std::fabs(x - 306.0) < 0.5 ? testing::no_residual({20329}) : single(0.01 * (x - 350.0));
  };
  axfspp();
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(pp.XX[0], 307.0);
  EXPECT_EQ(pp.XX[1], 308.0);
  EXPECT_EQ(nerpt[0], 0);
  EXPECT_EQ(nerpt[1], 0);
  EXPECT_NEAR(fpts[0], 0.01 * (307.0 - 350.0), 1e-12);
  EXPECT_NEAR(fpts[1], 0.01 * (308.0 - 350.0), 1e-12);
  EXPECT_EQ(t, 308.0);
}

// A given start is not searched for again: no residual at its second point stays 20282.
TEST_F(StartFallback, AGivenStartIsNotFormedAgain) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    return x < 300.5 ? single(-2.0) : testing::no_residual({20329});
  };
  t = 300.0;
  AXFSPP(kTrue, t, p, fmix, 0.0, 1, kFalse, sval, spec, 0, pos0.data(), x0.data(), beta0.data(),
         xmax, xmin, pp, fpts.data(), nerpt.data(), zph.data(), 0.5, rtol, xtol, kTrue, kTrue,
         done, complete, indicator, -1, err);
  EXPECT_TRUE(ERRHAS(err, 20282));
}

}  // namespace
}  // namespace kelmar
