// Test-only ways to fill the compound table for engine tests: a compound of the built-in bank
// (its record unpacked and stored item by item), or a compound made of the given items.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "compounds/compound_table.h"

namespace kelmar::testing {

// Store NAME and the given (item, value) pairs into a new slot; returns the slot.
inline int add_compound(std::string_view name, const std::vector<std::pair<int, double>>& items) {
  int slot = 0;
  ErrorBuffer<4> err;
  const int name_item = -2;
  FixedText<72> text(name);
  CMPSTX(slot, true, 1, &name_item, text.data(), 72, err);
  std::vector<int> numbers;
  std::vector<double> values;
  for (const auto& [item, value] : items) {
    numbers.push_back(item);
    values.push_back(value);
  }
  if (!numbers.empty())
    CMPSET(slot, true, static_cast<int>(numbers.size()), numbers.data(), values.data(), err);
  return slot;
}

// Store the bank record named NAME (its name exactly as in the bank) into a new slot; returns
// the slot, 0 when the bank has no such record.
inline int add_bank_compound(std::string_view name) {
  for (int k = 1; k <= kBankRecords; ++k) {
    if (kBankRecordTable[static_cast<std::size_t>(k - 1)].name.trimmed() != name) continue;
    FixedText<12> cas;
    FixedText<72> bank_name;
    FixedText<20> formula, family, group;
    CompoundRecord rec;
    rec.items.fill(-1.0e35);
    int ierr = 0;
    BNKREC(k, cas.data(), 12, bank_name.data(), 72, formula.data(), 20, family.data(), 20,
           group.data(), 20, rec, ierr);
    std::vector<std::pair<int, double>> items;
    for (int i = 1; i <= kRecordItems; ++i)
      if (rec.item(i) != -1.0e35) items.emplace_back(i, rec.item(i));
    items.emplace_back(23, 1.0);  // an ordinary compound
    return add_compound(bank_name.trimmed(), items);
  }
  return 0;
}

}  // namespace kelmar::testing
