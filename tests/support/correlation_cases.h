// Helpers for table-driven tests of the correlation routines: compounds defined from item lists
// in a table emptied before each case, and finite-difference checks of the analytic
// temperature derivatives the routines return.
#pragma once

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "compounds/compound_table.h"

namespace kelmar::testing {

// Numeric items of one compound, as (item, value) pairs.
using ItemList = std::vector<std::pair<int, double>>;

// Empty the compound table and define one ordinary compound (kind 1) with ITEMS in slot 1.
inline int define_only_compound(const ItemList& items) {
  free_all_compound_slots();
  std::vector<int> it{kItemCompoundKind};
  std::vector<double> val{1.0};
  for (const auto& [k, v] : items) {
    it.push_back(k);
    val.push_back(v);
  }
  int slot = 0;
  ErrorBuffer<10> err;
  CMPSET(slot, true, static_cast<int>(it.size()), it.data(), val.data(), err);
  return slot;
}

// A function of temperature whose analytic derivative is to be checked.
using TemperatureFunction = std::function<double(double)>;

// Which difference checks a derivative: central, or one-sided from above (+1) or below (-1),
// for a temperature at the edge of a branch.
enum class Side { central = 0, above = 1, below = -1 };

// The difference quotient of F at T with the step h = REL_STEP |T|: central, or the one-sided
// second-order quotient (-3 f(T) + 4 f(T + d h) - f(T + 2 d h)) / (2 d h) on side d.
inline double difference_quotient(const TemperatureFunction& f, double t, Side side,
                                  double rel_step = 1e-5) {
  const double h = rel_step * std::fabs(t);
  if (side == Side::central) return (f(t + h) - f(t - h)) / (2.0 * h);
  const double dh = static_cast<int>(side) * h;
  return (-3.0 * f(t) + 4.0 * f(t + dh) - f(t + 2.0 * dh)) / (2.0 * dh);
}

// Tolerance for a derivative D of a value F at T: REL of D, with a floor scaled by F/T for
// derivatives near zero.
inline double derivative_tolerance(double d, double f, double t, double rel = 1e-6) {
  return rel * std::fabs(d) + 1e-9 * std::fabs(f) / std::fabs(t);
}

}  // namespace kelmar::testing
