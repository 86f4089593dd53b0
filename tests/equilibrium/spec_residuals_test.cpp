// Residuals of the specs of the specified-property flash: against sums of the package's
// own phase properties, finite differences of ln phi for the derivative codes, the closed-form
// multiplier of the material balance for the phase-fraction codes, and the re-mixing of the
// feed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"
#include "tests/support/package_flash.h"

namespace kelmar {
namespace {

using testing::Feed;

// One evaluation of the package phase SLOT at T, P and X (list order of the problem) with IGSW 0:
// h, s, v, ln phi and its T and P derivatives.
struct Props {
  double h = 0, s = 0, v = 0;
  std::array<double, 12> lnphi{}, dlpdt{}, dlpdp{};
};
Props props(int slot, double t, double p, const double* x) {
  const EquilibriumProblem& pr = problem();
  const RequestMask all{true, true, true, false};
  const RequestMask value{true, false, false, false};
  Props r;
  double dvdt = 0, dvdp = 0, dhdt = 0, dhdp = 0, dsdt = 0, dsdp = 0, z = 0;
  std::array<double, 12> dvdn{}, dhdn{}, dsdn{};
  std::array<double, 78> dlpdn{};
  int state = 0, aux = 0;
  ErrorBuffer<10> err;
  PHPROP(slot, 0, state, aux, z, t, p, pr.NCSEL, pr.ICL.ptr(), x, value, r.v, dvdt, dvdp,
         dvdn.data(), all, r.lnphi.data(), r.dlpdt.data(), r.dlpdp.data(), dlpdn.data(), 0, value,
         r.h, dhdt, dhdp, dhdn.data(), r.s, dsdt, dsdp, dsdn.data(), err);
  EXPECT_EQ(err.count, 0);
  return r;
}

// Methane and water at 300 K and 1e6 Pa (1.5 mol): a gas and an aqueous liquid.
struct MethaneWater : ::testing::Test {
  static constexpr double kT = 300.0, kP = 1.0e6;
  Feed feed{{testing::kMethane, testing::kWater}, {0.75, 0.75}};
  std::array<int, 3> lbl{};
  std::array<double, 3> beta{0.6, 0.4, 0.0};
  std::vector<double> x = testing::columns12({{0.96, 0.04}, {0.002, 0.998}});
  void SetUp() override {
    ASSERT_TRUE(testing::init_package());
    ASSERT_EQ(testing::setup_problem(feed), 0);
    lbl = {testing::label_of(testing::kVapourSlot), testing::label_of(testing::kAqueousSlot), 0};
  }
  Props phase(int k) const {
    return props(problem().IPHL[CandidateLabel{lbl[static_cast<std::size_t>(k)]}], kT, kP,
                 x.data() + col12(k + 1));
  }
};

TEST_F(MethaneWater, PropertyResidualsAreTheTotalsOfThePhasesMinusTheValue) {
  const Props a = phase(0), b = phase(1);
  const double total = problem().TOTAL;
  ASSERT_DOUBLE_EQ(total, 1.5);
  const double sval = 123.0;
  const struct {
    int code;
    double expected;
  } cases[] = {
      {-1, total * (0.6 * a.h + 0.4 * b.h) - sval},
      {-2, total * (0.6 * a.s + 0.4 * b.s) - sval},
      {-3, std::log(total * (0.6 * a.v + 0.4 * b.v) / sval)},
      {-4, total * (0.6 * (a.h - kP * a.v) + 0.4 * (b.h - kP * b.v)) - sval},
  };
  for (const auto& c : cases) {
    double res = -1.0;
    ErrorBuffer<4> err;
    AXRESM(kT, kP, 2, lbl.data(), beta.data(), x.data(), FlashSpec{c.code, 0, 0}, sval, res, 0,
           err);
    EXPECT_EQ(err.count, 0) << c.code;
    EXPECT_NEAR(res, c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected))) << c.code;
  }
}

