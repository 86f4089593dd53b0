// Surface tension, liquid heat capacity, solid density, second virial coefficient and solid
// heat capacity of pure compounds.
//
// The first four run the shared evaluation loop over their compound list (form code, compound
// constants, range case with its warning, expression at Ts, continuation). Their continuations
// are their own: the surface tension falls along a hyperbola above its range and keeps a
// parabola or a line below it; the liquid heat capacity bends towards twice (above) or towards
// half or twice (below) its limit value; the solid density is held at the nearer limit; the
// virial coefficient is the correlation itself above its range and a straight line below it.
#include "compounds/further_correlations.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "compounds/compound_table.h"
#include "compounds/correlation_forms.h"

namespace kelmar {

namespace {

constexpr int kSurfaceTensionBlock = 142;
constexpr int kLiquidHeatCapacityBlock = 182;
constexpr int kSolidDensityBlock = 110;
constexpr int kVirialBlock = 222;

constexpr CorrelationCodes kSurfaceTensionCodes{10141, -10141, true};
constexpr int kSurfaceTensionNoTc = 10142;
constexpr CorrelationCodes kLiquidHeatCapacityCodes{10151, -10151, true};
constexpr int kLiquidHeatCapacityNoTc = 10152;
// The solid density shares its no-data code with the liquid heat capacity; callers compare it.
constexpr CorrelationCodes kSolidDensityCodes{10151, -10181, true};
constexpr CorrelationCodes kVirialCodes{10191, -10191, true};
constexpr int kVirialNoTc = 10192;

// Upper limits of the reduced-temperature forms: min(factor Tc, Tmax).
constexpr double kSurfaceTensionCap = 0.99;
constexpr double kLiquidHeatCapacityCap = 0.95;

// The solid heat capacity up to the normal boiling point.
constexpr int kSolidUpToBoilingPoint = 2;

// Surface-tension continuation of f (value f, slope fp at the limit Ts). Below the range: a
// parabola with the limit's value and slope that reaches f/2 at T = 0 when the correlation rises
// steeply (f' >= f/(2 Ts)), else a straight line. Above the range the hyperbola f q,
// q = 1/(1 - (T - Ts) f'/f), which falls towards 0; for the polynomial form the same hyperbola
// is written around its pole.
ValueSlope surface_tension_continuation(double f, double fp, double t, const RangePoint& r,
                                        bool polynomial) {
  const MachineConstants& mc = machine();
  const double ts = r.ts;
  const double tp = floored_temperature(t);
  if (r.where == RangeCase::below) {
    if (fp >= f / (2.0 * ts)) {
      const double a = (fp - f / (2.0 * ts)) / ts;
      const double b = fp - 2.0 * a * ts;
      return {0.5 * f + b * tp + a * tp * tp, b + 2.0 * a * tp};
    }
    return {f + fp * (tp - ts), fp};
  }
  if (r.where == RangeCase::above) {
    if (!polynomial) {
      // Where the denominator vanishes (a rising correlation) it is held at SMALL.
      const double fd = std::max(mc.SMALL, f);
      const double q = 1.0 / signed_floor(1.0 - (tp - ts) * fp / fd, mc.SMALL);
      return {q * f, f * q * q * fp / fd};
    }
    const double g = signed_floor(fp, mc.SMALL);
    const double den = std::max(mc.SMALL, t - ts - f / g);
    const double v = (-f * f / g) / den;
    return {v, -v / den};
  }
  return {f, fp};
}

FormResult surface_tension(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const int k = kSurfaceTensionBlock;
  switch (c.form()) {
    case 1: {
      // sigma = A (1 - Tr)^(B + C Tr + D Tr^2 + E Tr^3), Tr = T/Tc, up to 0.99 Tc; the
      // continuation acts on the power.
      if (!has_critical_temperature(c)) return c.fail(kSurfaceTensionNoTc);
      const double tc = c.item(kItemCriticalTemperature);
      const RangePoint r =
          c.place(t, c.item(k + 6), std::min(kSurfaceTensionCap * tc, c.item(k + 7)));
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cc = c.item(k + 3);
      const double d = c.item(k + 4);
      const double e = c.item(k + 5);
      const double tr = r.ts / tc;
      const double om = std::max(mc.SMALL, 1.0 - tr);
      const double lom = std::log(om);
      const double ex = b + tr * (cc + tr * (d + tr * e));
      const double dex = cc + tr * (2.0 * d + tr * 3.0 * e);
      const double f = clamped_exp(ex * lom);
      const double fp = f * (dex * lom - ex / om) / tc;
      const ValueSlope v = surface_tension_continuation(f, fp, t, r, false);
      return CorrelationCompound::stored(a * v.value, a * v.slope);
    }
    case 2: {
      // sigma = A t^B (1 + C t), t = 1 - T/Tc, up to 0.99 Tc.
      if (!has_critical_temperature(c)) return c.fail(kSurfaceTensionNoTc);
      const double tc = c.item(kItemCriticalTemperature);
      const RangePoint r =
          c.place(t, c.item(k + 4), std::min(kSurfaceTensionCap * tc, c.item(k + 5)));
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cc = c.item(k + 3);
      const double tt = std::max(mc.SMALL, 1.0 - r.ts / tc);
      const double g = 1.0 + cc * tt;
      const double f = clamped_exp(b * std::log(tt)) * g;
      const double fp = -(b / tt + cc / signed_floor(g, mc.SMALL)) * f / tc;
      const ValueSlope v = surface_tension_continuation(f, fp, t, r, false);
      return CorrelationCompound::stored(a * v.value, a * v.slope);
    }
    case 5: {
      const RangePoint r = c.place(t, c.item(k + 6), c.item(k + 7));
      const ValueSlope p = temperature_polynomial(c, k + 1, r.ts);
      const ValueSlope v = surface_tension_continuation(p.value, p.slope, t, r, true);
      return CorrelationCompound::stored(v.value, v.slope);
    }
    default:
      return c.fail_no_data();
  }
}

// Liquid-heat-capacity continuation of f (value f, slope fp at the limit Ts). Above the range
// f (1 + 2x)/(1 + x), x = (T - Ts) f'/f, capped at SQRBIG f: value and slope match at the limit
// and a rising correlation tends to 2 f. Below the range a straight line while
// 0.5 < 1 - Ts f'/f < 2, else a rational curve with the limit's value and slope that reaches
// c f at T = 0 (c = 2 for a falling correlation, 0.5 for a rising one).
double liquid_heat_capacity_continuation(double f, double fp, double t, const RangePoint& r) {
  const MachineConstants& mc = machine();
  if (!r.outside()) return f;
  const double ts = r.ts;
  const double dt = std::clamp(t - ts, -mc.SQRBIG, mc.SQRBIG);
  const double fl = signed_floor(f, mc.SQRSML);
  const double x = dt * fp / fl;
  if (r.where == RangeCase::above) {
    const double d = signed_floor(1.0 + x, mc.SQRSML);
    return f * std::min(mc.SQRBIG, (1.0 + 2.0 * x) / d);
  }
  const double s = ts * fp;
  const double q = 1.0 - s / fl;
  if (q > 0.5 && q < 2.0) return f * (1.0 + x);
  const double c = q > 1.0 ? 2.0 : 0.5;
  const double a = (c - 1.0) * fl;
  const double e = signed_floor((a + s) * t - s * ts, mc.SQRSML);
  return fl * ((a + c * s) * t - c * s * ts) / e;
}

FormResult liquid_heat_capacity(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const int k = kLiquidHeatCapacityBlock;
  RangePoint r;
  ValueSlope f;
  switch (c.form()) {
    case 1: {
      // Cp = A/t + B + C t + D t^2 + E t^3 + F t^4 + G t^5, t = 1 - T/Tc, up to 0.95 Tc.
      if (!has_critical_temperature(c)) return c.fail(kLiquidHeatCapacityNoTc);
      const double tc = c.item(kItemCriticalTemperature);
      r = c.place(t, c.item(k + 8), std::min(kLiquidHeatCapacityCap * tc, c.item(k + 9)));
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cc = c.item(k + 3);
      const double d = c.item(k + 4);
      const double e = c.item(k + 5);
      const double ff = c.item(k + 6);
      const double g = c.item(k + 7);
      const double tt = std::max(mc.SMALL, 1.0 - r.ts / tc);
      f.value = a / tt + b + tt * (cc + tt * (d + tt * (e + tt * (ff + tt * g))));
      f.slope = -(cc - a / std::max(mc.SMALL, tt * tt) +
                  tt * (2.0 * d + tt * (3.0 * e + tt * (4.0 * ff + tt * 5.0 * g)))) / tc;
      break;
    }
    case 5:
      r = c.place(t, c.item(k + 6), c.item(k + 7));
      f = temperature_polynomial(c, k + 1, r.ts);
      break;
    default:
      return c.fail_no_data();
  }
  return CorrelationCompound::stored(liquid_heat_capacity_continuation(f.value, f.slope, t, r));
}

// Form 5 of block K, the polynomial, held at the nearer limit outside its range.
FormResult held_polynomial(CorrelationCompound& c, int k, double t) {
  const RangePoint r = c.place(t, c.item(k + 6), c.item(k + 7));
  const ValueSlope p = temperature_polynomial(c, k + 1, r.ts);
  const ValueSlope v = r.outside() ? hold_continuation(p.value) : p;
  return CorrelationCompound::stored(v.value, v.slope);
}

FormResult solid_density(CorrelationCompound& c, double t) {
  if (c.form() != 5) return c.fail_no_data();
  return held_polynomial(c, kSolidDensityBlock, t);
}

FormResult virial_coefficient(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const int k = kVirialBlock;
  switch (c.form()) {
    case 1: {
      // B2 = A + B x + C x^3 + D x^8 + E x^9, x = Tc/T; evaluated at T itself above Tmin (also
      // above Tmax), continued linearly from Tmin below it.
      if (!has_critical_temperature(c)) return c.fail(kVirialNoTc);
      const double tc = c.item(kItemCriticalTemperature);
      const double tmin = c.item(k + 6);
      const RangePoint r = c.place(t, tmin, c.item(k + 7), mc.SQRSML);
      const double tu = std::max(mc.SQRSML, r.where == RangeCase::below ? tmin : t);
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cc = c.item(k + 3);
      const double d = c.item(k + 4);
      const double e = c.item(k + 5);
      const double x = tc / tu;
      const double x3 = x * x * x;
      const double x8 = x3 * x3 * x * x;
      const double x9 = x8 * x;
      const double b2 = a + b * x + cc * x3 + d * x8 + e * x9;
      const double db2 = -(b * x + 3.0 * cc * x3 + 8.0 * d * x8 + 9.0 * e * x9) / tu;
      const ValueSlope v =
          r.where == RangeCase::below ? linear_continuation(b2, db2, t, tmin) : ValueSlope{b2, db2};
      return CorrelationCompound::stored(v.value, v.slope);
    }
    case 5:
      return held_polynomial(c, k, t);
    default:
      return c.fail_no_data();
  }
}

}  // namespace

void SURTEN(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err) {
  evaluate_correlation(kSurfaceTensionBlock, kSurfaceTensionCodes, n, list,
                       value_and_derivative(value, dvalue, lderiv), err,
                       [t](CorrelationCompound& c) { return surface_tension(c, t); });
}

void CPLIQ(int n, const int* list, double t, double* cp, ErrorList& err) {
  evaluate_correlation(kLiquidHeatCapacityBlock, kLiquidHeatCapacityCodes, n, list,
                       value_and_derivative(cp, nullptr, false), err,
                       [t](CorrelationCompound& c) { return liquid_heat_capacity(c, t); });
}

void DENSOL(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err) {
  evaluate_correlation(kSolidDensityBlock, kSolidDensityCodes, n, list,
                       value_and_derivative(value, dvalue, lderiv), err,
                       [t](CorrelationCompound& c) { return solid_density(c, t); });
}

void VIRIAL(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err) {
  evaluate_correlation(kVirialBlock, kVirialCodes, n, list,
                       value_and_derivative(value, dvalue, lderiv), err,
                       [t](CorrelationCompound& c) { return virial_coefficient(c, t); });
}

void CPSOL(int n, const int* list, double t, double* cp, ErrorList& err) {
  err.reset();
  // Scratch for the solid enthalpy and entropy, one cell per possible result position.
  std::array<double, kMaxCompounds> h{};
  std::array<double, kMaxCompounds> s{};
  HSCPSO(n, list, kSolidUpToBoilingPoint, t, true, h.data(), s.data(), cp, err);
}

}  // namespace kelmar
