// The search across a phase-set change (AXFLSI), on a fake pure compound and a fake binary
// mixture: the boiling point of a pure compound is an invariant boundary at which the phase
// amounts follow the lever rule; a narrow boiling band is solved by blending its two boundaries.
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

// Path state of one AXFLSI call along the temperature at 1e5 Pa, from 300 K.
struct Search : testing::PathCall {
  double rtol = 1.0e-3, xtol = 1.0e-4;
  int ispec = -1;

  Search() { t = 300.0; }
  void run() {
    AXFLSI(t, p, fmix, ftype, sval, spec, res, np0, pos0.data(), state0.data(), x0.data(),
           beta0.data(), xmax, xmin, pp, fpt.data(), nerpt.data(), zph.data(), kTrue, rtol, kTrue,
           xtol, ispec, complete, indicator, -1, err);
  }
  // The PPPHFLASH road: the search start from 300 K, then this search.
  void run_from_start() {
    Logical done = kFalse;
    AXFSPP(kFalse, t, p, fmix, 0.0, ftype, kFalse, sval, spec, 0, pos0.data(), x0.data(),
           beta0.data(), xmax, xmin, pp, fpt.data(), nerpt.data(), zph.data(), 0.5, rtol, xtol,
           kTrue, kTrue, done, complete, indicator, -1, err);
    ASSERT_FALSE(is_true(done));
    ASSERT_EQ(err.count, 0);
    run();
  }
  double beta_of(int label) const {
    for (int k = 0; k < np0; ++k)
      if (pos0[std::size_t(k)] == label) return beta0[std::size_t(k)];
    return -1.0;
  }
};

class PhaseSetChange : public testing::FakeSearchFixture {
 protected:
  Search s;
};

// Index of the last evaluation with a phase-fraction spec, 0 when none.
std::size_t last_boundary_evaluation() {
  std::size_t last = 0;
  const auto& calls = fake_search().point_calls;
  for (std::size_t k = 0; k < calls.size(); ++k)
    if (calls[k].code == -5) last = k + 1;
  return last;
}

TEST_F(PhaseSetChange, APureCompoundBoilsAtItsBoilingPointWithTheLeverRuleAmounts) {
  testing::FakePureCompound c;
  c.install();
  for (const double q : {0.4, 0.9}) {
    fake_search().point_calls.clear();
    fake_search().distribution_calls.clear();
    Search run;
    run.sval = c.h(kLiquid, c.tb) + q * c.dh;
    run.run_from_start();
    ASSERT_EQ(run.err.count, 0) << run.err.at(1);
    EXPECT_NEAR(run.t, c.tb, run.xtol);
    ASSERT_EQ(run.np0, 2);
    EXPECT_NEAR(run.beta_of(kVapour), q, 1e-12);
    EXPECT_NEAR(run.beta_of(kLiquid), 1.0 - q, 1e-12);
    EXPECT_NEAR(run.res, 0.0, 1e-9);
    EXPECT_EQ(run.ispec, 0);
    // Nothing is evaluated after the boundary: the amounts come from the residual alone.
    ASSERT_GT(last_boundary_evaluation(), 0u);
    EXPECT_EQ(last_boundary_evaluation(), fake_search().point_calls.size());
    EXPECT_EQ(fake_search().distribution_calls.size(), 3u);
  }
}

TEST_F(PhaseSetChange, AnEnthalpyBelowTheSaturatedLiquidRestartsInTheLiquid) {
  testing::FakePureCompound c;
  c.install();
  s.sval = c.h(kLiquid, c.tb) - 50.0;  // the liquid at Tb - 5 K
  s.seed(1, 400.0);
  s.seed(2, 401.0);
  s.run();
  ASSERT_EQ(s.err.count, 0) << s.err.at(1);
  EXPECT_NEAR(s.t, c.tb - 5.0, s.xtol);
  ASSERT_EQ(s.np0, 1);
  EXPECT_EQ(s.pos0[0], kLiquid);
  EXPECT_LT(std::fabs(s.res), s.rtol);
  // The restart happened after a near boundary was located at the boiling point.
  EXPECT_GT(last_boundary_evaluation(), 0u);
}

