// The property state (compound subset and temperature), the counters and the ideal-gas cache.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

// Each test starts from a reset model state with twelve compounds, so the first PRSTAT call always
// counts as a change.
class PropertyStateTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::reset_models(12); }

  // Raises of the StateCounter by one PRSTAT call.
  Counter raises(int nc, std::vector<int> list, double t, std::vector<int> expect_codes = {}) {
    ErrorBuffer<4> err;
    // Counters are compared with a snapshot taken before the call, so the count is unaffected by
    // earlier tests.
    const Counter before = state_counter();
    PRSTAT(nc, list.data(), t, err);
    EXPECT_EQ(testing::codes(err), expect_codes);
    // The expected codes default to empty, which means the call must report no error.
    return state_counter() - before;
  }
  std::vector<int> subset() const {
    const PropertyState& s = property_state();
    // Only the first current_count() entries of LSTCUR are meaningful; the rest are not compared.
    return std::vector<int>(s.LSTCUR.begin(), s.LSTCUR.begin() + current_count());
  }
};

TEST_F(PropertyStateTest, TheFirstCallAfterTheResetIsAChangeOfSubsetAndTemperature) {
  // The first call after the reset raises the counter twice, once for the subset and once for the
  // temperature. Repeating the same call raises it not at all.
  EXPECT_EQ(raises(2, {3, 1}, 300.0), 2u);
  EXPECT_EQ(subset(), (std::vector<int>{3, 1}));
  EXPECT_EQ(property_state().TLAST, 300.0);
  EXPECT_EQ(raises(2, {3, 1}, 300.0), 0u);
}

TEST_F(PropertyStateTest, AllCompoundsAfterTheSameCompoundsListedInOrderIsAChange) {
  std::vector<int> all(12);
  for (int k = 0; k < 12; ++k) all[k] = k + 1;
  // The full list is given explicitly here, so LALL stays false.
  raises(12, all, 300.0);
  EXPECT_FALSE(property_state().LALL);
  // Switching to all compounds (nc = 0) counts as a change even though the compounds are the same,
  // because LALL flips to true.
  EXPECT_EQ(raises(0, {}, 300.0), 1u);
  EXPECT_TRUE(property_state().LALL);
  EXPECT_EQ(subset(), all);
  // With all compounds current, the full list in slot order is no change; reversed it is.
  EXPECT_EQ(raises(12, all, 300.0), 0u);
  // All compounds after all compounds given in slot order raises nothing, so LALL stays set.
  EXPECT_EQ(raises(0, {}, 300.0), 0u);
  std::vector<int> reversed(all.rbegin(), all.rend());
  // The same twelve compounds in reverse order count as a change and clear LALL.
  EXPECT_EQ(raises(12, reversed, 300.0), 1u);
  EXPECT_EQ(subset(), reversed);
  EXPECT_FALSE(property_state().LALL);
}