TEST_F(MethaneWater, OnePhaseAtItsOwnEnthalpyGivesZero) {
  const std::array<double, 3> one{1.0, 0.0, 0.0};
  const Props a = phase(0);
  double res = -1.0;
  ErrorBuffer<4> err;
  AXRESM(kT, kP, 1, lbl.data(), one.data(), x.data(), FlashSpec{-1, 0, 0},
         problem().TOTAL * a.h, res, 0, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(res, 0.0);
}

TEST_F(MethaneWater, VolumeAgainstZeroIsDividedBySmall) {
  const Props a = phase(0);
  const std::array<double, 3> one{1.0, 0.0, 0.0};
  double res = 0.0;
  ErrorBuffer<4> err;
  AXRESM(kT, kP, 1, lbl.data(), one.data(), x.data(), FlashSpec{-3, 0, 0}, 0.0, res, 0, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_NEAR(res, std::log(problem().TOTAL * a.v / 1.0e-35), 1e-9);
}

// The derivative codes weigh the spec phase J by -1 and the others by their share of
// the rest; t_k = sum_i x_iJ d ln phi_ik/dP (or dT), checked against central differences.
TEST_F(MethaneWater, DerivativeCodesAgainstFiniteDifferences) {
  const double total = problem().TOTAL;
  auto weighted_lnphi = [&](int k, int j, double t, double p) {
    const Props pk =
        props(problem().IPHL[CandidateLabel{lbl[static_cast<std::size_t>(k)]}], t, p,
              x.data() + col12(k + 1));
    double s = 0.0;
    for (int i = 0; i < 2; ++i) s += x[static_cast<std::size_t>(col12(j + 1) + i)] * pk.lnphi[static_cast<std::size_t>(i)];
    return s;
  };
  const double hp = 1.0, ht = 1e-3;
  auto t_of = [&](int code, int k, int j) {
    return code == -9 ? (weighted_lnphi(k, j, kT, kP + hp) - weighted_lnphi(k, j, kT, kP - hp)) / (2 * hp)
                      : (weighted_lnphi(k, j, kT + ht, kP) - weighted_lnphi(k, j, kT - ht, kP)) / (2 * ht);
  };
  for (const int code : {-9, -10}) {
    // One phase: it is the spec phase.
    {
      const std::array<double, 3> one{1.0, 0.0, 0.0};
      double res = 0.0;
      ErrorBuffer<4> err;
      AXRESM(kT, kP, 1, lbl.data(), one.data(), x.data(), FlashSpec{code, 1, 0}, 0.5, res, 0, err);
      EXPECT_EQ(err.count, 0);
      const double expected = -total * t_of(code, 0, 0) - 0.5;
      EXPECT_NEAR(res, expected, 1e-6 * std::fabs(expected) + 1e-12) << code;
    }
    // Two phases, the second the spec phase: its own term counts -1, the first 1.
    {
      double res = 0.0;
      ErrorBuffer<4> err;
      AXRESM(kT, kP, 2, lbl.data(), beta.data(), x.data(), FlashSpec{code, 1, 0}, 0.0, res, 2,
             err);
      EXPECT_EQ(err.count, 0);
      const double expected = total * (t_of(code, 0, 1) - t_of(code, 1, 1));
      EXPECT_NEAR(res, expected, 1e-6 * std::fabs(expected) + 1e-12) << code;
    }
  }
}

TEST_F(MethaneWater, CodesThatAreNoPropertySpec) {
  for (const int code : {0, 3}) {
    double res = 9.0;
    ErrorBuffer<4> err;
    err.count = 2;
    AXRESM(kT, kP, 2, lbl.data(), beta.data(), x.data(), FlashSpec{code, 0, 0}, 1.0, res, 0, err);
    EXPECT_EQ(err.count, 1);
    EXPECT_EQ(err.at(1), 20391);
    EXPECT_EQ(res, 0.0);
  }
  for (const int code : {-5, -8, -11}) {
    double res = 9.0;
    ErrorBuffer<4> err;
    AXRESM(kT, kP, 2, lbl.data(), beta.data(), x.data(), FlashSpec{code, 1, 0}, 1.0, res, 0, err);
    EXPECT_EQ(err.count, 1) << code;
    EXPECT_EQ(err.at(1), 20391) << code;
  }
}

TEST_F(MethaneWater, FailedEvaluationPassesItsEntriesOnAlone) {
  std::array<int, 3> bad = lbl;
  bad[1] = 9;  // no candidate: the phase evaluation refuses the slot
  double res = 0.0;
  ErrorBuffer<4> err;
  AXRESM(kT, kP, 2, bad.data(), beta.data(), x.data(), FlashSpec{-1, 0, 0}, 0.0, res, 0, err);
  ASSERT_GE(err.count, 1);
  EXPECT_TRUE(ERRFAT(err));
  EXPECT_FALSE(ERRHAS(err, 20391));
  // The first phase's contribution is in RES.
  EXPECT_NEAR(res, 0.6 * phase(0).h, 1e-9 * std::fabs(phase(0).h));
}

TEST_F(MethaneWater, SinglePhaseResidualOfTheMostStablePhase) {
  double res = 0, dres = 1, zph = 0;
  int lbl1 = 0, state1 = 0;
  Logical nores = kTrue;
  ErrorBuffer<4> err;
  AXRES1(400.0, 1.0e5, 0.0, FlashSpec{-1, 0, 0}, 100.0, 0, lbl1, state1, res, dres, nores, zph,
         -1, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_FALSE(is_true(nores));
  EXPECT_EQ(lbl1, testing::label_of(testing::kVapourSlot));
  EXPECT_EQ(state1, 1);
  EXPECT_EQ(dres, 0.0);
  EXPECT_GT(zph, 0.9);
  const Props v = props(testing::kVapourSlot, 400.0, 1.0e5, problem().Z.ptr());
  EXPECT_NEAR(res, problem().TOTAL * v.h - 100.0, 1e-9 * std::fabs(v.h));

  // Volume on the logarithmic scale.
  AXRES1(400.0, 1.0e5, 0.0, FlashSpec{-3, 0, 0}, 0.05, 0, lbl1, state1, res, dres, nores, zph,
         -1, err);
  EXPECT_NEAR(res, std::log(problem().TOTAL * v.v / 0.05), 1e-9);
}

// A phase-fraction code has no single-phase residual: nothing beyond the most stable phase is
// evaluated, RES is 0 and a residual counts as formed.
TEST(SinglePhaseResidual, PhaseFractionCodeEvaluatesOnlyTheMostStablePhase) {
  testing::install_fake_models();
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{1, 1, 1}, {2, 2, 2}}, false);
  testing::fake_models().slot(2).lnphi = {-1.0, -1.0};
  int lbl1 = 0, state1 = 0;
  double res = 7, dres = 7, zph = 0;
  Logical nores = kTrue;
  ErrorBuffer<4> err;
  AXRES1(300.0, 1e5, 0.0, FlashSpec{-5, 2, 0}, 0.3, 0, lbl1, state1, res, dres, nores, zph, -1,
         err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(lbl1, 2);
  EXPECT_EQ(res, 0.0);
  EXPECT_FALSE(is_true(nores));
  const std::size_t after_fraction = testing::fake_models().calls.size();
  EXPECT_EQ(after_fraction, 2u);  // one evaluation per phase group
  AXRES1(300.0, 1e5, 0.0, FlashSpec{-1, 0, 0}, 0.0, 0, lbl1, state1, res, dres, nores, zph, -1,
         err);
  EXPECT_EQ(testing::fake_models().calls.size(), after_fraction + 3);  // and the enthalpy
  set_phase_property(nullptr);
}

TEST(SinglePhaseResidual, NoSinglePhaseLeavesNoResidualAndItsEntries) {
  testing::install_fake_models();
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{1, 1, 1}, {2, 2, 2}}, false);
  testing::fake_models().fail_from_call = 1;
  int lbl1 = 0, state1 = 0;
  double res = 7, dres = 7, zph = 0;
  Logical nores = kFalse;
  ErrorBuffer<6> err;
  AXRES1(300.0, 1e5, 0.0, FlashSpec{-1, 0, 0}, 0.0, 0, lbl1, state1, res, dres, nores, zph, -1,
         err);
  EXPECT_TRUE(is_true(nores));
  EXPECT_EQ(res, 0.0);
  ASSERT_GE(err.count, 1);
  EXPECT_EQ(err.at(err.count), 20382);  // the most stable phase's own code is the last
  set_phase_property(nullptr);
}

