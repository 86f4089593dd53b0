// Pieces shared by the evaluators of the pure-compound correlations: the critical-temperature
// test of the reduced forms, the power series in T of form 5, the numerical guards (guarded
// divisors, logarithms and exponentials), and the output arrays of the standard argument list
// (value, and its temperature derivative when asked for).
#pragma once

#include <algorithm>
#include <cmath>

#include "compounds/correlation_blocks.h"
#include "compounds/numeric_guards.h"
#include "base/machine_constants.h"

namespace kelmar {

// True when the critical temperature of the compound is usable (not below SMALL).
inline bool has_critical_temperature(const CorrelationCompound& c) {
  return c.item(kItemCriticalTemperature) >= machine().SMALL;
}

// A + B T + C T^2 + D T^3 + E T^4 with A..E the items first..first+4 of the compound, and its
// derivative.
inline ValueSlope temperature_polynomial(const CorrelationCompound& c, int first, double t) {
  const double a = c.item(first);
  const double b = c.item(first + 1);
  const double cc = c.item(first + 2);
  const double d = c.item(first + 3);
  const double e = c.item(first + 4);
  return {a + t * (b + t * (cc + t * (d + t * e))),
          b + t * (2.0 * cc + t * (3.0 * d + t * 4.0 * e))};
}

// exp(g) for a correlation evaluated as g = ln f with slope g' = d ln f/dT at Ts: inside the
// range exp(g) with the derivative g' exp(g); outside, the log-log continuation from Ts. The
// logarithm is clamped to +-EXPMAX before it is exponentiated.
inline ValueSlope exp_of_log_form(double g, double gp, double t, const RangePoint& r) {
  if (r.outside()) return log_log_continuation_of_log(g, gp, t, r.ts);
  const double v = clamped_exp(g);
  return {v, gp * v};
}

// The outputs of the standard argument list: VALUE always, DVALUE only when LDERIV.
inline CorrelationOutputs value_and_derivative(double* value, double* dvalue, bool lderiv) {
  return CorrelationOutputs{{value, dvalue, nullptr}, {true, lderiv, false}};
}

}  // namespace kelmar