// A step of 1e-36 is below the tolerance and changes nothing. A step of 1e-4 raises the counter
// once.
TEST_F(PropertyStateTest, TemperatureStepsBeyondSmallRaiseTheCounterOnce) {
  raises(1, {2}, 300.0);
  EXPECT_EQ(raises(1, {2}, 300.0 + 1e-36), 0u);
  EXPECT_EQ(raises(1, {2}, 300.0001), 1u);
  // A NaN temperature raises nothing and leaves TLAST at its last value, 300.0001.
  EXPECT_EQ(raises(1, {2}, std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(property_state().TLAST, 300.0001);
}

TEST_F(PropertyStateTest, RefusedListsChangeNothing) {
  raises(2, {4, 5}, 300.0);
  // Code 10282 is for a repeated compound, and 10281 is for a number outside 1 to 12. Even though
  // the temperature is new, a refused list leaves both the temperature and the subset unchanged.
  EXPECT_EQ(raises(2, {1, 1}, 310.0, {10282}), 0u);
  EXPECT_EQ(raises(1, {0}, 310.0, {10281}), 0u);
  EXPECT_EQ(raises(2, {1, 13}, 310.0, {10281}), 0u);
  // The duplicate 2 is found before the out-of-range 99 is reached, so the list is checked in
  // order and only the first violation is reported.
  EXPECT_EQ(raises(3, {2, 2, 99}, 310.0, {10282}), 0u);  // the first violation decides
  EXPECT_EQ(property_state().TLAST, 300.0);
  EXPECT_EQ(subset(), (std::vector<int>{4, 5}));
  EXPECT_EQ(raises(2, {4, 5}, 300.0), 0u);  // compared with the subset from before
}

TEST_F(PropertyStateTest, OnlyTheCompoundsOfTheModelConstantsAreAccepted) {
  // With three compounds, compound 4 is out of range. Switching to all compounds then changes both
  // the subset and the temperature from the reset state.
  testing::reset_models(3);
  EXPECT_EQ(raises(1, {4}, 300.0, {10281}), 0u);
  EXPECT_EQ(raises(0, {}, 300.0), 2u);
  EXPECT_EQ(subset(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PropertyStateTest, ANegativeCountMakesTheSubsetEmpty) {
  raises(2, {4, 5}, 300.0);
  // A negative count gives an empty subset and counts as one change. A count of 0 then restores
  // all twelve compounds.
  EXPECT_EQ(raises(-3, {}, 300.0), 1u);
  EXPECT_EQ(current_count(), 0);
  EXPECT_EQ(raises(0, {}, 300.0), 1u);  // all compounds again
  EXPECT_EQ(current_count(), 12);
}

TEST(Counters, OnlyRise) {
  const Counter s = state_counter();
  const Counter c = call_counter();
  raise_state_counter();
  raise_call_counter();
  raise_call_counter();
  EXPECT_EQ(state_counter(), s + 1);
  EXPECT_EQ(call_counter(), c + 2);
}

// --- ideal-gas cache ---------------------------------------------------------------------

class IdealGasCacheTest : public ::testing::Test {
 protected:
  // The linear test routine has Cp = A + Bc·T for three compounds, with S0 as the entropy at the
  // reference temperature.
  void SetUp() override {
    testing::install_ideal_gas_routine(&testing::linear_ideal_gas_routine);
    auto& g = testing::linear_ideal_gas();
    g.A = {30.0, 40.0, 50.0};
    g.Bc = {0.01, 0.02, 0.03};
    g.S0 = {180.0, 200.0, 220.0};
  }
  // Compounds 3 and 1, in that order. Their results are expected at slot positions, not list
  // positions.
  const int list[2] = {3, 1};
};

TEST_F(IdealGasCacheTest, ComputesOncePerCounterAndAgainForHeatCapacities) {
  auto& g = testing::linear_ideal_gas();
  ErrorBuffer<4> err;
  // The first argument is the cache key. HIG and SIG are recomputed when it differs from KEYHS;
  // CPIG is recomputed when Cp is asked for and the key differs from KEYCP.
  IGCACH(5, 350.0, false, 2, list, err);
  EXPECT_EQ(g.calls, 1);
  EXPECT_EQ(g.n.back(), -2);  // results at the compounds' slot positions
  EXPECT_FALSE(g.lcp.back());
  IGCACH(5, 350.0, false, 2, list, err);
  EXPECT_EQ(g.calls, 1);
  // Key 5 already covers H and S but not Cp, so asking for Cp calls the routine again. After that,
  // both requests with key 5 are served from the cache.
  IGCACH(5, 350.0, true, 2, list, err);  // heat capacities are not there yet
  EXPECT_EQ(g.calls, 2);
  EXPECT_TRUE(g.lcp.back());
  IGCACH(5, 350.0, false, 2, list, err);
  IGCACH(5, 350.0, true, 2, list, err);
  EXPECT_EQ(g.calls, 2);
  // Asking for key 6 without Cp updates only KEYHS, so KEYCP stays 5.
  IGCACH(6, 350.0, false, 2, list, err);  // a new counter
  EXPECT_EQ(g.calls, 3);
  EXPECT_EQ(ideal_gas_cache().KEYHS, 6u);
  EXPECT_EQ(ideal_gas_cache().KEYCP, 5u);

  const IdealGasCache& c = ideal_gas_cache();
  // Index 2 is compound 3. Trace: Cp = 50 + 0.03·350 = 60.5. HIG is the integral of Cp from 298.15
  // to T, and SIG is S0 plus the integral of Cp/T over the same range.
  EXPECT_DOUBLE_EQ(c.CPIG[2], 50.0 + 0.03 * 350.0);
  EXPECT_DOUBLE_EQ(c.HIG[0], 30.0 * (350.0 - 298.15) + 0.005 * (350.0 * 350.0 - 298.15 * 298.15));
  EXPECT_DOUBLE_EQ(c.SIG[0], 180.0 + 30.0 * std::log(350.0 / 298.15) + 0.01 * (350.0 - 298.15));
}

TEST_F(IdealGasCacheTest, KeysAreWrittenBeforeTheComputationAndFailuresPassOn) {
  auto& g = testing::linear_ideal_gas();
  g.fail_code = 13242;
  ErrorBuffer<4> err;
  // The routine's failure code is passed through unchanged, and both keys are still 9, because
  // they are stored before the computation runs.
  IGCACH(9, 350.0, true, 2, list, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{13242});
  EXPECT_EQ(ideal_gas_cache().KEYHS, 9u);
  EXPECT_EQ(ideal_gas_cache().KEYCP, 9u);
}

TEST_F(IdealGasCacheTest, RecomputationLeavesTheKeysAlone) {
  ErrorBuffer<4> err;
  IGCACH(3, 350.0, true, 2, list, err);
  // IGEVAL recomputes at 400 K without touching either key. Trace: CPIG[0] = 30 + 0.01·400 = 34.
  // The routine count is 2: one call from IGCACH and one from IGEVAL.
  IGEVAL(2, list, 400.0, true, err);
  EXPECT_EQ(ideal_gas_cache().KEYHS, 3u);
  EXPECT_EQ(ideal_gas_cache().KEYCP, 3u);
  EXPECT_DOUBLE_EQ(ideal_gas_cache().CPIG[0], 30.0 + 0.01 * 400.0);
  EXPECT_EQ(testing::linear_ideal_gas().calls, 2);
}

}  // namespace
}  // namespace kelmar
