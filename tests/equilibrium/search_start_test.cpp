// The start of the one-dimensional search of the specified-property flash: the cheap bracket
// search AXBRK1 and the two starts AXFSPP and AXFSPF, on fake evaluators.
#include <gtest/gtest.h>

#include <cmath>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_point_evaluators.h"

namespace kelmar {
namespace {

using testing::fake_search;
using testing::FakePoint;
using testing::kLiquid;
using testing::kVapour;
using testing::single;

// Fixture holding every argument of the cheap bracket search AXBRK1, so each test changes only the
// fields it cares about and then calls brk1. The fake evaluators record the points they are asked
// for; the helpers below read those records back.
class SearchStart : public testing::FakeSearchFixture {
 protected:
  // AXBRK1 along T at 1e5 Pa from START_T with the enthalpy spec.
  void brk1(double start_t, double step0 = 0.0) {
    // T is in and out: it is the start on entry and, as the tests check, the first point of the
    // final pair xx[0] on exit. It is reset on every call, so each call starts from start_t.
    t = start_t;
    // xx and fpt receive the final pair of points and their residuals. restst and stptst are
    // turned into Logical because the routine takes Fortran-style flags.
    AXBRK1(t, p, fmix, step0, 1, sval, spec, 0, pos0.data(), x0.data(), beta0.data(), xmax, xmin,
           xx.data(), fpt.data(), 0.5, rtol, xtol, to_logical(restst), to_logical(stptst), -1,
           err);
  }
  // The index is 1-based, so k must run from 1 to singles(). It returns the x of the k-th
  // single-phase evaluation, in call order.
  double single_at(int k) const {
    return fake_search().single_calls[static_cast<std::size_t>(k - 1)].x;
  }
  int singles() const { return static_cast<int>(fake_search().single_calls.size()); }
  // Same as single_at, but for the full point evaluations made by AXFSPP and AXFSPF.
  double point_at(int k) const {
    return fake_search().point_calls[static_cast<std::size_t>(k - 1)].x;
  }
  int points() const { return static_cast<int>(fake_search().point_calls.size()); }

  // fmix and sval start at zero. Tests that need another target set sval before the call.
  double t = 0.0, p = 1.0e5, fmix = 0.0, sval = 0.0;
  FlashSpec spec{-1, 0, -2};
  std::array<int, 3> pos0{};
  std::array<double, 36> x0{};
  std::array<double, 3> beta0{};
  // The bounds of the search. A start outside them is replaced by their midpoint: for example
  // 30000 > 20000 gives 10000.5.
  double xmax = 20000.0, xmin = 1.0, rtol = 1.0e-3, xtol = 1.0e-4;
  bool restst = true, stptst = true;
  std::array<double, 3> xx{}, fpt{};
  ErrorBuffer<10> err;
};

// l, m and s are the 1-based positions of the largest, middle and smallest magnitude. For example
// (-3, 1, 2) gives l = 1, m = 3, s = 2. Ties rank position 2 above position 1: both (1, 1, 1) and
// (2, 2, 1) give 2, 1, 3.
TEST(SearchRanking, RanksThreeResidualsByMagnitudeWithTheStatedTies) {
  struct Case {
    double f1, f2, f3;
    int l, m, s;
  };
  for (const Case c : {Case{1, 1, 1, 2, 1, 3}, Case{3, 2, 1, 1, 2, 3}, Case{-3, 1, 2, 1, 3, 2},
                       Case{3, 1, -4, 3, 1, 2}, Case{1, 3, 2, 2, 3, 1}, Case{1, 2, 3, 3, 2, 1},
                       Case{2, 2, 1, 2, 1, 3}}) {
    int l = 0, m = 0, s = 0;
    detail::rank_three(c.f1, c.f2, c.f3, l, m, s);
    EXPECT_EQ(l, c.l) << c.f1 << " " << c.f2 << " " << c.f3;
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
  }
}

// The residual at 300 is -7, and at 301 it is -6.99. The secant towards root 1000 would jump 700
// K, so it is cut to 300 / 5 = 60, giving 360. Towards root 10 it is cut the other way, giving
// 240.
TEST_F(SearchStart, TheFirstStepIsOneKelvinAndTheSecantIsLimitedToAFifthOfTheStart) {
  for (const double root : {1000.0, 10.0}) {
    fake_search().single_phase = [root](double x, const FlashSpec&, double) {
      return single(0.01 * (x - root));
    };
    fake_search().single_calls.clear();
    brk1(300.0);
    ASSERT_GE(singles(), 3);
    EXPECT_EQ(single_at(1), 300.0);
    EXPECT_EQ(single_at(2), 301.0);
    EXPECT_DOUBLE_EQ(single_at(3), root > 300.0 ? 360.0 : 240.0);
  }
}

TEST_F(SearchStart, AStartOutsideTheBoundsBecomesTheirMidpoint) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) {
    return single(0.01 * (x - 350.0));
  };
  brk1(30000.0);
  ASSERT_GE(singles(), 1);
  EXPECT_EQ(single_at(1), 0.5 * (20000.0 + 1.0));
}

