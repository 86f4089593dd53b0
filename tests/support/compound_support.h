// Helpers for tests of the compound data: error-list contents as vectors (used by the tests of
// every layer), an item as CMPCON reads it, and quick ways to define compounds through the store
// operations.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "compounds/compound_table.h"

namespace kelmar::testing {

// The stored entries of an error list, in order.
inline std::vector<int> codes(const ErrorList& err) {
  std::vector<int> v;
  for (int k = 1; k <= err.stored(); ++k) v.push_back(err.at(k));
  return v;
}

// Item ITEM of the compound in SLOT as CMPCON reads it.
inline double stored_item(int slot, int item) {
  double v = 0;
  ErrorBuffer<10> err;
  CMPCON(1, &slot, item, &v, err);
  return v;
}

// Store numeric items into SLOT (0 takes the lowest free slot) in overwrite mode; returns the
// slot used.
inline int store_items(int slot, std::initializer_list<std::pair<int, double>> items,
                       bool overwrite = true) {
  std::vector<int> it;
  std::vector<double> val;
  for (const auto& [k, v] : items) {
    it.push_back(k);
    val.push_back(v);
  }
  ErrorBuffer<10> err;
  CMPSET(slot, overwrite, static_cast<int>(it.size()), it.data(), val.data(), err);
  return slot;
}

// Store one text item into SLOT in overwrite mode.
inline void store_text(int slot, int item, std::string_view text) {
  ErrorBuffer<10> err;
  CMPSTX(slot, true, 1, &item, text.data(), static_cast<int>(text.size()), err);
}

// Define an ordinary compound (kind 1) in the lowest free slot; returns the slot.
inline int define_compound(double kind = 1.0) { return store_items(0, {{23, kind}}); }

}  // namespace kelmar::testing
