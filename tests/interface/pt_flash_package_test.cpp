// PPPTFLASH on the real package: for a table of feeds and conditions the result must be an
// equilibrium (material balance, equal ln(x phi) of every component across the phases), lower
// in Gibbs energy than every single phase, stable against a new stability test, independent of
// the order of compounds and candidates, and correctly labelled; near a bubble and a dew line
// the flash must find the incipient phase on the right side of the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/pt_flash_checks.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

const std::vector<FlashCase>& flash_cases() {
  static const std::vector<FlashCase> cases = {
      {{"MethanePropane", {kMethane, kPropane}, {0.5, 0.5}, 250.0, 3e6},
       {kVapourPhase, kLiquidPhase}},
      {{"NaturalGasWithCarbonDioxide", {kMethane, kEthane, kPropane, kButane, kCarbonDioxide},
        {0.8, 0.08, 0.05, 0.03, 0.04}, 220.0, 4e6},
       {kVapourPhase, kLiquidPhase}},
      {{"NaturalGasOnAnotherScale", {kMethane, kEthane, kPropane, kButane, kCarbonDioxide},
        {2.96, 0.296, 0.185, 0.111, 0.148}, 220.0, 4e6},
       {kVapourPhase, kLiquidPhase}},
      {{"WaterBenzeneMethane", {kWater, kBenzene, kMethane}, {0.4, 0.3, 0.3}, 300.0, 1e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"MethaneWater", {kMethane, kWater}, {0.5, 0.5}, 300.0, 1e6},
       {kVapourPhase, kAqueousPhase}},
      {{"TwelveCompounds",
        {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen, kWater, kMethanol,
         kBenzene, kToluene, kBiphenyl, kPseudoC30},
        std::vector<double>(12, 1.0 / 12.0), 350.0, 5e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"GasWithWaterAndHeavyEnd",
        {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kWater, kPseudoC30},
        {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02}, 320.0, 5e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"PropaneVapour", {kPropane}, {1.0}, 300.0, 1e5}, {kVapourPhase}},
      {{"PropaneLiquid", {kPropane}, {1.0}, 300.0, 2e6}, {kLiquidPhase}},
      {{"WaterAlone", {kWater}, {2.5}, 300.0, 1e5}, {kAqueousPhase}},
  };
  return cases;
}

class FlashTable : public ::testing::TestWithParam<FlashCase> {};

TEST_P(FlashTable, ResultIsAStableEquilibriumOfTheExpectedPhases) {
  ASSERT_TRUE(initialise_package());
  const FlashCase& c = GetParam();
  const PtResult r = pt_flash(c.idx, c.z, c.t, c.p);
  expect_equilibrium(r);
  std::vector<int> want = c.phases;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sorted_present(r), want);
}

