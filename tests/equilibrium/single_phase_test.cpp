/*
 * Tests how AXMSSP picks the most stable single phase at 300 K and 1e5 Pa, using fake phase
 * models. Each test sets phase groups and fake slot answers, runs the call through MostStable, and
 * checks four things: the chosen label and state, the error entries, and the log of fake
 * evaluations with their slot and request code. The fixture's SetUp installs a 0.4/0.6 feed and
 * fresh fakes before every test, so each call log holds only that test's evaluations.
 */
#include <gtest/gtest.h>

#include <array>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"

namespace kelmar {
namespace {

using testing::fake_models;

struct MostStable {
  // These outputs start at -1, so a value the call never writes stays visible.
  int label = -1, state = -1, aux = -1;
  std::array<double, 12> lnphi{};
  double zf = -1.0;
  ErrorBuffer<6> err;
  // Temperature and pressure are fixed here; print_level -1 is the default and shows no
  // diagnostics.
  void run(int print_level = -1) { AXMSSP(300.0, 1e5, label, state, aux, lnphi.data(), zf, print_level, err); }
};

class MostStablePhase : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::set_feed({0.4, 0.6});
    testing::install_fake_models();
  }
  // Sets the state the fake slot reports and its ln phi for both components.
  static void phase(int slot, int state, double l1, double l2) {
    testing::FakePhase& p = fake_models().slot(slot);
    p.state = state;
    p.lnphi = {l1, l2};
  }
};

// A vapour and a liquid on one model: one evaluation with no state preference decides.
TEST_F(MostStablePhase, SharedVapourLiquidModelNeedsOneEvaluation) {
  testing::set_groups({{1, 1, 1}, {2, 2, 1}}, true);
  // Runs once with a vapour answer (state 1, z 0.9) and once with a liquid answer (state 2, z
  // 0.05). The fakes are reinstalled each time, so the call log holds a single call.
  for (const int found : {1, 2}) {
    testing::install_fake_models();
    testing::FakePhase& v = fake_models().slot(1);
    v.answers_no_preference = true;
    v.state_no_preference = found;
    v.lnphi_no_preference = {0.1, -0.2};
    v.zfactor = found == 1 ? 0.9 : 0.05;
    v.aux = -1;
    MostStable m;
    m.run();
    EXPECT_EQ(m.err.count, 0);
    EXPECT_EQ(m.label, found);  // the vapour, or the representative of the liquid group
    EXPECT_EQ(m.state, found);
    EXPECT_EQ(m.aux, -1);
    EXPECT_DOUBLE_EQ(m.zf, v.zfactor);
    EXPECT_DOUBLE_EQ(m.lnphi[1], -0.2);
    ASSERT_EQ(fake_models().calls.size(), 1u);
    EXPECT_EQ(fake_models().calls[0].slot, 1);
    EXPECT_EQ(fake_models().calls[0].iopt, 2001);
  }
}

TEST_F(MostStablePhase, LowestSumOfZLnPhiWinsAndATieKeepsTheFirst) {
  testing::set_groups({{3, 2, 1}, {5, 2, 2}, {7, 6, 3}}, false);
  phase(3, 2, 0.0, 0.0);
  // Group 1 sums to 0, so group 2 at -0.06 takes the lead.
  phase(5, 2, 0.3, -0.3);   // sum z ln phi = 0.12 - 0.18 = -0.06: better
  phase(7, 2, -0.15, 0.0);  // -0.06 as well: a tie keeps group 2
  MostStable m;
  m.run();
  EXPECT_EQ(m.err.count, 0);
  EXPECT_EQ(m.label, 2);
  EXPECT_DOUBLE_EQ(m.lnphi[0], 0.3);
  ASSERT_EQ(fake_models().calls.size(), 3u);
  for (const auto& c : fake_models().calls) EXPECT_EQ(c.iopt, 0);
}

TEST_F(MostStablePhase, FailedNoPreferenceEvaluationIsNotRepeated) {
  testing::set_groups({{1, 1, 1}, {2, 2, 1}}, true);
  fake_models().slot(1).fail_code = 12345;
  MostStable m;
  testing::CaptureDiagnostics capture;
  // Print level 1 is high enough to emit the diagnostic captured below.
  m.run(1);
  ASSERT_EQ(m.err.count, 2);
  EXPECT_EQ(m.err.at(1), 12345);  // the entries of the failed evaluation stand first
  EXPECT_EQ(m.err.at(2), 20382);
  EXPECT_EQ(fake_models().calls.size(), 1u);
  EXPECT_TRUE(capture.contains(" AXMSSP. Cannot evaluate fugacity for any phase."));
}

