// Saturated liquid molar density of pure compounds, in mol/m3, from correlation block 118,
// with its first and second temperature derivatives.
//
// Forms (T in K; tau = 1 - T/Tc; coefficients A..E from item 119 on; rhoc = M/(1000 Vc) the
// critical mass density in kg/m3 with M in g/mol and Vc in m3/mol):
//   1 rho = A + B tau^C                                           (no range words read)
//   2 rho_mass = rhoc + A tau^0.35 + B tau^(2/3) + C tau + D tau^(4/3), range in 123, 124
//   3 V = A (B + C tau)^(1 + tau^(2/7)), rho = 1/V,                   range in 122, 123
//   4 rho = A / B^(1 + (1 - T/C)^D)  (V = (B/A) B^((1 - T/C)^D)),     range in 123, 124
//   5 rho = A + B T + C T^2 + D T^3 + E T^4,                          range in 124, 125
//   6 rho_mass = rhoc + A tau^(1/3) + B tau^(2/3) + C tau + D tau^(4/3) + E tau^(5/3), 124, 125
// Forms 2 and 6 return y / Vc with y = rho_mass / rhoc. Near the critical point each form is
// continued by a rational function of T that meets it with value and slope at the cap and tends
// to the critical value; form 5 is continued below its range in the power (1 - T/Tc)^(2/7)
// of the Rackett equation. Below their range, forms 2, 3, 4 and 6 are evaluated at T itself.
#include "compounds/compound_table.h"

