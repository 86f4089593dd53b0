// The boundary location along a path (AXBNDS) and the ellipse map (AXELLP), driven by fake point
// evaluators whose residuals are known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

// Path state of one AXBNDS call along the temperature at 1e5 Pa.
struct Path : testing::PathCall {
  bool restst = true, stptst = true;
  double rtol = 1.0e-5, xtol = 1.0e-4;
  int ipnear = 0, ipfar = 0, phfar = 0, phnear = 0;

  void run(bool jmptst) {
    AXBNDS(to_logical(jmptst), t, p, fmix, ftype, sval, spec, res, np0, pos0.data(),
           state0.data(), x0.data(), beta0.data(), xmax, xmin, pp, fpt.data(), nerpt.data(),
           zph.data(), to_logical(restst), rtol, to_logical(stptst), xtol, ipnear, ipfar, phfar,
           phnear, complete, indicator, -1, err);
  }
  int evaluations() const { return static_cast<int>(fake_search().point_calls.size()); }
  double evaluated(int k) const {
    return fake_search().point_calls[static_cast<std::size_t>(k - 1)].x;
  }
};

class BoundaryLocation : public testing::FakeSearchFixture {
 protected:
  Path path;
};

TEST_F(BoundaryLocation, FindsASmoothRootWithinTheStepTolerance) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    return single(0.01 * (x - 350.123));
  };
  path.seed(1, 300.0);
  path.seed(2, 301.0);
  path.run(true);
  EXPECT_FALSE(ERRFAT(path.err));
  EXPECT_NEAR(path.t, 350.123, path.xtol);
  EXPECT_LT(std::fabs(path.res), path.rtol);
  EXPECT_EQ(path.np0, 1);
}

TEST_F(BoundaryLocation, FindsARootBracketedAtEntryStartingWithTheSecantOfTheEnds) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    return single(0.01 * (x - 350.123));
  };
  path.seed(1, 340.0);
  path.seed(2, 360.0);
  path.run(false);
  EXPECT_FALSE(ERRFAT(path.err));
  ASSERT_GE(path.evaluations(), 1);
  EXPECT_NEAR(path.evaluated(1), 350.123, 1e-9);  // the secant through the two ends
  EXPECT_NEAR(path.t, 350.123, path.xtol);
}

TEST_F(BoundaryLocation, FirstSecantStepIsAtMostATenthOfTheStartAndHalfWayToABound) {
  struct Case {
    double root, xmax, expected;
  };
  for (const Case c : {Case{1000.0, 20000.0, 330.0}, Case{100.0, 20000.0, 270.0},
                       Case{1000.0, 310.0, 305.0}}) {
    fake_search() = testing::FakeSearch{};
    fake_search().point = [c](double x, const FlashSpec&, double) {
      return single(0.01 * (x - c.root));
    };
    Path run;
    run.xmax = c.xmax;
    run.seed(1, c.root > 300.0 ? 299.0 : 301.0);  // the worse point
    run.seed(2, 300.0);                            // the better point: xB = 300 K
    run.run(true);
    ASSERT_GE(run.evaluations(), 1);
    EXPECT_NEAR(run.evaluated(1), c.expected, 1e-9) << c.root << " " << c.xmax;
  }
}

TEST_F(BoundaryLocation, EqualResidualsAtTwoPointsRepeatTheStepFromTheWorseToTheBetter) {
  int calls = 0;
  fake_search().point = [&calls](double, const FlashSpec&, double) {
    ++calls;
    return single(calls == 1 ? 0.5 : -0.5);
  };
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 1, 300.0, single(1.0));
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 2, 302.0, single(1.0));
  path.run(true);
  ASSERT_GE(path.evaluations(), 1);
  EXPECT_DOUBLE_EQ(path.evaluated(1), 304.0);  // B is slot 2 on equal magnitudes: d = xB - xO
}

