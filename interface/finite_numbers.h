// Numbers a host hands to the exports, and numbers the exports hand back.
//
// A temperature, pressure, enthalpy, feed amount or mole fraction must be a number: a NaN or an
// infinity fails the check that tests that argument, with that check's status, before anything
// is evaluated (a NaN would pass every sign test, and an infinity leads to NaN results). A
// result that is not finite is never returned with status 0: the export reports it as the
// value it cannot compute.
#pragma once

#include <cmath>

namespace kelmar {

// The value behind V is a finite number (false for a missing argument).
inline bool finite_argument(const double* v) { return v != nullptr && std::isfinite(*v); }

// Every one of the N values of V is finite (true for N below 1).
inline bool all_finite(const double* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  return true;
}

}  // namespace kelmar
