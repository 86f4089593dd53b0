#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/engine_problem.h"

namespace kelmar {
namespace {

constexpr double kSmall = 1.0e-35;

// The bank compound NAME alone in the table, loaded into the engine, as a one-component problem.
void load_bank_compound(const char* name) {
  ASSERT_EQ(testing::add_bank_compound(name), 1);
  ErrorBuffer<10> err;
  AXINIT(err);
  ASSERT_EQ(err.count, 0);
  testing::set_feed({1.0});
}

double wilson(double t, double p) {
  std::array<double, 12> k{}, dk{};
  AXWILK(t, p, 0, k.data(), dk.data());
  return k[0];
}

// The bank's constants are single precision widened to double: Tc = double(190.564f),
// Pc = double(4599200.0f), omega = double(0.0104f). The decimal constants would give
// 5.941828391, 1.3e-7 lower.
TEST(WilsonK, MethaneFromTheBankConstants) {
  load_bank_compound("METHANE");
  EXPECT_NEAR(wilson(200.0, 1e6), 5.941829139, 5.941829139 * 1e-8);
}

TEST(WilsonK, EthaneFromTheBankConstants) {
  load_bank_compound("ETHANE");
  EXPECT_NEAR(wilson(200.0, 1e6), 0.217262517, 0.217262517 * 1e-8);
}

TEST(WilsonK, WaterFromTheBankConstants) {
  load_bank_compound("WATER");
  EXPECT_NEAR(wilson(300.0, 1e5), 0.0519003597, 0.0519003597 * 1e-8);
}

// Two components with constants of their own: K from the formula, the derivatives against
// central differences, missing data and the clamp of the exponent.
class WilsonFormula : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::set_feed({0.5, 0.3, 0.2});
    EngineCompoundConstants& c = testing::writable_engine_constants();
    c.TC[CompoundNo{1}] = 190.0;
    c.PC[CompoundNo{1}] = 4.6e6;
    c.OMEGA[CompoundNo{1}] = 0.011;
    c.TC[CompoundNo{2}] = 500.0;
    c.PC[CompoundNo{2}] = 3.0e6;
    c.OMEGA[CompoundNo{2}] = 0.3;
    c.TC[CompoundNo{3}] = 400.0;
    c.PC[CompoundNo{3}] = 3.0e6;
    c.OMEGA[CompoundNo{3}] = -1.0e35;  // missing acentric factor
  }
};

TEST_F(WilsonFormula, ValuesDerivativesAndMissingData) {
  std::array<double, 12> k{}, dk{}, ku{}, kd{};
  AXWILK(250.0, 2e6, 0, k.data(), dk.data());
  EXPECT_NEAR(k[0], 4.6e6 / 2e6 * std::exp(5.373 * 1.011 * (1.0 - 190.0 / 250.0)), 1e-13);
  EXPECT_NEAR(k[1], 3.0e6 / 2e6 * std::exp(5.373 * 1.3 * (1.0 - 500.0 / 250.0)), 1e-16);
  EXPECT_EQ(k[2], kSmall);
  EXPECT_EQ(dk[0], 0.0);  // no derivative asked for: not written

  const double ht = 1e-4, hp = 1.0;
  AXWILK(250.0, 2e6, 1, k.data(), dk.data());
  AXWILK(250.0 + ht, 2e6, 0, ku.data(), kd.data());
  std::array<double, 12> kl{}, scratch{};
  AXWILK(250.0 - ht, 2e6, 0, kl.data(), scratch.data());
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(dk[i], (ku[i] - kl[i]) / (2 * ht), 1e-8 * std::fabs(dk[i])) << i;
  EXPECT_EQ(dk[2], 0.0);

  AXWILK(250.0, 2e6, 2, k.data(), dk.data());
  AXWILK(250.0, 2e6 + hp, 0, ku.data(), scratch.data());
  AXWILK(250.0, 2e6 - hp, 0, kl.data(), scratch.data());
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(dk[i], (ku[i] - kl[i]) / (2 * hp), 1e-7 * std::fabs(dk[i])) << i;
  EXPECT_EQ(dk[2], 0.0);
}