TEST_F(BoundaryLocation, CoincidentAbscissaeStepByTheDefaultOfTheFlashType) {
  // Points 1 and 2 at the same temperature: the two-point step is 0, its trial lands there too,
  // and the three-point extrapolation then has three equal abscissae.
  int calls = 0;
  fake_search().point = [&calls](double, const FlashSpec&, double) {
    ++calls;
    return single(calls == 1 ? 1.5 : 1.2);
  };
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 1, 300.0, single(1.0));
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 2, 300.0, single(2.0));
  path.run(true);
  ASSERT_GE(path.evaluations(), 2);
  EXPECT_DOUBLE_EQ(path.evaluated(1), 300.0);
  EXPECT_DOUBLE_EQ(path.evaluated(2), 310.0);
}

TEST_F(BoundaryLocation, AnExtremumThatMissesZeroEndsWith20331) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    return single((x - 350.0) * (x - 350.0) + 1.0);
  };
  // The two-point trial lands across the vertex, short of the worse end: the parabola through
  // the three points then steps to its vertex twice in a row.
  path.seed(1, 350.4);
  path.seed(2, 350.1);
  path.run(true);
  ASSERT_EQ(path.err.count, 1);
  EXPECT_EQ(path.err.at(1), 20331);
  EXPECT_NEAR(path.t, 350.0, 1e-3);
}

TEST_F(BoundaryLocation, TrialsWithoutAResidualEndWith20332AfterTheLastEvaluationsEntries) {
  fake_search().point = [](double, const FlashSpec&, double) { return testing::no_residual(); };
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 1, 300.0, single(2.0));
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 2, 301.0, single(1.0));
  path.run(true);
  ASSERT_EQ(path.err.count, 2);
  EXPECT_EQ(path.err.at(1), 20327);
  EXPECT_EQ(path.err.at(2), 20332);
  // Single-phase predictions carry no start: one loop of five trials, each a fifth of the last.
  ASSERT_EQ(path.evaluations(), 5);
  const double d0 = -(300.0 - 301.0) * 1.0 / (2.0 - 1.0);
  for (int k = 1; k <= 5; ++k)
    EXPECT_NEAR(path.evaluated(k), 301.0 + d0 * std::pow(0.2, k - 1), 1e-12);
}

TEST_F(BoundaryLocation, FailedTrialsFromATwoPhasePredictionAreRepeatedWithoutTheStart) {
  fake_search().point = [](double, const FlashSpec&, double) { return testing::no_residual(); };
  FakePoint two = single(2.0);
  two.np = 2;
  two.lbl = {kLiquid, kVapour, 0};
  two.beta = {0.5, 0.5, 0.0};
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 1, 300.0, two);
  two.res = 1.0;
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 2, 301.0, two);
  path.run(true);
  EXPECT_EQ(path.err.at(path.err.count), 20332);
  ASSERT_EQ(path.evaluations(), 10);
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(fake_search().point_calls[std::size_t(k - 1)].start);
  for (int k = 6; k <= 10; ++k) EXPECT_FALSE(fake_search().point_calls[std::size_t(k - 1)].start);
  EXPECT_DOUBLE_EQ(path.evaluated(6), path.evaluated(1));  // the second loop restarts the step
}

// A point inside the bracket where the equilibrium has no residual (its minimisation broke down
// there) is moved half way toward the middle of the bracket: with the same phases at both ends
// (the first trial, the secant of the ends, lies in the gap) and with different ones.
TEST_F(BoundaryLocation, ABracketTrialWithoutAResidualIsMovedTowardTheMiddle) {
  struct Case {
    double gap_lo, gap_hi;  // no residual between these
    int label_above;        // the phase above 350 K (the liquid below it)
  };
  for (const Case c : {Case{345.0, 346.0, kLiquid}, Case{351.4, 351.8, kVapour}}) {
    fake_search().point_calls.clear();
    fake_search().point = [c](double x, const FlashSpec&, double) {
      if (x > c.gap_lo && x < c.gap_hi) return testing::no_residual({20185, 20327});
      const int lbl = x < 350.0 ? kLiquid : c.label_above;
      return single(std::exp(0.1 * (x - 350.0)) - 1.0, lbl, lbl == kVapour ? 1 : 2);
    };
    Path run;
    run.seed(1, 340.0);
    run.seed(2, 360.0);
    run.run(false);
    EXPECT_FALSE(ERRFAT(run.err)) << c.gap_lo << ": " << run.err.at(1);
    EXPECT_NEAR(run.t, 350.0, run.xtol) << c.gap_lo;
    int gaps = 0;
    for (const testing::FakeEvaluation& e : fake_search().point_calls)
      if (e.x > c.gap_lo && e.x < c.gap_hi) ++gaps;
    EXPECT_GT(gaps, 0) << c.gap_lo;  // a trial fell into the gap and was moved
  }
}