// The residual is linear, so the secant lands on the root. The pair is then the root and one
// default step above it.
TEST_F(SearchStart, ConvergesOnASmoothRootOfTheSinglePhaseResidual) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) {
    return single(0.01 * (x - 350.123));
  };
  brk1(300.0);
  EXPECT_EQ(err.count, 0);
  EXPECT_NEAR(xx[0], 350.123, 1e-6);
  EXPECT_DOUBLE_EQ(xx[1], xx[0] + 1.0);
  EXPECT_EQ(t, xx[0]);
}

// sval lies between the liquid and vapour enthalpies at the boiling point. No single phase meets
// it, so the pair has to straddle tb.
TEST_F(SearchStart, StopsAcrossAJumpWhereTheMostStablePhaseChanges) {
  testing::FakePureCompound c;
  c.install();
  sval = 12000.0;  // 40 % of the heat of vaporisation above the saturated liquid
  brk1(300.0);
  EXPECT_EQ(err.count, 0);
  EXPECT_LT(xx[0], c.tb);
  EXPECT_GT(xx[1], c.tb);
  EXPECT_EQ(t, xx[0]);
}

// The residual is at least 1 everywhere. The search walks to the minimum at 350 and reports 20280
// with the pair 350 and 351.
TEST_F(SearchStart, AnExtremumWithoutARootEndsWith20280) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) {
    return single((x - 350.0) * (x - 350.0) + 1.0);
  };
  brk1(304.0);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 20280);
  EXPECT_NEAR(xx[0], 350.0, 1e-9);
  EXPECT_NEAR(xx[1], 351.0, 1e-9);
}

// With both tests off, the routine returns the start and the first step without looking at their
// residuals.
TEST_F(SearchStart, WithBothTestsOffItReturnsAfterItsFirstResiduals) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) {
    return single(0.01 * (x - 350.0));
  };
  restst = false;
  stptst = false;
  brk1(300.0);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(singles(), 2);
  EXPECT_EQ(xx[0], 300.0);
  EXPECT_EQ(xx[1], 301.0);
}

// A bracket search that fails before its second point is set puts that point one default step
// from the first.
TEST_F(SearchStart, NoResidualAtTheStartLeavesThePairOneStepApart) {
  // xx is pre-filled with -7 to show that the routine itself writes the pair. Here only 20271 is
  // recorded, not the fake's 20382.
  fake_search().single_phase = [](double, const FlashSpec&, double) {
    return testing::no_residual({20382});
  };
  xx = {-7.0, -7.0, -7.0};
  brk1(300.0);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 20271);
  EXPECT_EQ(xx[0], 300.0);
  EXPECT_EQ(xx[1], 301.0);
  EXPECT_EQ(t, 300.0);
}

// The step to 301 fails, so the opposite step to 299 is tried. After the second failure, only the
// first 20382 and then 20271 are recorded.
TEST_F(SearchStart, AFirstStepThatFailsTwiceLeavesThePairOneStepApart) {
  fake_search().single_phase = [](double x, const FlashSpec&, double) {
    return x == 300.0 ? single(-1.0) : testing::no_residual({20382});
  };
  xx = {-7.0, -7.0, -7.0};
  brk1(300.0);
  ASSERT_EQ(err.count, 2);
  EXPECT_EQ(err.at(1), 20382);
  EXPECT_EQ(err.at(2), 20271);
  ASSERT_EQ(singles(), 3);
  EXPECT_EQ(single_at(2), 301.0);
  EXPECT_EQ(single_at(3), 299.0);
  EXPECT_EQ(xx[0], 300.0);
  EXPECT_EQ(xx[1], 301.0);
  EXPECT_EQ(t, 300.0);
}

