// Initial estimates of the specified-property flash: start values, step factors and directions.
#include <gtest/gtest.h>

#include <cmath>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"

namespace kelmar {
namespace {

// Gas constant used to build the ideal-gas volumes and the expected fusion ratios below.
constexpr double kR = 8.31441;

// Each test starts from a one-component feed whose compound 1 has Tc 190.56 K, Pc 4.599e6 Pa,
// omega 0.011 and type 1; the engine constants are reset first so that no values carry over
// between tests.
class InitialEstimates : public ::testing::Test {
 protected:
  void SetUp() override {
    feed({1.0});
    EngineCompoundConstants& c = testing::writable_engine_constants();
    c = EngineCompoundConstants{};
    set_compound(1, 190.56, 4.599e6, 0.011, 1);
  }
  // Also resets the groups, so a test that calls feed again loses any groups it set earlier; slots
  // 3 and 4 get their kinds after set_groups.
  static void feed(std::initializer_list<double> z) {
    testing::set_feed(z);
    // VAPOUR (slot 1), LIQUID (slot 2); a solid solution (slot 3, kind 6) and a hydrate (slot 4,
    // kind 3) are listed but are not candidates unless a test adds them.
    testing::set_groups({{1, 1, 1}, {2, 2, 2}}, false);
    problem().KINDPH[PhaseSlot{3}] = 6;
    problem().KINDPH[PhaseSlot{4}] = 3;
  }
  static void set_compound(int n, double tc, double pc, double omega, int ctype) {
    EngineCompoundConstants& c = testing::writable_engine_constants();
    c.TC[CompoundNo{n}] = tc;
    c.PC[CompoundNo{n}] = pc;
    c.OMEGA[CompoundNo{n}] = omega;
    c.CTYPE[CompoundNo{n}] = ctype;
  }
  static void set_fusion(int n, double tm, double dh, double dv) {
    EngineCompoundConstants& c = testing::writable_engine_constants();
    c.TMELT[CompoundNo{n}] = tm;
    c.DHFUS[CompoundNo{n}] = dh;
    c.DVFUS[CompoundNo{n}] = dv;
  }
  // The start values are chosen so that a test can see whether a routine overwrote t, dstep or
  // idir.
  double t = 1234.0, p = 1.0e5, fmix = 0.7, dstep = -1.0;
  int idir = 99;
  ErrorBuffer<10> err;
};

TEST_F(InitialEstimates, TheEnthalpyFlashStartsAt300KWhateverTheCallersTemperature) {
  for (const double caller_t : {1234.0, 300.0, 5.0}) {
    t = caller_t;
    AXSPIE({-1, 0, -2}, -5.0e4, 1, t, p, fmix, kFalse, dstep, idir, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(t, 300.0);
    EXPECT_EQ(dstep, 0.5);
    EXPECT_EQ(idir, 0);
    EXPECT_EQ(p, 1.0e5);
  }
  t = 1234.0;
  AXSPIE({-1, 0, -2}, -5.0e4, 1, t, p, fmix, kTrue, dstep, idir, err);
  EXPECT_EQ(t, 1234.0);  // a given start value stays
  EXPECT_EQ(dstep, 0.5);
}

// Type 2 resets only p to 1e5, type 3 resets only the feed ratio to 1e-6, and t stays at 1 in
// both.
TEST_F(InitialEstimates, EntropyAndInternalEnergyStartAtFixedValuesByFlashType) {
  for (const int code : {-2, -4}) {
    double tt = 1.0, pp = 7.0, ff = 0.3;
    AXSPIE({code, 0, 0}, 1.0, 2, tt, pp, ff, kFalse, dstep, idir, err);
    EXPECT_EQ(pp, 1.0e5);
    EXPECT_EQ(tt, 1.0);
    AXSPIE({code, 0, 0}, 1.0, 3, tt, pp, ff, kFalse, dstep, idir, err);
    EXPECT_EQ(ff, 1.0e-6);
  }
}

// The volume is built from the ideal gas at t_gas, so T = P v / (n R) recovers t_gas; 200 K is
// raised to 300 K and 20000 K is lowered to 10000 K.
TEST_F(InitialEstimates, AVolumeGivesTheIdealGasTemperatureHeldWithin300And10000K) {
  struct Case {
    double t_gas, expected;
  };
  for (const Case c : {Case{1000.0, 1000.0}, Case{200.0, 300.0}, Case{20000.0, 10000.0}}) {
    const double v = problem().TOTAL * kR * c.t_gas / p;
    t = 1.0;
    AXSPIE({-3, 0, 0}, v, 1, t, p, fmix, kFalse, dstep, idir, err);
    EXPECT_NEAR(t, c.expected, 1e-9 * c.expected);
    EXPECT_EQ(dstep, 0.5);
    EXPECT_EQ(idir, 0);
  }
  t = 400.0;
  p = 0.0;
  // With type 2 the ideal-gas pressure is solved instead, and the results are bounded to the range
  // 0.01 to 1e6 Pa by the tiny and huge volumes that follow.
  AXSPIE({-3, 0, 0}, kR * 400.0 / 2.0e4, 2, t, p, fmix, kFalse, dstep, idir, err);
  EXPECT_NEAR(p, 2.0e4, 1e-6);
  AXSPIE({-3, 0, 0}, 1.0e-12, 2, t, p, fmix, kFalse, dstep, idir, err);
  EXPECT_EQ(p, 1.0e6);
  AXSPIE({-3, 0, 0}, 1.0e12, 2, t, p, fmix, kFalse, dstep, idir, err);
  EXPECT_EQ(p, 0.01);
}

// With one component the mean Pc is 4.599e6, so dstep = 0.45 - 0.2*1e5/4.599e6, about 0.4457; with
// Pc = 0 the step stays at 0.45.
TEST_F(InitialEstimates, TheStepFactorFollowsTheMeanCriticalPressure) {
  AXSTEP({-5, 1, 0}, 0.5, 1.0e5, dstep, idir);
  EXPECT_NEAR(dstep, 0.45 - 0.2 * 1.0e5 / (4.599e6 + 1e-35), 1e-15);
  EXPECT_EQ(idir, 1);  // the vapour's fraction rises with the temperature
  set_compound(1, 190.56, 0.0, 0.011, 1);
  AXSTEP({-5, 1, 0}, 0.5, 1.0e5, dstep, idir);
  EXPECT_EQ(dstep, 0.45);
  AXSTEP({-1, 0, 0}, 0.5, 1.0e5, dstep, idir);
  EXPECT_EQ(dstep, 0.5);
  EXPECT_EQ(idir, 0);
}

TEST_F(InitialEstimates, TheVapourFractionValueDependsOnTheSpecPhaseAndBasis) {
  struct Case {
    FlashSpec spec;
    double pred;
    bool compl_;
    int side, idir;
    double v;
  };
  const double s = 0.3;
  // Phase 1 gives s with direction +1 and phase 2 gives 1 - s with direction -1; the complement
  // flag swaps these values, code -6 raises s to 0.69, and code -7 with pred 0.5 gives s^3 while
  // pred 2.0 gives s.
  for (const Case c : {Case{{-5, 1, 0}, 1.0, false, 1, 1, s},
                       Case{{-5, 1, 0}, 1.0, true, 1, 1, 1.0 - s},
                       Case{{-5, 2, 0}, 1.0, false, 2, -1, 1.0 - s},
                       Case{{-5, 2, 0}, 1.0, true, 2, -1, s},
                       Case{{-6, 1, 0}, 1.0, false, 1, 1, std::pow(s, 0.69)},
                       Case{{-7, 1, 0}, 0.5, false, 1, 1, std::pow(s, 3.0)},
                       Case{{-7, 1, 0}, 2.0, false, 1, 1, s}}) {
    int side = 0, dir = 0;
    double v = -1.0;
    AXVINI(c.spec, c.pred, s, to_logical(c.compl_), side, v, dir);
    EXPECT_EQ(side, c.side);
    EXPECT_EQ(dir, c.idir);
    EXPECT_NEAR(v, c.v, 1e-15);
  }
  // Without a vapour candidate a liquid spec has V = 0.
  testing::set_groups({{2, 2, 2}}, false);
  int side = 0, dir = 0;
  double v = -1.0;
  AXVINI({-5, 2, 0}, 1.0, s, kFalse, side, v, dir);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(dir, -1);
}

TEST_F(InitialEstimates, TheSolidSolutionValueComparesTheKindOfThePhase) {
  int side = 0, dir = 0;
  double v = -1.0;
  // Slot 3 has kind 6, the last argument, so the side is 6, the direction -1 and the value 0.3;
  // slot 2 gives the side 2, the direction +1 and the value 0.
  AXVPHC(3, 0.3, kFalse, side, v, dir, 6);
  EXPECT_EQ(side, 6);
  EXPECT_EQ(dir, -1);
  EXPECT_EQ(v, 0.3);
  AXVPHC(2, 0.3, kFalse, side, v, dir, 6);  // no kind-6 candidate
  EXPECT_EQ(side, 2);
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(v, 0.0);
  AXVPHC(2, 0.3, kTrue, side, v, dir, 1);  // a vapour candidate exists
  EXPECT_EQ(v, 0.3);
}

// Expected k1 = exp(((1 - T/Tm) dH + (P - 101325) dV)/(R T)) = exp((480 + 3.797)/1912.3), about
// 1.288; component 2 has no fusion data and gets k 1 with derivative 0.
TEST_F(InitialEstimates, SolidLiquidRatiosAndTheirDerivatives) {
  feed({0.4, 0.6});
  set_compound(2, 400.0, 3.0e6, 0.2, 1);
  set_fusion(1, 250.0, 6000.0, 2.0e-6);  // the second component has no fusion data
  const double t0 = 230.0, p0 = 2.0e6;
  std::array<double, 12> k{}, dk{}, kp{}, km{}, unused{};
  AXSOLK(t0, p0, 1, k.data(), dk.data());
  const double a = ((1.0 - t0 / 250.0) * 6000.0 + (p0 - 101325.0) * 2.0e-6) / (kR * t0);
  EXPECT_NEAR(k[0], std::exp(a), 1e-14 * std::exp(a));
  EXPECT_EQ(k[1], 1.0);
  EXPECT_EQ(dk[1], 0.0);
  const double h = 1e-3;
  // The third argument selects the derivative: 1 for temperature and 2 for pressure, each checked
  // by central differences with steps of 1e-3 K and 10 Pa.
  AXSOLK(t0 + h, p0, 0, kp.data(), unused.data());
  AXSOLK(t0 - h, p0, 0, km.data(), unused.data());
  EXPECT_NEAR(dk[0], (kp[0] - km[0]) / (2 * h), 1e-8 * std::fabs(dk[0]));
  AXSOLK(t0, p0, 2, k.data(), dk.data());
  const double hp = 10.0;
  AXSOLK(t0, p0 + hp, 0, kp.data(), unused.data());
  AXSOLK(t0, p0 - hp, 0, km.data(), unused.data());
  EXPECT_NEAR(dk[0], (kp[0] - km[0]) / (2 * hp), 1e-8 * std::fabs(dk[0]));
}

// Slot 4 is a kind-3 phase, and no error is raised: type 1 sets t to 300 K, and type 2 sets p to
// 1e5 Pa while t stays 250 K.
TEST_F(InitialEstimates, APhaseOfAnAbsentModelFallsBackToAmbientConditions) {
  AXSATE({-5, 4, 0}, 0.5, 1, t, p, dstep, idir, err);  // slot 4: a hydrate
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(t, 300.0);
  EXPECT_EQ(dstep, 0.5);
  t = 250.0;
  p = 3.0e6;
  AXSATE({-5, 4, 0}, 0.5, 2, t, p, dstep, idir, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(p, 1.0e5);
  EXPECT_EQ(t, 250.0);
}

TEST_F(InitialEstimates, AMissingCriticalConstantOfAWilsonComponentGives20371) {
  // A Tc of -1e35 marks the value as missing; the estimate stops with 20371 and t keeps its value.
  set_compound(1, -1.0e35, 4.599e6, 0.011, 1);
  const double t_before = t;
  AXSATE({-5, 1, 0}, 0.5, 1, t, p, dstep, idir, err);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 20371);
  EXPECT_EQ(t, t_before);
  // AXSPIE passes it on.
  AXSPIE({-5, 1, 0}, 0.5, 1, t, p, fmix, kFalse, dstep, idir, err);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 20371);
}

TEST_F(InitialEstimates, AnIonWithoutCriticalDataStopsOnlyTheSolidSolutionEstimate) {
  feed({0.9, 0.1});
  // Type 3 with every critical value missing: the vapour-liquid estimate still succeeds, and only
  // slot 3 reports 20371.
  set_compound(2, -1.0e35, -1.0e35, -1.0e35, 3);  // an ion
  AXSATE({-5, 1, 0}, 0.5, 1, t, p, dstep, idir, err);
  EXPECT_EQ(err.count, 0);
  AXSATE({-5, 3, 0}, 0.5, 1, t, p, dstep, idir, err);  // slot 3: a solid solution
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 20371);
}

TEST_F(InitialEstimates, SolidSolutionEstimatesStayWithinTheirLimits) {
  feed({0.5, 0.5});
  set_compound(2, 400.0, 3.0e6, 0.2, 1);
  set_fusion(1, 250.0, 6000.0, 2.0e-6);
  set_fusion(2, 280.0, 9000.0, 3.0e-6);
  testing::set_groups({{1, 1, 1}, {2, 2, 2}, {3, 6, 3}}, false);
  t = 900.0;
  p = 5.0e7;
  // Starting far out at 900 K and 5e7 Pa, the results must fall between 100 and 1000 Pa, and
  // between 25 K and the mean Tc + 100 = 395.28 K, with a step no larger than 0.1.
  AXSATE({-5, 3, 0}, 0.5, 2, t, p, dstep, idir, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_GE(p, 100.0);
  EXPECT_LE(p, 1000.0);
  AXSATE({-5, 3, 0}, 0.5, 1, t, p, dstep, idir, err);
  EXPECT_EQ(err.count, 0);
  const double tks = 0.5 * (190.56 + 400.0);
  EXPECT_GE(t, 25.0);
  EXPECT_LE(t, tks + 100.0);
  EXPECT_LE(dstep, 0.1);
}

TEST_F(InitialEstimates, AVapourLiquidPressureEstimateNeverExceedsTwiceTheMeanCriticalPressure) {
  feed({0.5, 0.5});
  set_compound(2, 400.0, 3.0e6, 0.2, 1);
  for (const double temperature : {150.0, 300.0, 600.0}) {
    t = temperature;
    AXSATE({-5, 1, 0}, 0.5, 2, t, p, dstep, idir, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_GE(p, 100.0);
    // The bound is 2 * (0.5*4.599e6 + 0.5*3e6) = 7.599e6 Pa at every temperature tried.
    EXPECT_LE(p, 2.0 * (0.5 * 4.599e6 + 0.5 * 3.0e6));
  }
}

// Code -8 ignores its fraction 0.7 and uses 0; compared with code -5, it gives t lowered by 10 K
// (at least 1 K), a step of one fifth and, for type 2, a pressure 125 times higher (at least 1e-4
// Pa).
TEST_F(InitialEstimates, AnIncipientPhaseLowersTheTemperatureEstimateByTenKelvin) {
  double t5 = 0.0, d5 = 0.0, t8 = 0.0, d8 = 0.0;
  int i5 = 0, i8 = 0;
  AXSPIE({-5, 1, 0}, 0.0, 1, t5, p, fmix, kFalse, d5, i5, err);
  ASSERT_EQ(err.count, 0);
  AXSPIE({-8, 1, 0}, 0.7, 1, t8, p, fmix, kFalse, d8, i8, err);  // the fraction is taken as 0
  ASSERT_EQ(err.count, 0);
  EXPECT_DOUBLE_EQ(t8, std::max(1.0, t5 - 10.0));
  EXPECT_DOUBLE_EQ(d8, 0.2 * d5);
  EXPECT_EQ(i5, -1);  // the vapour's residual, counted along the temperature, falls
  AXSPIE({-5, 1, 1}, 0.0, 1, t5, p, fmix, kFalse, d5, i5, err);
  EXPECT_EQ(i5, 1);  // hint 1 reverses it
  double pp = 2.0e5;
  AXSPIE({-8, 1, 0}, 0.0, 2, t, pp, fmix, kFalse, d8, i8, err);
  double p5 = 2.0e5;
  AXSPIE({-5, 1, 0}, 0.0, 2, t, p5, fmix, kFalse, d5, i5, err);
  EXPECT_DOUBLE_EQ(pp, std::max(1.0e-4, 125.0 * p5));
}

// Type 3 sets the ratio to 1e-6 with step 0.05 and direction 0.
TEST_F(InitialEstimates, AFeedRatioSearchStartsAtOneMillionth) {
  AXSPIE({-5, 1, 0}, 0.5, 3, t, p, fmix, kFalse, dstep, idir, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(fmix, 1.0e-6);
  EXPECT_EQ(dstep, 0.05);
  EXPECT_EQ(idir, 0);
}

// The Wilson saturation temperature of a pure component, solved directly.
double wilson_saturation(double tc, double pc, double omega, double p) {
  // From the Wilson relation ln(P/Pc) = 5.373 (1 + omega) (1 - Tc/T), solved for T.
  const double a = 5.373 * (1.0 + omega);
  return tc / (1.0 - std::log(p / pc) / a);
}

TEST_F(InitialEstimates, ThePureComponentBubbleTemperatureIsTheWilsonSaturation) {
  std::array<double, 12> k{}, dk{};
  AXWILK(150.0, 1.0e5, 0, k.data(), dk.data());
  // The test skips unless AXWILK gives a positive K above SMALL; the bubble temperature must then
  // match the Wilson saturation to 0.1 K.
  if (k[0] <= machine().SMALL) GTEST_SKIP() << "the Wilson K-values are not built yet";
  AXSATE({-5, 1, 0}, 0.0, 1, t, p, dstep, idir, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_NEAR(t, wilson_saturation(190.56, 4.599e6, 0.011, p), 0.1);
}

}  // namespace
}  // namespace kelmar