// Inside a bracket of one phase set, the continued fraction through a residual that jumps (the
// candidates' answers change without a change of the phase set) extrapolates far outside the
// bracket; an abscissa beyond the bounds of the free variable is replaced by the middle of the
// ends of opposite residual, so that no point leaves the bounds.
TEST_F(BoundaryLocation, TheContinuedFractionStaysWithinTheBounds) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    return single(x < 230.0 ? -2200.0 + 10.0 * (x - 225.0) : 4950.0 + 10.0 * (x - 232.0));
  };
  path.seed(1, 225.0625);
  path.seed(2, 232.53125);
  path.run(false);
  ASSERT_GE(path.evaluations(), 3);
  for (int k = 1; k <= path.evaluations(); ++k) {
    EXPECT_GE(path.evaluated(k), path.xmin) << k;
    EXPECT_LE(path.evaluated(k), path.xmax) << k;
  }
  EXPECT_TRUE(ERRFAT(path.err));  // no root: the search runs out
}

TEST_F(BoundaryLocation, ZeroResidualsAtBothEndsBecomeSignedSmallWithAPseudoMidpoint) {
  fake_search().point = [](double, const FlashSpec&, double) { return single(0.0); };
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 1, 300.0, single(0.0));
  testing::seed_point(path.pp, path.fpt.data(), path.nerpt.data(), 2, 302.0, single(0.0));
  path.run(false);
  const double small = machine().SMALL;
  EXPECT_EQ(path.fpt[0], -small);
  EXPECT_EQ(path.fpt[1], small);
  EXPECT_EQ(path.pp.XX[2], 301.0);  // the pseudo point, never evaluated
  EXPECT_EQ(path.fpt[2], 0.0);
  EXPECT_EQ(path.nerpt[2], 1);
  // The first new abscissa comes from the two ends alone: x0 - f0 / (CF(2) + SMALL), with the
  // worse end x0 = 300 K (slot 1 on equal magnitudes) and CF(2) = 2 SMALL / 2 K.
  ASSERT_GE(path.evaluations(), 1);
  EXPECT_DOUBLE_EQ(path.evaluated(1), 300.5);
}

// A +-5 jump of the residual at 373.15 K, liquid below and vapour above.
FakePoint jump_at_boiling(double x) {
  return x < 373.15 ? single(0.01 * (x - 373.15) - 5.0, kLiquid, 2)
                    : single(0.01 * (x - 373.15) + 5.0, kVapour, 1);
}

TEST_F(BoundaryLocation, AJumpAtAPhaseChangeIsReportedWithAlignedEnds) {
  fake_search().point = [](double x, const FlashSpec&, double) { return jump_at_boiling(x); };
  path.seed(1, 300.0);
  path.seed(2, 301.0);
  path.run(true);
  ASSERT_EQ(path.err.count, 1);
  EXPECT_EQ(path.err.at(1), 20333);
  const double xnear = path.pp.XX[std::size_t(path.ipnear - 1)];
  const double xfar = path.pp.XX[std::size_t(path.ipfar - 1)];
  EXPECT_LE(std::fabs(path.fpt[std::size_t(path.ipnear - 1)]),
            std::fabs(path.fpt[std::size_t(path.ipfar - 1)]));
  EXPECT_LT(std::min(xnear, xfar), 373.15);
  EXPECT_GE(std::max(xnear, xfar), 373.15);
  const int near_label = xnear < 373.15 ? kLiquid : kVapour;
  EXPECT_EQ(path.phnear, near_label);
  EXPECT_EQ(path.phfar, near_label == kLiquid ? kVapour : kLiquid);
  // Both ends hold both phases; the one each lacked is appended with fraction 0.
  for (int s : {path.ipnear, path.ipfar}) {
    const std::size_t k = std::size_t(s - 1);
    ASSERT_EQ(path.pp.NPPT[k], 2);
    EXPECT_EQ(path.pp.BETAPT[k * 3 + 1], 0.0);
    EXPECT_NE(path.pp.IDPT[k * 3], path.pp.IDPT[k * 3 + 1]);
  }
}

