// Bank compounds in the compound table for tests of the correlations, without the bank loader: a
// record unpacked by BNKREC and stored into a slot with CMPSET, with what the bank loader adds
// for the correlations: the compound kind of an ordinary compound, and the ideal-gas integration
// constants set so that the ideal-gas enthalpy and entropy are zero at 298.15 K. A fixture holds
// the eleven records in slots 1 to 11.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "compounds/compound_table.h"

namespace kelmar::testing {

// Record numbers of the bank.
inline constexpr int kBankHydrogen = 1;
inline constexpr int kBankCarbonDioxide = 2;
inline constexpr int kBankWater = 3;
inline constexpr int kBankMethane = 4;
inline constexpr int kBankEthane = 5;
inline constexpr int kBankPropane = 6;
inline constexpr int kBankButane = 7;
inline constexpr int kBankMethanol = 8;
inline constexpr int kBankBenzene = 9;
inline constexpr int kBankToluene = 10;
inline constexpr int kBankBiphenyl = 11;

// Store bank record K into SLOT (0: the lowest free slot); returns the slot, 0 when BNKREC fails,
// when CMPSET reports anything or when the ideal-gas evaluation fails.
inline int load_bank_compound(int k, int slot = 0) {
  CompoundRecord rec;
  rec.items.fill(kMissing);
  char cas[12];
  char name[72];
  char formula[20];
  char family[20];
  char group[20];
  int ierr = 0;
  BNKREC(k, cas, 12, name, 72, formula, 20, family, 20, group, 20, rec, ierr);
  if (ierr != 0) return 0;
  rec.item(kItemCompoundKind) = 1.0;
  std::array<int, kRecordItems> items{};
  std::iota(items.begin(), items.end(), 1);
  ErrorBuffer<10> err;
  CMPSET(slot, true, kRecordItems, items.data(), rec.items.data(), err);
  if (!err.empty()) return 0;
  if (truncated_integer(rec.item(208)) != 0) {
    double h = 0.0;
    double s = 0.0;
    IGHSCP(1, &slot, 298.15, false, &h, &s, nullptr, err);
    if (ERRFAT(err)) return 0;
    const int constants[] = {209, 210};
    const double values[] = {-h, -s};
    CMPSET(slot, true, 2, constants, values, err);
  }
  return slot;
}

// The eleven bank records in slots 1..11, record k in slot k, on fresh machine constants.
class BankCompoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    free_all_compound_slots();
    for (int k = 1; k <= kBankRecords; ++k) ASSERT_EQ(load_bank_compound(k), k);
  }
};

}  // namespace kelmar::testing
