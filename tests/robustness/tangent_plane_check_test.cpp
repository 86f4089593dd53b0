// The independent stability check of flash answers (tests/support/tangent_plane_check.h): it
// finds the equilibria of the package stable, finds a single phase that should split unstable
// with the trial of the missing phase and, where a free candidate could hold that trial, the
// lower equilibrium in its own flash; it gives tm = 0 at the composition of a coexisting phase,
// judges a pure compressed liquid by its true root only, and gives no free candidate a trial
// whose lowest root is of the other kind, nor counts a lower Gibbs energy with a phase off its
// lowest root as an equilibrium the flash missed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/tangent_plane_check.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

// Equilibria of the package over one, two and three phases.
TEST(TangentPlaneCheck, FindsTheFlashEquilibriaStable) {
  ASSERT_TRUE(initialise_package());
  const std::vector<FlashCase> cases = {
      {{"methane-propane", {kMethane, kPropane}, {0.5, 0.5}, 250.0, 3e6},
       {kVapourPhase, kLiquidPhase}},
      {{"methane-water", {kMethane, kWater}, {0.5, 0.5}, 300.0, 1e6},
       {kVapourPhase, kAqueousPhase}},
      {{"water-benzene-methane", {kWater, kBenzene, kMethane}, {0.4, 0.3, 0.3}, 300.0, 1e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"gas with water and a heavy end",
        {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kWater, kPseudoC30},
        {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02}, 320.0, 5e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"propane vapour", {kPropane}, {1.0}, 300.0, 1e5}, {kVapourPhase}},
      {{"natural gas", {kMethane, kEthane, kPropane, kButane, kCarbonDioxide},
        {0.8, 0.08, 0.05, 0.03, 0.04}, 220.0, 4e6},
       {kVapourPhase, kLiquidPhase}},
  };
  for (const FlashCase& c : cases) {
    const PtResult r = pt_flash(c.idx, c.z, c.t, c.p);
    ASSERT_EQ(r.status, 0) << c.name;
    ASSERT_EQ(r.np, static_cast<int>(c.phases.size())) << c.name;
    const StabilityVerdict v = check_stability(answer_of(r));
    ASSERT_TRUE(v.evaluated) << c.name;
    EXPECT_FALSE(v.unstable()) << c.name << ": tm " << v.lowest.tm << " in phase "
                               << v.lowest.phase << " from " << start_name(v.lowest.start);
    EXPECT_GT(v.evaluations, 0) << c.name;
  }
}

// The composition of a coexisting phase, evaluated in that phase, lies on the tangent plane (to
// the flash's convergence of the chemical potentials, a few 1e-9).
TEST(TangentPlaneCheck, CoexistingPhaseLiesOnTheTangentPlane) {
  ASSERT_TRUE(initialise_package());
  const PtResult r = pt_flash({kMethane, kWater}, {0.5, 0.5}, 300.0, 1e6);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.np, 2);
  const AnswerPhases a = answer_of(r);
  for (int k = 0; k < r.np; ++k) {
    const std::vector<double> w(r.x.begin() + k * r.n(), r.x.begin() + (k + 1) * r.n());
    double tm = 1.0;
    ASSERT_TRUE(tangent_plane_distance(a, r.present[static_cast<std::size_t>(k)], w, tm));
    EXPECT_NEAR(tm, 0.0, 1e-8) << "phase " << k;
  }
}

// Methane and water at 300 K and 1e6 Pa as one vapour at the feed: the water-rich liquid lowers
// the Gibbs energy, and the check finds it among its liquid trials.
TEST(TangentPlaneCheck, FindsASinglePhaseThatMustSplitUnstable) {
  ASSERT_TRUE(initialise_package());
  const AnswerPhases a =
      feed_as_one_phase(300.0, 1e6, {kMethane, kWater}, {0.5, 0.5}, kVapourPhase);
  const StabilityVerdict v = check_stability(a);
  ASSERT_TRUE(v.evaluated);
  ASSERT_TRUE(v.unstable());
  EXPECT_LT(v.lowest.tm, -1e-5);
  EXPECT_TRUE(v.lowest.phase == kLiquidPhase || v.lowest.phase == kAqueousPhase);
  ASSERT_EQ(v.lowest.w.size(), 2u);
  EXPECT_GT(v.lowest.w[1], 0.99);  // nearly pure water
  EXPECT_LT(v.lowest_liquid.tm, kUnstableTm);
  EXPECT_FALSE(v.lowest_vapour.tm < kUnstableTm);
  // Both liquids are free (water is fed): the check's own flash of the vapour and the liquid
  // trial reaches the lower equilibrium the flash finds.
  EXPECT_TRUE(v.missed_holdable()) << extension_name(v.extension);
  const PtResult r = pt_flash(a.idx, a.z, a.t, a.p);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(v.extended_g, result_g(r), 1e-8);
  EXPECT_LT(v.extended_g, v.answer_g);
}

