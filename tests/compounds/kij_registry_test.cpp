#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/source_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::kij_status;
using testing::kij_value;
using Codes = std::vector<int>;

constexpr int kEos[4] = {3, 0, 0, 0};
constexpr int kMethane = 1, kEthane = 2, kCo2 = 5, kWater = 7;

class KijRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::install_load_standins();
    testing::load_package_bank_compounds();
    KIJCLR();
  }
  int ini(int instance, bool lover = true, int family = 4, int isub = 1, int n = 0,
          const int* list = nullptr) {
    KIJINI(n, list, lover, family, 4, kEos, isub, 1, instance, err_);
    return instance;
  }
  int in_use(int k) {
    int v = -1;
    ErrorBuffer<2> e;
    KIJUSE(k, v, e);
    return v;
  }
  ErrorBuffer<10> err_;
};

TEST_F(KijRegistryTest, NewInstancesTakeTheNextInstanceAndThreeSlots) {
  EXPECT_EQ(ini(0), 1);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(ini(0), 2);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(kij_registry().instance[0].table, (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(kij_registry().instance[1].table, (std::array<int, 3>{4, 5, 6}));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(in_use(k), kKijSlotInUse) << k;
  EXPECT_EQ(in_use(7), 0);
  // A number outside 1..10 also asks for a new instance.
  EXPECT_EQ(ini(11), 3);
  EXPECT_EQ(ini(-2), 4);
}

TEST_F(KijRegistryTest, AModelWithoutDefaultsBindsNothing) {
  const int none[1] = {5};
  int instance = 0;
  KIJINI(0, nullptr, true, 4, 1, none, 1, 1, instance, err_);
  EXPECT_EQ(codes(err_), Codes{-13112});
  EXPECT_EQ(instance, 0);
  EXPECT_EQ(in_use(1), 0);
  EXPECT_EQ(kij_registry().instance[0].table_count, 0);
  // A variant the model rejects leaves the instance alone as well.
  instance = 0;
  KIJINI(0, nullptr, true, 4, 4, kEos, 2, 1, instance, err_);
  EXPECT_EQ(codes(err_), Codes{13112});
  EXPECT_EQ(instance, 0);
  EXPECT_EQ(kij_registry().instance[0].table_count, 0);
}

TEST_F(KijRegistryTest, NamedInstancesMustHaveBeenBuiltByTheDefaults) {
  EXPECT_EQ(ini(5), 5);  // never used: kind word 0; INSTANCE unchanged
  EXPECT_EQ(codes(err_), Codes{13101});
  int inst = 0;
  const double value[1] = {0.3};
  const int list[2] = {kEthane, kMethane};
  KIJSET(2, list, true, inst, 2, 1, 0.0, value, nullptr, nullptr, err_);
  ASSERT_EQ(inst, 1);
  EXPECT_EQ(ini(1), 1);
  EXPECT_EQ(codes(err_), Codes{13101});
  // A released instance of the defaults' kind gives the first free instance.
  EXPECT_EQ(ini(0), 2);
  EXPECT_EQ(ini(0), 3);
  KIJREL(3);
  KIJREL(2);
  EXPECT_EQ(ini(3), 2);
  EXPECT_EQ(codes(err_), Codes{});
  // Ten instances, then none.
  for (int k = 3; k <= 8; ++k) EXPECT_EQ(ini(0), k);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(ini(0), 0);  // 25 slots give eight instances of three tables
  EXPECT_EQ(codes(err_), Codes{13102});
}

TEST_F(KijRegistryTest, WithoutLoverOnlyEmptyPairsAreFilled) {
  const int p = ini(0);
  ASSERT_EQ(p, 1);
  // Fix one pair, then change the compounds behind two others.
  const int list[2] = {kCo2, kMethane};
  const double fixed[1] = {0.5};
  int same = p;
  KIJSET(2, list, true, same, 1, 1, 0.0, fixed, nullptr, nullptr, err_);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(same, p);
  EXPECT_EQ(kij_status(p, 0, kCo2, kMethane), kKijFixed);
  // "No value" given with LOVER alone changes nothing; a zero empties the pair, which the
  // defaults may then fill again.
  const int mw[2] = {kWater, kMethane};
  const double none[1] = {kMissing};
  KIJSET(2, mw, true, same, 1, 1, 0.0, none, nullptr, nullptr, err_);
  EXPECT_EQ(kij_value(p, 0, kWater, kMethane), 0.55f);
  const double zero[1] = {0.0};
  KIJSET(2, mw, true, same, 1, 1, 0.0, zero, nullptr, nullptr, err_);
  EXPECT_EQ(kij_status(p, 0, kWater, kMethane), kKijFirstNoValue);
  EXPECT_EQ(kij_value(p, 0, kWater, kMethane), 0.0f);

  EXPECT_EQ(ini(p, false), p);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(kij_value(p, 0, kCo2, kMethane), 0.5f);
  EXPECT_EQ(kij_status(p, 0, kCo2, kMethane), kKijFixed);
  EXPECT_EQ(kij_value(p, 0, kEthane, kMethane), 1.54511e-2f);
  EXPECT_EQ(kij_status(p, 0, kEthane, kMethane), kKijDefault);
  EXPECT_EQ(kij_value(p, 0, kWater, kMethane), 0.55f);
  EXPECT_EQ(kij_status(p, 0, kWater, kMethane), kKijDefault);
  // With LOVER every pair gets its default again.
  EXPECT_EQ(ini(p, true), p);
  EXPECT_EQ(kij_value(p, 0, kCo2, kMethane), 0.093f);
  EXPECT_EQ(kij_status(p, 0, kCo2, kMethane), kKijDefault);
}

TEST_F(KijRegistryTest, TablesOfAnotherFamilyAreForeign) {
  const int p = ini(0, true, 1);  // family 1: source kind 6
  ErrorBuffer<4> e;
  int tags[2] = {-1, -1};
  KIJTAG(1, tags, e);
  EXPECT_EQ(tags[0], 6);
  EXPECT_EQ(ini(p, true, 4), p);
  EXPECT_EQ(kij_status(p, 0, kCo2, kMethane), kKijFixed);
  EXPECT_EQ(kij_status(p, 0, 6, kMethane), kKijFirstNoValue);  // hydrogen: no value
  KIJTAG(1, tags, e);
  EXPECT_EQ(tags[0], 6);  // a foreign table keeps its tag
  // Under the other tag index the table is not foreign and gets family 4's tag.
  int instance = p;
  KIJINI(0, nullptr, true, 4, 4, kEos, 1, 2, instance, err_);
  EXPECT_EQ(kij_status(p, 0, kCo2, kMethane), kKijDefault);
  KIJTAG(1, tags, e);
  EXPECT_EQ(tags[0], 6);
  EXPECT_EQ(tags[1], 9);
}

TEST_F(KijRegistryTest, CallerValuesAndTheirStatuses) {
  int inst = 0;
  const int list[3] = {kWater, kMethane, kEthane};
  // Packed by list position: (2,1) water-methane, (3,1) water-ethane, (3,2) ethane-methane.
  const double p1[3] = {0.4, kMissing, 1e-25};
  const double p2[3] = {1e-3, 0.0, kMissing};
  KIJSET(3, list, false, inst, 7, 2, 0.25, p1, p2, nullptr, err_);
  EXPECT_EQ(codes(err_), Codes{});
  ASSERT_EQ(inst, 1);
  EXPECT_EQ(kij_registry().instance[0].table_count, 2);
  EXPECT_EQ(kij_registry().instance[0].kind, 7);
  EXPECT_EQ(kij_value(1, 0, kWater, kMethane), 0.4f);
  EXPECT_EQ(kij_status(1, 0, kWater, kMethane), kKijFixed);
  EXPECT_EQ(kij_value(1, 0, kWater, kEthane), 0.25f);  // no value: the default
  EXPECT_EQ(kij_status(1, 0, kWater, kEthane), kKijFirstNoValue);
  EXPECT_EQ(kij_value(1, 0, kEthane, kMethane), 0.0f);  // below 1e-21: zero
  EXPECT_EQ(kij_status(1, 0, kEthane, kMethane), kKijFirstNoValue);
  EXPECT_EQ(kij_value(1, 1, kWater, kMethane), 1e-3f);
  EXPECT_EQ(kij_status(1, 1, kWater, kMethane), kKijFixed);
  EXPECT_EQ(kij_status(1, 1, kWater, kEthane), kKijNoValue);

  // The getters answer by list position; an empty entry reads -BIG.
  int kind = 0;
  int count = 0;
  double g1[3], g2[3], g3[3] = {9, 9, 9};
  KIJGET(3, list, inst, kind, count, g1, g2, g3, err_);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(g1[0], static_cast<double>(0.4f));
  EXPECT_EQ(g1[1], 0.25);
  EXPECT_EQ(g2[1], kMissing);
  EXPECT_EQ(g3[0], 9.0);
  int s1[3], s2[3], s3[3];
  KIJSTA(3, list, inst, kind, count, s1, s2, s3, err_);
  EXPECT_EQ((std::vector<int>(s1, s1 + 3)), (std::vector<int>{4, 3, 3}));
  EXPECT_EQ((std::vector<int>(s2, s2 + 3)), (std::vector<int>{4, 0, 0}));

  // Without LOVER a fixed value stays; the defaults' routine cannot touch this kind.
  const double again[3] = {0.9, 0.8, kMissing};
  KIJSET(3, list, false, inst, 7, 1, 0.0, again, nullptr, nullptr, err_);
  EXPECT_EQ(kij_value(1, 0, kWater, kMethane), 0.4f);
  EXPECT_EQ(kij_value(1, 0, kWater, kEthane), 0.8f);
  EXPECT_EQ(kij_registry().instance[0].table_count, 2);  // the former count stays
  KIJSET(3, list, false, inst, 8, 1, 0.0, again, nullptr, nullptr, err_);
  EXPECT_EQ(codes(err_), Codes{13123});
}

TEST_F(KijRegistryTest, ResetOfACompoundAndRelease) {
  const int p = ini(0);
  EXPECT_EQ(kij_value(p, 0, kWater, kMethane), 0.55f);
  int slot = kWater;
  KIJRST(slot, err_);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(slot, 0);
  EXPECT_FALSE(compound_slot(kWater).defined());
  for (int k = 1; k <= 11; ++k) {
    if (k == kWater) continue;
    EXPECT_EQ(kij_status(p, 0, kWater, k), kKijFirstNoValue);
    EXPECT_EQ(kij_value(p, 0, kWater, k), 0.0f);  // the default value after LOVER
  }
  EXPECT_EQ(kij_value(p, 0, kCo2, kMethane), 0.093f);
  int bad = 13;
  KIJRST(bad, err_);
  EXPECT_EQ(codes(err_), Codes{13291});

  KIJREL(p);
  EXPECT_EQ(in_use(1), 0);
  EXPECT_EQ(in_use(3), 0);
  int kind = -5;
  int count = -5;
  double v[66];
  KIJGET(0, nullptr, p, kind, count, v, v, v, err_);
  EXPECT_EQ(codes(err_), Codes{13131});
  EXPECT_EQ(kind, 1);  // the kind word stays
  EXPECT_EQ(count, 0);
  int s[66];
  KIJSTA(0, nullptr, 11, kind, count, s, s, s, err_);
  EXPECT_EQ(codes(err_), Codes{13141});
  KIJREL(p);  // releasing twice frees nothing that another instance holds
  EXPECT_EQ(ini(0), 1);
  EXPECT_EQ(in_use(1), kKijSlotInUse);
}

TEST_F(KijRegistryTest, SlotQueriesReadTheFirstTenSlotsOnly) {
  ini(0);
  int v = -1;
  KIJUSE(1, v, err_);
  EXPECT_EQ(v, kKijSlotInUse);
  EXPECT_EQ(err_.count, 0);
  v = -1;
  KIJUSE(11, v, err_);
  EXPECT_EQ(codes(err_), Codes{13841});
  EXPECT_EQ(v, -1);
  int tags[2] = {-1, -1};
  KIJTAG(11, tags, err_);
  EXPECT_EQ(codes(err_), Codes{13851});
  EXPECT_EQ(tags[0], -1);
  KIJTAG(0, tags, err_);
  EXPECT_EQ(codes(err_), Codes{13851});
  KIJCLR();
  KIJUSE(1, v, err_);
  EXPECT_EQ(v, 0);
  KIJTAG(1, tags, err_);
  EXPECT_EQ(tags[0], 0);
}

}  // namespace
}  // namespace kelmar