namespace kelmar {

namespace {

constexpr int kBlock = 118;
constexpr int kNoData = 13161;       // form 0
constexpr int kBadData = 13162;      // a constant or coefficient the form needs below SMALL
constexpr int kOutOfRange = -13161;  // below or above the range (form 1: at or above 0.999 Tc)

constexpr CorrelationCodes kCodes{kNoData, kOutOfRange, false};

constexpr int kItemCriticalVolume = 4;

// Form 1's continuation point and its slope factor, as the correlation has always used them.
constexpr double kForm1Cap = 0.999;
constexpr double kForm1Slope = 1001.0010010010001;
// Caps of forms 2 to 6 and the critical temperature form 5 assumes when none is set (Tmax/0.99).
constexpr double kCapFactor = 0.99;
constexpr double kForm5CriticalFactor = 1.0101010101010102;

// A function of temperature with its first and second derivatives.
struct Curve {
  double v = 0.0;
  double d1 = 0.0;
  double d2 = 0.0;
};

// The continuation above the cap in a reduced quantity y of the variable u: from y_x and
// y1 = dy/du at u_x, y = (y_x - w)/(1 - w) with w = (u - u_x) y1/(y_x - 1). It meets y with value
// and slope at u_x and tends to 1 as u grows. FLOOR: the divisor y_x - 1 is floored at SMALL.
Curve continue_towards_critical(double yx, double y1, double u, double ux, bool floor) {
  const double e = yx - 1.0;
  const double den = floor ? std::max(machine().SMALL, e) : e;
  const double w = (u - ux) * y1 / den;
  const double q = 1.0 / (1.0 - w);
  const double ratio = floor ? e / den : 1.0;
  return {(yx - w) * q, ratio * q * q * y1, 2.0 * ratio * q * q * q * y1 * y1 / den};
}

// RHO = 1/max(SMALL, V) with the derivatives of the inverse.
Curve invert_volume(const Curve& v) {
  const double small = machine().SMALL;
  if (!(v.v >= small)) return {1.0 / small, 0.0, 0.0};
  const double v2 = v.v * v.v;
  return {1.0 / v.v, -v.d1 / v2, 2.0 * v.d1 * v.d1 / (v2 * v.v) - v.d2 / v2};
}

// A quantity of tau = max(SMALL, 1 - x/Tc) with its derivatives in tau, turned into derivatives
// in T (dtau/dT = -1/Tc).
Curve in_temperature(const Curve& of_tau, double tc) {
  return {of_tau.v, -of_tau.d1 / tc, of_tau.d2 / (tc * tc)};
}

double reduced_distance(double x, double tc) { return std::max(machine().SMALL, 1.0 - x / tc); }

// Form 1: rho = A + B tau^C below 0.999 Tc; from there on the continuation from the value r at
// the cap with the slope parameter s = -1001.001... B C tau_b^C towards 0.9 A.
FormResult form1_compound(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const double tc = c.item(kItemCriticalTemperature);
  if (!(tc >= mc.SMALL)) return c.fail(kBadData);
  const double a = c.item(119);
  const double b = c.item(120);
  const double cc = c.item(121);
  const double tr = t / tc;
  if (tr < kForm1Cap) {
    const double tau = std::max(mc.SMALL, 1.0 - tr);
    const double p = std::pow(tau, cc);
    const Curve of_tau{a + b * p, b * cc * p / tau, b * cc * (cc - 1.0) * p / (tau * tau)};
    const Curve r = in_temperature(of_tau, tc);
    return CorrelationCompound::stored(r.v, r.d1, r.d2);
  }
  c.warn_range();
  const double taub = 1.0 - kForm1Cap;
  const double pb = std::pow(taub, cc);
  const double r = a + b * pb;
  const double s = -(kForm1Slope * b * cc * pb);
  const double e = r - 0.9 * a;
  const double den = std::max(mc.SMALL, e);
  const double w = (tr - kForm1Cap) * s / den;
  const double q = 1.0 / (1.0 - w);
  const double rho = (r - 0.9 * a * w) * q;
  const double d1 = e * q * q * s / (den * tc);
  const double d2 = 2.0 * e * q * q * q * s * s / (den * den * tc * tc);
  return CorrelationCompound::stored(rho, d1, d2);
}

// The reduced density y = rho_mass/rhoc of forms 2 and 6 at x, in tau.
Curve form2_reduced(const CorrelationCompound& c, double tau, double rhoc) {
  const double a = c.item(119);
  const double b = c.item(120);
  const double cc = c.item(121);
  const double d = c.item(122);
  const double t035 = std::pow(tau, 0.35);
  const double t13 = std::cbrt(tau);
  const double t23 = t13 * t13;
  const double t43 = tau * t13;
  const double f = rhoc + a * t035 + b * t23 + cc * tau + d * t43;
  const double f1 = 0.35 * a * t035 / tau + (2.0 / 3.0) * b / t13 + cc + (4.0 / 3.0) * d * t13;
  const double f2 = -0.2275 * a * t035 / (tau * tau) - (2.0 / 9.0) * b / t43 +
                    (4.0 / 9.0) * d / t23;
  return {f / rhoc, f1 / rhoc, f2 / rhoc};
}

Curve form6_reduced(const CorrelationCompound& c, double tau, double rhoc) {
  const double a = c.item(119);
  const double b = c.item(120);
  const double cc = c.item(121);
  const double d = c.item(122);
  const double e = c.item(123);
  const double s = std::cbrt(tau);
  const double s2 = s * s;
  const double f = rhoc + a * s + b * s2 + cc * tau + d * tau * s + e * tau * s2;
  const double f1 = a / (3.0 * s2) + 2.0 * b / (3.0 * s) + cc + 4.0 * d * s / 3.0 +
                    5.0 * e * s2 / 3.0;
  const double f2 = -2.0 * a / (9.0 * tau * s2) - 2.0 * b / (9.0 * tau * s) + 4.0 * d / (9.0 * s2) +
                    10.0 * e / (9.0 * s);
  return {f / rhoc, f1 / rhoc, f2 / rhoc};
}

// Forms 2 and 6: RHO = y/Vc; above the cap y is continued in u = T/Tc (divisor floored).
FormResult mass_density_compound(CorrelationCompound& c, double t, bool form6) {
  const double small = machine().SMALL;
  const double m = c.item(kItemMolecularWeight);
  const double tc = c.item(kItemCriticalTemperature);
  const double vc = c.item(kItemCriticalVolume);
  if (!(tc >= small) || !(vc >= small) || !(m >= small)) return c.fail(kBadData);
  const double rhoc = m / (1000.0 * vc);
  const int range = form6 ? 124 : 123;
  const double tcap = std::min(kCapFactor * tc, c.item(range + 1));
  const RangePoint where = c.place(t, c.item(range), tcap);
  const bool above = where.where == RangeCase::above;
  const double x = above ? tcap : t;
  const double tau = reduced_distance(x, tc);
  Curve y = in_temperature(form6 ? form6_reduced(c, tau, rhoc) : form2_reduced(c, tau, rhoc), tc);
  if (above) {
    const Curve yu = continue_towards_critical(y.v, y.d1 * tc, t / tc, x / tc, true);
    y = {yu.v, yu.d1 / tc, yu.d2 / (tc * tc)};
  }
  return CorrelationCompound::stored(y.v / vc, y.d1 / vc, y.d2 / vc);
}

// Form 3: V = A Y B with Y = z^(1 + tau^(2/7)) / B, z = B + C tau; above the cap Y is continued
// in u = T/Tc.
FormResult form3_compound(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const double tc = c.item(kItemCriticalTemperature);
  const double a = c.item(119);
  const double b = c.item(120);
  const double cc = c.item(121);
  if (!(tc >= mc.SMALL) || !(b >= mc.SMALL)) return c.fail(kBadData);
  const double tcap = std::min(kCapFactor * tc, c.item(123));
  const RangePoint where = c.place(t, c.item(122), tcap);
  const bool above = where.where == RangeCase::above;
  const double x = above ? tcap : t;
  const double tau = reduced_distance(x, tc);
  const double z = b + cc * tau;
  const double lnz = std::log(std::max(mc.SMALL, z));
  const double t27 = std::pow(tau, 2.0 / 7.0);
  const double expo = 1.0 + t27;
  // g = expo ln z and its derivatives in tau.
  const double g1 = (2.0 / 7.0) * t27 / tau * lnz + expo * cc / z;
  const double g2 = -(10.0 / 49.0) * t27 / (tau * tau) * lnz + (4.0 / 7.0) * t27 / tau * cc / z -
                    expo * cc * cc / (z * z);
  const double zp = std::pow(z, expo);
  Curve yt = in_temperature({zp / b, zp / b * g1, zp / b * (g2 + g1 * g1)}, tc);
  if (above) {
    const Curve yu = continue_towards_critical(yt.v, yt.d1 * tc, t / tc, x / tc, false);
    yt = {yu.v, yu.d1 / tc, yu.d2 / (tc * tc)};
  }
  const double ab = a * b;
  const Curve r = invert_volume({ab * yt.v, ab * yt.d1, ab * yt.d2});
  return CorrelationCompound::stored(r.v, r.d1, r.d2);
}

// Form 4: V = (B/A) y with y = B^(tau^D), tau = 1 - x/C unfloored; above the cap y is continued
// in T.
FormResult form4_compound(CorrelationCompound& c, double t) {
  const double small = machine().SMALL;
  const double a = c.item(119);
  const double b = c.item(120);
  const double cc = c.item(121);
  const double d = c.item(122);
  if (!(cc >= small) || !(a >= small) || !(b >= small)) return c.fail(kBadData);
  const double tcap = std::min(kCapFactor * cc, c.item(124));
  const RangePoint where = c.place(t, c.item(123), tcap);
  const bool above = where.where == RangeCase::above;
  const double x = above ? tcap : t;
  const double tau = 1.0 - x / cc;
  const double lnb = std::log(b);
  const double td = std::pow(tau, d);
  const double y = std::pow(b, td);
  // h = tau^D ln B and its derivatives in tau.
  const double h1 = d * td / tau * lnb;
  const double h2 = d * (d - 1.0) * td / (tau * tau) * lnb;
  Curve yt = in_temperature({y, y * h1, y * (h2 + h1 * h1)}, cc);
  if (above) yt = continue_towards_critical(yt.v, yt.d1, t, x, false);
  const double ba = b / a;
  const Curve r = invert_volume({ba * yt.v, ba * yt.d1, ba * yt.d2});
  return CorrelationCompound::stored(r.v, r.d1, r.d2);
}

Curve form5_polynomial(const CorrelationCompound& c, double x) {
  const double a = c.item(119);
  const double b = c.item(120);
  const double cc = c.item(121);
  const double d = c.item(122);
  const double e = c.item(123);
  return {a + x * (b + x * (cc + x * (d + x * e))),
          b + x * (2.0 * cc + x * (3.0 * d + x * 4.0 * e)),
          2.0 * cc + x * (6.0 * d + x * 12.0 * e)};
}

// Form 5: the polynomial between Tmin' and Tup; above, y = rho/rc (rc the polynomial at Tc') is
// continued in T; below, ln rho = ln r + k (tau^(2/7) - tau_x^(2/7)) with tau = 1 - T/Tc'.
FormResult form5_compound(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const double tmax = c.item(125);
  const double tc_item = c.item(kItemCriticalTemperature);
  const double tc = tc_item >= mc.SMALL ? tc_item : tmax * kForm5CriticalFactor;
  const double tlo = std::max(mc.SMALL, c.item(124));
  const double tup = std::max(mc.SMALL, std::min(tmax, kCapFactor * tc));
  const RangePoint where = c.place(t, tlo, tup);
  if (where.where == RangeCase::inside) {
    const Curve r = form5_polynomial(c, t);
    return CorrelationCompound::stored(r.v, r.d1, r.d2);
  }
  if (where.where == RangeCase::above) {
    const Curve r = form5_polynomial(c, tup);
    const double rc = form5_polynomial(c, tc).v;
    const Curve y = continue_towards_critical(r.v / rc, r.d1 / rc, t, tup, false);
    return CorrelationCompound::stored(rc * y.v, rc * y.d1, rc * y.d2);
  }
  const Curve r = form5_polynomial(c, tlo);
  const double taux = 1.0 - tlo / tc;
  const double tau = 1.0 - std::max(mc.SMALL, t) / tc;
  const double k = -3.5 * tc * r.d1 * std::pow(taux, 5.0 / 7.0) / r.v;
  const double t27 = std::pow(tau, 2.0 / 7.0);
  const double lnrho = std::log(std::max(mc.SMALL, r.v)) + k * (t27 - std::pow(taux, 2.0 / 7.0));
  const double rho = std::exp(std::clamp(lnrho, -mc.EXPMAX, mc.EXPMAX));
  // d ln rho/dT = -k tau^(-5/7) / (3.5 Tc'), and its derivative -(5/7) k tau^(-12/7) / (3.5 Tc'^2).
  const double l1 = -k * t27 / tau / (3.5 * tc);
  const double l2 = -(5.0 / 7.0) * k * t27 / (tau * tau) / (3.5 * tc * tc);
  const double d1 = t > mc.SMALL ? rho * l1 : 0.0;
  const double d2 = t > mc.SMALL ? rho * (l1 * l1 + l2) : 0.0;
  return CorrelationCompound::stored(rho, d1, d2);
}

FormResult liquid_density_compound(CorrelationCompound& c, double t) {
  switch (c.form()) {
    case 1:
      return form1_compound(c, t);
    case 2:
      return mass_density_compound(c, t, false);
    case 3:
      return form3_compound(c, t);
    case 4:
      return form4_compound(c, t);
    case 5:
      return form5_compound(c, t);
    case 6:
      return mass_density_compound(c, t, true);
    default:
      return c.fail_no_data();
  }
}

}  // namespace

void TDLDEN(int n, const int* list, double t, int nderiv, double* rho, double* drho,
            double* d2rho, ErrorList& err) {
  const CorrelationOutputs out{{rho, drho, d2rho}, {true, nderiv > 0, nderiv == 2}};
  evaluate_correlation(kBlock, kCodes, n, list, out, err,
                       [t](CorrelationCompound& c) { return liquid_density_compound(c, t); });
}

}  // namespace kelmar
