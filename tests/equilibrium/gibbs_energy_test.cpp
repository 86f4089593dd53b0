/*
 * Tests the plain Gibbs energy routine AXTPGE and the objective AXTPGF against fake phase models
 * that the test helpers install. Each test sets a feed and phase groups, builds a Distribution of
 * phase labels, compositions and amounts, and runs one of two small wrappers. It then checks the
 * returned energy, the error list and, in some tests, the fake model calls that were recorded. The
 * Objective wrapper first sorts the positions with AXPHCL into three lists and only then calls
 * AXTPGF, so its results depend on that order. Error codes are read from the ErrorBuffer by index
 * starting at 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/gibbs_fixtures.h"

namespace kelmar {
namespace {

using testing::Distribution;
using testing::fake_models;
using testing::kBinodalLean;
using testing::kBinodalRich;
using testing::margules_binodal_split;
using testing::two_margules_liquids;

// Fixes T at 300 K and P at 1e5 Pa for every run; streq is converted to the routine's logical type
// and defaults to true.
struct PlainGibbs {
  ErrorBuffer<6> err;
  double g = 0.0;
  void run(Distribution& d, bool streq = true) {
    AXTPGE(300.0, 1e5, d.np, d.x.data(), d.beta.data(), d.pos.data(), to_logical(streq),
           d.lphi.data(), d.zph.data(), g, d.istate.data(), d.iaux.data(), err);
  }
};

// The expected value is 0.5 ln 0.5 + 0.5 ln 0.5 = ln 0.5, the mixing term of one phase that holds
// the whole amount 1.0.
TEST(PlainGibbsEnergy, IdealEquimolarPhaseGivesLnHalf) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}}, false);
  testing::install_fake_models();
  Distribution d;
  d.add(1, 0.5, 1.0);
  PlainGibbs e;
  e.run(d);
  EXPECT_EQ(e.err.count, 0);
  EXPECT_NEAR(e.g, std::log(0.5), 1e-15);
}

// The reference energy holds to 1e-10; the stored ln phi entry is checked against margules_lnphi1
// at kBinodalRich with the same parameter 3.0, and istate[0] must come back as 2.
TEST(PlainGibbsEnergy, MargulesBinodalSplit) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_binodal_split();
  PlainGibbs e;
  e.run(d);
  EXPECT_EQ(e.err.count, 0);
  EXPECT_NEAR(e.g, -0.0583413494, 1e-10);
  EXPECT_NEAR(d.L(1, 2), testing::margules_lnphi1(kBinodalRich, 3.0), 1e-15);
  EXPECT_EQ(d.istate[0], 2);
}

// Slot 2's ln phi of 7.0 for component 2 would add to g if that component were counted; component
// 1 gives 1 * ln 1 = 0, so g = 0 shows that x2 = 0 adds nothing.
TEST(PlainGibbsEnergy, ComponentAtOrBelowSmallAddsNothing) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}}, false);
  testing::install_fake_models();
  fake_models().slot(2).lnphi = {0.0, 7.0};
  Distribution d;
  d.add(1, 1.0, 1.0);  // x2 = 0
  PlainGibbs e;
  e.run(d);
  EXPECT_EQ(e.err.count, 0);
  EXPECT_DOUBLE_EQ(e.g, 0.0);
}

// Positions 0 and 4 lie outside the candidate slots; only the first phase is evaluated (one call,
// cleared per loop), then 20122 is the sole code and g is set to 1.0e35.
TEST(PlainGibbsEnergy, BadPositionStopsBeforeEvaluatingIt) {
  two_margules_liquids(3.0, {0.3, 0.7});
  for (int bad : {0, 4}) {
    Distribution d;
    d.add(1, 0.3, 0.5);
    d.add(bad, 0.3, 0.5);
    d.add(2, 0.3, 0.0);
    fake_models().calls.clear();
    PlainGibbs e;
    e.run(d);
    ASSERT_EQ(e.err.count, 1);
    EXPECT_EQ(e.err.at(1), 20122);
    EXPECT_EQ(e.g, 1.0e35);
    EXPECT_EQ(fake_models().calls.size(), 1u);
  }
}

// The model's own code 10500 comes first in the list and 20121 is appended after it; g is again
// set to 1.0e35.
TEST(PlainGibbsEnergy, FailedEvaluationFollowsTheEntriesWith20121) {
  two_margules_liquids(3.0, {0.3, 0.7});
  fake_models().slot(3).fail_code = 10500;
  Distribution d;
  d.add(1, 0.3, 0.5);
  d.add(2, 0.3, 0.5);
  PlainGibbs e;
  e.run(d);
  ASSERT_EQ(e.err.count, 2);
  EXPECT_EQ(e.err.at(1), 10500);
  EXPECT_EQ(e.err.at(2), 20121);
  EXPECT_EQ(e.g, 1.0e35);
}

// A negative code from the model stays in the list, yet g is still ln 0.5, so that code does not
// stop the sum.
TEST(PlainGibbsEnergy, WarningsStayAndThePhaseStillCounts) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}}, false);
  testing::install_fake_models();
  fake_models().slot(2).warn_code = -10500;
  Distribution d;
  d.add(1, 0.5, 1.0);
  PlainGibbs e;
  e.run(d);
  ASSERT_EQ(e.err.count, 1);
  EXPECT_EQ(e.err.at(1), -10500);
  EXPECT_NEAR(e.g, std::log(0.5), 1e-15);
}

// Each run evaluates both phases, which gives four calls: with streq true both calls carry iopt
// 2001, and with false both carry 0.
TEST(PlainGibbsEnergy, NoPreferenceStateOnlyWithBothAndStreq) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{1, 1, 1}, {2, 2, 1}}, true);
  testing::install_fake_models();
  Distribution d;
  d.add(1, 0.5, 0.5);
  d.add(2, 0.5, 0.5);
  PlainGibbs e;
  e.run(d, true);
  e.run(d, false);
  ASSERT_EQ(fake_models().calls.size(), 4u);
  EXPECT_EQ(fake_models().calls[0].iopt, 2001);
  EXPECT_EQ(fake_models().calls[1].iopt, 2001);
  EXPECT_EQ(fake_models().calls[2].iopt, 0);
  EXPECT_EQ(fake_models().calls[3].iopt, 0);
}

// The objective of the first-order minimisation, with the phase lists of AXPHCL.
struct Objective {
  ErrorBuffer<6> err;
  double g = 0.0;
  // Defaults to 1 so that ln theta = 0 and the specification term adds nothing unless a test
  // raises it.
  double theta = 1.0;
  Logical indprs = kFalse;
  // AXPHCL fills the lists ldir, lk5 and lk3 and their counts from d.pos; AXTPGF then takes scode,
  // sval, kspec and theta, and writes g, the weights in d.wgt and d.indir.
  void run(Distribution& d, int scode, double sval, int kspec) {
    int ndir = 0, nk5 = 0, nk3 = 0, bad = 0;
    std::array<int, 3> ldir{}, lk5{}, lk3{}, keyp{}, kinds{};
    AXPHCL(d.np, d.pos.data(), ndir, ldir.data(), nk5, lk5.data(), nk3, lk3.data(), keyp.data(),
           kinds.data(), bad);
    AXTPGF(scode, sval, 300.0, 1e5, ndir, ldir.data(), nk5, lk5.data(), nk3, lk3.data(),
           d.x.data(), d.beta.data(), d.pos.data(), kTrue, kspec, theta, d.lphi.data(),
           d.wgt.data(), d.zph.data(), g, d.istate.data(), d.iaux.data(), d.indir.data(), indprs,
           err);
  }
};

// With scode 0 the objective equals the plain energy -0.0583413494, leaves indir all zero and
// indprs false.
TEST(GibbsObjective, WithoutSpecItIsThePlainGibbsEnergy) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_binodal_split();
  Objective o;
  o.run(d, 0, 0.0, 0);
  EXPECT_EQ(o.err.count, 0);
  EXPECT_NEAR(o.g, -0.0583413494, 1e-10);
  EXPECT_EQ(d.indir, (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(is_true(o.indprs));
}

// Phase 2 has x = (0.45, 0.55) and amount 0.4, so w2 = 0.45*16 + 0.55*44 = 31.4 and the term is ln
// 2 * (0.4*31.4 - 0.5) = ln 2 * 12.06, about 8.36.
TEST(GibbsObjective, MassBasisGivesMolarMassesAndTheLagrangeTerm) {
  testing::add_compound("A", {{1, 16.0}});
  testing::add_compound("B", {{1, 44.0}});
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.2, 0.6);
  d.add(2, 0.45, 0.4);
  Objective plain;
  // The plain run works on a copy so that d keeps the state it had before any run.
  Distribution d0 = d;
  plain.run(d0, 0, 0.0, 0);

  Objective o;
  o.theta = 1.0;
  o.run(d, -6, 0.5, 2);
  EXPECT_EQ(o.err.count, 0);
  EXPECT_DOUBLE_EQ(d.W(1, 1), 16.0);
  EXPECT_DOUBLE_EQ(d.W(2, 2), 44.0);
  EXPECT_DOUBLE_EQ(o.g, plain.g);  // ln THETA = 0: no term

  o.theta = 2.0;
  o.run(d, -6, 0.5, 2);
  const double w2 = 0.45 * 16.0 + 0.55 * 44.0;
  EXPECT_NEAR(o.g, plain.g - std::log(2.0) * (0.4 * w2 - 0.5), 1e-12);

  // Mole basis: no weights, no term.
  Distribution d5 = d0;
  // The -7 fill is a marker: scode -5 must leave the weights as they were.
  d5.wgt.fill(-7.0);
  Objective m;
  m.theta = 2.0;
  m.run(d5, -5, 0.5, 2);
  EXPECT_EQ(m.err.count, 0);
  EXPECT_DOUBLE_EQ(m.g, plain.g);
  EXPECT_EQ(d5.W(1, 1), -7.0);
}

// theta = e gives ln theta = 1, so the term is 0.4*3e-5 - 1e-5 = 2e-6, the amount of phase 2 times
// slot 3's volume less sval.
TEST(GibbsObjective, VolumeBasisGivesPartialMolarVolumes) {
  two_margules_liquids(3.0, {0.3, 0.7});
  fake_models().slot(2).volume = 2e-5;
  fake_models().slot(3).volume = 3e-5;
  Distribution d;
  d.add(1, 0.2, 0.6);
  d.add(2, 0.45, 0.4);
  Objective plain;
  Distribution d0 = d;
  plain.run(d0, 0, 0.0, 0);
  Objective o;
  o.theta = std::exp(1.0);
  o.run(d, -7, 1e-5, 2);
  EXPECT_EQ(o.err.count, 0);
  EXPECT_DOUBLE_EQ(d.W(1, 1), 2e-5);
  EXPECT_DOUBLE_EQ(d.W(2, 2), 3e-5);
  EXPECT_NEAR(o.g, plain.g - (0.4 * 3e-5 - 1e-5), 1e-15);
}

// B has no molar mass data; the list must begin with 10091 and 2 and end with 20115, with any
// entries in between left unchecked.
TEST(GibbsObjective, MissingMolarMassStopsWith20115) {
  testing::add_compound("A", {{1, 16.0}});
  testing::add_compound("B", {});
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.2, 0.6);
  d.add(2, 0.45, 0.4);
  Objective o;
  o.run(d, -6, 0.5, 2);
  ASSERT_GE(o.err.count, 3);
  EXPECT_EQ(o.err.at(1), 10091);
  EXPECT_EQ(o.err.at(2), 2);
  EXPECT_EQ(o.err.at(o.err.count), 20115);
}

// Through AXTPGF a failed evaluation is followed by 20111, where AXTPGE appended 20121.
TEST(GibbsObjective, FailedEvaluationAndBadPosition) {
  two_margules_liquids(3.0, {0.3, 0.7});
  fake_models().slot(3).fail_code = 10500;
  Distribution d;
  d.add(1, 0.2, 0.6);
  d.add(2, 0.45, 0.4);
  Objective o;
  o.run(d, 0, 0.0, 0);
  ASSERT_EQ(o.err.count, 2);
  EXPECT_EQ(o.err.at(1), 10500);
  EXPECT_EQ(o.err.at(2), 20111);

  // A label outside the candidates: AXPHCL lists it nowhere; handed over directly it gives 20114.
  const std::array<int, 1> ldir{1};
  // Position 9 matches no candidate slot; AXTPGF receives the one-entry ldir directly, without
  // AXPHCL.
  const std::array<int, 3> pos{9, 1, 1};
  Objective b;
  AXTPGF(0, 0.0, 300.0, 1e5, 1, ldir.data(), 0, nullptr, 0, nullptr, d.x.data(), d.beta.data(),
         pos.data(), kTrue, 0, b.theta, d.lphi.data(), d.wgt.data(), d.zph.data(), b.g,
         d.istate.data(), d.iaux.data(), d.indir.data(), b.indprs, b.err);
  ASSERT_EQ(b.err.count, 1);
  EXPECT_EQ(b.err.at(1), 20114);
}

// The only phase is in a kind-5 slot; it is still evaluated once before 20112 is recorded.
TEST(GibbsObjective, OnlyKindFivePhasesHaveNoFreeAmount) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 5, 1}}, false);
  testing::install_fake_models();
  Distribution d;
  d.add(1, 0.5, 1.0);
  Objective o;
  o.run(d, 0, 0.0, 0);
  EXPECT_EQ(fake_models().calls.size(), 1u);  // evaluated as the free list
  ASSERT_EQ(o.err.count, 1);
  EXPECT_EQ(o.err.at(1), 20112);
}

// A kind-3 phase that cannot be evaluated directly takes its ln phi from the composition routine
// of solid-like phases, whose model is absent in this build: 10260, then 20113.
TEST(GibbsObjective, UnevaluatedKindThreePhaseGoesToTheSolidComposition) {
  // Slot 3 is kind 3 and fails with 10500; that code is kept in indir[1] while the error list
  // holds 10260 and 20113.
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{2, 2, 1}, {3, 3, 2}}, false);
  testing::install_fake_models();
  fake_models().slot(3).fail_code = 10500;
  Distribution d;
  d.add(1, 0.5, 0.9);
  d.add(2, 0.5, 0.1);
  Objective o;
  o.run(d, 0, 0.0, 0);
  EXPECT_EQ(d.indir[1], 10500);
  ASSERT_EQ(o.err.count, 2);
  EXPECT_EQ(o.err.at(1), 10260);
  EXPECT_EQ(o.err.at(2), 20113);
}

}  // namespace
}  // namespace kelmar