TEST_F(WilsonFormula, ExponentIsClampedAndKIsNeverBelowSmall) {
  std::array<double, 12> k{}, dk{};
  AXWILK(0.01, 1e5, 0, k.data(), dk.data());
  EXPECT_NEAR(k[0], 4.6e6 / 1e5 * std::exp(-machine().EXPMAX), 1e-48);
  EXPECT_NEAR(k[1], 30.0 * std::exp(-machine().EXPMAX), 1e-48);
  AXWILK(0.01, 1e9, 0, k.data(), dk.data());  // (Pc/P) exp(-EXPMAX) is below SMALL: floored
  EXPECT_EQ(k[0], kSmall);
  EXPECT_EQ(k[1], kSmall);
}

TEST(TrialKinds, SettingTable) {
  const struct {
    int setting, kinds;
  } cases[] = {{-3, 31}, {0, 31}, {1, 15}, {2, 7},  {3, 3},
               {4, 1},   {5, 2},  {6, 3 | kKeyedUnitVectorsOnly}, {7, 3}, {40, 3}};
  for (const auto& c : cases) EXPECT_EQ(admitted_trial_kinds(c.setting), c.kinds) << c.setting;
}

// The trial set of one call.
struct Trials {
  std::vector<double> w = std::vector<double>(12 * kMaxTrials, -9.0);
  std::array<int, kMaxTrials> pd{};
  std::array<Logical, kMaxTrials> keyed{};
  int ntrial = -1;
  Logical complete = kFalse;
  ErrorBuffer<4> err;
  double at(int i, int t) const { return w[static_cast<std::size_t>((t - 1) * 12 + (i - 1))]; }
};

struct Present {
  int n = 0;
  std::array<int, 3> labels{};
  std::vector<double> x = std::vector<double>(36, 0.0);
  std::array<Logical, 3> sroot{};
  std::array<double, 3> zf{};
  std::array<double, 12> u{};
};

void run(Trials& tr, const Present& ph, double t = 300.0, double p = 1e5) {
  AXSTPC(t, p, ph.n, ph.labels.data(), ph.x.data(), ph.sroot.data(), ph.u.data(), ph.zf.data(),
         tr.complete, tr.w.data(), tr.ntrial, tr.pd.data(), tr.keyed.data(), -1, tr.err);
}

// Groups: one per entry (slot, kind, model), each of size COUNT, all taking trials.
void groups(std::initializer_list<testing::GroupSpec> g, int count = 1) {
  testing::set_groups(g, false);
  EquilibriumProblem& pr = problem();
  for (int k = 1; k <= pr.NGRP; ++k) pr.GCNT[k] = count;
  pr.NFLUID = pr.NGRP;
}

TEST(TrialPhases, FortySixTrialsAndTheSecondMeanTrialOverflows) {
  testing::set_feed({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.05, 0.05, 0.05, 0.05});
  groups({{2, 2, 1}, {3, 2, 2}, {4, 2, 3}}, 2);
  Present ph;
  ph.n = 2;
  ph.labels = {1, 2};
  Trials tr;
  run(tr, ph);
  ASSERT_EQ(tr.err.count, 1);
  EXPECT_EQ(tr.err.at(1), 20481);
  EXPECT_EQ(tr.ntrial, 46);
  // 36 unit vectors (component by component, one per group), 6 Wilson, 3 reference, 1 mean.
  EXPECT_EQ(tr.pd[0], 2);
  EXPECT_EQ(tr.pd[1], 3);
  EXPECT_EQ(tr.pd[2], 4);
  EXPECT_EQ(tr.at(1, 1), 1.0);
  EXPECT_EQ(tr.at(2, 1), 1e-18);
  EXPECT_EQ(tr.at(12, 36), 1.0);
  EXPECT_EQ(tr.pd[36], 2);
  EXPECT_EQ(tr.pd[37], 2);
  EXPECT_EQ(tr.pd[42], 2);  // reference-potential trials
  EXPECT_EQ(tr.pd[45], 2);  // the one mean trial
  for (int t = 0; t < 46; ++t) EXPECT_EQ(tr.keyed[static_cast<std::size_t>(t)], kFalse);
}

TEST(TrialPhases, TooManyUnitVectorsFailBeforeAnyTrial) {
  testing::set_feed({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.05, 0.05, 0.05, 0.05});
  groups({{2, 2, 1}, {3, 2, 2}, {4, 2, 3}, {5, 2, 4}});
  Present ph;
  ph.n = 1;
  ph.labels = {1};
  ph.sroot = {kTrue};
  Trials tr;
  run(tr, ph);
  ASSERT_EQ(tr.err.count, 1);
  EXPECT_EQ(tr.err.at(1), 20481);
  EXPECT_EQ(tr.ntrial, 0);
}

