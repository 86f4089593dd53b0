// Transport-property correlations of pure compounds.
//
// Every routine runs the shared evaluation loop over its compound list: the form code picks the
// expression, the compound constants the form needs are checked, T is placed against the range
// (with the range warning), the expression and its slope are evaluated at Ts (T, or the nearer
// limit) and continued to T. Viscosities continue on log-log lines (liquid) or with the kinetic
// sqrt(T) shapes (vapour); the liquid conductivity has its own continuation that tends to twice
// or half the limit value far outside the range.
#include "compounds/transport_properties.h"

#include <algorithm>
#include <cmath>

#include "compounds/compound_table.h"
#include "compounds/correlation_forms.h"

namespace kelmar {

namespace {

constexpr int kLiquidViscosityBlock = 126;
constexpr int kVapourViscosityBlock = 192;
constexpr int kLiquidConductivityBlock = 134;
constexpr int kVapourConductivityBlock = 200;

constexpr CorrelationCodes kLiquidViscosityCodes{10101, -10101, true};
constexpr int kLiquidViscosityNoRange = 10102;  // form 3: max(1.01 D, Tmin) above min(0.99 C, Tmax)
constexpr CorrelationCodes kVapourViscosityCodes{10111, -10111, true};
constexpr int kVapourViscosityNoTc = 10112;
constexpr int kVapourViscosityNoMolarMass = 10113;
constexpr CorrelationCodes kLiquidConductivityCodes{10121, -10121, true};
constexpr int kLiquidConductivityNoTc = 10122;
constexpr CorrelationCodes kVapourConductivityCodes{10131, -10131, true};
constexpr int kVapourConductivityNoTc = 10132;
constexpr int kVapourConductivityNoMolarMass = 10133;

// Caps of the reduced-temperature forms: the upper limit is min(factor Tc, Tmax).
constexpr double kCriticalCap = 0.99;
// Liquid-viscosity form 3: the usable range lies between 1.01 D and 0.99 C.
constexpr double kLowerPoleMargin = 1.01;
constexpr double kUpperPoleMargin = 0.99;

// Chapman-Enskog: mu = 2.669e-6 sqrt(M T) / (sigma^2 Omega) Pa s, M in g/mol, sigma in
// angstrom. Neufeld's fit of Omega(2,2)(T*).
constexpr double kChapmanEnskog = 2.669e-06;
constexpr double kNeufeldA = 1.16145;
constexpr double kNeufeldB = 0.14874;
constexpr double kNeufeldC = 0.52487;
constexpr double kNeufeldD = 0.7732;
constexpr double kNeufeldE = 2.16178;
constexpr double kNeufeldF = 2.43787;
constexpr double kNeufeldPolar = 0.2;

// Eucken-type factor of the monatomic conductivity k = (15/4) (R / M) mu, with R in J/(kmol K)
// for M in g/mol.
constexpr double kConductivityFromViscosity = 31179.037500000002;

// Kinetic continuation of a vapour correlation outside its range.
ValueSlope kinetic_continuation(const ValueSlope& f, double t, const RangePoint& r) {
  switch (r.where) {
    case RangeCase::below:
      return kinetic_continuation_below(f.value, f.slope, t, r.ts);
    case RangeCase::above:
      return kinetic_continuation_above(f.value, f.slope, t, r.ts);
    case RangeCase::inside:
      break;
  }
  return f;
}

// A T^B / (1 + C/T + D/T^2) and its slope (vapour forms 1).
ValueSlope power_over_quadratic(double a, double b, double c, double d, double t) {
  const MachineConstants& mc = machine();
  const double t2 = std::max(mc.SMALL, t * t);
  const double den = signed_floor(1.0 + c / t + d / t2, mc.SMALL);
  const double v = a * std::pow(t, b) / den;
  return {v, (b + (c / t + 2.0 * d / t2) / den) * v / t};
}

// ln mu = A + B/T + C ln T + D T^E and its slope d ln mu/dT (liquid viscosity and liquid
// conductivity forms 2).
ValueSlope log_power_form(const CorrelationCompound& c, int first, double t) {
  const double a = c.item(first);
  const double b = c.item(first + 1);
  const double cc = c.item(first + 2);
  const double d = c.item(first + 3);
  const double e = c.item(first + 4);
  const double dte = d * std::pow(t, e);
  return {a + b / t + cc * std::log(t) + dte, (e * dte + cc - b / t) / t};
}

// Liquid viscosity form 3: ln mu = ln max(SMALL, E) + h with h = (A + B x) x^(1/3) and
// x = (C - D) / (T - D) - 1, used between Tlo = max(1.01 D, Tmin) and Thi = min(0.99 C, Tmax);
// below Tlo h continues linearly in ln T, above Thi as h q with q = 1/(1 - (T - Ts) h'/h).
FormResult liquid_viscosity_pole_form(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const int k = kLiquidViscosityBlock;
  const double a = c.item(k + 1);
  const double b = c.item(k + 2);
  const double cc = c.item(k + 3);
  const double d = c.item(k + 4);
  const double e = c.item(k + 5);
  const double tlo = std::max(kLowerPoleMargin * d, c.item(k + 6));
  const double thi = std::min(kUpperPoleMargin * cc, c.item(k + 7));
  if (tlo > thi) return c.fail(kLiquidViscosityNoRange);
  const RangePoint r = c.place(t, tlo, thi);
  const double ts = r.ts;
  const double dts = std::max(mc.SMALL, ts - d);
  const double x = (cc - d) / dts - 1.0;
  const double x13 = std::cbrt(x);
  double h = (a + b * x) * x13;
  double hp = (d - cc) * (4.0 * b + a / signed_floor(x, mc.SMALL)) * x13 / (3.0 * dts * dts);
  const double tp = floored_temperature(t);
  if (r.where == RangeCase::below) {
    const double s = ts * hp;
    h += s * (std::log(tp) - std::log(ts));
    hp = s / tp;
  } else if (r.where == RangeCase::above) {
    // Reciprocal continuation; where its denominator vanishes it is held at SMALL.
    const double hd = std::max(mc.SMALL, h);
    const double q = 1.0 / signed_floor(1.0 - (tp - ts) * hp / hd, mc.SMALL);
    hp = h * q * q * hp / hd;
    h *= q;
  }
  const double mu = clamped_exp(floored_log(e) + h);
  return CorrelationCompound::stored(mu, hp * mu);
}

FormResult liquid_viscosity(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const int k = kLiquidViscosityBlock;
  switch (c.form()) {
    case 1: {
      // mu = A T'^B at T' itself, also outside the range.
      c.place(t, c.item(k + 3), c.item(k + 4));
      const double tp = floored_temperature(t);
      const double b = c.item(k + 2);
      const double mu = c.item(k + 1) * std::pow(tp, b);
      return CorrelationCompound::stored(mu, b * mu / tp);
    }
    case 2: {
      const RangePoint r = c.place(t, c.item(k + 6), c.item(k + 7));
      const ValueSlope g = log_power_form(c, k + 1, r.ts);
      const ValueSlope v = exp_of_log_form(g.value, g.slope, t, r);
      return CorrelationCompound::stored(v.value, v.slope);
    }
    case 3:
      return liquid_viscosity_pole_form(c, t);
    case 4: {
      // ln mu = A + B/T + C T + D T^2.
      const RangePoint r = c.place(t, c.item(k + 5), c.item(k + 6));
      const double ts = r.ts;
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cc = c.item(k + 3);
      const double d = c.item(k + 4);
      const double g = a + b / ts + ts * (cc + d * ts);
      const double gp = 2.0 * d * ts + cc - b / std::max(mc.SMALL, ts * ts);
      const ValueSlope v = exp_of_log_form(g, gp, t, r);
      return CorrelationCompound::stored(v.value, v.slope);
    }
    case 5: {
      // mu = max(SMALL, polynomial), log-log outside.
      const RangePoint r = c.place(t, c.item(k + 6), c.item(k + 7));
      const ValueSlope p = temperature_polynomial(c, k + 1, r.ts);
      const double mu0 = std::max(mc.SMALL, p.value);
      if (!r.outside()) return CorrelationCompound::stored(mu0, p.slope);
      const ValueSlope v = log_log_continuation(mu0, p.slope, t, r.ts);
      return CorrelationCompound::stored(v.value, v.slope);
    }
    default:
      return c.fail_no_data();
  }
}

// Vapour viscosity form 3, the Chapman-Enskog viscosity at Tv (K).
ValueSlope chapman_enskog_viscosity(double m, double sigma, double eps_k, double delta,
                                    double tv) {
  const MachineConstants& mc = machine();
  const double ek = std::max(mc.SMALL, eps_k);
  const ValueSlope omega = neufeld_collision_integral(tv / ek, delta);
  const double om = std::max(mc.SMALL, omega.value);
  const double mu = kChapmanEnskog * std::sqrt(m * tv) / std::max(mc.SMALL, sigma * sigma * om);
  return {mu, mu * (0.5 / tv - omega.slope / (ek * om))};
}

FormResult vapour_viscosity(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const int k = kVapourViscosityBlock;
  RangePoint r;
  ValueSlope f;
  switch (c.form()) {
    case 1:
      // mu = A T^B / (1 + C/T + D/T^2).
      r = c.place(t, c.item(k + 5), c.item(k + 6));
      f = power_over_quadratic(c.item(k + 1), c.item(k + 2), c.item(k + 3), c.item(k + 4), r.ts);
      break;
    case 2: {
      // mu = A Tr / (1 + B Tr^C (Tr - 1))^(1/6), Tr = T/Tc, up to 0.99 Tc.
      if (!has_critical_temperature(c)) return c.fail(kVapourViscosityNoTc);
      const double tc = c.item(kItemCriticalTemperature);
      r = c.place(t, c.item(k + 4), std::min(kCriticalCap * tc, c.item(k + 5)));
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cexp = c.item(k + 3);
      const double tr = r.ts / tc;
      const double btr = b * std::pow(tr, cexp);
      const double w = std::max(mc.SMALL, 1.0 + btr * (tr - 1.0));
      const double mu = a * tr / std::pow(w, 1.0 / 6.0);
      f = {mu, (mu / r.ts) * (1.0 - btr * (cexp * (tr - 1.0) + tr) / (6.0 * w))};
      break;
    }
    case 3: {
      // Chapman-Enskog with sigma (angstrom), eps/k (K) and the polar parameter delta.
      const double m = c.item(kItemMolecularWeight);
      if (!(m >= mc.SQRSML)) return c.fail(kVapourViscosityNoMolarMass);
      r = c.place(t, c.item(k + 4), c.item(k + 5), mc.SQRSML);
      f = chapman_enskog_viscosity(m, c.item(k + 1), c.item(k + 2), c.item(k + 3), r.ts);
      break;
    }
    case 5:
      r = c.place(t, c.item(k + 6), c.item(k + 7));
      f = temperature_polynomial(c, k + 1, r.ts);
      break;
    default:
      return c.fail_no_data();
  }
  const ValueSlope v = kinetic_continuation(f, t, r);
  return CorrelationCompound::stored(v.value, v.slope);
}

// The liquid-conductivity continuation of f (value f, slope fp at the limit Ts). Below the
// range a straight line when the slope is gentle (|f'| < f/(2 Ts)), else a parabola with the
// limit's value and slope that reaches 2 f (falling correlation) or f/2 (rising) at T = 0.
// Above the range the rational curve f (c x + 1)/(x + 1), x = (T - Ts) f'/((c - 1) f), which
// tends to c f: c = 2 for a rising correlation, 0.5 for a falling one.
ValueSlope conductivity_continuation(double f, double fp, double t, const RangePoint& r) {
  const MachineConstants& mc = machine();
  const double ts = r.ts;
  const double tp = floored_temperature(t);
  if (r.where == RangeCase::below) {
    if (std::fabs(fp) < f / (2.0 * ts)) return {f + fp * (tp - ts), fp};
    double a = 0.0;
    double at_zero = 0.0;
    if (fp <= 0.0) {
      a = (f / ts + fp) / ts;
      at_zero = 2.0 * f;
    } else {
      a = (fp - f / (2.0 * ts)) / ts;
      at_zero = 0.5 * f;
    }
    const double b = fp - 2.0 * a * ts;
    return {at_zero + b * tp + a * tp * tp, b + 2.0 * a * tp};
  }
  if (r.where == RangeCase::above) {
    const double c = fp >= 0.0 ? 2.0 : 0.5;
    const double x = (t - ts) * fp / signed_floor((c - 1.0) * f, mc.SMALL);
    const double d = signed_floor(x + 1.0, mc.SQRSML);
    return {f * (c * x + 1.0) / d, fp / (d * d)};
  }
  return {f, fp};
}

FormResult liquid_conductivity(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const int k = kLiquidConductivityBlock;
  switch (c.form()) {
    case 1: {
      // k = A (1 + B tau^(1/3) + C tau^(2/3) + D tau), tau = 1 - T/Tc, up to 0.99 Tc; the
      // continuation acts on the bracket.
      if (!has_critical_temperature(c)) return c.fail(kLiquidConductivityNoTc);
      const double tc = c.item(kItemCriticalTemperature);
      const RangePoint r = c.place(t, c.item(k + 5), std::min(kCriticalCap * tc, c.item(k + 6)));
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cc = c.item(k + 3);
      const double d = c.item(k + 4);
      const double tau = 1.0 - r.ts / tc;
      const double u = std::cbrt(tau);
      const double f = 1.0 + b * u + cc * u * u + d * tau;
      const double fp = -(b / std::max(mc.SMALL, u * u) + 2.0 * cc / signed_floor(u, mc.SMALL) +
                          3.0 * d) / (3.0 * tc);
      const ValueSlope v = conductivity_continuation(f, fp, t, r);
      return CorrelationCompound::stored(a * v.value, a * v.slope);
    }
    case 2: {
      const RangePoint r = c.place(t, c.item(k + 6), c.item(k + 7));
      const ValueSlope g = log_power_form(c, k + 1, r.ts);
      const ValueSlope v = exp_of_log_form(g.value, g.slope, t, r);
      return CorrelationCompound::stored(v.value, v.slope);
    }
    case 5: {
      const RangePoint r = c.place(t, c.item(k + 6), c.item(k + 7));
      const ValueSlope p = temperature_polynomial(c, k + 1, r.ts);
      const ValueSlope v = conductivity_continuation(p.value, p.slope, t, r);
      return CorrelationCompound::stored(v.value, v.slope);
    }
    default:
      return c.fail_no_data();
  }
}

FormResult vapour_conductivity(CorrelationCompound& c, double t, bool lderiv) {
  const MachineConstants& mc = machine();
  const int k = kVapourConductivityBlock;
  RangePoint r;
  ValueSlope f;
  switch (c.form()) {
    case 1:
      r = c.place(t, c.item(k + 5), c.item(k + 6));
      f = power_over_quadratic(c.item(k + 1), c.item(k + 2), c.item(k + 3), c.item(k + 4), r.ts);
      break;
    case 2: {
      // k = sqrt(Tr) / (A + B/Tr + C/Tr^2 + D/Tr^3), Tr = T/Tc, up to 0.99 Tc.
      if (!has_critical_temperature(c)) return c.fail(kVapourConductivityNoTc);
      const double tc = c.item(kItemCriticalTemperature);
      r = c.place(t, c.item(k + 5), std::min(kCriticalCap * tc, c.item(k + 6)));
      const double a = c.item(k + 1);
      const double b = c.item(k + 2);
      const double cc = c.item(k + 3);
      const double d = c.item(k + 4);
      const double tr = std::max(mc.SMALL, r.ts / tc);
      const double rtr = 1.0 / tr;
      const double den = std::max(mc.SMALL, a + rtr * (b + rtr * (cc + rtr * d)));
      const double kv = std::sqrt(tr) / den;
      f = {kv, (0.5 + (b + rtr * (2.0 * cc + rtr * 3.0 * d)) / (tr * den)) * kv / r.ts};
      break;
    }
    case 3: {
      // From the vapour viscosity of the compound at T itself: k = (15/4) R mu / M.
      const double m = c.item(kItemMolecularWeight);
      if (!(m >= mc.SMALL)) return c.fail(kVapourConductivityNoMolarMass);
      c.place(t, c.item(k + 1), c.item(k + 2));
      const int slot = c.slot();
      double mu = kMissing;
      double dmu = 0.0;
      ErrorList sub = c.errors().tail();
      VISVAP(1, &slot, t, lderiv, &mu, &dmu, sub);
      c.errors().absorb(sub);
      // Without a viscosity there is no conductivity; the viscosity's codes say why.
      if (is_missing(mu)) return FormResult{FormOutcome::failed, {}};
      return CorrelationCompound::stored(kConductivityFromViscosity * mu / m,
                                         kConductivityFromViscosity * dmu / m);
    }
    case 5:
      r = c.place(t, c.item(k + 6), c.item(k + 7));
      f = temperature_polynomial(c, k + 1, r.ts);
      break;
    default:
      return c.fail_no_data();
  }
  const ValueSlope v = kinetic_continuation(f, t, r);
  return CorrelationCompound::stored(v.value, v.slope);
}

}  // namespace

ValueSlope neufeld_collision_integral(double tstar, double delta) {
  const MachineConstants& mc = machine();
  const double ts = std::max(mc.SMALL, tstar);
  const double power = std::pow(ts, kNeufeldB);
  const double e1 = clamped_exp(-kNeufeldD * ts);
  const double e2 = clamped_exp(-kNeufeldF * ts);
  const double polar = kNeufeldPolar * delta * delta;
  const double omega = kNeufeldA / power + kNeufeldC * e1 + kNeufeldE * e2 + polar / ts;
  const double slope = -(kNeufeldB * kNeufeldA / power / ts + kNeufeldD * kNeufeldC * e1 +
                         kNeufeldF * kNeufeldE * e2 + polar / std::max(mc.SMALL, ts * ts));
  return {omega, slope};
}

void VISLIQ(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err) {
  evaluate_correlation(kLiquidViscosityBlock, kLiquidViscosityCodes, n, list,
                       value_and_derivative(value, dvalue, lderiv), err,
                       [t](CorrelationCompound& c) { return liquid_viscosity(c, t); });
}

void VISVAP(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err) {
  evaluate_correlation(kVapourViscosityBlock, kVapourViscosityCodes, n, list,
                       value_and_derivative(value, dvalue, lderiv), err,
                       [t](CorrelationCompound& c) { return vapour_viscosity(c, t); });
}

void TCLIQ(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
           ErrorList& err) {
  evaluate_correlation(kLiquidConductivityBlock, kLiquidConductivityCodes, n, list,
                       value_and_derivative(value, dvalue, lderiv), err,
                       [t](CorrelationCompound& c) { return liquid_conductivity(c, t); });
}

void TCVAP(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
           ErrorList& err) {
  evaluate_correlation(kVapourConductivityBlock, kVapourConductivityCodes, n, list,
                       value_and_derivative(value, dvalue, lderiv), err,
                       [t, lderiv](CorrelationCompound& c) {
                         return vapour_conductivity(c, t, lderiv);
                       });
}

}  // namespace kelmar
