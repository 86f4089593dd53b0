// PPPTFLASH on hard cases, judged by the independent stability check and the check that every
// phase lies on the lowest root of its composition: states a hair's breadth from three-phase
// lines and boundaries (an incipient phase of 1e-5 of the feed), near-critical pure compounds,
// mixtures of the PH flash's hard cases; and sets unstable against a trial that has no room in
// its group, where the flash places an unstable trial where a candidate can hold it, in a free
// candidate or in place of a present phase, when that lowers the Gibbs energy, and keeps its
// warning where the set still cannot be extended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/pt_flash_checks.h"
#include "tests/support/tangent_plane_check.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

bool has_code(int code) {
  for (int c : interface_codes())
    if (c == code) return true;
  return false;
}

// The vapour and the liquid of a two-phase answer R, with their fractions of the feed.
struct VapourAndLiquid {
  int v = -1, l = -1;
  double vapour = 0.0, liquid = 0.0;
};
VapourAndLiquid vapour_and_liquid(const PtResult& r) {
  VapourAndLiquid s;
  EXPECT_EQ(r.np, 2);
  s.v = r.find(kVapourPhase);
  s.l = r.find(kLiquidPhase);
  double total = 0.0;
  for (double zi : r.z) total += zi;
  if (s.v >= 0) s.vapour = r.amounts[static_cast<std::size_t>(s.v)] / total;
  if (s.l >= 0) s.liquid = r.amounts[static_cast<std::size_t>(s.l)] / total;
  return s;
}

// G per mole of feed of the feed as one phase of interface phase PHASE.
double single_phase_g(const PtResult& r, int phase) {
  std::vector<double> z = r.z, lnphi;
  double s = 0.0;
  for (double v : z) s += v;
  for (double& v : z) v /= s;
  EXPECT_TRUE(phase_lnphi(phase, r.t, r.p, r.idx, z.data(), lnphi));
  return phase_g(z.data(), lnphi);
}

// Methanol with a little ethane, hydrogen, toluene and butane at 368.7 K and 16.9 MPa. The one
// liquid is unstable against a toluene-rich liquid that no candidate holds (without water the
// aqueous liquid is no candidate), but also against an ethane-rich vapour of 0.33 % of the
// feed, which the free vapour holds: liquid and vapour, stable, without a warning.
TEST(PtFlashHardCases, FreeVapourHoldsTheTrialItsGroupHasNoRoomFor) {
  ASSERT_TRUE(initialise_package());
  const PtResult r = pt_flash({kEthane, kHydrogen, kToluene, kButane, kMethanol},
                              {0.072594406049679289, 0.00052737181809163177,
                               0.0013444784709702828, 0.0028665538496172988, 7.8309000053326683},
                              368.68615477821686, 16893572.109377865);
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(interface_codes().empty()) << ::testing::PrintToString(interface_codes());
  const VapourAndLiquid s = vapour_and_liquid(r);
  ASSERT_GE(s.v, 0);
  ASSERT_GE(s.l, 0);
  EXPECT_NEAR(s.vapour, 0.0033, 0.0003);
  EXPECT_GT(r.X(0, s.v), 0.5);   // the vapour is mostly ethane
  EXPECT_GT(r.X(4, s.l), 0.99);  // the liquid mostly methanol
  EXPECT_LT(result_g(r), single_phase_g(r, kLiquidPhase) - 1e-4);
  expect_stable(r);
  expect_on_lowest_roots(r);
}

// Methanol, hydrogen and traces of methane and C30+ at 231.9 K and 9.86 MPa: a vapour with a
// C30+ liquid of 5e-8 of the feed is unstable against a methanol liquid of 0.109, which only
// the liquid candidate could hold. In place of the C30+ liquid it lowers G by about 0.77 RT per
// mole; the C30+ liquid then has no candidate, so the warning stays.
TEST(PtFlashHardCases, TrialTakesThePlaceOfATracePhaseOfItsGroup) {
  ASSERT_TRUE(initialise_package());
  const PtResult r = pt_flash({kMethanol, kHydrogen, kMethane, kPseudoC30},
                              {0.0025937058698236163, 0.021303995732551716,
                               2.0168990925544539e-13, 1.0238017847250995e-09},
                              231.89783880210274, 9864642.2113678325);
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(has_code(-20001) || has_code(-20002)) << ::testing::PrintToString(interface_codes());
  const VapourAndLiquid s = vapour_and_liquid(r);
  ASSERT_GE(s.v, 0);
  ASSERT_GE(s.l, 0);
  EXPECT_NEAR(s.liquid, 0.109, 0.002);
  EXPECT_GT(r.X(0, s.l), 0.99);  // a methanol liquid
  // The vapour with a C30+ liquid of 5e-8 has the G of the vapour at the feed to 1e-6.
  EXPECT_LT(result_g(r), single_phase_g(r, kVapourPhase) - 0.7);
  const StabilityVerdict check = check_stability(answer_of(r));
  ASSERT_TRUE(check.evaluated);
  EXPECT_TRUE(check.unstable());  // against the C30+ liquid
  EXPECT_FALSE(check.missed_holdable());
  expect_on_lowest_roots(r);
}