// Methanol with a little ethane, hydrogen, toluene and butane at 368.7 K and 16.9 MPa as one
// liquid at the feed: unstable against a toluene-rich liquid (no second liquid candidate
// without water) and against an ethane-rich vapour the free vapour could hold; the check's own
// flash of the two reaches a lower equilibrium with a vapour of about 0.33 %.
TEST(TangentPlaneCheck, FindsTheLowerEquilibriumAFreeCandidateHolds) {
  ASSERT_TRUE(initialise_package());
  const AnswerPhases a = feed_as_one_phase(
      368.68615477821686, 16893572.109377865, {kEthane, kHydrogen, kToluene, kButane, kMethanol},
      {0.072594406049679289, 0.00052737181809163177, 0.0013444784709702828,
       0.0028665538496172988, 7.8309000053326683},
      kLiquidPhase);
  const StabilityVerdict v = check_stability(a);
  ASSERT_TRUE(v.evaluated);
  EXPECT_LT(v.lowest_liquid.tm, -1.0);
  EXPECT_LT(v.lowest_vapour.tm, kUnstableTm);
  ASSERT_TRUE(v.missed_holdable()) << extension_name(v.extension);
  EXPECT_EQ(v.holdable.tm, v.lowest_vapour.tm);
  EXPECT_LT(v.extended_g, v.answer_g - 1e-4);
}

// Methanol with C30+ or butane as one liquid at the feed, without water, where the methanol-rich
// and the hydrocarbon-rich compositions lower the Gibbs energy on their liquid roots. A trial
// minimised on the vapour root is judged at its lowest root, a liquid one: it goes among the
// trials only a liquid could hold, and no liquid candidate is free, so no free candidate holds
// an unstable trial (the vapour would hold it only on a root that is not its lowest). The
// check's own flash of the liquid and such a trial held on the vapour root does reach a lower
// Gibbs energy, but with the vapour off the lowest root of its composition: no equilibrium the
// candidates can hold.
TEST(TangentPlaneCheck, AFreeVapourHoldsNoTrialWhoseLowestRootIsALiquid) {
  ASSERT_TRUE(initialise_package());
  struct Case {
    const char* name;
    int hydrocarbon;
    double methanol, t, p;
  };
  for (const Case& c : {Case{"methanol and C30+", kPseudoC30, 0.5, 300.0, 1e5},
                        Case{"methanol and butane", kButane, 0.2, 250.0, 1e5}}) {
    SCOPED_TRACE(c.name);
    const AnswerPhases a = feed_as_one_phase(c.t, c.p, {kMethanol, c.hydrocarbon},
                                             {c.methanol, 1.0 - c.methanol}, kLiquidPhase);
    const StabilityVerdict v = check_stability(a);
    ASSERT_TRUE(v.evaluated);
    ASSERT_TRUE(v.unstable());
    EXPECT_EQ(v.lowest.state, kFoundLiquid);
    EXPECT_LT(v.lowest_liquid.tm, -0.1);
    EXPECT_FALSE(v.lowest_vapour.tm < kUnstableTm) << v.lowest_vapour.tm;
    EXPECT_EQ(v.extension, Extension::kNone) << extension_name(v.extension);

    tangent_plane::Context context;
    ASSERT_TRUE(tangent_plane::prepare(context, a));
    tangent_plane::Vec w{};
    w[0] = 0.98;  // near-pure methanol on the vapour root
    w[1] = 0.02;
    double extended_g = 0.0, answer_g = 0.0;
    const Extension e =
        tangent_plane::held_extension(context, a, kVapourPhase, w, extended_g, answer_g);
    EXPECT_EQ(e, Extension::kOffLowestRoot) << extension_name(e);
    EXPECT_LT(extended_g, answer_g - 0.1);
  }
}

// Pure propane at 349 K and 24.8 MPa is a compressed liquid with no vapour root. The property
// exports would evaluate a vapour there at a substitute volume whose ln phi lies below the
// liquid's; the check evaluates true roots only, so a pure compound is never unstable.
TEST(TangentPlaneCheck, JudgesByTrueRootsOnly) {
  ASSERT_TRUE(initialise_package());
  const PtResult r = pt_flash({kPropane}, {1.0}, 349.0218, 2.47666e7);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.np, 1);
  EXPECT_EQ(r.present[0], kLiquidPhase);
  const StabilityVerdict v = check_stability(answer_of(r));
  ASSERT_TRUE(v.evaluated);
  EXPECT_FALSE(v.unstable()) << v.lowest.tm << " in phase " << v.lowest.phase;
  double tm = 0.0;
  EXPECT_FALSE(tangent_plane_distance(answer_of(r), kVapourPhase, {1.0}, tm));
}

// An answer the check cannot evaluate (a phase with no root of its kind) is reported as such.
TEST(TangentPlaneCheck, ReportsAnAnswerItCannotEvaluate) {
  ASSERT_TRUE(initialise_package());
  const AnswerPhases a =
      feed_as_one_phase(349.0218, 2.47666e7, {kPropane}, {1.0}, kVapourPhase);
  const StabilityVerdict v = check_stability(a);
  EXPECT_FALSE(v.evaluated);
  EXPECT_FALSE(v.unstable());
}

}  // namespace
}  // namespace kelmar