// AXFSPP with a fresh record.
struct Start {
  // Value-initialised on construction, so each test starts from an empty path record.
  PathPoints pp{};
  std::array<double, 3> fpt{};
  std::array<int, 3> nerpt{};
  std::array<double, 3> zph{};
  Logical done = kFalse, complete = kFalse;
  int indicator = 0;
  ErrorBuffer<10> err;
};

// The residual at the start is exactly zero, so the tolerance is met by the first point evaluation
// and done is set.
TEST_F(SearchStart, AFirstPointThatMeetsTheToleranceEndsTheSearchAfterOneEvaluation) {
  testing::FakePureCompound c;
  c.install();
  sval = c.h(kLiquid, 300.0);  // the enthalpy of the liquid at the 300 K start
  Start s;
  t = 300.0;
  // A first flag of false makes AXFSPP begin with the cheap single-phase search. The later tests
  // that pass kTrue make no single-phase calls.
  AXFSPP(kFalse, t, p, fmix, 0.0, 1, kFalse, sval, spec, 0, pos0.data(), x0.data(), beta0.data(),
         xmax, xmin, s.pp, s.fpt.data(), s.nerpt.data(), s.zph.data(), 0.5, rtol, xtol, kTrue,
         kTrue, s.done, s.complete, s.indicator, -1, s.err);
  EXPECT_TRUE(is_true(s.done));
  EXPECT_EQ(s.err.count, 0);
  EXPECT_EQ(points(), 1);
  EXPECT_EQ(t, 300.0);
  EXPECT_EQ(s.pp.XX[0], 300.0);
  EXPECT_EQ(s.pp.NPPT[0], 1);
  EXPECT_EQ(s.pp.IDPT[0], kLiquid);
}

// Point 1 is evaluated without a start. Point 2 is evaluated starting from point 1, and T is left
// at the second point.
TEST_F(SearchStart, EvaluatesThePairOfTheCheapSearchStartingPointTwoFromPointOne) {
  testing::FakePureCompound c;
  c.install();
  sval = 12000.0;
  Start s;
  t = 300.0;
  AXFSPP(kFalse, t, p, fmix, 0.0, 1, kFalse, sval, spec, 0, pos0.data(), x0.data(), beta0.data(),
         xmax, xmin, s.pp, s.fpt.data(), s.nerpt.data(), s.zph.data(), 0.5, rtol, xtol, kTrue,
         kTrue, s.done, s.complete, s.indicator, -1, s.err);
  EXPECT_FALSE(is_true(s.done));
  EXPECT_EQ(s.err.count, 0);
  ASSERT_EQ(points(), 2);
  EXPECT_EQ(point_at(1), s.pp.XX[0]);
  EXPECT_EQ(point_at(2), s.pp.XX[1]);
  EXPECT_FALSE(fake_search().point_calls[0].start);
  EXPECT_TRUE(fake_search().point_calls[1].start);
  EXPECT_EQ(t, s.pp.XX[1]);
  EXPECT_EQ(s.pp.IDPT[0], kLiquid);
  // IDPT holds three labels per point, so entry 3 is the first label of point 2.
  EXPECT_EQ(s.pp.IDPT[3], kVapour);
  // The stored residual is the liquid enthalpy minus the target, not a scaled value.
  EXPECT_DOUBLE_EQ(s.fpt[0], c.h(kLiquid, s.pp.XX[0]) - sval);
  EXPECT_EQ(s.nerpt[0], 0);
  EXPECT_EQ(s.nerpt[1], 0);
}

TEST_F(SearchStart, AFailedCheapSearchStillEvaluatesTheSecondPointOneStepOn) {
  fake_search().single_phase = [](double, const FlashSpec&, double) {
    return testing::no_residual({20382});
  };
  fake_search().point = [](double x, const FlashSpec&, double) {
    return single(0.01 * (x - 350.0));
  };
  Start s;
  t = 300.0;
  AXFSPP(kFalse, t, p, fmix, 0.0, 1, kFalse, sval, spec, 0, pos0.data(), x0.data(), beta0.data(),
         xmax, xmin, s.pp, s.fpt.data(), s.nerpt.data(), s.zph.data(), 0.5, rtol, xtol, kTrue,
         kTrue, s.done, s.complete, s.indicator, -1, s.err);
  EXPECT_EQ(s.err.count, 0);  // the cheap search's entries are not counted
  ASSERT_EQ(points(), 2);
  EXPECT_EQ(point_at(1), 300.0);
  EXPECT_EQ(point_at(2), 301.0);
}