TEST_F(MostStablePhase, NoDiagnosticBelowItsPrintLevel) {
  testing::set_groups({{1, 1, 1}, {2, 2, 1}}, true);
  fake_models().slot(1).fail_code = 12345;
  MostStable m;
  testing::CaptureDiagnostics capture;
  m.run(0);
  EXPECT_EQ(m.err.at(2), 20382);
  EXPECT_TRUE(testing::CaptureDiagnostics::lines().empty());
}

TEST_F(MostStablePhase, AfterAFailedSharedEvaluationTheSearchStartsAtGroupThree) {
  // Groups 1 and 2 share slot 1. After its shared evaluation fails, neither is retried, and only
  // group 3 is evaluated, with request 0.
  testing::set_groups({{1, 1, 1}, {2, 2, 1}, {4, 2, 2}}, true);
  fake_models().slot(1).fail_code = 12345;
  phase(4, 2, 0.5, 0.5);
  MostStable m;
  m.run();
  EXPECT_EQ(m.err.count, 0);
  EXPECT_EQ(m.label, 3);
  ASSERT_EQ(fake_models().calls.size(), 2u);
  EXPECT_EQ(fake_models().calls[1].slot, 4);
  EXPECT_EQ(fake_models().calls[1].iopt, 0);
}

TEST_F(MostStablePhase, FirstFluidThatCanBeEvaluatedStartsTheScan) {
  // Slot 1 fails and is skipped. Slot 2 then sums to 0.2 and slot 3 to 0.1, so slot 3 wins after
  // three calls.
  testing::set_groups({{1, 1, 1}, {2, 2, 2}, {3, 2, 3}}, false);
  fake_models().slot(1).fail_code = 777;
  phase(2, 2, 0.2, 0.2);
  phase(3, 2, 0.1, 0.1);
  MostStable m;
  m.run();
  EXPECT_EQ(m.err.count, 0);
  EXPECT_EQ(m.label, 3);
  EXPECT_EQ(fake_models().calls.size(), 3u);
}

TEST_F(MostStablePhase, SolidLikeGroupsAreTriedWhenTheBestIsNoTrueRoot) {
  // The second group has 9 in its third field. This is the solid-like case that is tried only
  // after the best phase comes back in a substitute state.
  testing::set_groups({{1, 2, 1}, {2, 4, 9}}, false);
  phase(1, 8, 0.0, 0.0);  // a substitute liquid state
  phase(2, 4, -1.0, -1.0);
  MostStable m;
  m.run();
  EXPECT_EQ(m.err.count, 0);
  EXPECT_EQ(m.label, 2);
  ASSERT_EQ(fake_models().calls.size(), 2u);
  EXPECT_EQ(fake_models().calls[1].iopt, 4);  // the request is the solid's own kind
}

TEST_F(MostStablePhase, SolidLikeGroupsAreNotTriedAfterATrueRoot) {
  testing::set_groups({{1, 2, 1}, {2, 4, 9}}, false);
  phase(1, 2, 0.0, 0.0);
  phase(2, 4, -1.0, -1.0);
  MostStable m;
  m.run();
  EXPECT_EQ(m.label, 1);
  EXPECT_EQ(fake_models().calls.size(), 1u);
}

TEST_F(MostStablePhase, OnlySolidLikeGroupsAreSearchedWithRequestZero) {
  // With only a solid-like group there is no substitute state to react to, so it is evaluated
  // directly with request 0.
  testing::set_groups({{2, 3, 9}}, false);
  phase(2, 3, 0.0, 0.0);
  MostStable m;
  m.run();
  EXPECT_EQ(m.err.count, 0);
  EXPECT_EQ(m.label, 1);
  ASSERT_EQ(fake_models().calls.size(), 1u);
  EXPECT_EQ(fake_models().calls[0].iopt, 0);
}

TEST_F(MostStablePhase, NoGroupsFail) {
  testing::set_groups({}, false);
  MostStable m;
  m.run();
  ASSERT_EQ(m.err.count, 1);
  EXPECT_EQ(m.err.at(1), 20381);
  EXPECT_TRUE(fake_models().calls.empty());
}

TEST_F(MostStablePhase, BestPhaseWithoutLabelFails) {
  testing::set_groups({{3, 2, 1}}, false);
  // The best phase has label 0, which gives 20383.
  problem().LABEL[PhaseSlot{3}] = 0;
  MostStable m;
  m.run();
  ASSERT_EQ(m.err.count, 1);
  EXPECT_EQ(m.err.at(1), 20383);
}

TEST_F(MostStablePhase, FailedLaterEvaluationIsSkipped) {
  testing::set_groups({{1, 2, 1}, {2, 2, 2}}, false);
  phase(1, 2, 0.0, 0.0);
  // A failing later slot only drops that candidate, and the earlier phase keeps the choice with no
  // error entries.
  fake_models().slot(2).fail_code = 999;
  MostStable m;
  m.run();
  EXPECT_EQ(m.err.count, 0);
  EXPECT_EQ(m.label, 1);
}

}  // namespace
}  // namespace kelmar