// Two feeds F1 = (1, 0) mol and F2 = (0, 2) mol: the ratio 1 mixes to F2 alone; 0.25 to
// (0.75, 0.5) mol, normalised (0.6, 0.4); the ratio the feed was last mixed at leaves it alone.
TEST(FeedMixing, MixesAtANewRatioOnly) {
  ASSERT_TRUE(testing::init_package());
  Feed feed{{testing::kMethane, testing::kEthane}, {1.0, 0.0}};
  ASSERT_EQ(testing::setup_problem(feed, FlashSpec{}, {0.0, 2.0}), 0);
  EquilibriumProblem& p = problem();
  const ComponentPos c1{1}, c2{2};
  EXPECT_EQ(p.FMIX, 0.0);
  EXPECT_EQ(p.Z[c1], 1.0);
  EXPECT_FALSE(is_true(p.LTRACE[c2]));  // the set-up counts what feed 2 holds
  const int ntr = p.NTR;

  mix_feed_at_ratio(1.0);
  EXPECT_EQ(p.FMIX, 1.0);
  EXPECT_EQ(p.TOTAL, 2.0);
  EXPECT_EQ(p.Z[c1], 0.0);
  EXPECT_EQ(p.Z[c2], 1.0);
  EXPECT_TRUE(is_true(p.LTRACE[c1]));  // the mixed feed decides now
  EXPECT_EQ(p.Z2[c2], 1.0);
  EXPECT_EQ(p.NTR, ntr);

  mix_feed_at_ratio(0.25);
  EXPECT_DOUBLE_EQ(p.TOTAL, 1.25);
  EXPECT_DOUBLE_EQ(p.Z[c1], 0.6);
  EXPECT_DOUBLE_EQ(p.Z[c2], 0.4);
  EXPECT_DOUBLE_EQ(p.Z2[c1], 0.36);

  p.Z[c1] = 0.123;  // a ratio equal to the recorded one does not mix again
  mix_feed_at_ratio(0.25);
  EXPECT_EQ(p.Z[c1], 0.123);

  // The single-phase residual mixes before it evaluates: at ratio 1 the phase holds F2's ethane.
  int lbl1 = 0, state1 = 0;
  double res = 0, dres = 0, zph = 0;
  Logical nores = kTrue;
  ErrorBuffer<4> err;
  AXRES1(300.0, 1e5, 1.0, FlashSpec{-1, 0, 0}, 0.0, 0, lbl1, state1, res, dres, nores, zph, -1,
         err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(p.Z[c2], 1.0);
  const Props ethane = props(testing::kVapourSlot, 300.0, 1e5, p.Z.ptr());
  EXPECT_NEAR(res, 2.0 * ethane.h, 1e-9 * std::fabs(ethane.h));
}

// Constant ln phi: phase 1 at 0, phase 2 at (-ln 2, ln 2), so K = (2, 1/2) against phase 1 for
// z = (0.5, 0.5). With the fraction s of phase 2 fixed, the multiplier Theta of its K-values
// solves sum_i z_i (Theta K_i - 1) / (1 + s (Theta K_i - 1)) = 0: Theta = 1/sum z K = 0.8 at
// s = 0, 0.9067177515 at s = 0.3 and 1 at s = 0.5 (the free split).
struct FixedCompositions : ::testing::Test {
  void SetUp() override {
    testing::install_fake_models();
    testing::set_feed({0.5, 0.5});
    testing::set_groups({{1, 1, 1}, {2, 2, 2}, {3, 2, 3}}, false);
    testing::fake_models().slot(2).lnphi = {-std::log(2.0), std::log(2.0)};
  }
  void TearDown() override { set_phase_property(nullptr); }
  std::array<int, 3> lbl{1, 2, 0};
  std::vector<double> x = testing::columns12({{0.5, 0.5}, {2.0 / 3.0, 1.0 / 3.0}});
  std::array<double, 3> beta{0.7, 0.3, 0.0};
};

TEST_F(FixedCompositions, ResidualIsTheLogarithmOfTheMultiplier) {
  const struct {
    double s, theta;
  } cases[] = {{0.0, 0.8}, {0.3, 0.9067177515}, {0.5, 1.0}};
  for (const auto& c : cases) {
    double res = 9.0;
    Logical nores = kTrue;
    std::array<double, 3> zph{};
    ErrorBuffer<4> err;
    AXTPBF(300.0, 1e5, 0.0, FlashSpec{-5, 2, 0}, c.s, 2, lbl.data(), x.data(), beta.data(), res,
           nores, zph.data(), -1, err);
    EXPECT_EQ(err.count, 0) << c.s;
    EXPECT_FALSE(is_true(nores));
    EXPECT_NEAR(res, std::log(c.theta), 1e-9) << c.s;
  }
}

TEST_F(FixedCompositions, SpecPhaseAbsentMeansNoFixedPhase) {
  double res = 9.0;
  Logical nores = kTrue;
  std::array<double, 3> zph{};
  ErrorBuffer<4> err;
  AXTPBF(300.0, 1e5, 0.0, FlashSpec{-5, 3, 0}, 0.2, 2, lbl.data(), x.data(), beta.data(), res,
         nores, zph.data(), -1, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_FALSE(is_true(nores));
  EXPECT_EQ(res, 0.0);
}

TEST_F(FixedCompositions, Failures) {
  struct Case {
    FlashSpec spec;
    double t;
    std::array<int, 3> lbl;
    int fail_slot;
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {
      {{-8, 4, 0}, 300.0, {1, 2, 0}, 0, {20261}},   // an incipient phase is an extra phase
      {{-5, 9, 0}, 300.0, {1, 2, 0}, 0, {20261}},   // nor a slot that is not listed
      {{-5, 2, 0}, -1.0, {1, 2, 0}, 0, {20262}},    // negative temperature
      {{-5, 2, 0}, 300.0, {1, 7, 0}, 0, {20263}},   // a label outside the candidates
      {{-5, 2, 0}, 300.0, {1, 2, 0}, 2, {10500, 20111, 20264}},  // the evaluation failed
  };
  problem().NPX = 1;  // slot 4 is the problem's extra phase, after the three candidates
  problem().IPHL[CandidateLabel{4}] = 4;
  for (const Case& c : cases) {
    testing::fake_models().slot(2).fail_code = c.fail_slot == 2 ? 10500 : 0;
    double res = 9.0;
    Logical nores = kFalse;
    std::array<double, 3> zph{};
    ErrorBuffer<6> err;
    AXTPBF(c.t, 1e5, 0.0, c.spec, 0.3, 2, c.lbl.data(), x.data(), beta.data(), res, nores,
           zph.data(), -1, err);
    EXPECT_TRUE(is_true(nores)) << c.codes.back();
    EXPECT_EQ(std::vector<int>(err.codes, err.codes + err.stored()), c.codes);
  }
}

}  // namespace
}  // namespace kelmar
