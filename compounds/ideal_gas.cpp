// Ideal-gas enthalpy, entropy and heat capacity of pure compounds from correlation block 208.
//
// The heat capacity is integrated in closed form, so that H and S are consistent with the Cp
// returned (dH/dT = Cp, T dS/dT = Cp). Block 208 holds the integration constants H0 (J/mol) and
// S0 (J/(mol K)) in items 209 and 210; the loaders set them so that H and S are zero at
// 298.15 K. S is at the reference pressure of the data (no pressure term). Three forms are
// evaluated, all in K and J/(mol K):
//   1 Wilhoit (items 211..217: a0, ainf, B in K, a1..a4, dimensionless, times R), evaluated at
//     T itself outside its range as well;
//   2 Aly-Lee (items 211..215: A, B, C in K, D, E in K);
//   5 polynomial Cp = A + B T + C T^2 + D T^3 + E T^4 (items 211..215).
// Forms 2 and 5 are carried outside their range with the heat capacity at the nearer limit.
#include "compounds/ideal_gas.h"

#include "compounds/compound_table.h"

namespace kelmar {

namespace {

constexpr double kR = 8.31441;  // gas constant, J/(mol K)

constexpr int kBlock = 208;
constexpr int kEnthalpyConstant = 209;
constexpr int kEntropyConstant = 210;
constexpr int kFirstCoefficient = 211;

constexpr int kTypeMissing = 13241;    // compound type not set: the routine returns
constexpr int kNoData = 13242;         // no ideal-gas data, or a form without evaluation
constexpr int kAlyLeeBadC = 13243;     // Aly-Lee C/T below SMALL
constexpr int kOutOfRange = -13241;    // T outside [Tmin, Tmax]

constexpr CorrelationCodes kCodes{kNoData, kOutOfRange, false};

// Wilhoit, with y = T/(T + B) and L = ln(1 - y):
//   Cp = R [a0 + (ainf - a0) y^2 (1 + (y - 1)(a1 + a2 y + a3 y^2 + a4 y^3))]
//   H  = H0 + R [ainf T + B (ainf - a0)(y + 2 L + a1 I1 + a2 I2 + a3 I3 + a4 I4)]
//   S  = S0 + R [ainf ln T - (ainf - a0)(ln y + y + a1 y^2/2 + a2 y^3/3 + a3 y^4/4 + a4 y^5/5)]
// with I1 = y + y^2/2 + L and I(k+1) = Ik + y^(k+2)/(k+2).
Caloric wilhoit(const CorrelationCompound& c, double tp) {
  const MachineConstants& mc = machine();
  const double a0 = c.item(kFirstCoefficient);
  const double ainf = c.item(kFirstCoefficient + 1);
  const double b = c.item(kFirstCoefficient + 2);
  const double a1 = c.item(kFirstCoefficient + 3);
  const double a2 = c.item(kFirstCoefficient + 4);
  const double a3 = c.item(kFirstCoefficient + 5);
  const double a4 = c.item(kFirstCoefficient + 6);
  const double y = tp / std::max(mc.SMALL, tp + b);
  const double l = std::log(std::max(mc.SMALL, 1.0 - y));
  const double y2 = y * y;
  const double y3 = y2 * y;
  const double y4 = y3 * y;
  const double y5 = y4 * y;
  const double da = ainf - a0;
  const double i1 = y + y2 / 2.0 + l;
  const double i2 = i1 + y3 / 3.0;
  const double i3 = i2 + y4 / 4.0;
  const double i4 = i3 + y5 / 5.0;
  Caloric r;
  r.cp = kR * (a0 + da * y2 * (1.0 + (y - 1.0) * (a1 + y * (a2 + y * (a3 + y * a4)))));
  r.h = c.item(kEnthalpyConstant) +
        kR * (ainf * tp + b * da * (y + 2.0 * l + a1 * i1 + a2 * i2 + a3 * i3 + a4 * i4));
  r.s = c.item(kEntropyConstant) +
        kR * (ainf * std::log(tp) -
              da * (std::log(std::max(mc.SMALL, y)) + y + a1 * y2 / 2.0 + a2 * y3 / 3.0 +
                    a3 * y4 / 4.0 + a4 * y5 / 5.0));
  return r;
}

// Aly-Lee, with x = C/T and z = E/T (clamped to +-EXPMAX inside the hyperbolic functions):
//   Cp = A + B (x / sinh x)^2 + D (z / cosh z)^2
//   H  = H0 + A T + B C coth x - D E tanh z
//   S  = S0 + A ln T + B (x coth x - ln sinh x) - D (z tanh z - ln cosh z)
// False when x lies below SMALL.
bool aly_lee(const CorrelationCompound& c, double te, Caloric& r) {
  const MachineConstants& mc = machine();
  const double a = c.item(kFirstCoefficient);
  const double b = c.item(kFirstCoefficient + 1);
  const double cc = c.item(kFirstCoefficient + 2);
  const double d = c.item(kFirstCoefficient + 3);
  const double e = c.item(kFirstCoefficient + 4);
  const double x = cc / te;
  const double z = e / te;
  if (!(x >= mc.SMALL)) return false;
  const double xc = std::clamp(x, -mc.EXPMAX, mc.EXPMAX);
  const double zc = std::clamp(z, -mc.EXPMAX, mc.EXPMAX);
  const double xs = x / std::sinh(xc);
  const double zh = z / std::cosh(zc);
  const double thx = std::tanh(xc);
  const double thz = std::tanh(zc);
  r.cp = a + b * xs * xs + d * zh * zh;
  r.h = c.item(kEnthalpyConstant) + a * te + b * cc / thx - d * e * thz;
  r.s = c.item(kEntropyConstant) + a * std::log(te) +
        b * (x / thx - std::log(std::max(mc.SMALL, std::sinh(xc)))) -
        d * (z * thz - std::log(std::cosh(zc)));
  return true;
}

// Polynomial Cp = A + B T + C T^2 + D T^3 + E T^4 with its integrals for H and S.
Caloric polynomial(const CorrelationCompound& c, double te) {
  const double a = c.item(kFirstCoefficient);
  const double b = c.item(kFirstCoefficient + 1);
  const double cc = c.item(kFirstCoefficient + 2);
  const double d = c.item(kFirstCoefficient + 3);
  const double e = c.item(kFirstCoefficient + 4);
  Caloric r;
  r.cp = a + te * (b + te * (cc + te * (d + te * e)));
  r.h = c.item(kEnthalpyConstant) +
        te * (a + te * (b / 2.0 + te * (cc / 3.0 + te * (d / 4.0 + te * e / 5.0))));
  r.s = c.item(kEntropyConstant) + a * std::log(te) +
        te * (b + te * (cc / 2.0 + te * (d / 3.0 + te * e / 4.0)));
  return r;
}

FormResult ideal_gas_compound(CorrelationCompound& c, double t) {
  if (compound_kind(c.record()) == 0) return c.stop(kTypeMissing);
  const MachineConstants& mc = machine();
  const double tp = floored_temperature(t);
  const int form = c.form();
  if (form == 1) {
    c.place(t, c.item(218), c.item(219));  // warns only; Wilhoit is evaluated at T itself
    const Caloric r = wilhoit(c, tp);
    return CorrelationCompound::stored(r.h, r.s, r.cp);
  }
  if (form != 2 && form != 5) return c.fail_no_data();
  // Forms 2 and 5: inside at T' = max(SMALL, T); outside at the nearer limit (floored at
  // SQRSML), continued with the heat capacity there.
  const double tmin = c.item(216);
  const double tmax = c.item(217);
  const RangePoint where = c.place(t, tmin, tmax);
  double te = tp;
  if (where.where == RangeCase::below) te = std::max(mc.SQRSML, tmin);
  if (where.where == RangeCase::above) te = std::max(mc.SQRSML, tmax);
  Caloric r;
  if (form == 2) {
    if (!aly_lee(c, te, r)) return c.fail(kAlyLeeBadC);
  } else {
    r = polynomial(c, te);
  }
  if (where.outside()) r = constant_heat_capacity_continuation(r, t, te);
  return CorrelationCompound::stored(r.h, r.s, r.cp);
}

}  // namespace

void IGHSCP(int n, const int* list, double t, bool lcp, double* h, double* s, double* cp,
            ErrorList& err) {
  const CorrelationOutputs out{{h, s, cp}, {true, true, lcp}};
  evaluate_correlation(kBlock, kCodes, n, list, out, err,
                       [t](CorrelationCompound& c) { return ideal_gas_compound(c, t); });
}

}  // namespace kelmar
