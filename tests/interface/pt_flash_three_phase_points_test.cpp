// PPPTFLASH within a millikelvin (and within 1e-5 and 1e-7 K) of the temperature where a water mixture changes its phase set
// at fixed pressure (its three-phase point, or a three-phase boundary of a ternary). There the
// incipient phase holds a tiny share of the feed, or a phase that is vanishing has nearly the
// chemical potentials of the phases that stay, and every temperature must still give the
// equilibrium: status 0, material balance, equal fugacities, a Gibbs energy below every single
// phase, stable by the engine's own test and by the independent check, every phase on the
// lowest root of its composition, and the phase set of one side of the point or both together.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/pt_flash_checks.h"
#include "tests/support/tangent_plane_check.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

// A change of the phase set along T at fixed P: the feed, a bracket [T_LOW, T_HIGH] of 1 K
// whose ends give the phase sets BELOW and ABOVE, and temperatures of the worked cases near it.
struct PhaseSetChange {
  const char* name = "";
  std::vector<int> idx;
  std::vector<double> z;
  double p = 0.0, t_low = 0.0, t_high = 0.0;
  std::vector<int> below, above;
  std::vector<double> worked{};
};
inline void PrintTo(const PhaseSetChange& c, std::ostream* os) { *os << c.name; }

constexpr int kV = kVapourPhase, kL = kLiquidPhase, kA = kAqueousPhase;

const std::vector<PhaseSetChange>& changes() {
  static const std::vector<PhaseSetChange> cases = {
      {"WaterButaneAt3MPa", {kWater, kButane}, {0.8, 0.2}, 3e6, 403.0, 404.0, {kL, kA},
       {kV, kA}, {403.617939453125}},
      {"WaterButaneAt1MPa", {kWater, kButane}, {0.8, 0.2}, 1e6, 350.0, 351.0, {kL, kA},
       {kV, kA}},
      {"WaterCarbonDioxideAt1MPa", {kWater, kCarbonDioxide}, {0.8, 0.2}, 1e6, 232.0, 233.0,
       {kL, kA}, {kV, kA}},
      {"WaterCarbonDioxideAt3MPa", {kWater, kCarbonDioxide}, {0.8, 0.2}, 3e6, 267.0, 268.0,
       {kL, kA}, {kV, kA}},
      {"WaterBenzeneAt0_1MPa", {kWater, kBenzene}, {0.2, 0.8}, 1e5, 342.0, 343.0, {kL, kA},
       {kV, kL}},
      {"WaterBenzeneAt1MPa", {kWater, kBenzene}, {0.5, 0.5}, 1e6, 420.0, 421.0, {kL, kA},
       {kV, kA}, {420.23328321917415, 420.23328319317415}},
      {"WaterRichWaterBenzeneAt1MPa", {kWater, kBenzene}, {0.8, 0.2}, 1e6, 420.0, 421.0,
       {kL, kA}, {kV, kA}},
      {"WaterTolueneAt1MPa", {kWater, kToluene}, {0.5, 0.5}, 1e6, 434.0, 435.0, {kL, kA},
       {kV, kL}, {434.178}},
      {"WaterBiphenylAt0_1MPa", {kWater, kBiphenyl}, {0.2, 0.8}, 1e5, 374.0, 375.0, {kL, kA},
       {kV, kL}},
      {"WaterRichWaterBiphenylAt3MPa", {kWater, kBiphenyl}, {0.8, 1.0 - 0.8}, 3e6, 504.0, 505.0,
       {kL, kA}, {kV, kL}, {504.26944303885102}},
      {"WaterC30At3MPa", {kWater, kPseudoC30}, {0.2, 0.8}, 3e6, 505.0, 506.0, {kL, kA},
       {kV, kL}},
      {"WaterPropaneC30WhereTheVapourAppears", {kWater, kPropane, kPseudoC30}, {0.5, 0.3, 0.2},
       2e6, 343.0, 344.0, {kL, kA}, {kV, kL, kA}},
      {"WaterPropaneC30WhereTheAqueousLiquidGoes", {kWater, kPropane, kPseudoC30},
       {0.5, 0.3, 0.2}, 2e6, 462.0, 463.0, {kV, kL, kA}, {kV, kL}},
      {"WaterButaneTolueneWhereTheLiquidGoes", {kWater, kButane, kToluene}, {0.5, 0.25, 0.25},
       1e6, 421.0, 422.0, {kV, kL, kA}, {kV, kA}},
  };
  return cases;
}

constexpr int kBisections = 40;  // the bracket of 1 K narrowed to 1e-12 K
constexpr int kOffsets = 15;     // temperatures on each side of the point, in each band
constexpr std::array<double, 3> kHalfWidths = {1e-3, 1e-5, 1e-7};  // K

class PtFlashNearThreePhasePoint : public ::testing::TestWithParam<PhaseSetChange> {};

TEST_P(PtFlashNearThreePhasePoint, EveryTemperatureIsTheStableEquilibrium) {
  ASSERT_TRUE(initialise_package());
  const PhaseSetChange& c = GetParam();
  std::vector<int> both = c.below;
  both.insert(both.end(), c.above.begin(), c.above.end());
  std::sort(both.begin(), both.end());
  both.erase(std::unique(both.begin(), both.end()), both.end());

  // The point, by bisection on the phase set of the answer.
  double lo = c.t_low, hi = c.t_high;
  {
    const PtResult a = pt_flash(c.idx, c.z, lo, c.p), b = pt_flash(c.idx, c.z, hi, c.p);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    ASSERT_EQ(sorted_present(a), c.below);
    ASSERT_EQ(sorted_present(b), c.above);
  }
  for (int k = 0; k < kBisections; ++k) {
    const double mid = 0.5 * (lo + hi);
    const PtResult r = pt_flash(c.idx, c.z, mid, c.p);
    ASSERT_EQ(r.status, 0) << "T " << mid;
    (sorted_present(r) == c.below ? lo : hi) = mid;
  }

  std::vector<double> temperatures = c.worked;
  for (double width : kHalfWidths)
    for (int k = -kOffsets; k <= kOffsets; ++k)
      temperatures.push_back(lo + width * k / kOffsets);
  for (double t : temperatures) {
    SCOPED_TRACE(::testing::Message() << "T " << t << " K (point " << lo << " K)");
    const PtResult r = pt_flash(c.idx, c.z, t, c.p);
    expect_equilibrium(r);
    if (r.status != 0) continue;
    EXPECT_TRUE(interface_codes().empty()) << ::testing::PrintToString(interface_codes());
    const std::vector<int> got = sorted_present(r);
    EXPECT_TRUE(got == c.below || got == c.above || got == both)
        << ::testing::PrintToString(got);
    expect_stable(r);
    expect_on_lowest_roots(r);
  }
}

INSTANTIATE_TEST_SUITE_P(Mixtures, PtFlashNearThreePhasePoint, ::testing::ValuesIn(changes()),
                         [](const ::testing::TestParamInfo<PhaseSetChange>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kelmar
