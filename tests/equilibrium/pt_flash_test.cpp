// The flash at given temperature and pressure on fake phase models: a two-suffix Margules
// liquid whose split is known in closed form, and the control paths of the flash (codes,
// pass structure, the caller's estimate).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/compound_support.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"
#include "tests/support/gibbs_fixtures.h"

namespace kelmar {
namespace {

using testing::define_phase;
using testing::fake_models;
using testing::kBinodalLean;
using testing::kBinodalRich;

constexpr double kLeverRich = 0.2670517091;  // fraction of the 1-rich phase at z1 = 0.3, A = 3

// Two compounds, NLIQ liquid candidates of one ln-phi model (phase slots 1..NLIQ) answering as
// a Margules liquid of parameter A, and optionally a vapour of another model (next slot,
// constant ln phi 0, state 1). The feed amounts are FEED (their total need not be 1).
struct MargulesFlash {
  std::vector<int> phases;
  std::array<double, 2> feed{0.6, 1.4};  // z = (0.3, 0.7), total 2
  int maxph = 3;
  Logical useest = kFalse;
  Logical stabsw = kTrue;
  double t = 300.0, p = 1e5;
  int slot = 0;

  int np = 0;
  std::array<int, 3> ids{};
  std::array<double, 6> x{};
  std::array<double, 3> amounts{}, zf{};
  std::array<int, 3> states{};
  int indicator = -9;
  ErrorBuffer<10> err;

  MargulesFlash(double a, int nliq, bool vapour = false) {
    testing::add_compound("A", {{1, 20.0}, {2, 300.0}, {3, 4e6}, {5, 0.1}, {23, 1.0}});
    testing::add_compound("B", {{1, 30.0}, {2, 400.0}, {3, 3e6}, {5, 0.2}, {23, 1.0}});
    ErrorBuffer<4> init;
    AXINIT(init);
    for (int k = 0; k < nliq; ++k) phases.push_back(define_phase(2, 0, -1));
    if (vapour) phases.push_back(define_phase(1, 0, -2));
    testing::install_fake_models();
    for (int k = 0; k < nliq; ++k) {
      testing::FakePhase& ph = fake_models().slot(phases[static_cast<std::size_t>(k)]);
      ph.form = testing::FakePhase::Form::kMargules;
      ph.margules_a = a;
      ph.state = 2;
    }
    if (vapour) {
      testing::FakePhase& v = fake_models().slot(phases.back());
      v.state = 1;
      v.lnphi = {5.0, 5.0};  // far less stable than the liquids
    }
  }

  void run() {
    const std::array<int, 2> comps{1, 2};
    ErrorBuffer<10> def;
    slot = 0;
    FLDDEF(2, comps.data(), static_cast<int>(phases.size()), phases.data(), slot, def);
    ASSERT_EQ(def.count, 0);
    AXFLPT(slot, t, p, 2, feed.data(), maxph, useest, stabsw, np, ids.data(), x.data(),
           amounts.data(), zf.data(), states.data(), indicator, -1, err);
    ErrorBuffer<1> rel;
    FLDREL(slot, rel);
  }
  double X(int i, int k) const { return x[static_cast<std::size_t>((k - 1) * 2 + i - 1)]; }
};

// The unstable Margules liquid splits into its two binodal liquids, with the lever-rule
// amounts of the feed total, whatever labels the minimisation gave them.
TEST(PtFlash, MargulesLiquidSplitsIntoItsBinodalPhases) {
  MargulesFlash f(3.0, 2);
  f.run();
  EXPECT_EQ(f.err.count, 0) << ::testing::PrintToString(testing::codes(f.err));
  ASSERT_EQ(f.np, 2);
  EXPECT_GE(f.indicator, 0);
  const int rich = f.X(1, 1) > f.X(1, 2) ? 1 : 2;
  const int lean = 3 - rich;
  EXPECT_NEAR(f.X(1, rich), kBinodalRich, 1e-9);
  EXPECT_NEAR(f.X(1, lean), kBinodalLean, 1e-9);
  EXPECT_NEAR(f.X(2, lean), 1.0 - kBinodalLean, 1e-9);
  EXPECT_NEAR(f.amounts[static_cast<std::size_t>(rich - 1)], 2.0 * kLeverRich, 1e-8);
  EXPECT_NEAR(f.amounts[0] + f.amounts[1], 2.0, 1e-12);
  for (int i = 1; i <= 2; ++i)
    EXPECT_NEAR(f.amounts[0] * f.X(i, 1) + f.amounts[1] * f.X(i, 2), f.feed[i - 1], 1e-12);
  // Two distinct candidate phases, both liquids.
  EXPECT_NE(f.ids[0], f.ids[1]);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(f.ids[static_cast<std::size_t>(k)] == f.phases[0] ||
                f.ids[static_cast<std::size_t>(k)] == f.phases[1]);
    EXPECT_EQ(f.states[static_cast<std::size_t>(k)], 2);
  }
}

// A stable feed stays one phase: the phase at the feed with the whole amount, and the verdict
// of the test that found it stable.
TEST(PtFlash, StableFeedIsOnePhaseAtTheFeed) {
  MargulesFlash f(1.5, 2, true);
  f.run();
  EXPECT_EQ(f.err.count, 0);
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.ids[0], f.phases[0]);
  EXPECT_EQ(f.amounts[0], 2.0);
  EXPECT_EQ(f.X(1, 1), 0.3);
  EXPECT_EQ(f.X(2, 1), 0.7);
  EXPECT_GE(f.indicator, 1);
}