TEST(TrialPhases, NoGroupTakesTrials) {
  testing::set_feed({0.5, 0.5});
  groups({{1, 2, 1}, {2, 2, 2}});
  problem().NFLUID = 0;
  Present ph;
  ph.n = 1;
  ph.labels = {1};
  Trials tr;
  run(tr, ph);
  EXPECT_EQ(tr.err.count, 0);
  EXPECT_EQ(tr.ntrial, 0);
  EXPECT_EQ(tr.complete, kTrue);
}

TEST(TrialPhases, FullGroupsGiveNoTrialAndTheTestStaysIncomplete) {
  testing::set_feed({0.5, 0.5});
  groups({{1, 2, 1}, {2, 2, 2}, {3, 2, 1}});
  // Label 3 shares group 1 (kind 2, model 1); groups hold (2, 1) candidates: both full.
  EquilibriumProblem& pr = problem();
  pr.NGRP = 2;
  pr.GCNT[1] = 2;
  pr.GCNT[2] = 1;
  pr.NFLUID = 2;
  pr.NPH = 4;  // a fourth candidate outside the groups that take trials keeps the set incomplete
  Present ph;
  ph.n = 3;
  ph.labels = {1, 2, 3};
  Trials tr;
  run(tr, ph);
  EXPECT_EQ(tr.err.count, 0);
  EXPECT_EQ(tr.ntrial, 0);
  EXPECT_EQ(tr.complete, kFalse);

  // A single-root present phase occupies no place: group 1 has room again.
  ph.sroot = {kFalse, kFalse, kTrue};
  Trials again;
  run(again, ph);
  EXPECT_GT(again.ntrial, 0);
  for (int t = 0; t < again.ntrial; ++t) EXPECT_EQ(again.pd[static_cast<std::size_t>(t)], 1);
  EXPECT_EQ(again.complete, kFalse);
}

// A vapour group gets every kind but the unit vectors; a keyed component gets one unit vector,
// sent to its keyed phase.
TEST(TrialPhases, VapourGroupAndKeyedComponent) {
  testing::set_feed({0.5, 0.3, 0.2});
  groups({{1, 1, 1}, {2, 2, 1}});
  solver_settings().KEYED[ComponentPos{3}] = 2;
  Present ph;
  ph.n = 2;
  ph.labels = {1, 2};
  ph.sroot = {kTrue, kTrue};
  ph.x = testing::columns12({{0.7, 0.2, 0.1}, {0.1, 0.3, 0.6}});
  ph.zf = {0.9, 0.05};
  ph.u = {-1.0, -2.0, -3.0};
  Trials tr;
  run(tr, ph);
  EXPECT_EQ(tr.err.count, 0);
  EXPECT_EQ(tr.complete, kTrue);  // every group had room
  // Unit vectors: components 1 and 2 to the liquid group only, component 3 to its keyed phase.
  ASSERT_EQ(tr.ntrial, 3 + 4 + 2 + 2 + 2);
  EXPECT_EQ(tr.pd[0], 2);
  EXPECT_EQ(tr.at(1, 1), 1.0);
  EXPECT_EQ(tr.keyed[0], kFalse);
  EXPECT_EQ(tr.pd[2], 2);
  EXPECT_EQ(tr.at(3, 3), 1.0);
  EXPECT_EQ(tr.at(1, 3), 1e-18);
  EXPECT_EQ(tr.keyed[2], kTrue);
  // Wilson pairs for the vapour group first, then the liquid group.
  EXPECT_EQ(tr.pd[3], 1);
  EXPECT_EQ(tr.pd[4], 1);
  EXPECT_EQ(tr.pd[5], 2);
  // Reference potentials, mean and largest-Z trials, one per group each.
  EXPECT_EQ(tr.pd[7], 1);
  EXPECT_NEAR(tr.at(2, 8), std::exp(-2.0), 1e-16);
  EXPECT_NEAR(tr.at(3, 10), 0.35, 1e-16);  // mean of 0.1 and 0.6
  EXPECT_EQ(tr.pd[11], 1);
  EXPECT_NEAR(tr.at(1, 12), 0.7 + 0.6 * (0.5 - 0.7), 1e-15);  // the vapour, Z = 0.9
  EXPECT_EQ(tr.pd[12], 2);
}

