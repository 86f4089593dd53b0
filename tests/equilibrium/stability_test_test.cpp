#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"
#include "tests/support/gibbs_fixtures.h"

namespace kelmar {
namespace {

using testing::fake_models;

// The present phases and the outputs of one AXSTAB call.
struct Stab {
  int npres = 1;
  std::array<int, 3> labels{1, 0, 0};
  int ispec = 0;
  double spshift = 0.0;
  std::vector<double> x = std::vector<double>(36, 0.0);
  std::array<double, 3> beta{1.0, 0.0, 0.0};
  std::array<int, 3> states{2, 2, 2};
  std::vector<double> lnphi = std::vector<double>(36, 0.0);
  std::array<double, 3> zf{0.05, 0.05, 0.05};
  std::array<Logical, 3> sroot{};
  int mode = 0;
  int maxret = 1;
  Logical supplied = kFalse;
  Logical complete = kFalse;
  int indicator = 99;
  int nret = 0;
  std::array<int, kMaxTrials> pd{};
  std::vector<double> w = std::vector<double>(12 * kMaxTrials, 0.0);
  std::array<double, kMaxTrials> zret{}, gret{};
  std::array<int, kMaxTrials> stret{}, srret{};
  ErrorBuffer<10> err;

  void run(int print_level = -1) {
    AXSTAB(300.0, 1e5, npres, labels.data(), ispec, spshift, x.data(), beta.data(), states.data(),
           lnphi.data(), zf.data(), sroot.data(), mode, maxret, supplied, complete, indicator, nret,
           pd.data(), w.data(), zret.data(), stret.data(), srret.data(), gret.data(), print_level,
           err);
  }
  double returned_x1(int r = 1) const {
    const double* c = w.data() + (r - 1) * 12;
    return c[0] / (c[0] + c[1]);
  }
};

// A Margules liquid (slot 1) present at the feed z = (z1, 1 - z1), with room for a second liquid.
void margules_case(Stab& s, double a, double z1 = 0.3) {
  testing::one_margules_liquid(a, z1);
  problem().GCNT[1] = 2;
  problem().NFLUID = 1;
  s.x[0] = z1;
  s.x[1] = 1.0 - z1;
  s.lnphi[0] = a * (1.0 - z1) * (1.0 - z1);
  s.lnphi[1] = a * z1 * z1;
}

TEST(StabilityTest, MargulesSplitIsUnstableWithATrialNearTheOtherLiquid) {
  for (const int mode : {0, 2}) {
    Stab s;
    margules_case(s, 3.0);
    s.mode = mode;
    s.run();
    EXPECT_EQ(s.err.count, 0) << mode;
    EXPECT_EQ(s.indicator, -2) << mode;
    ASSERT_EQ(s.nret, 1);
    EXPECT_EQ(s.pd[0], 1);
    EXPECT_LT(s.gret[0], -1e-5);
    EXPECT_GT(s.returned_x1(), 0.8) << mode;  // the 1-rich liquid (binodal at 0.9293)
    EXPECT_EQ(s.stret[0], 2);
  }
}

TEST(StabilityTest, MargulesBelowTheCriticalParameterIsStable) {
  for (const double z1 : {0.3, 0.5, 0.9}) {
    Stab s;
    margules_case(s, 1.5, z1);
    s.run();
    EXPECT_EQ(s.err.count, 0);
    EXPECT_GE(s.indicator, 0) << z1;
    if (s.nret > 0) {
      EXPECT_GE(s.gret[0], -1e-10);
    }
  }
}

// A supplied trial identical to the present phase is trivial at its first evaluation; with no
// other trial nothing is returned and the indicator is 2.
TEST(StabilityTest, TrialIdenticalToThePresentPhaseIsTrivial) {
  Stab s;
    margules_case(s, 3.0);
  s.supplied = kTrue;
  s.nret = 1;
  s.pd[0] = 1;
  s.w[0] = 0.3;
  s.w[1] = 0.7;
  s.run();
  EXPECT_EQ(s.err.count, 0);
  EXPECT_EQ(s.nret, 0);
  EXPECT_EQ(s.gret[0], 0.0);
  EXPECT_EQ(s.indicator, 2);
  EXPECT_EQ(fake_models().calls.size(), 1u);
}

TEST(StabilityTest, DeadTrialIsNeverEvaluated) {
  Stab s;
    margules_case(s, 3.0);
  s.supplied = kTrue;
  s.nret = 1;
  s.pd[0] = 1;
  s.run();
  EXPECT_EQ(s.err.count, 0);  // no evaluation failed: the verdict stands
  EXPECT_EQ(s.indicator, 2);
  EXPECT_TRUE(fake_models().calls.empty());
}

TEST(StabilityTest, SuppliedWithoutATrial) {
  Stab s;
    margules_case(s, 3.0);
  s.supplied = kTrue;
  s.nret = 0;
  s.run();
  ASSERT_EQ(s.err.count, 1);
  EXPECT_EQ(s.err.at(1), 20082);
  EXPECT_EQ(s.indicator, 0);
}

// Every trial evaluation failing gives no verdict, not "stable".
TEST(StabilityTest, EveryEvaluationFailingIsFatal) {
  Stab s;
    margules_case(s, 3.0);
  fake_models().slot(1).fail_code = 777;
  s.run();
  ASSERT_EQ(s.err.count, 1);
  EXPECT_EQ(s.err.at(1), 20083);
  EXPECT_EQ(s.indicator, 0);
  EXPECT_EQ(s.nret, 0);
  EXPECT_EQ(fake_models().calls.size(), 5u);  // 2 unit vectors, 2 Wilson, 1 reference trial
}

// A trial phase that has no state of its kind at T and P (no root of that kind) cannot form: when
// that is why every evaluation failed, the verdict is "stable", not a failed test.
TEST(StabilityTest, TrialsWithoutAStateOfTheirKindLeaveTheVerdictStable) {
  Stab s;
    margules_case(s, 3.0);
  fake_models().slot(1).fail_code = 10253;
  s.run();
  EXPECT_EQ(s.err.count, 0);
  EXPECT_EQ(s.indicator, 2);
  EXPECT_EQ(s.nret, 0);
  EXPECT_EQ(fake_models().calls.size(), 5u);
}

// When only some trials fail, the others decide.
TEST(StabilityTest, OneFailingTrialIsPassedOver) {
  Stab s;
    margules_case(s, 3.0);
  fake_models().fail_on_call = 1;
  s.run();
  EXPECT_EQ(s.err.count, 0);
  EXPECT_EQ(s.indicator, -2);
}

TEST(StabilityTest, SolidLikeCandidateEndsWithTheAbsentModelsCode) {
  Stab s;
    margules_case(s, 3.0);
  problem().SOLID = kTrue;
  s.run();
  ASSERT_EQ(s.err.count, 2);
  EXPECT_EQ(s.err.at(1), 20490);
  EXPECT_EQ(s.err.at(2), 20083);
  EXPECT_EQ(s.indicator, 0);
  EXPECT_EQ(s.nret, 0);
}

// With a solid-like candidate the k-th supplied trial is dropped when candidate k is solid-like;
// a trial numbered beyond the candidates is kept.
TEST(StabilityTest, SuppliedTrialFilterReadsOnlyExistingCandidates) {
  Stab s;
    margules_case(s, 3.0);
  testing::set_groups({{1, 2, 1}, {2, 3, 2}}, false);
  problem().SOLID = kTrue;
  fake_models().slot(3).lnphi = {0.0, 0.0};
  s.supplied = kTrue;
  s.nret = 3;
  s.pd = {1, 2, 3};
  for (int k = 0; k < 3; ++k) {
    s.w[static_cast<std::size_t>(12 * k)] = 0.9;
    s.w[static_cast<std::size_t>(12 * k + 1)] = 0.1;
  }
  s.run();
  ASSERT_FALSE(fake_models().calls.empty());
  for (const auto& c : fake_models().calls) EXPECT_NE(c.slot, 2);
  bool third = false;
  for (const auto& c : fake_models().calls) third = third || c.slot == 3;
  EXPECT_TRUE(third);
  EXPECT_EQ(s.err.at(1), 20490);
  EXPECT_EQ(s.err.at(2), 20083);
}

// Closed-form cases: a present liquid (slot 1, ln phi 0) at z = (0.5, 0.5), and trial phases
// with constant ln phi c. The stationary trial is W_i = z_i exp(-c_i) and g* = 1 - sum W; the
// substitution reaches it in one plain step.
class ConstantPhases : public ::testing::Test {
 protected:
  Stab s;
  void SetUp() override {
    testing::set_feed({0.5, 0.5});
    testing::install_fake_models();
    fake_models().slot(1).state = 2;
    s.x[0] = 0.5;
    s.x[1] = 0.5;
    s.labels = {2, 0, 0};  // the liquid is label 2 below
  }
  // Vapour (slot 2) first, the present liquid (slot 1) second, optionally a second liquid model.
  void vapour_and_liquid(double c1, double c2) {
    testing::set_groups({{2, 1, 2}, {1, 2, 1}}, false);
    problem().NFLUID = 2;
    fake_models().slot(2).lnphi = {c1, c2};
  }
  static double gstar_of(double c1, double c2) { return 1.0 - 0.5 * (std::exp(-c1) + std::exp(-c2)); }
};

TEST_F(ConstantPhases, ClearlyUnstableVapour) {
  vapour_and_liquid(-0.5, -0.3);
  s.run();
  EXPECT_EQ(s.err.count, 0);
  EXPECT_EQ(s.complete, kFalse);  // the liquid group is full
  ASSERT_EQ(s.nret, 1);
  EXPECT_EQ(s.indicator, -2);
  EXPECT_EQ(s.pd[0], 2);
  EXPECT_NEAR(s.gret[0], gstar_of(-0.5, -0.3), 1e-12);
  EXPECT_NEAR(s.w[0], 0.5 * std::exp(0.5), 1e-12);
  EXPECT_NEAR(s.w[1], 0.5 * std::exp(0.3), 1e-12);
  EXPECT_EQ(s.stret[0], 1);
  EXPECT_EQ(s.zret[0], 1.0);
  for (const auto& c : fake_models().calls) EXPECT_EQ(c.slot, 2);  // trials for the vapour only
}

TEST_F(ConstantPhases, SlightlyUnstableAndStable) {
  const struct {
    double c;
    int indicator;
  } cases[] = {{-std::log(1.0 + 1e-7), -1}, {-std::log(1.0 + 2e-11), 0}, {std::log(1.0 + 1e-6), 1},
               {0.5, 2}};
  for (const auto& k : cases) {
    SetUp();
    vapour_and_liquid(k.c, k.c);
    s.err.reset();
    s.run();
    EXPECT_EQ(s.err.count, 0);
    ASSERT_EQ(s.nret, 1);
    // The trial returned is the best one of the last iteration: with a stable set that can be a
    // late trial short of the stationary point.
    EXPECT_NEAR(s.gret[0], gstar_of(k.c, k.c), 1e-5);
    EXPECT_EQ(s.indicator, k.indicator) << k.c;
  }
}

// MODE 1 with a stable best trial returns the distinct converged trials, lowest g* first.
TEST_F(ConstantPhases, ModeOneReturnsCandidatesSortedByGStar) {
  testing::set_groups({{2, 1, 2}, {1, 2, 1}, {3, 2, 3}}, false);
  problem().NFLUID = 3;
  fake_models().slot(2).lnphi = {0.5, 0.5};  // g* 0.393
  fake_models().slot(3).lnphi = {0.1, 0.4};  // g* 0.212
  s.mode = 1;
  s.maxret = 16;
  s.run();
  EXPECT_EQ(s.err.count, 0);
  ASSERT_EQ(s.nret, 2);
  EXPECT_EQ(s.pd[0], 3);
  EXPECT_EQ(s.pd[1], 2);
  EXPECT_NEAR(s.gret[0], gstar_of(0.1, 0.4), 1e-12);
  EXPECT_NEAR(s.gret[1], gstar_of(0.5, 0.5), 1e-12);
  EXPECT_EQ(s.indicator, 2);

  SetUp();
  testing::set_groups({{2, 1, 2}, {1, 2, 1}, {3, 2, 3}}, false);
  problem().NFLUID = 3;
  fake_models().slot(2).lnphi = {0.5, 0.5};
  fake_models().slot(3).lnphi = {0.1, 0.4};
  s.mode = 1;
  s.maxret = 1;
  s.run();
  ASSERT_EQ(s.nret, 1);
  EXPECT_EQ(s.pd[0], 3);
}

// A component the trial phase holds with ln phi - U beyond EXPMAX: its clamped residual keeps
// its mole number swinging about SMALL for good, while g* stays at the stationary value
// 1 - z_1 exp(-c_1) of the other component. The trial counts as converged there a few
// evaluations after g* stopped changing, well before the iteration limit, with the verdict of
// that value.
TEST_F(ConstantPhases, TrialStalledFarAboveZeroEndsAtItsStationaryPoint) {
  vapour_and_liquid(0.5, 150.0);
  s.run();
  EXPECT_EQ(s.err.count, 0);
  ASSERT_EQ(s.nret, 1);
  EXPECT_EQ(s.pd[0], 2);
  EXPECT_NEAR(s.gret[0], 1.0 - 0.5 * std::exp(-0.5), 1e-12);
  EXPECT_EQ(s.indicator, 2);
  EXPECT_NEAR(s.w[0], 0.5 * std::exp(-0.5), 1e-12);
  EXPECT_LT(s.w[1], 1e-30);
  EXPECT_LE(fake_models().calls.size(), 20u);  // running to the limit takes over 100
}

// A single-component feed is never unstable against a phase of its own model.
TEST(StabilityTest, SingleComponentFeedIsStable) {
  testing::set_feed({1.0});
  testing::set_groups({{1, 2, 1}}, false);
  problem().GCNT[1] = 2;
  testing::install_fake_models();
  fake_models().slot(1).state = 2;
  fake_models().slot(1).lnphi = {0.3};
  Stab s;
  s.x[0] = 1.0;
  s.lnphi[0] = 0.3;
  s.run();
  EXPECT_EQ(s.err.count, 0);
  EXPECT_GE(s.indicator, 0);
}

TEST(StabilityTest, ExitLineAndIterationTable) {
  Stab s;
    margules_case(s, 3.0);
  testing::CaptureDiagnostics capture;
  s.run(4);
  EXPECT_TRUE(capture.contains(" AXSTAB. Iteration No. "));
  EXPECT_TRUE(capture.contains("JGMIN = "));
  EXPECT_TRUE(capture.contains(" AXSTAB. exit after "));
  EXPECT_TRUE(capture.contains(" iterations - system is UNSTABLE"));
}

}  // namespace
}  // namespace kelmar