// The order of the compounds and of the candidate phases changes nothing.
TEST_P(FlashTable, PermutingCompoundsAndCandidatesChangesNothing) {
  ASSERT_TRUE(initialise_package());
  const FlashCase& c = GetParam();
  const PtResult a = pt_flash(c.idx, c.z, c.t, c.p, {0, 1, 2});
  ASSERT_EQ(a.status, 0);
  const int n = a.n();
  // Compounds reversed, then rotated by one; candidates in two other orders.
  std::vector<int> perm(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) perm[static_cast<std::size_t>(i)] = (n - 1 - i + 1) % n;
  std::vector<int> idx2;
  std::vector<double> z2;
  for (int i : perm) {
    idx2.push_back(c.idx[static_cast<std::size_t>(i)]);
    z2.push_back(c.z[static_cast<std::size_t>(i)]);
  }
  for (const std::vector<int>& phases : {std::vector<int>{2, 0, 1}, std::vector<int>{1, 2, 0}}) {
    const PtResult b = pt_flash(idx2, z2, c.t, c.p, phases);
    ASSERT_EQ(b.status, 0);
    ASSERT_EQ(b.np, a.np);
    for (int k = 0; k < a.np; ++k) {
      const int kb = b.find(a.present[static_cast<std::size_t>(k)]);
      ASSERT_GE(kb, 0) << "phase " << a.present[static_cast<std::size_t>(k)] << " missing";
      EXPECT_NEAR(b.amounts[static_cast<std::size_t>(kb)], a.amounts[static_cast<std::size_t>(k)],
                  1e-9);
      for (int j = 0; j < n; ++j)
        EXPECT_NEAR(b.X(j, kb), a.X(perm[static_cast<std::size_t>(j)], k), 1e-9)
            << "phase " << a.present[static_cast<std::size_t>(k)] << " component " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Feeds, FlashTable, ::testing::ValuesIn(flash_cases()),
                         [](const ::testing::TestParamInfo<FlashCase>& info) {
                           return std::string(info.param.name);
                         });

// Near the bubble and the dew line of a methane/propane mixture (found independently from the
// fugacity coefficients of the two phases): inside the two-phase region the flash finds the
// incipient phase with a small amount, outside it one phase.
TEST(FlashNearSaturation, IncipientPhaseAppearsOnTheTwoPhaseSideOfBubbleAndDewLines) {
  ASSERT_TRUE(initialise_package());
  const std::vector<int> idx{kMethane, kPropane};
  const std::vector<double> z{0.3, 0.7};
  const double t = 250.0;
  const double pb = saturation_pressure(true, idx, z, t, 3e6);
  const double pd = saturation_pressure(false, idx, z, t, 5e5);
  ASSERT_FALSE(std::isnan(pb));
  ASSERT_FALSE(std::isnan(pd));
  ASSERT_GT(pb, pd);
  for (const double rel : {1e-3, 1e-5}) {
    // Just below the bubble point: a little vapour. Just above: the liquid alone.
    const PtResult below_b = pt_flash(idx, z, t, pb * (1.0 - rel));
    expect_equilibrium(below_b);
    ASSERT_EQ(below_b.np, 2);
    const int v = below_b.find(kVapourPhase);
    ASSERT_GE(v, 0);
    EXPECT_LT(below_b.amounts[static_cast<std::size_t>(v)], 50 * rel);
    const PtResult above_b = pt_flash(idx, z, t, pb * (1.0 + rel));
    expect_equilibrium(above_b);
    ASSERT_EQ(above_b.np, 1);
    EXPECT_EQ(above_b.present[0], kLiquidPhase);

    // Just above the dew point: a little liquid. Just below: the vapour alone.
    const PtResult above_d = pt_flash(idx, z, t, pd * (1.0 + rel));
    expect_equilibrium(above_d);
    ASSERT_EQ(above_d.np, 2);
    const int l = above_d.find(kLiquidPhase);
    ASSERT_GE(l, 0);
    EXPECT_LT(above_d.amounts[static_cast<std::size_t>(l)], 50 * rel);
    const PtResult below_d = pt_flash(idx, z, t, pd * (1.0 - rel));
    expect_equilibrium(below_d);
    ASSERT_EQ(below_d.np, 1);
    EXPECT_EQ(below_d.present[0], kVapourPhase);
  }
}

// The labels: methane and water at 300 K and 1e6 Pa form a vapour and a water-rich liquid; with
// benzene the hydrocarbon liquid is LIQUID and the water-rich one AQUEOUSLIQUID.
TEST(FlashLabels, VapourAqueousAndHydrocarbonLiquidAreNamedByTheirPhase) {
  ASSERT_TRUE(initialise_package());
  auto label_of = [](int phase) {
    char l[20], s[20], k[20];
    const int32_t index = phase;
    EXPECT_EQ(PPGETPHASE(&index, l, 20, s, 20, k, 20), 0);
    std::string name(l, 20);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
  };
  {
    const PtResult r = pt_flash({kMethane, kWater}, {0.5, 0.5}, 300.0, 1e6);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.np, 2);
    const int v = r.find(kVapourPhase), aq = r.find(kAqueousPhase);
    ASSERT_GE(v, 0);
    ASSERT_GE(aq, 0);
    EXPECT_EQ(label_of(r.present[static_cast<std::size_t>(v)]), "VAPOUR");
    EXPECT_EQ(label_of(r.present[static_cast<std::size_t>(aq)]), "AQUEOUSLIQUID");
    EXPECT_GT(r.X(0, v), 0.99);   // methane-rich vapour
    EXPECT_GT(r.X(1, aq), 0.99);  // water-rich liquid
  }
  {
    const PtResult r = pt_flash({kWater, kBenzene, kMethane}, {0.4, 0.3, 0.3}, 300.0, 1e6);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.np, 3);
    const int v = r.find(kVapourPhase), l = r.find(kLiquidPhase), aq = r.find(kAqueousPhase);
    ASSERT_TRUE(v >= 0 && l >= 0 && aq >= 0);
    EXPECT_EQ(label_of(r.present[static_cast<std::size_t>(l)]), "LIQUID");
    EXPECT_GT(r.X(0, aq), 0.99);  // water
    EXPECT_GT(r.X(1, l), 0.9);    // benzene
    EXPECT_GT(r.X(2, v), 0.9);    // methane
  }
}

// Through the engine entry with the real package: at most one phase allowed, methane and water
// at 300 K and 1e6 Pa stay one phase with the warning -20001.
TEST(FlashLimits, OnePhaseAllowedGivesTheWarningAndTheSinglePhase) {
  ASSERT_TRUE(initialise_package());
  const std::array<int, 2> comps{1, 7};
  const std::array<int, 3> phases{1, 2, 3};
  const std::array<double, 2> feed{0.5, 0.5};
  int slot = 0;
  ErrorBuffer<10> err;
  FLDDEF(2, comps.data(), 3, phases.data(), slot, err);
  ASSERT_EQ(err.count, 0);
  int np = 0, indicator = 0;
  std::array<int, 3> ids{}, states{};
  std::array<double, 6> x{};
  std::array<double, 3> amounts{}, zf{};
  AXFLPT(slot, 300.0, 1e6, 2, feed.data(), 1, kFalse, kTrue, np, ids.data(), x.data(),
         amounts.data(), zf.data(), states.data(), indicator, -1, err);
  EXPECT_EQ(std::vector<int>(err.codes, err.codes + err.stored()), std::vector<int>{-20001});
  EXPECT_FALSE(ERRFAT(err));  // a warning: the export would answer 0
  ASSERT_EQ(np, 1);
  EXPECT_EQ(amounts[0], 1.0);
  EXPECT_EQ(x[0], 0.5);
  EXPECT_LT(indicator, 0);
  ErrorBuffer<1> rel;
  FLDREL(slot, rel);
}

}  // namespace
}  // namespace kelmar
