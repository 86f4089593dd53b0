// Numerical guards shared by the correlation evaluators, the petroleum-fraction routines and the
// layers above (through the chief header): a divisor floored in magnitude with its sign kept, an
// exponential with its argument clamped to +-EXPMAX, and a logarithm of max(SMALL, x).
#pragma once

#include <algorithm>
#include <cmath>

#include "base/machine_constants.h"

namespace kelmar {

// x with its magnitude floored at `floor` and its sign kept (0 counts as positive).
inline double signed_floor(double x, double floor) {
  if (std::fabs(x) >= floor) return x;
  return std::signbit(x) ? -floor : floor;
}

// exp(x) with x clamped to +-EXPMAX (a NaN stays NaN).
inline double clamped_exp(double x) {
  const double m = machine().EXPMAX;
  return std::exp(std::clamp(x, -m, m));
}

// ln max(SMALL, x).
inline double floored_log(double x) { return std::log(std::max(machine().SMALL, x)); }

}  // namespace kelmar