// With room for one phase only, an unstable feed is returned as the single most stable phase
// with the warning -20001.
TEST(PtFlash, OnePhaseAllowedKeepsAnUnstableFeedWithAWarning) {
  MargulesFlash f(3.0, 2);
  f.maxph = 1;
  f.run();
  EXPECT_EQ(testing::codes(f.err), std::vector<int>{-20001});
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.amounts[0], 2.0);
  EXPECT_EQ(f.X(1, 1), 0.3);
  EXPECT_LT(f.indicator, 0);
}

// T or P below SMALL (or not a number): the single code 20001, whatever the list held before,
// and no phase.
TEST(PtFlash, TemperatureOrPressureBelowSmallIsRefused) {
  for (const auto& [t, p] : std::vector<std::pair<double, double>>{
           {0.0, 1e5}, {300.0, 1e-36}, {-1.0, 1e5}, {std::nan(""), 1e5}, {300.0, std::nan("")}}) {
    MargulesFlash f(3.0, 2);
    f.t = t;
    f.p = p;
    f.err.append(123);
    f.err.append(456);
    f.np = 7;
    f.run();
    EXPECT_EQ(f.err.count, 1);
    EXPECT_EQ(testing::codes(f.err), std::vector<int>{20001});
    EXPECT_EQ(f.np, 0);
    EXPECT_TRUE(fake_models().calls.empty());
  }
}

// A single candidate without the stability switch: the most stable phase, no test (one phase
// evaluation in all), indicator 0. With the switch the test runs.
TEST(PtFlash, SingleCandidateIsTestedOnlyWithTheStabilitySwitch) {
  {
    MargulesFlash f(3.0, 1);
    f.stabsw = kFalse;
    f.run();
    EXPECT_EQ(f.err.count, 0);
    ASSERT_EQ(f.np, 1);
    EXPECT_EQ(f.indicator, 0);
    EXPECT_EQ(fake_models().calls.size(), 1u);
    EXPECT_EQ(f.amounts[0], 2.0);
  }
  {
    MargulesFlash f(3.0, 1);
    f.run();
    EXPECT_GT(fake_models().calls.size(), 1u);
    ASSERT_EQ(f.np, 1);  // a second liquid would need a second candidate
  }
}

// Failures of the set-up and of the most stable phase leave no phase.
TEST(PtFlash, SetupAndSinglePhaseFailuresReturnNoPhase) {
  {
    MargulesFlash f(3.0, 2);
    f.feed = {0.0, 0.0};
    f.run();
    EXPECT_EQ(testing::codes(f.err), (std::vector<int>{20135, 20002}));
    EXPECT_EQ(f.np, 0);
  }
  {
    MargulesFlash f(3.0, 2);
    fake_models().fail_from_call = 1;
    f.run();
    ASSERT_GE(f.err.count, 2);
    EXPECT_EQ(f.err.at(f.err.stored()), 20003);
    EXPECT_EQ(f.np, 0);
  }
}

