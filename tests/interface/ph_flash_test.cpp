// PPPHFLASH on the real package: its argument checks and status codes, the equilibrium-system
// slots, the temperature argument, and the round trip over a grid of feeds, temperatures and
// pressures: a PT flash at T0, the total enthalpy of its phases, and the PH flash at that
// enthalpy gives T0 back with the same phases and amounts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ph_flash_support.h"

namespace kelmar {
namespace {

using namespace testing;

const std::vector<int> kWaterOnly{kWater};
const std::vector<double> kOneMole{1.0};

TEST(PhFlashExport, StatusCodesAndSlots) {
  ASSERT_TRUE(initialise_package());
  // A negative temperature argument is refused although the flash does not start from it.
  {
    PhResult r = ph_flash(kWaterOnly, kOneMole, 101325.0, -40000.0, -1.0);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.t, -1.0);
    EXPECT_EQ(r.np, -1);
  }
  EXPECT_EQ(ph_flash(kWaterOnly, kOneMole, -1.0, -40000.0).status, 2);
  // A pressure above 1e9 Pa passes the export's checks; the flash refuses it with 20029 alone.
  {
    PhResult r = ph_flash(kWaterOnly, kOneMole, 2.0e9, -40000.0);
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.codes, std::vector<int>{20029});
    EXPECT_TRUE(both_slots_free());
  }
  // A compound listed twice: the reservation fails and is released.
  {
    PhResult r = ph_flash({kWater, kWater}, {0.5, 0.5}, 101325.0, -40000.0);
    EXPECT_EQ(r.status, 8);
    EXPECT_TRUE(both_slots_free());
  }
  EXPECT_EQ(ph_flash(kWaterOnly, {0.0}, 101325.0, -40000.0).status, 5);
  EXPECT_EQ(ph_flash(kWaterOnly, kOneMole, 101325.0, -40000.0, 300.0, {}).status, 7);
  EXPECT_EQ(ph_flash(kWaterOnly, kOneMole, 101325.0, -40000.0, 300.0, {0, 3}).status, 6);
  // A good call: status 0, the slots free again, T holds the temperature found.
  {
    PhResult r = ph_flash(kWaterOnly, kOneMole, 101325.0, -40000.0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.codes.empty());
    EXPECT_TRUE(both_slots_free());
    ASSERT_EQ(r.np, 2);  // water boiling: a little vapour over the aqueous liquid
    EXPECT_GT(r.t, 370.0);
    EXPECT_LT(r.t, 380.0);
    EXPECT_NEAR(r.amounts[0] + r.amounts[1], 1.0, 1e-12);
  }
}

// The feed's amounts scale the enthalpy: the answer is on the scale of Z.
TEST(PhFlashExport, EnthalpyIsMolarOnTheFeed) {
  ASSERT_TRUE(initialise_package());
  const std::vector<int> idx{kMethane, kWater};
  const PhResult one = ph_flash(idx, {0.5, 0.5}, 1e6, -15000.0);
  const PhResult two = ph_flash(idx, {1.0, 1.0}, 1e6, -15000.0);
  ASSERT_EQ(one.status, 0);
  ASSERT_EQ(two.status, 0);
  EXPECT_NEAR(two.t, one.t, 1e-6);
  ASSERT_EQ(two.np, one.np);
  for (int k = 0; k < one.np; ++k)
    EXPECT_NEAR(two.amount_of(one.present[static_cast<std::size_t>(k)]),
                2.0 * one.amounts[static_cast<std::size_t>(k)], 1e-6);
}

// The residual tolerance is per mole of feed: a feed of 1e-11 mol finds its temperature (with an
// absolute tolerance of 1e-3 J every temperature would do), and the feed scaled by 1e-12 and by
// 1e3 gives the temperature of the normalised feed.
TEST(PhFlashExport, TheTemperatureDoesNotDependOnTheFeedScale) {
  ASSERT_TRUE(initialise_package());
  const std::vector<int> idx{kPropane, kMethanol};
  const std::vector<double> small{1.8785644530075075e-11, 4.0132137868995588e-11};
  const double p = 20173.51, t0 = 686.75016432694042;
  const PtResult pt = pt_flash(idx, small, t0, p);
  ASSERT_EQ(pt.status, 0);
  double h = 0.0;
  ASSERT_TRUE(total_enthalpy(pt, h));
  const PhResult r = ph_flash(idx, small, p, h);
  ASSERT_EQ(r.status, 0);
  EXPECT_NEAR(r.t, t0, 1e-4);

  const double sum = small[0] + small[1];
  const std::vector<double> unit{small[0] / sum, small[1] / sum};
  const PhResult one = ph_flash(idx, unit, p, h);
  ASSERT_EQ(one.status, 0);
  for (const double scale : {1e-12, 1e3}) {
    const PhResult scaled = ph_flash(idx, {scale * unit[0], scale * unit[1]}, p, h);
    ASSERT_EQ(scaled.status, 0) << scale;
    EXPECT_NEAR(scaled.t, one.t, 1e-4) << scale;
    ASSERT_EQ(scaled.np, one.np);
    EXPECT_NEAR(scaled.amounts[0] / scale, one.amounts[0], 1e-9) << scale;
  }
}