namespace kelmar {
namespace {

TEST(KijRegistryCounter, EveryVisibleChangeRaisesTheStateCounter) {
  testing::install_load_standins();
  testing::load_package_bank_compounds();
  KIJCLR();
  ErrorBuffer<10> err;
  const int eos[4] = {3, 0, 0, 0};
  Counter before = state_counter();
  int instance = 0;
  KIJINI(0, nullptr, true, 4, 4, eos, 1, 1, instance, err);
  EXPECT_EQ(state_counter(), before + 1);
  // Also when the model has no defaults and nothing is attached.
  const int none[1] = {5};
  int other = 0;
  before = state_counter();
  KIJINI(0, nullptr, true, 4, 1, none, 1, 1, other, err);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(state_counter(), before + 1);
  // A fatal error changes nothing, not even the counter.
  before = state_counter();
  int unknown = 7;
  KIJINI(0, nullptr, true, 4, 4, eos, 1, 1, unknown, err);
  EXPECT_EQ(codes(err), Codes{13101});
  EXPECT_EQ(state_counter(), before);
  const double v[1] = {0.2};
  const int list[2] = {2, 1};
  before = state_counter();
  KIJSET(2, list, true, instance, 1, 1, 0.0, v, nullptr, nullptr, err);
  EXPECT_EQ(state_counter(), before + 1);
  int slot = 11;
  KIJRST(slot, err);
  EXPECT_EQ(state_counter(), before + 2);
  KIJREL(instance);
  KIJREL(0);
  EXPECT_EQ(state_counter(), before + 4);
}

}  // namespace
}  // namespace kelmar