// The 1-based number of the first phase evaluation of the first-order minimisation: the second
// evaluation at the feed composition (the first is the most stable phase's).
int first_minimisation_call() {
  int at_feed = 0;
  const auto& calls = fake_models().calls;
  for (std::size_t k = 0; k < calls.size(); ++k)
    if (calls[k].x[0] == 0.3 && calls[k].x[1] == 0.7 && ++at_feed == 2)
      return static_cast<int>(k) + 1;
  return 0;
}

// A failing stability test (20004) or minimisation (20006) returns the last committed pass: the
// single phase at the feed.
TEST(PtFlash, FailedTestOrMinimisationReturnsTheCommittedPhase) {
  int first_phs1 = 0;
  {
    MargulesFlash f(3.0, 2);
    f.run();
    first_phs1 = first_minimisation_call();
    ASSERT_GT(first_phs1, 2);
  }
  {
    MargulesFlash f(3.0, 2);
    fake_models().fail_from_call = 2;  // every trial of the test
    f.run();
    EXPECT_EQ(testing::codes(f.err), (std::vector<int>{20083, 20004}));
    ASSERT_EQ(f.np, 1);
    EXPECT_EQ(f.amounts[0], 2.0);
    EXPECT_EQ(f.X(1, 1), 0.3);
  }
  {
    MargulesFlash f(3.0, 2);
    fake_models().fail_from_call = first_phs1;
    f.run();
    ASSERT_GE(f.err.count, 2);
    EXPECT_EQ(f.err.at(f.err.stored() - 1), 20091);
    EXPECT_EQ(f.err.at(f.err.stored()), 20006);
    ASSERT_EQ(f.np, 1);
    EXPECT_EQ(f.amounts[0], 2.0);
    EXPECT_EQ(f.X(2, 1), 0.7);
  }
}

// A caller's estimate near the binodal is accepted: no most stable phase and no first test, the
// minimisation starts from it, and the result is the split found without it.
TEST(PtFlash, AcceptedEstimateStartsTheMinimisation) {
  MargulesFlash f(3.0, 2);
  f.useest = kTrue;
  f.np = 2;
  f.ids = {f.phases[0], f.phases[1], 0};
  f.x = {0.1, 0.9, 0.9, 0.1, 0.0, 0.0};
  f.amounts = {1.4, 0.6, 0.0};
  f.run();
  EXPECT_EQ(f.err.count, 0) << ::testing::PrintToString(testing::codes(f.err));
  ASSERT_EQ(f.np, 2);
  const int rich = f.X(1, 1) > f.X(1, 2) ? 1 : 2;
  EXPECT_NEAR(f.X(1, rich), kBinodalRich, 1e-9);
  EXPECT_NEAR(f.X(1, 3 - rich), kBinodalLean, 1e-9);
  EXPECT_NEAR(f.amounts[static_cast<std::size_t>(rich - 1)], 2.0 * kLeverRich, 1e-8);
  // The first two evaluations are those of the estimate, not of the feed.
  ASSERT_GE(fake_models().calls.size(), 2u);
  EXPECT_NE(fake_models().calls[0].x[0], 0.3);
  EXPECT_NE(fake_models().calls[1].x[0], 0.3);
}

// An estimate naming a phase that is not a candidate is refused (20461, -20461 in the storage of
// the list, not counted) and the flash proceeds from the most stable phase.
TEST(PtFlash, EstimateOfANonCandidateIsRefusedAndTheFlashGoesOn) {
  MargulesFlash f(3.0, 2);
  const int other = define_phase(2, 0, -1);  // defined, but not a candidate
  f.useest = kTrue;
  f.np = 2;
  f.ids = {f.phases[0], other, 0};
  f.x = {0.1, 0.9, 0.9, 0.1, 0.0, 0.0};
  f.amounts = {1.4, 0.6, 0.0};
  f.run();
  EXPECT_EQ(f.err.count, 0);
  EXPECT_EQ(f.err.codes[0], 20461);
  EXPECT_EQ(f.err.codes[1], -20461);
  ASSERT_EQ(f.np, 2);
  const int rich = f.X(1, 1) > f.X(1, 2) ? 1 : 2;
  EXPECT_NEAR(f.X(1, rich), kBinodalRich, 1e-9);
}

