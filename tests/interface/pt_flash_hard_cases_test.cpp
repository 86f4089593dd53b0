// PPPTFLASH where the present set is unstable against a trial that has no room in its group:
// the flash places an unstable trial where a candidate can hold it, in a free candidate or in
// place of a present phase, when that lowers the Gibbs energy, and keeps its warning where the
// set still cannot be extended. Judged by the independent stability check.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/tangent_plane_check.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

bool has_code(int code) {
  for (int c : interface_codes())
    if (c == code) return true;
  return false;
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
  ASSERT_EQ(r.np, 2);
  const int v = r.find(kVapourPhase), l = r.find(kLiquidPhase);
  ASSERT_GE(v, 0);
  ASSERT_GE(l, 0);
  double total = 0.0;
  for (double zi : r.z) total += zi;
  EXPECT_NEAR(r.amounts[static_cast<std::size_t>(v)] / total, 0.0033, 0.0003);
  EXPECT_GT(r.X(0, v), 0.5);   // the vapour is mostly ethane
  EXPECT_GT(r.X(4, l), 0.99);  // the liquid mostly methanol
  EXPECT_LT(result_g(r), single_phase_g(r, kLiquidPhase) - 1e-4);
  const StabilityVerdict check = check_stability(answer_of(r));
  ASSERT_TRUE(check.evaluated);
  EXPECT_FALSE(check.unstable()) << check.lowest.tm;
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
  ASSERT_EQ(r.np, 2);
  const int v = r.find(kVapourPhase), l = r.find(kLiquidPhase);
  ASSERT_GE(v, 0);
  ASSERT_GE(l, 0);
  double total = 0.0;
  for (double zi : r.z) total += zi;
  EXPECT_NEAR(r.amounts[static_cast<std::size_t>(l)] / total, 0.109, 0.002);
  EXPECT_GT(r.X(0, l), 0.99);  // a methanol liquid
  // The vapour with a C30+ liquid of 5e-8 has the G of the vapour at the feed to 1e-6.
  EXPECT_LT(result_g(r), single_phase_g(r, kVapourPhase) - 0.7);
  const StabilityVerdict check = check_stability(answer_of(r));
  ASSERT_TRUE(check.evaluated);
  EXPECT_TRUE(check.unstable());  // against the C30+ liquid
  EXPECT_FALSE(check.missed_holdable());
}

}  // namespace
}  // namespace kelmar
