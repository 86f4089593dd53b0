// The cost of flashes at states the candidates cannot hold (two non-aqueous liquids without
// water, where the package has one liquid candidate), counted in phase evaluations (PHPROP calls
// through the engine's phase-property entry) against the two-phase methane-propane flash: such a
// state must cost a small multiple of an ordinary flash. Where no set the candidates can hold
// exists, the PT flash's search for one and the PH flash's searches for a stable answer and along
// the PT answers must end as soon as they can no longer succeed, instead of running their
// evaluations out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/support/counting_phprop.h"
#include "tests/support/robustness_grid.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

// The bounds, in multiples of the reference flash's phase evaluations.
constexpr double kPtBound = 2.0;       // a PT flash of a state the candidates cannot hold
constexpr double kPhBound = 8.0;       // the PH flash at its answer's enthalpy
constexpr double kTableMedian = 4.0;   // over the methanol table: the median PH flash
constexpr double kTableP90 = 8.0;      // the 90th percentile
constexpr double kTableWorst = 100.0;  // and the most expensive one

struct Cost {
  std::uint64_t pt = 0, ph = 0;
  int pt_status = -99, ph_status = -99;
  double t = 0.0, ph_t = 0.0;
};

// Phase evaluations of the PT flash of the feed at T, P and of the PH flash at its answer's
// total enthalpy.
Cost flash_cost(const std::vector<int>& idx, const std::vector<double>& z, double t, double p) {
  Cost c;
  c.t = t;
  std::uint64_t before = phprop_calls;
  const PtResult r = pt_flash(idx, z, t, p);
  c.pt = phprop_calls - before;
  c.pt_status = r.status;
  double h = 0.0;
  if (r.status != 0 || !grid_total_enthalpy(r, h)) return c;
  before = phprop_calls;
  const PhResult ph = ph_flash(idx, z, p, h);
  c.ph = phprop_calls - before;
  c.ph_status = ph.status;
  c.ph_t = ph.t;
  return c;
}

// The reference: methane and propane 1:1 at 250 K and 3 MPa, vapour and liquid.
Cost reference_cost() {
  const Cost ref = flash_cost({kMethane, kPropane}, {0.5, 0.5}, 250.0, 3e6);
  EXPECT_EQ(ref.pt_status, 0);
  EXPECT_EQ(ref.ph_status, 0);
  EXPECT_GT(ref.pt, 0u);
  EXPECT_GT(ref.ph, 0u);
  return ref;
}

// Methanol with butane and with C30+: the model's equilibrium is two liquids, the flash answers
// one liquid with its warning; both flashes within their bounds, and the PH flash at the answer's
// enthalpy returns its temperature.
TEST(FlashCost, TwoLiquidsWithoutWaterCostASmallMultipleOfAnOrdinaryFlash) {
  ASSERT_TRUE(initialise_package());
  set_phase_property(&counting_phprop);
  const Cost ref = reference_cost();
  struct State {
    const char* name;
    std::vector<int> idx;
    std::vector<double> z;
    double t, p;
  };
  for (const State& s : {State{"methanol and butane", {kMethanol, kButane}, {0.2, 0.8}, 250.0, 1e5},
                         State{"methanol and C30+", {kMethanol, kPseudoC30}, {0.5, 0.5}, 300.0,
                               1e5}}) {
    const Cost c = flash_cost(s.idx, s.z, s.t, s.p);
    std::printf("%s: PT %llu, PH %llu phase evaluations (reference %llu, %llu)\n", s.name,
                static_cast<unsigned long long>(c.pt), static_cast<unsigned long long>(c.ph),
                static_cast<unsigned long long>(ref.pt), static_cast<unsigned long long>(ref.ph));
    EXPECT_EQ(c.pt_status, 0) << s.name;
    EXPECT_EQ(c.ph_status, 0) << s.name;
    EXPECT_NEAR(c.ph_t, s.t, 1e-3) << s.name;
    EXPECT_LE(static_cast<double>(c.pt), kPtBound * static_cast<double>(ref.pt)) << s.name;
    EXPECT_LE(static_cast<double>(c.ph), kPhBound * static_cast<double>(ref.ph)) << s.name;
  }
  set_phase_property(nullptr);
}

// Methanol with each of C30+, biphenyl, toluene, benzene, butane and propane at 240-360 K,
// 0.1-5 MPa and methanol fractions 0.1-0.9 (many of the states the candidates cannot hold): the
// median, the 90th percentile and the worst of the PH flashes' phase evaluations.
TEST(FlashCost, MethanolWithHydrocarbonsAcrossATable) {
  ASSERT_TRUE(initialise_package());
  set_phase_property(&counting_phprop);
  const Cost ref = reference_cost();
  std::vector<std::uint64_t> ph;
  for (int hydrocarbon : {kPseudoC30, kBiphenyl, kToluene, kBenzene, kButane, kPropane})
    for (double t : {240.0, 250.0, 270.0, 300.0, 330.0, 360.0})
      for (double p : {1e5, 5e5, 1e6, 2e6, 5e6})
        for (double m : {0.1, 0.2, 0.5, 0.7, 0.9}) {
          const Cost c = flash_cost({kMethanol, hydrocarbon}, {m, 1.0 - m}, t, p);
          EXPECT_EQ(c.pt_status, 0);
          EXPECT_EQ(c.ph_status, 0);
          ph.push_back(c.ph);
        }
  std::sort(ph.begin(), ph.end());
  auto share = [&](double q) {
    const std::size_t k = static_cast<std::size_t>(q * static_cast<double>(ph.size() - 1));
    return static_cast<double>(ph[k]) / static_cast<double>(ref.ph);
  };
  std::printf("PH flashes of %zu states, in multiples of the reference's %llu phase evaluations: "
              "median %.2f, 90th percentile %.2f, 99th %.2f, worst %.2f\n",
              ph.size(), static_cast<unsigned long long>(ref.ph), share(0.5), share(0.9),
              share(0.99), share(1.0));
  EXPECT_LE(share(0.5), kTableMedian);
  EXPECT_LE(share(0.9), kTableP90);
  EXPECT_LE(share(1.0), kTableWorst);
  set_phase_property(nullptr);
}

}  // namespace
}  // namespace kelmar