TEST(TrialPhases, KeyedComponentOfAGroupWithoutRoomGetsNoUnitVector) {
  testing::set_feed({0.5, 0.5});
  groups({{1, 2, 1}, {2, 2, 2}});
  solver_settings().KEYED[ComponentPos{1}] = 2;
  problem().NPH = 3;
  Present ph;
  ph.n = 1;
  ph.labels = {2};  // the keyed phase is present: its group is full
  Trials tr;
  run(tr, ph);
  EXPECT_EQ(tr.err.count, 0);
  EXPECT_EQ(tr.complete, kFalse);
  // Group 1 only: a unit vector for component 2, then Wilson and reference trials.
  ASSERT_EQ(tr.ntrial, 1 + 2 + 1);
  EXPECT_EQ(tr.pd[0], 1);
  EXPECT_EQ(tr.at(2, 1), 1.0);
  EXPECT_EQ(tr.at(1, 1), 1e-18);
}

TEST(TrialPhases, TraceComponentsInUnitVectorsAndWilsonTrials) {
  testing::set_feed({0.6, 0.4, 1e-20});
  groups({{1, 2, 1}});
  EngineCompoundConstants& c = testing::writable_engine_constants();
  for (int i = 1; i <= 3; ++i) {
    c.TC[CompoundNo{i}] = 100.0 * i + 100.0;
    c.PC[CompoundNo{i}] = 4e6;
    c.OMEGA[CompoundNo{i}] = 0.1;
  }
  solver_settings().wilson_key_t = -1.0;
  Present ph;
  ph.n = 1;
  ph.labels = {1};
  ph.sroot = {kTrue};
  ph.u = {0.0, 0.0, 5.0};
  Trials tr;
  run(tr, ph);
  ASSERT_EQ(tr.ntrial, 2 + 2 + 1);
  EXPECT_EQ(tr.at(3, 1), 0.0);  // a trace component gets no fill and no unit vector
  EXPECT_EQ(tr.at(2, 1), 1e-18);
  std::array<double, 12> k{}, dk{};
  AXWILK(300.0, 1e5, 0, k.data(), dk.data());
  EXPECT_DOUBLE_EQ(tr.at(3, 3), 1e-20 * k[2]);  // Wilson trials include trace components
  EXPECT_DOUBLE_EQ(tr.at(1, 4), 0.6 / k[0]);
  EXPECT_EQ(tr.at(3, 5), 0.0);  // nor an exp(U) entry
  EXPECT_EQ(tr.at(1, 5), 1.0);
}

// The Wilson K-values are kept per temperature and pressure and recomputed after a set-up.
TEST(TrialPhases, WilsonCacheIsKeyedByTemperatureAndPressure) {
  testing::set_feed({1.0});
  groups({{1, 2, 1}});
  EngineCompoundConstants& c = testing::writable_engine_constants();
  c.TC[CompoundNo{1}] = 200.0;
  c.PC[CompoundNo{1}] = 4e6;
  c.OMEGA[CompoundNo{1}] = 0.1;
  solver_settings().wilson_key_t = -1.0;
  solver_settings().wilson_key_p = -1.0;
  Present ph;
  ph.n = 1;
  ph.labels = {1};
  ph.sroot = {kTrue};
  auto wilson_trial = [&]() {
    Trials tr;
    run(tr, ph);
    EXPECT_EQ(tr.ntrial, 4);
    return tr.at(1, 2);  // z K
  };
  const double first = wilson_trial();
  EXPECT_EQ(solver_settings().wilson_key_t, 300.0);
  EXPECT_EQ(solver_settings().wilson_key_p, 1e5);
  c.TC[CompoundNo{1}] = 250.0;
  EXPECT_EQ(wilson_trial(), first);  // same T and P: the cached value
  solver_settings().wilson_key_t = -1.0;  // what every problem set-up does
  solver_settings().wilson_key_p = -1.0;
  EXPECT_LT(wilson_trial(), first);  // recomputed with the new critical temperature
}

TEST(TrialPhases, LargestZTrialKeepsTheFirstOfEqualFactors) {
  testing::set_feed({0.5, 0.5});
  groups({{1, 2, 1}}, 3);
  Present ph;
  ph.n = 2;
  ph.labels = {1, 1};
  ph.x = testing::columns12({{0.9, 0.1}, {0.2, 0.8}});
  ph.zf = {0.3, 0.3};
  Trials tr;
  run(tr, ph);
  ASSERT_EQ(tr.ntrial, 2 + 2 + 1 + 1 + 1);
  EXPECT_NEAR(tr.at(1, 7), 0.9 + 0.6 * (0.5 - 0.9), 1e-15);
}

}  // namespace
}  // namespace kelmar