TEST_F(SearchStart, NoResidualAtTheSecondPointGives20282AfterItsEntries) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    // Point 1 (300) succeeds with residual -2. Any x from 300.5 up, which includes point 2 at 301,
    // fails with 20324.
    return x < 300.5 ? single(-2.0) : testing::no_residual({20324});
  };
  Start s;
  t = 300.0;
  AXFSPP(kTrue, t, p, fmix, 0.0, 1, kFalse, sval, spec, 0, pos0.data(), x0.data(), beta0.data(),
         xmax, xmin, s.pp, s.fpt.data(), s.nerpt.data(), s.zph.data(), 0.5, rtol, xtol, kTrue,
         kTrue, s.done, s.complete, s.indicator, -1, s.err);
  ASSERT_EQ(s.err.count, 2);
  EXPECT_EQ(s.err.at(1), 20324);
  EXPECT_EQ(s.err.at(2), 20282);
  // nerpt flags the failed point, and NPPT shows it has no phases.
  EXPECT_EQ(s.nerpt[1], 1);
  EXPECT_EQ(s.pp.NPPT[1], 0);
  // Point 2 started from point 1 and was tried again without the start.
  ASSERT_EQ(points(), 3);
  EXPECT_TRUE(fake_search().point_calls[1].start);
  EXPECT_FALSE(fake_search().point_calls[2].start);
  EXPECT_EQ(t, 301.0);
}

TEST_F(SearchStart, AGivenStartWithInvertedBoundsGives20281) {
  fake_search().point = [](double x, const FlashSpec&, double) { return single(x); };
  Start s;
  t = 300.0;
  // xmax and xmin are swapped here. A given start is rejected with 20281 before any evaluation.
  AXFSPP(kTrue, t, p, fmix, 0.0, 1, kFalse, sval, spec, 0, pos0.data(), x0.data(), beta0.data(),
         1.0, 20000.0, s.pp, s.fpt.data(), s.nerpt.data(), s.zph.data(), 0.5, rtol, xtol, kTrue,
         kTrue, s.done, s.complete, s.indicator, -1, s.err);
  ASSERT_EQ(s.err.count, 1);
  EXPECT_EQ(s.err.at(1), 20281);
  EXPECT_EQ(points(), 0);
}

// AXFSPF on the fraction of the vapour (code -5) along T.
class PhaseFractionStart : public SearchStart {
 protected:
  // AXFSPF is run on the vapour fraction with target 0.5 and tolerance 1e-5. idir gives the
  // expected direction of the residual and hint is the third field of the spec. Per the tests,
  // dstep 0.1 gives a growth factor of 1.05 and dstep 0.5 gives 1.25.
  void run(double start_t, int idir, int hint, double dstep = 0.5) {
    t = start_t;
    FlashSpec fs{-5, kVapour, hint};
    // The start flag is local, so every run begins without a start.
    Logical start = kFalse;
    AXFSPF(kFalse, t, p, fmix, 0.0, 1, start, 0.5, fs, 0, pos0.data(), x0.data(), beta0.data(),
           xmax, xmin, s.pp, s.fpt.data(), s.nerpt.data(), s.zph.data(), dstep, 1.0e-5, xtol,
           kTrue, kTrue, s.done, s.complete, s.indicator, idir, -1, s.err);
  }
  Start s;
};

// Two phases with the vapour at 0.5 and a residual 0.01 (T - 345).
FakePoint two_phase(double x) {
  FakePoint r;
  r.np = 2;
  r.lbl = {kLiquid, kVapour, 0};
  r.state = {2, 1, 0};
  r.beta = {0.5, 0.5, 0.0};
  // The residual is zero at 345 K and rises by 0.01 per kelvin. The pair 300 and 301 therefore
  // rises, as idir 1 expects.
  r.res = 0.01 * (x - 345.0);
  return r;
}

TEST_F(PhaseFractionStart, AcceptsAPairWhoseResidualRisesAsExpected) {
  fake_search().point = [](double x, const FlashSpec&, double) { return two_phase(x); };
  run(300.0, 1, -2);
  EXPECT_EQ(s.err.count, 0);
  EXPECT_EQ(points(), 2);
  EXPECT_EQ(s.pp.XX[0], 300.0);
  EXPECT_EQ(s.pp.XX[1], 301.0);
}

