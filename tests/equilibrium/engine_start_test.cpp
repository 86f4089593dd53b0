/*
 * Tests loading compound constants into the engine's tables (AXINIT, AXLDPC) and the mixture molar
 * mass routine MWMIX. The constant tests register compounds as numbered items through
 * add_compound, then check which items reach engine_constants() and how missing or negative values
 * are stored. They also check how the capacity of the error list decides whether a read's warning
 * becomes severe and stops the load. The MWMIX tests vary the list convention, the amounts and the
 * LPURE flag, then check the mean, the per-compound values and the code/index pairs written to the
 * error list.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/compound_support.h"

namespace kelmar {
namespace {

using testing::add_bank_compound;
using testing::add_compound;

// The value the tests expect wherever an item is missing and stays missing, both in the fusion
// columns and in a MWMIX result.
constexpr double kMiss = -1.0e35;

TEST(EngineConstants, LoadsTheConstantsOfEveryCompound) {
  add_compound("A", {{1, 16.0}, {2, 190.0}, {3, 4.6e6}, {5, 0.011}, {10, 90.7}, {11, 940.0},
                     {14, 2.0e-6}, {23, 4.5}});
  add_compound("B", {{2, 300.0}, {3, 5.0e6}, {5, 0.2}, {1, -3.0}});  // no type, negative mass
  add_compound("C", {{2, 400.0}, {3, 3.0e6}, {5, 0.3}, {23, 3.0}});   // no mass, no fusion data
  ErrorBuffer<10> err;
  AXINIT(err);
  EXPECT_EQ(err.count, 0);  // missing items are no error
  const EngineCompoundConstants& c = engine_constants();
  EXPECT_EQ(c.CTYPE[CompoundNo{1}], 5);  // 4.5 rounds away from zero
  EXPECT_EQ(c.CTYPE[CompoundNo{2}], 0);  // missing type
  EXPECT_EQ(c.CTYPE[CompoundNo{3}], 3);
  EXPECT_EQ(c.MW[CompoundNo{1}], 16.0);
  EXPECT_EQ(c.MW[CompoundNo{2}], 0.0);   // negative stored as 0
  EXPECT_EQ(c.MW[CompoundNo{3}], 0.0);   // missing stored as 0
  EXPECT_EQ(c.TC[CompoundNo{2}], 300.0);
  EXPECT_EQ(c.PC[CompoundNo{3}], 3.0e6);
  EXPECT_EQ(c.OMEGA[CompoundNo{1}], 0.011);
  EXPECT_EQ(c.TMELT[CompoundNo{1}], 90.7);
  EXPECT_EQ(c.DHFUS[CompoundNo{1}], 940.0);
  EXPECT_EQ(c.DVFUS[CompoundNo{1}], 2.0e-6);
  EXPECT_EQ(c.TMELT[CompoundNo{3}], kMiss);  // missing stays missing
  EXPECT_EQ(c.DVFUS[CompoundNo{3}], kMiss);
  EXPECT_EQ(c.TC[CompoundNo{4}], 0.0);       // beyond the compounds: static 0
  EXPECT_EQ(diagnostic_unit(), 6);
}

// With no room in the list, the warning of a read with a missing value overflows it, so the
// read counts as severe.
TEST(EngineConstants, SevereTypeReadStopsTheLoadButFreesTheSlots) {
  add_compound("A", {{1, 16.0}, {2, 190.0}, {3, 4.6e6}, {5, 0.011}});  // no type code
  int slot = 0;
  ErrorBuffer<4> reserve;
  // FLDDEF with no names takes one slot (slot 1). The load below stops early, yet the slot must be
  // free again afterwards, which the FREE flag of system 1 checks.
  FLDDEF(0, nullptr, 0, nullptr, slot, reserve);
  ASSERT_EQ(slot, 1);
  // A list with no capacity and no storage: any entry overflows it. The count still rises, to 2
  // here.
  ErrorList none{0, 0, nullptr};
  AXINIT(none);
  EXPECT_EQ(none.count, 2);  // the read's entry and 20071
  EXPECT_EQ(engine_constants().TC[CompoundNo{1}], 0.0);  // not loaded
  EXPECT_TRUE(is_true(equilibrium_system(1).FREE));
}

TEST(EngineConstants, SevereCriticalConstantReadLeavesTheRestUnloaded) {
  add_compound("A", {{1, 16.0}, {2, 190.0}, {3, 4.6e6}, {23, 1.0}});  // no acentric factor
  // Room for one entry only. The missing acentric factor and the entry that follows make two, so
  // the read is severe. CTYPE and TC are already loaded, but MW, which comes after, is not.
  std::array<int, 1> storage{};
  ErrorList err{0, 0, storage.data()};
  AXLDPC(err);
  EXPECT_EQ(err.count, 2);
  EXPECT_EQ(engine_constants().CTYPE[CompoundNo{1}], 1);
  EXPECT_EQ(engine_constants().TC[CompoundNo{1}], 190.0);
  EXPECT_EQ(engine_constants().MW[CompoundNo{1}], 0.0);  // not loaded
}

TEST(EngineConstants, WarningsOfTheReadsAreNotPassedOn) {
  add_compound("A", {{1, 16.0}, {2, 190.0}, {3, 4.6e6}, {5, 0.011}});  // no type code
  ErrorBuffer<1> err;  // room for the read's warning: the read is not severe
  AXLDPC(err);
  EXPECT_EQ(err.count, 0);
  // The missing type code is stored as 0, while the later molar mass still loads.
  EXPECT_EQ(engine_constants().CTYPE[CompoundNo{1}], 0);
  EXPECT_EQ(engine_constants().MW[CompoundNo{1}], 16.0);
}

// The outputs of one MWMIX call: the mean molar mass, up to 12 per-compound values, and an error
// list read back as a flat list of codes and indices.
struct Mix {
  double m = 0.0;
  std::array<double, 12> pure{};
  ErrorBuffer<8> err;
  std::vector<int> entries() const { return testing::codes(err); }
};

TEST(MixtureMolarMass, BankMethaneAndEthane) {
  ASSERT_EQ(add_bank_compound("METHANE"), 1);
  ASSERT_EQ(add_bank_compound("ETHANE"), 2);
  const int list[2] = {1, 2};
  const double x[2] = {1.0, 1.0};
  Mix mix;
  MWMIX(2, list, x, kTrue, mix.m, mix.pure.data(), mix.err);
  EXPECT_EQ(mix.err.count, 0);
  // (16.0428 + 30.07) / 2, computed from the bank values held in single precision, which the two
  // checks below compare against.
  EXPECT_NEAR(mix.m, 23.0564003, 1e-7);
  EXPECT_EQ(mix.pure[0], static_cast<double>(16.0428f));
  EXPECT_EQ(mix.pure[1], static_cast<double>(30.07f));
}

TEST(MixtureMolarMass, UnnormalisedAmountsAndTheListConventions) {
  for (double m : {16.0, 30.0, 44.0, 2.0, 18.0}) add_compound("X", {{1, m}});
  {
    const int list[2] = {1, 2};
    const double x[2] = {1.0, 1.0};
    Mix mix;
    MWMIX(2, list, x, kFalse, mix.m, mix.pure.data(), mix.err);
    EXPECT_EQ(mix.err.count, 0);
    // Amounts (1, 1) are divided by their sum, so the mean of 16 and 30 is 23 without normalising
    // first.
    EXPECT_DOUBLE_EQ(mix.m, 23.0);
    EXPECT_EQ(mix.pure[0], 0.0);  // not written without LPURE
  }
  {
    // N < 0: X and MPURE by compound number.
    const int list[2] = {5, 2};
    // With N < 0 the amounts are indexed by compound number. List {5, 2} reads x[4] and x[1], so
    // the mean is (1·18 + 3·30) / 4, and x[0] is ignored.
    std::array<double, 12> x{};
    x[4] = 1.0;
    x[1] = 3.0;
    x[0] = 100.0;  // not listed
    Mix mix;
    mix.pure.fill(-1.0);
    MWMIX(-2, list, x.data(), kTrue, mix.m, mix.pure.data(), mix.err);
    EXPECT_EQ(mix.err.count, 0);
    EXPECT_DOUBLE_EQ(mix.m, (18.0 + 90.0) / 4.0);
    EXPECT_EQ(mix.pure[4], 18.0);
    EXPECT_EQ(mix.pure[1], 30.0);
    EXPECT_EQ(mix.pure[0], -1.0);
  }
  {
    // N = 0 and |N| above the number of compounds: every compound.
    const std::array<double, 5> x{1, 1, 1, 1, 1};
    for (const int n : {0, 9, -9}) {
      Mix mix;
      MWMIX(n, nullptr, x.data(), kTrue, mix.m, mix.pure.data(), mix.err);
      EXPECT_EQ(mix.err.count, 0);
      // With all five compounds at equal amounts: (16 + 30 + 44 + 2 + 18) / 5 = 22.
      EXPECT_DOUBLE_EQ(mix.m, 22.0);
      EXPECT_EQ(mix.pure[3], 2.0);
    }
  }
}

TEST(MixtureMolarMass, NegativeAmountIsLeftOutAndReportedWithItsIndex) {
  for (double m : {16.0, 30.0, 44.0}) add_compound("X", {{1, m}});
  const int list[3] = {3, 1, 2};
  const double x[3] = {1.0, 1.0, -0.5};
  Mix mix;
  MWMIX(3, list, x, kTrue, mix.m, mix.pure.data(), mix.err);
  // The negative amount sits at list position 3, which is the index reported. The mean uses only
  // the other two: (44 + 16) / 2 = 30.
  EXPECT_EQ(mix.entries(), (std::vector<int>{10092, 3}));
  EXPECT_DOUBLE_EQ(mix.m, 30.0);
  EXPECT_EQ(mix.pure[2], 30.0);  // still written
}

TEST(MixtureMolarMass, MissingMolarMassMakesTheResultMissing) {
  add_compound("A", {{1, 16.0}});
  add_compound("B", {{2, 300.0}});
  add_compound("C", {{1, 0.0}});
  const int list[3] = {1, 2, 3};
  const double x[3] = {1.0, 1.0, 1.0};
  Mix mix;
  MWMIX(3, list, x, kTrue, mix.m, mix.pure.data(), mix.err);
  // B has no molar mass item and C stores 0, so both count as missing, and the whole mean becomes
  // the missing value.
  EXPECT_EQ(mix.entries(), (std::vector<int>{10091, 2, 10091, 3}));
  EXPECT_EQ(mix.m, kMiss);
  EXPECT_EQ(mix.pure[1], kMiss);
  EXPECT_EQ(mix.pure[0], 16.0);
}

TEST(MixtureMolarMass, NoAmountLeavesTheSumUndivided) {
  add_compound("A", {{1, 16.0}});
  add_compound("B", {{1, 30.0}});
  const int list[2] = {1, 2};
  const double zero[2] = {0.0, 0.0};
  Mix mix;
  MWMIX(2, list, zero, kFalse, mix.m, mix.pure.data(), mix.err);
  // A zero total amount is reported, and the sum of 0 is returned without the division.
  EXPECT_EQ(mix.entries(), std::vector<int>{10093});
  EXPECT_EQ(mix.m, 0.0);
}

TEST(MixtureMolarMass, CompoundOutsideTheTableCountsAsMissing) {
  add_compound("A", {{1, 16.0}});
  add_compound("B", {{1, 30.0}});
  const int list[2] = {1, 7};
  const double x[2] = {1.0, 1.0};
  Mix mix;
  MWMIX(2, list, x, kTrue, mix.m, mix.pure.data(), mix.err);
  // Compound 7 is past the two registered compounds and is reported with its number.
  EXPECT_EQ(mix.entries(), (std::vector<int>{10091, 7}));
  EXPECT_EQ(mix.m, kMiss);
  const int far[1] = {40};
  Mix by_number;
  MWMIX(-1, far, x, kTrue, by_number.m, by_number.pure.data(), by_number.err);  // nothing written
  EXPECT_EQ(by_number.entries(), (std::vector<int>{10091, 40}));
}

}  // namespace
}  // namespace kelmar
