// Vapour pressure of pure compounds, in Pa, from correlation block 90, with dP/dT.
//
// Forms (T in K, Tr = T/Tc, t = 1 - Tr; coefficients A, B, ... from item 91 on):
//   1 ln(P/Pc) = (A t + B t^2 + C t^3) / Tr                          range in items 94, 95
//   2 ln P = A + B/(T + C) + D T^F + E ln T + G/T^2                   range in items 98, 99
//   3 ln(P/Pc) = (A t + B t^1.5 + C t^3 + D t^6) / Tr   (Wagner)      range in items 95, 96
//   4 ln(P/Pc) = (A t + B t^1.5 + C t^2.5 + D t^5) / Tr (Wagner)      range in items 95, 96
//   5 P = A + B T + C T^2 + D T^3 + E T^4                             range in items 96, 97
//   6 T ln P = a0/2 + a1 E1(x) + ... + a7 E7(x), Chebyshev polynomials of the first kind of
//     x = (2T - Tmin - Tmax)/(Tmax - Tmin), a0..a7 in items 91..98, Tmin in item 99 and Tmax
//     in item 100 (so the form takes the place of the heat-of-vaporisation form word).
// The reduced forms 1, 3 and 4 go over to ln(P/Pc) = A (Tc/T - 1) at and above Tc, a straight
// line in 1/T that meets them at Tc. Elsewhere outside the range a form is either evaluated at
// T itself or continued from the bound b as a straight line of ln P in 1/T with the slope the
// correlation has there. Every exponential argument is clamped to +-EXPMAX.
#include "compounds/compound_table.h"
#include "compounds/correlation_forms.h"