// Propane and methanol at 22.9 MPa: below about 370 K the candidates cannot hold the two
// liquids, and the enthalpy of their one-liquid answers meets the spec of the stable vapour +
// liquid answer at 380.03 K also near 300 K. The answer there fails the final stability test;
// the flash searches on and returns the stable answer, with no warning.
TEST(PhFlashExport, AnUnstableAnswerGivesWayToTheStableOne) {
  ASSERT_TRUE(initialise_package());
  const std::vector<int> idx{kPropane, kMethanol};
  const std::vector<double> z{2.6249800508574039, 3.2381069185897049};
  const double p = 22942590.623488687, t0 = 380.03067272499351;
  const PtResult pt = pt_flash(idx, z, t0, p);
  ASSERT_EQ(pt.status, 0);
  ASSERT_TRUE(interface_codes().empty());
  ASSERT_EQ(pt.np, 2);
  double h = 0.0;
  ASSERT_TRUE(total_enthalpy(pt, h));
  const PhResult r = ph_flash(idx, z, p, h);
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(r.codes.empty());
  EXPECT_NEAR(r.t, t0, 1e-4);
  ASSERT_EQ(r.np, 2);
  for (int k = 0; k < pt.np; ++k)
    EXPECT_NEAR(r.amount_of(pt.present[static_cast<std::size_t>(k)]),
                pt.amounts[static_cast<std::size_t>(k)], 1e-6);
}

// The temperature argument is not the start: 1 K and 1000 K give the same answer to the bit.
TEST(PhFlashExport, TemperatureArgumentIsNotTheStart) {
  ASSERT_TRUE(initialise_package());
  const std::vector<int> idx{kMethane, kPropane, kWater};
  const std::vector<double> z{0.3, 0.3, 0.4};
  for (const double h : {-30000.0, -8000.0, 3000.0}) {
    const PhResult a = ph_flash(idx, z, 1e6, h, 1.0);
    const PhResult b = ph_flash(idx, z, 1e6, h, 1000.0);
    ASSERT_EQ(a.status, 0) << h;
    ASSERT_EQ(b.status, 0) << h;
    EXPECT_EQ(a.t, b.t) << h;
    EXPECT_EQ(a.np, b.np);
    EXPECT_EQ(a.present, b.present);
    EXPECT_EQ(a.amounts, b.amounts);
    EXPECT_EQ(a.x, b.x);
    EXPECT_TRUE(both_slots_free());
  }
}

// The total enthalpy from the exports (departure plus ideal-gas parts) is PHPROP's with IGSW 0,
// and PPPHFLASH at it returns the PT temperature.
TEST(PhFlashExport, EnthalpyThroughTheExportsGivesTheTemperatureBack) {
  ASSERT_TRUE(initialise_package());
  const std::vector<int> idx{kMethane, kEthane, kPropane, kWater};
  const std::vector<double> z{0.4, 0.2, 0.2, 0.2};
  for (const double t0 : {250.0, 320.0, 420.0}) {
    const PtResult pt = pt_flash(idx, z, t0, 2e6);
    ASSERT_EQ(pt.status, 0);
    double h_exports = 0.0, h_phprop = 0.0;
    ASSERT_TRUE(total_enthalpy(pt, h_exports, true));
    ASSERT_TRUE(total_enthalpy(pt, h_phprop, false));
    EXPECT_NEAR(h_exports, h_phprop, 1e-9 * std::fabs(h_phprop) + 1e-9) << t0;
    const PhResult ph = ph_flash(idx, z, 2e6, h_exports);
    ASSERT_EQ(ph.status, 0) << t0;
    EXPECT_NEAR(ph.t, t0, 1e-3) << t0;
    EXPECT_EQ(ph.np, pt.np) << t0;
  }
}

struct GridFeed {
  const char* name;
  std::vector<int> idx;
  std::vector<double> z;
  std::vector<double> t;
  std::vector<double> p;
};