TEST_F(PhaseSetChange, AFinalSearchThatFailsReportsItsFailure) {
  testing::FakePureCompound c;
  c.install();
  // No residual near the liquid root (Tb - 5 K) once the restart has begun.
  fake_search().point = [c](double t, const FlashSpec& sp, double v) {
    const bool restarted = last_boundary_evaluation() > 0;
    if (restarted && sp.code == -1 && t > 366.0 && t < 368.6) return testing::no_residual();
    return c.at(t, sp, v);
  };
  s.sval = c.h(kLiquid, c.tb) - 50.0;
  s.seed(1, 400.0);
  s.seed(2, 401.0);
  s.run();
  ASSERT_GE(s.err.count, 1);
  EXPECT_TRUE(ERRFAT(s.err));
  EXPECT_EQ(s.err.at(s.err.count), 20332);
}

TEST_F(PhaseSetChange, ABoundaryStartWithoutAResidualGives20341) {
  testing::FakePureCompound c;
  c.install();
  fake_search().point = [c](double t, const FlashSpec& sp, double v) {
    if (sp.code == -5) return testing::no_residual({20325});
    return c.at(t, sp, v);
  };
  s.sval = c.h(kLiquid, c.tb) + 0.4 * c.dh;
  s.seed(1, 360.0);
  s.seed(2, 405.0);
  s.run();
  ASSERT_EQ(s.err.count, 2);
  EXPECT_EQ(s.err.at(1), 20325);
  EXPECT_EQ(s.err.at(2), 20341);
}

// Near a critical point the metastable root of the near phase exists only within a few 1e-5 K
// beyond the boundary: the incipient-phase evaluations fail farther out. The second start point
// of the boundary location is moved toward the first until it has a residual.
TEST_F(PhaseSetChange, ABoundaryStartBeyondTheMetastableRangeIsMovedTowardTheFirst) {
  testing::FakePureCompound c;
  c.cp = 1.0e5;  // close to the critical point: steep enthalpies, a small heat of vaporisation
  c.dh = 300.0;
  c.install();
  constexpr double kWindow = 2.0e-7;
  int failed = 0;
  fake_search().point = [c, &failed](double t, const FlashSpec& sp, double v) {
    if (sp.code == -5) {
      // The phase at the feed composition is the one the fraction is not held for.
      const bool vapour_held = sp.phase == kVapour;
      if ((vapour_held && t > c.tb + kWindow) || (!vapour_held && t < c.tb - kWindow)) {
        ++failed;
        return testing::no_residual({10253, 20111, 20091});
      }
    }
    return c.at(t, sp, v);
  };
  for (const double q : {0.02, 0.5}) {
    failed = 0;
    Search run;
    run.sval = c.h(kLiquid, c.tb) + q * c.dh;
    run.run_from_start();
    ASSERT_EQ(run.err.count, 0) << q << " " << run.err.at(1);
    EXPECT_GT(failed, 0) << q;  // the first second point lay beyond the range
    EXPECT_NEAR(run.t, c.tb, run.xtol);
    ASSERT_EQ(run.np0, 2);
    EXPECT_NEAR(run.beta_of(kVapour), q, 1e-9);
  }
}