TEST_F(BoundaryLocation, WithoutTheJumpTestTheSameJumpIsSearchedAsABracket) {
  fake_search().point = [](double x, const FlashSpec&, double) { return jump_at_boiling(x); };
  path.seed(1, 300.0);
  path.seed(2, 301.0);
  path.run(false);
  EXPECT_FALSE(ERRHAS(path.err, 20333));
  EXPECT_EQ(path.err.at(path.err.count), 20332);  // no residual below the tolerance exists
  EXPECT_GT(path.evaluations(), 25);
  double closest = 1e9;
  for (const testing::FakeEvaluation& c : fake_search().point_calls)
    closest = std::min(closest, std::fabs(c.x - 373.15));
  EXPECT_LT(closest, 1e-3);  // the bracket closed in on the jump
}

TEST_F(BoundaryLocation, AVolumeJumpNeedsAMuchSteeperBracket) {
  fake_search().point = [](double x, const FlashSpec&, double) { return jump_at_boiling(x); };
  path.seed(1, 300.0);
  path.seed(2, 301.0);
  path.run(true);
  const int enthalpy_evaluations = path.evaluations();
  ASSERT_EQ(path.err.at(1), 20333);

  fake_search().point_calls.clear();
  Path volume;
  volume.spec = {-3, 0, -2};
  volume.seed(1, 300.0);
  volume.seed(2, 301.0);
  volume.run(true);
  EXPECT_EQ(volume.err.at(1), 20333);  // reported after the 25 bracket steps at the latest
  EXPECT_GT(volume.evaluations(), enthalpy_evaluations);
}

TEST_F(BoundaryLocation, AConvergedPointThatMissedThePhaseFractionIsReported) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    FakePoint r = single(0.01 * (x - 350.123));
    r.codes = {-20323};
    return r;
  };
  path.seed(1, 300.0);
  path.seed(2, 301.0);
  path.run(false);
  ASSERT_EQ(path.err.count, 2);
  EXPECT_EQ(path.err.at(1), -20323);
  EXPECT_EQ(path.err.at(2), 20334);
}

TEST(Ellipse, AnUnsetEllipseMapsEveryAngleToTheOrigin) {
  MCONST();
  for (double angle : {0.0, 1.0, -2.5}) {
    double a = angle, t = 1.0, p = 1.0;
    AXELLP(kTrue, a, t, p);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(p, 0.0);
  }
}

TEST(Ellipse, ForwardAndInverseMapsAgree) {
  MCONST();
  EllipseDefinition& e = detail::ellipse_definition;
  const EllipseDefinition saved = e;
  e = {400.0, 2.0e6, 450.0, 2.5e6, 380.0, 3.0e6};
  double a = 0.0, t = 0.0, p = 0.0;
  AXELLP(kTrue, a, t, p);
  EXPECT_DOUBLE_EQ(t, 450.0);
  EXPECT_DOUBLE_EQ(p, 2.5e6);
  a = std::numbers::pi / 2;
  AXELLP(kTrue, a, t, p);
  EXPECT_NEAR(t, 380.0, 1e-9);
  EXPECT_NEAR(p, 3.0e6, 1e-6);
  t = 380.0;
  p = 3.0e6;
  AXELLP(kFalse, a, t, p);
  EXPECT_NEAR(a, std::numbers::pi / 2, 1e-12);
  t = 420.0;  // opposite (T2, P2) through the centre
  p = 1.0e6;
  AXELLP(kFalse, a, t, p);
  EXPECT_NEAR(a, -std::numbers::pi / 2, 1e-12);
  for (double angle = -3.0; angle <= 3.0; angle += 0.25) {
    double x = angle, tt = 0.0, pp = 0.0;
    AXELLP(kTrue, x, tt, pp);
    double back = 0.0;
    AXELLP(kFalse, back, tt, pp);
    const double diff = std::remainder(back - angle, 2.0 * std::numbers::pi);
    EXPECT_NEAR(diff, 0.0, 1e-9) << angle;
  }
  e = saved;
}

}  // namespace
}  // namespace kelmar