// With idir 0 and hint -2 the pair is never accepted, and the loop gives up with 20292.
TEST_F(PhaseFractionStart, WithoutADirectionItOnlyEndsAfterTwentyIterations) {
  fake_search().point = [](double x, const FlashSpec&, double) { return two_phase(x); };
  run(300.0, 0, -2);
  ASSERT_EQ(s.err.count, 1);
  EXPECT_EQ(s.err.at(1), 20292);
}

TEST_F(PhaseFractionStart, AHintOfMinusOneTakesTheFirstPair) {
  fake_search().point = [](double x, const FlashSpec&, double) { return two_phase(x); };
  run(300.0, 0, -1);
  EXPECT_EQ(s.err.count, 0);
  EXPECT_EQ(points(), 2);
}

// Every evaluation fails. 20295 is reported first and 20292 after it.
TEST_F(PhaseFractionStart, NoSinglePhaseAnywhereGives20295Then20292) {
  fake_search().point = [](double, const FlashSpec&, double) {
    return testing::no_residual({20382, 20323});
  };
  run(300.0, 1, -2);
  ASSERT_EQ(s.err.count, 2);
  EXPECT_EQ(s.err.at(1), 20295);
  EXPECT_EQ(s.err.at(2), 20292);
}

// Unlike AXFSPP with a given start, AXFSPF reports the inverted bounds only after its first point.
TEST_F(PhaseFractionStart, InvertedBoundsGive20291AfterTheFirstEvaluation) {
  fake_search().point = [](double x, const FlashSpec&, double) { return two_phase(x); };
  xmax = 1.0;
  xmin = 20000.0;
  run(300.0, 1, -2);
  ASSERT_EQ(s.err.count, 1);
  EXPECT_EQ(s.err.at(1), 20291);
}

// The specified phase cannot be made to appear below 340 K (direction residual +1) nor above
// 350 K (-1); between them the residual is smooth and rises.
FakePoint window(double x) {
  // The sign of the residual from a failed point tells the search which way to move: +1 means go
  // up, -1 means go down.
  if (x < 340.0) {
    FakePoint r = testing::no_residual({20322});
    r.res = 1.0;
    return r;
  }
  if (x > 350.0) {
    FakePoint r = testing::no_residual({20322});
    r.res = -1.0;
    return r;
  }
  return two_phase(x);
}

// 300 fails with +1, so the start moves to 300 × 1.05 = 315. That fails too, and the next start is
// 315 × 1.05² ≈ 347.29, which lies inside the window.
TEST_F(PhaseFractionStart, FailedStartsGrowGeometricallyTowardsTheSideTheResidualPoints) {
  fake_search().point = [](double x, const FlashSpec&, double) { return window(x); };
  run(300.0, 1, -2, 0.1);  // growth factor 1.05
  EXPECT_EQ(s.err.count, 0);
  // Each new start is the last one times g^k, k counting the moves: 300, 315, 315 * 1.05^2.
  ASSERT_GE(points(), 3);
  EXPECT_NEAR(point_at(2), 315.0, 1e-9);
  EXPECT_NEAR(point_at(3), 315.0 * 1.05 * 1.05, 1e-9);
  EXPECT_NEAR(s.pp.XX[0], 315.0 * 1.05 * 1.05, 1e-9);
}

// 375 overshoots with -1, so the search bisects 300 and 375 to get 337.5, which fails with +1. It
// then bisects 337.5 and 375 to get 356.25, which fails again. Bisecting 337.5 and 356.25 gives
// 346.875, which is accepted.
TEST_F(PhaseFractionStart, FailedStartsOnBothSidesAreBisected) {
  fake_search().point = [](double x, const FlashSpec&, double) { return window(x); };
  run(300.0, 1, -2, 0.5);  // growth factor 1.25: 375 K overshoots
  EXPECT_EQ(s.err.count, 0);
  ASSERT_GE(points(), 5);
  EXPECT_NEAR(point_at(2), 375.0, 1e-9);
  EXPECT_NEAR(point_at(3), 337.5, 1e-9);
  EXPECT_NEAR(point_at(4), 356.25, 1e-9);
  EXPECT_NEAR(s.pp.XX[0], 346.875, 1e-9);
}

}  // namespace
}  // namespace kelmar
