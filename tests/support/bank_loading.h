// Loading records of the built-in bank into the compound table for tests, without the bank
// loader: BNKREC unpacks the record, CMPSET stores every item it supplies.
#pragma once

#include <numeric>
#include <vector>

#include "compounds/compound_table.h"

namespace kelmar::testing {

// Store bank record K (1..11) into the lowest free slot; returns the slot (0 on failure).
inline int load_bank_compound(int k) {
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
  std::vector<int> items(kRecordItems);
  std::iota(items.begin(), items.end(), 1);
  int slot = 0;
  ErrorBuffer<10> err;
  CMPSET(slot, true, kRecordItems, items.data(), rec.items.data(), err);
  return err.empty() ? slot : 0;
}

}  // namespace kelmar::testing