std::vector<GridFeed> grid() {
  const std::vector<double> ts{200.0, 260.0, 300.0, 340.0, 380.0, 450.0, 550.0};
  const std::vector<double> ps{1e5, 1e6, 5e6};
  std::vector<GridFeed> g = {
      {"natural gas", {kMethane, kEthane, kPropane, kButane}, {0.7, 0.15, 0.1, 0.05}, ts, ps},
      {"water", {kWater}, {1.0}, ts, ps},
      {"propane", {kPropane}, {1.0}, ts, ps},
      {"water benzene", {kWater, kBenzene}, {0.5, 0.5}, ts, ps},
      {"methane water", {kMethane, kWater}, {0.5, 0.5}, ts, ps},
      {"gas with C30+", {kMethane, kPropane, kPseudoC30}, {0.6, 0.3, 0.1}, ts, ps},
      {"CO2 H2 methanol", {kCarbonDioxide, kHydrogen, kMethanol}, {0.3, 0.5, 0.2}, ts, ps},
      {"toluene biphenyl", {kToluene, kBiphenyl}, {0.6, 0.4}, ts, ps},
      {"water benzene toluene", {kWater, kBenzene, kToluene}, {0.4, 0.3, 0.3}, ts, ps},
      {"reservoir fluid",
       {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kWater, kPseudoC30},
       {0.5, 0.1, 0.08, 0.05, 0.05, 0.12, 0.1},
       ts,
       ps},
      {"hydrogen aromatics", {kHydrogen, kMethane, kBenzene, kToluene}, {0.4, 0.2, 0.2, 0.2}, ts,
       ps},
      {"methanol water", {kMethanol, kWater}, {0.5, 0.5}, ts, ps},
      {"propane C30+", {kPropane, kPseudoC30}, {0.9, 0.1}, ts, ps},
      // Near the critical points: carbon dioxide, and methane with ethane.
      {"CO2 near critical", {kCarbonDioxide}, {1.0},
       {295.0, 300.0, 303.0, 304.0, 304.5, 305.0, 308.0, 320.0}, {7.2e6, 7.38e6, 7.5e6}},
      {"methane ethane near critical", {kMethane, kEthane}, {0.6, 0.4},
       {220.0, 230.0, 240.0, 250.0, 260.0}, {4.5e6, 5.5e6, 6.5e6}},
  };
  return g;
}

// The round trip over the grid. A point whose PT flash does not return a clean equilibrium
// (a status other than 0 or any warning) is no reference and is counted apart.
TEST(PhFlashExport, RoundTripOverAGrid) {
  ASSERT_TRUE(initialise_package());
  int total = 0, passed = 0, no_reference = 0;
  std::array<int, 4> by_phases{};
  double seconds = 0.0;
  std::vector<std::string> failures;
  for (const GridFeed& f : grid()) {
    for (const double p : f.p) {
      for (const double t0 : f.t) {
        const PtResult pt = pt_flash(f.idx, f.z, t0, p);
        double h = 0.0;
        if (pt.status != 0 || !interface_codes().empty() || !total_enthalpy(pt, h)) {
          ++no_reference;
          continue;
        }
        ++total;
        ++by_phases[static_cast<std::size_t>(pt.np)];
        const auto start = std::chrono::steady_clock::now();
        const PhResult ph = ph_flash(f.idx, f.z, p, h);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bool ok = ph.status == 0 && std::fabs(ph.t - t0) < 1e-3 && ph.np == pt.np;
        double worst = 0.0;
        for (int k = 0; ok && k < pt.np; ++k) {
          const int phase = pt.present[static_cast<std::size_t>(k)];
          bool found = false;
          for (int m = 0; m < ph.np; ++m) found = found || ph.present[static_cast<std::size_t>(m)] == phase;
          worst = std::max(worst, std::fabs(ph.amount_of(phase) - pt.amounts[static_cast<std::size_t>(k)]));
          ok = found;
        }
        ok = ok && worst < 1e-6;
        if (ok) {
          ++passed;
        } else {
          char line[256];
          std::snprintf(line, sizeof line, "%s T0 %.2f P %.4g: status %d T %.6f np %d/%d worst %.3g",
                        f.name, t0, p, ph.status, ph.t, ph.np, pt.np, worst);
          failures.emplace_back(line);
        }
      }
    }
  }
  for (const std::string& s : failures) ADD_FAILURE() << s;
  std::printf("PH round trip: %d of %d points pass (%d points without a clean PT reference); "
              "one, two, three phases: %d, %d, %d; %.3f ms per PH flash\n",
              passed, total, no_reference, by_phases[1], by_phases[2], by_phases[3],
              total > 0 ? 1e3 * seconds / total : 0.0);
  RecordProperty("points", total);
  RecordProperty("passed", passed);
  EXPECT_GE(total, 200);
  EXPECT_EQ(passed, total);
  EXPECT_GT(by_phases[1], 0);
  EXPECT_GT(by_phases[2], 0);
  EXPECT_GT(by_phases[3], 0);
}

}  // namespace
}  // namespace kelmar