// Three-phase lines of the package at fixed pressure, found by bisection on the flash's answer:
// water-butane at 3 MPa (one temperature, a binary's three phases have no freedom left),
// water-propane-C30+ at 2 MPa (a vapour appears, and then the aqueous liquid goes), and
// water-benzene-methane at 300 K (the vapour goes at about 28.5 MPa).
constexpr double kWaterButaneLine = 403.617945164614;
constexpr double kVapourAppears = 343.495641893167;
constexpr double kAqueousGoes = 462.069514029463;
constexpr double kVapourGoes = 28535183.9019;

const std::vector<FlashCase>& hard_cases() {
  static const std::vector<FlashCase> cases = {
      {{"WaterButaneJustBelowItsThreePhaseLine", {kWater, kButane}, {0.8, 0.2},
        kWaterButaneLine - 1e-4, 3e6},
       {kLiquidPhase, kAqueousPhase}},
      {{"WaterButaneJustAboveItsThreePhaseLine", {kWater, kButane}, {0.8, 0.2},
        kWaterButaneLine + 1e-4, 3e6},
       {kVapourPhase, kAqueousPhase}},
      {{"WaterPropaneC30JustBeforeTheVapourAppears", {kWater, kPropane, kPseudoC30},
        {0.5, 0.3, 0.2}, kVapourAppears - 1e-3, 2e6},
       {kLiquidPhase, kAqueousPhase}},
      {{"WaterPropaneC30JustAfterTheVapourAppeared", {kWater, kPropane, kPseudoC30},
        {0.5, 0.3, 0.2}, kVapourAppears + 1e-3, 2e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"WaterPropaneC30JustBeforeTheAqueousLiquidGoes", {kWater, kPropane, kPseudoC30},
        {0.5, 0.3, 0.2}, kAqueousGoes - 1e-3, 2e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"WaterPropaneC30JustAfterTheAqueousLiquidWent", {kWater, kPropane, kPseudoC30},
        {0.5, 0.3, 0.2}, kAqueousGoes + 1e-3, 2e6},
       {kVapourPhase, kLiquidPhase}},
      {{"WaterBenzeneMethaneJustBelowThePressureWhereTheVapourGoes", {kWater, kBenzene, kMethane},
        {0.4, 0.3, 0.3}, 300.0, kVapourGoes * 0.9999},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"WaterBenzeneMethaneJustAboveIt", {kWater, kBenzene, kMethane}, {0.4, 0.3, 0.3}, 300.0,
        kVapourGoes * 1.0001},
       {kLiquidPhase, kAqueousPhase}},
      {{"NaturalGasWithWaterAndAHeavyEnd",
        {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kWater, kPseudoC30},
        {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02}, 320.0, 5e6},
       {kVapourPhase, kLiquidPhase, kAqueousPhase}},
      {{"PropaneMethanolAt23MPa", {kPropane, kMethanol}, {2.6249800508574039, 3.2381069185897049},
        380.03067272499351, 22942590.623488687},
       {kVapourPhase, kLiquidPhase}},
      {{"MethanolPropaneWithATraceOfHydrogen", {kHydrogen, kMethanol, kPropane},
        {5.2575e-06, 1.7133389668717875, 2.0437552977631759}, 368.43285184153251,
        1208566.5315},
       {kVapourPhase, kLiquidPhase}},
      {{"MethaneAtACriticalPressureFraction0_9999", {kMethane}, {1.0}, 190.56057, 4598740.08},
       {}},
      {{"WaterAtACriticalPressureFraction0_9999", {kWater}, {1.0}, 647.08691,
        0.9999 * 22064000.0},
       {}},
  };
  return cases;
}

class PtFlashHardTable : public ::testing::TestWithParam<FlashCase> {};

// The expected phases, an equilibrium of them (expect_equilibrium: material balance, equal
// ln(x phi) of every component present in two phases, below every single phase, stable against
// the engine's own test), stable by the independent check, and every phase on the lowest root
// of its composition.
TEST_P(PtFlashHardTable, IsTheStableEquilibriumOfTheExpectedPhases) {
  ASSERT_TRUE(initialise_package());
  const FlashCase& c = GetParam();
  const PtResult r = pt_flash(c.idx, c.z, c.t, c.p);
  expect_equilibrium(r, 0);  // at true roots: near Pc the exports' substitutes lie below them
  EXPECT_TRUE(interface_codes().empty()) << ::testing::PrintToString(interface_codes());
  if (c.phases.empty()) {
    EXPECT_EQ(r.np, 1);
  } else {
    std::vector<int> want = c.phases;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted_present(r), want);
  }
  expect_stable(r);
  expect_on_lowest_roots(r);
}

INSTANTIATE_TEST_SUITE_P(States, PtFlashHardTable, ::testing::ValuesIn(hard_cases()),
                         [](const ::testing::TestParamInfo<FlashCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kelmar