TEST_F(PhaseSetChange, AVolumeAtAnInvariantBoundaryInterpolatesTheVolumeNotItsLogarithm) {
  // Molar volumes of a fake pure compound, m3/mol; the residual is ln(V / SVAL).
  const double tb = 373.15;
  auto vol = [tb](int label, double t) {
    return label == kVapour ? 0.03 * (1.0 + 0.001 * (t - tb)) : 1.9e-5 * (1.0 + 0.001 * (t - tb));
  };
  testing::FakePureCompound c;
  c.install();
  fake_search().point = [c, vol](double t, const FlashSpec& sp, double v) {
    if (sp.code != -3) return c.at(t, sp, v);
    const int lbl = t <= c.tb ? kLiquid : kVapour;
    return single(std::log(vol(lbl, t) / v), lbl, lbl == kVapour ? 1 : 2);
  };
  fake_search().distribution = [vol](double t, int np, const int* lbl, const double* beta,
                                     const double*, const FlashSpec&, double v, bool& ok) {
    ok = true;
    double sum = 0.0;
    for (int k = 0; k < np; ++k) sum += beta[k] * vol(lbl[k], t);
    return std::log(sum / v);
  };
  s.spec = {-3, 0, -2};
  s.sval = 0.5 * (vol(kLiquid, tb) + vol(kVapour, tb));  // halfway in volume
  s.rtol = 1.0e-4;
  s.seed(1, 360.0);
  s.seed(2, 361.0);
  s.run();
  ASSERT_EQ(s.err.count, 0) << s.err.at(1);
  EXPECT_NEAR(s.t, tb, s.xtol);
  EXPECT_NEAR(s.beta_of(kVapour), 0.5, 1e-9);
  EXPECT_NEAR(s.res, 0.0, 1e-9);
}

TEST_F(PhaseSetChange, TheVapourFractionSpecIsPassedThroughAndNamesItsPhase) {
  testing::FakePureCompound c;
  c.install();
  s.spec = {-5, kVapour, 0};
  s.sval = 0.0;
  s.seed(1, 360.0);
  s.seed(2, 361.0);
  s.run();
  ASSERT_EQ(s.err.count, 0);
  EXPECT_NEAR(s.t, c.tb, s.xtol);
  ASSERT_EQ(s.np0, 2);
  ASSERT_GE(s.ispec, 1);
  EXPECT_EQ(s.pos0[std::size_t(s.ispec - 1)], kVapour);
  for (const testing::FakeEvaluation& call : fake_search().point_calls) EXPECT_EQ(call.code, -5);
}

TEST_F(PhaseSetChange, AFirstSearchWithoutAJumpReturnsItsOutcome) {
  fake_search().point = [](double x, const FlashSpec&, double) {
    return single((x - 350.0) * (x - 350.0) + 1.0);
  };
  s.seed(1, 350.4);
  s.seed(2, 350.1);
  s.run();
  ASSERT_EQ(s.err.count, 1);
  EXPECT_EQ(s.err.at(1), 20331);
  EXPECT_EQ(s.ispec, 0);

  fake_search().point = [](double x, const FlashSpec&, double) {
    return single(0.01 * (x - 350.123));
  };
  Search smooth;
  smooth.seed(1, 300.0);
  smooth.seed(2, 301.0);
  smooth.run();
  EXPECT_EQ(smooth.err.count, 0);
  EXPECT_NEAR(smooth.t, 350.123, smooth.xtol);
}

class NarrowBoiling : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::set_feed({0.5, 0.5});
    testing::set_vapour_liquid_candidates();
  }
  testing::FakeEvaluators fakes;
  Search s;
};

TEST_F(NarrowBoiling, BoundariesWithinAThousandthOfAKelvinAreBlended) {
  testing::FakeNarrowMixture m;
  m.install();
  s.sval = m.h(kLiquid, m.tbub) + 0.5 * m.dh;
  s.seed(1, 340.0);
  s.seed(2, 341.0);
  s.run();
  ASSERT_EQ(s.err.count, 0) << s.err.at(1);
  EXPECT_GE(s.t, m.tbub - s.xtol);
  EXPECT_LE(s.t, m.tdew + s.xtol);
  ASSERT_EQ(s.np0, 2);
  ASSERT_GE(s.ispec, 1);
  EXPECT_EQ(s.pos0[std::size_t(s.ispec - 1)], kLiquid);  // the vanishing phase is held
  // The last evaluation held the liquid at its blended amount.
  const testing::FakeEvaluation& last = fake_search().point_calls.back();
  EXPECT_EQ(last.code, -5);
  EXPECT_EQ(last.phase, kLiquid);
  EXPECT_GT(last.sval, 0.0);
  EXPECT_LT(last.sval, 1.0);
  EXPECT_NEAR(s.beta_of(kLiquid), last.sval, 1e-12);
}

}  // namespace
}  // namespace kelmar