namespace kelmar {

namespace {

constexpr int kBlock = 90;
constexpr int kNoData = 13151;       // form 0
constexpr int kNoCritical = 13152;   // Tc or Pc below SMALL for a reduced form
constexpr int kOutOfRange = -13151;  // out of range or continued

constexpr CorrelationCodes kCodes{kNoData, kOutOfRange, false};

constexpr int kItemCriticalPressure = 3;

// ln P and d(ln P)/dT at one temperature.
struct LogPressure {
  double lnp = 0.0;
  double dlnp = 0.0;
};

// P = scale exp(ln(P/scale)) with the argument clamped, and dP/dT = P d(ln P)/dT; the reduced
// forms pass ln(P/Pc) and Pc, the others ln P and 1.
FormResult pressure_result(const LogPressure& l, double scale = 1.0) {
  const double expmax = machine().EXPMAX;
  const double p = scale * std::exp(std::clamp(l.lnp, -expmax, expmax));
  return CorrelationCompound::stored(p, p * l.dlnp);
}

// The straight line of ln P in 1/T through the correlation's value at the bound b with its
// slope s = -b^2 d(ln P)/dT there: ln P = ln P(b) + s (1/T - 1/b); T is taken as max(floor, T).
LogPressure continue_in_inverse_temperature(const LogPressure& at_bound, double b, double t,
                                            double floor) {
  const double tt = std::max(floor, t);
  const double s = -b * b * at_bound.dlnp;
  return {at_bound.lnp + s * (1.0 / tt - 1.0 / b), -s / (tt * tt)};
}

// The reduced forms 1, 3 and 4: ln(P/Pc) = N(t)/Tr with the numerator's terms c_k t^e_k.
struct ReducedForm {
  int nterms;
  std::array<double, 4> exponent;
};
constexpr ReducedForm kForm1{3, {1.0, 2.0, 3.0, 0.0}};
constexpr ReducedForm kForm3{4, {1.0, 1.5, 3.0, 6.0}};
constexpr ReducedForm kForm4{4, {1.0, 1.5, 2.5, 5.0}};

// ln(P/Pc) at the temperature x and its derivative with respect to Tr:
// d ln(P/Pc)/dTr = -(N'(t) + N/Tr)/Tr.
LogPressure reduced_expression(const CorrelationCompound& c, const ReducedForm& f, double x,
                               double tc) {
  const double small = machine().SMALL;
  const double tr = std::max(small, x / tc);
  const double t = std::max(small, 1.0 - tr);
  double num = 0.0;
  double dnum = 0.0;
  for (int k = 0; k < f.nterms; ++k) {
    const double a = c.item(kBlock + 1 + k);
    const double e = f.exponent[static_cast<std::size_t>(k)];
    num += a * std::pow(t, e);
    dnum += a * e * std::pow(t, e - 1.0);
  }
  return {num / tr, -(dnum + num / tr) / tr};
}

FormResult reduced_compound(CorrelationCompound& c, const ReducedForm& f, double t, bool lderiv) {
  const MachineConstants& mc = machine();
  const double tc = c.item(kItemCriticalTemperature);
  const double pc = c.item(kItemCriticalPressure);
  if (!(tc >= mc.SMALL) || !(pc >= mc.SMALL)) return c.fail(kNoCritical);
  const int range = kBlock + f.nterms + 1;
  const double tmin = c.item(range);
  const double tmax = c.item(range + 1);
  if (t >= tc) {
    // ln(P/Pc) = A (Tc/T - 1): the line in 1/T that meets the correlation at Tc.
    c.warn_range();
    const double a = c.item(kBlock + 1);
    return pressure_result({a * (tc / t - 1.0), -a * tc / (t * t)}, pc);
  }
  const bool wagner = f.nterms == 4;
  if (wagner && t < tmin) {
    // Continued from Tmin along ln(P/Pc) = ln(P/Pc)(Tmin) - Tr_b L (Tmin/T' - 1), with
    // L = d ln(P/Pc)/dTr at Tmin.
    c.warn_range();
    const LogPressure b = reduced_expression(c, f, tmin, tc);
    const double tp = floored_temperature(t);
    const double trb = tmin / tc;
    const double r = tmin / tp;
    return pressure_result({b.lnp - trb * b.dlnp * (r - 1.0), b.dlnp * r * r / tc}, pc);
  }
  // The expression at T itself; form 1 warns outside [Tmin, Tmax], the Wagner forms above
  // Tmax only when the derivative is asked for.
  if (t < tmin || (t > tmax && (!wagner || lderiv))) c.warn_range();
  const LogPressure e = reduced_expression(c, f, t, tc);
  return pressure_result({e.lnp, e.dlnp / tc}, pc);
}

// Form 2 at the temperature x (floored at SMALL, T + C also).
LogPressure form2_expression(const CorrelationCompound& c, double x) {
  const double small = machine().SMALL;
  const double a = c.item(91);
  const double b = c.item(92);
  const double cc = c.item(93);
  const double d = c.item(94);
  const double e = c.item(95);
  const double f = c.item(96);
  const double g = c.item(97);
  const double tt = std::max(small, x);
  const double tc = tt + cc;
  const double den = std::max(small, tc);
  LogPressure r;
  r.lnp = a + b / den + d * std::pow(tt, f) + e * std::log(tt) + g / (tt * tt);
  // Floored quantities are constants: their terms do not change with T.
  const double dtc = tc > small ? -b / (den * den) : 0.0;
  r.dlnp = x > small ? dtc + f * d * std::pow(tt, f - 1.0) + e / tt - 2.0 * g / (tt * tt * tt)
                     : 0.0;
  return r;
}

FormResult form2_compound(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const RangePoint where = c.place(t, c.item(98), c.item(99));
  if (!where.outside()) return pressure_result(form2_expression(c, t));
  const double b = std::max(mc.SQRSML, where.where == RangeCase::below ? c.item(98) : c.item(99));
  return pressure_result(continue_in_inverse_temperature(form2_expression(c, b), b, t, mc.SQRSML));
}

FormResult form5_compound(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const RangePoint where = c.place(t, c.item(96), c.item(97));
  if (!where.outside()) {
    const ValueSlope p = temperature_polynomial(c, 91, floored_temperature(t));
    return CorrelationCompound::stored(p.value, t > mc.SMALL ? p.slope : 0.0);
  }
  const double b = std::max(mc.SQRSML, where.where == RangeCase::below ? c.item(96) : c.item(97));
  const ValueSlope p = temperature_polynomial(c, 91, b);
  const double pb = std::max(mc.SMALL, p.value);
  const LogPressure at_bound{std::log(pb), p.slope / pb};
  return pressure_result(continue_in_inverse_temperature(at_bound, b, t, mc.SQRSML));
}

// Form 6: the Chebyshev series S(x) and dS/dT, with ln P = S/T and
// d(ln P)/dT = (dS/dT - S/T)/T. Outside the range the series is taken at its end (x = -1 or 1)
// and continued from the bound.
FormResult form6_compound(CorrelationCompound& c, double t) {
  const double small = machine().SMALL;
  const double tmin = c.item(99);
  const double tmax = c.item(100);
  const RangePoint where = c.place(t, tmin, tmax);
  const double tt = floored_temperature(t);
  const double width = std::max(small, tmax - tmin);
  double x = (2.0 * tt - tmin - tmax) / width;
  double at = tt;
  if (where.where == RangeCase::below) {
    x = -1.0;
    at = tmin;
  } else if (where.where == RangeCase::above) {
    x = 1.0;
    at = tmax;
  }
  // E0 = 1, E1 = x, E(k+1) = 2 x Ek - E(k-1); E0' = 0, E1' = 1, E(k+1)' = 2 Ek + 2 x Ek' - E(k-1)'.
  double e_prev = 1.0;
  double e = x;
  double de_prev = 0.0;
  double de = 1.0;
  double series = 0.5 * c.item(91) + c.item(92) * e;
  double dseries = c.item(92) * de;
  for (int k = 2; k <= 7; ++k) {
    const double e_next = 2.0 * x * e - e_prev;
    const double de_next = 2.0 * e + 2.0 * x * de - de_prev;
    e_prev = e;
    e = e_next;
    de_prev = de;
    de = de_next;
    series += c.item(91 + k) * e;
    dseries += c.item(91 + k) * de;
  }
  dseries *= 2.0 / width;
  const double b = std::max(small, at);
  const LogPressure l{series / b, (dseries - series / b) / b};
  if (!where.outside()) return pressure_result(l);
  return pressure_result(continue_in_inverse_temperature(l, b, t, small));
}

FormResult vapour_pressure_compound(CorrelationCompound& c, double t, bool lderiv) {
  switch (c.form()) {
    case 1:
      return reduced_compound(c, kForm1, t, lderiv);
    case 2:
      return form2_compound(c, t);
    case 3:
      return reduced_compound(c, kForm3, t, lderiv);
    case 4:
      return reduced_compound(c, kForm4, t, lderiv);
    case 5:
      return form5_compound(c, t);
    case 6:
      return form6_compound(c, t);
    default:
      return c.fail_no_data();
  }
}

}  // namespace

void TDVAPP(int n, const int* list, double t, bool lderiv, double* p, double* dpdt,
            ErrorList& err) {
  const CorrelationOutputs out{{p, dpdt, nullptr}, {true, lderiv, false}};
  evaluate_correlation(kBlock, kCodes, n, list, out, err, [t, lderiv](CorrelationCompound& c) {
    return vapour_pressure_compound(c, t, lderiv);
  });
}

}  // namespace kelmar