// AXFEMB on its own: the problem of the Margules flash, set up by a flash without estimate.
struct EstimateCheck {
  std::array<double, 4> amounts{};
  std::array<int, 4> phases{};
  int npest = 0;
  std::array<double, 8> xest{};  // leading dimension 2
  std::array<double, 3> a{-1, -1, -1}, b{-1, -1, -1};
  int np = -1;
  std::array<double, 36> x{};
  std::array<int, 3> labels{}, labels2{};
  double gstar = 0.0;
  ErrorBuffer<10> err;
  void run() {
    AXFEMB(300.0, 1e5, amounts.data(), phases.data(), npest, 2, xest.data(), a.data(), np,
           x.data(), b.data(), labels.data(), labels2.data(), gstar, -1, err);
  }
};

// Three estimated phases of which two are one phase: the balance on their equal K-values fails,
// the two are merged, and the other two phases are accepted, balanced onto the feed.
TEST(PtFlash, EstimateWithTwoEqualPhasesMergesThem) {
  MargulesFlash f(3.0, 3);
  f.run();  // sets up the problem: z = (0.3, 0.7), three liquid candidates
  ASSERT_EQ(f.np, 2);
  EstimateCheck e;
  e.npest = 3;
  e.phases = {f.phases[0], f.phases[1], f.phases[2], 0};
  e.amounts = {0.5, 0.5, 1.0, 0.0};
  e.xest = {kBinodalRich, 1.0 - kBinodalRich, kBinodalRich, 1.0 - kBinodalRich, kBinodalLean,
            1.0 - kBinodalLean, 0.0, 0.0};
  e.run();
  EXPECT_EQ(e.err.count, 0) << ::testing::PrintToString(testing::codes(e.err));
  ASSERT_EQ(e.npest, 2);
  EXPECT_EQ(e.np, 2);
  EXPECT_EQ(e.gstar, -1.0);
  EXPECT_EQ(e.labels, e.labels2);
  EXPECT_NEAR(e.a[0] + e.a[1], 1.0, 1e-12);
  EXPECT_EQ(e.a, e.b);
  // Balanced onto the feed, in the caller's arrays and in the 12-row copy.
  for (int i = 0; i < 2; ++i) {
    const double z = i == 0 ? 0.3 : 0.7;
    EXPECT_NEAR(e.a[0] * e.xest[static_cast<std::size_t>(i)] +
                    e.a[1] * e.xest[static_cast<std::size_t>(2 + i)], z, 1e-12);
    EXPECT_EQ(e.x[static_cast<std::size_t>(i)], e.xest[static_cast<std::size_t>(i)]);
    EXPECT_EQ(e.x[static_cast<std::size_t>(12 + i)], e.xest[static_cast<std::size_t>(2 + i)]);
  }
}

// Estimates that cannot be used: one phase, more phases than a distribution holds, amounts that
// sum to nothing, an empty composition. Only the warning -20461 is reported, and nothing is
// written.
TEST(PtFlash, UnusableEstimatesAreRefused) {
  MargulesFlash f(3.0, 4);
  f.run();
  ASSERT_EQ(problem().NPH, 4);
  for (int c = 0; c < 4; ++c) {
    EstimateCheck e;
    e.npest = 2;
    e.phases = {f.phases[0], f.phases[1], f.phases[2], f.phases[3]};
    e.amounts = {1.0, 1.0, 1.0, 1.0};
    e.xest = {0.9, 0.1, 0.1, 0.9, 0.5, 0.5, 0.4, 0.6};
    if (c == 0) e.npest = 1;
    if (c == 1) e.npest = 4;  // four candidates, but a distribution holds three phases
    if (c == 2) e.amounts = {0.0, 0.0, 0.0, 0.0};
    if (c == 3) e.xest[2] = 1e-18, e.xest[3] = 0.0;
    const int npest = e.npest;
    e.run();
    EXPECT_EQ(testing::codes(e.err), std::vector<int>{-20461}) << "case " << c;
    EXPECT_EQ(e.npest, npest);
    EXPECT_EQ(e.np, -1);
    EXPECT_EQ(e.a[0], -1.0);
  }
}

}  // namespace
}  // namespace kelmar
