// Heat of vaporisation of pure compounds, in J/mol, from correlation block 100, with dDHV/dT.
//
// Forms (T in K, Tr = T/Tc, t = 1 - Tr floored at SMALL; coefficients A..E in items 101..105,
// range in items 106 and 107 for every form):
//   1 DHV = A t^(B + C Tr + D Tr^2 + E Tr^3)                  (the range only warns)
//   2 DHV = R Tc y, y = A t^(1/3) + B t^(2/3) + C t + D t^(4/3) + E t^(5/3)
//   5 DHV = A + B T + C T^2 + D T^3 + E T^4                    (Tc optional)
// Near and above Tc each form is continued by a rational function that meets it with value and
// slope and falls to 0 as T rises. Below the range form 2 goes on linearly in Tr while that
// keeps its value at 0 K between half and twice the value at the bound, and by a rational
// function with that limit otherwise; form 5 goes on along a Watson-type power (1 - T/Tc)^0.3775.
#include "compounds/compound_table.h"
#include "compounds/correlation_forms.h"

namespace kelmar {

namespace {

constexpr double kR = 8.31441;  // gas constant, J/(mol K)

constexpr int kBlock = 100;
constexpr int kNoData = 13171;       // form 0, or a form without evaluation (3, 4, 6)
constexpr int kNoCritical = 13172;   // forms 1 and 2 with Tc below SMALL
constexpr int kOutOfRange = -13171;  // out of range, or form 1 at or above Tr 0.999

constexpr CorrelationCodes kCodes{kNoData, kOutOfRange, false};

constexpr double kCap = 0.999;          // reduced temperature where the continuation starts
constexpr double kLnCapDistance = -6.907755278982137;  // ln 0.001
constexpr double kForm5CriticalFactor = 1.001001001001001;  // Tc' = Tmax/0.999 without Tc
constexpr double kWatson = 0.3775;

// Form 1.
FormResult form1_compound(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const double tc = c.item(kItemCriticalTemperature);
  if (!(tc >= mc.SMALL)) return c.fail(kNoCritical);
  const double a = c.item(101);
  const double b = c.item(102);
  const double cc = c.item(103);
  const double d = c.item(104);
  const double e = c.item(105);
  const double tr = t / tc;
  if (tr < kCap) {
    // DHV = A t^e with e = B + C Tr + D Tr^2 + E Tr^3 at the same Tr:
    // dDHV/dT = DHV ((C + 2 D Tr + 3 E Tr^2) ln t - e/t) / Tc.
    c.place(t, c.item(106), c.item(107));
    const double tt = std::max(mc.SMALL, 1.0 - tr);
    const double ex = b + tr * (cc + tr * (d + tr * e));
    const double dhv = a * std::pow(tt, ex);
    const double dex = cc + tr * (2.0 * d + tr * 3.0 * e);
    return CorrelationCompound::stored(dhv, dhv * (dex * std::log(tt) - ex / tt) / tc);
  }
  // From the value h at Tr = 0.999 and its slope h' in Tr: DHV = h/(1 - w),
  // w = (Tr - 0.999) h'/h.
  c.warn_range();
  const double eb = b + kCap * (cc + kCap * (d + kCap * e));
  const double h = a * std::pow(0.001, eb);
  const double h1 = h * ((cc + 2.0 * kCap * d + 2.997 * kCap * e) * kLnCapDistance - 1000.0 * eb);
  const double hd = std::max(mc.SMALL, h);
  const double w = (tr - kCap) * h1 / hd;
  const double q = 1.0 / (1.0 - w);
  return CorrelationCompound::stored(h * q, h * q * q * h1 / (hd * tc));
}

// Form 2's y and dy/dTr at x.
ValueSlope form2_reduced(const CorrelationCompound& c, double x, double tc) {
  const double a = c.item(101);
  const double b = c.item(102);
  const double cc = c.item(103);
  const double d = c.item(104);
  const double e = c.item(105);
  const double t = std::max(machine().SMALL, 1.0 - x / tc);
  const double s = std::cbrt(t);
  const double y = a * s + b * s * s + cc * t + d * t * s + e * t * s * s;
  const double y1 = -(a / (3.0 * s * s) + 2.0 * b / (3.0 * s) + cc + 4.0 * d * s / 3.0 +
                      5.0 * e * s * s / 3.0);
  return {y, y1};
}

// Form 2 below its range: continued from y and y' at Tr_x, with a = 1 - Tr_x y'/y the ratio of
// the linear continuation's value at 0 K to y. Linear while a lies in [0.5, 2]; otherwise the
// rational function through (Tr_x, y, y') whose value at 0 K is y/2 (a < 0.5) or 2y (a > 2).
ValueSlope form2_below(double y, double y1, double trx, double tr) {
  const double a = 1.0 - trx * y1 / y;
  if (a >= 0.5 && a <= 2.0) return {y + y1 * (tr - trx), y1};
  const double trx2y1 = trx * trx * y1;
  double num = 0.0;
  double den = 0.0;
  if (a < 0.5) {
    num = (trx * y1 - y) * tr - trx2y1;
    den = (2.0 * trx * y1 - y) * tr - 2.0 * trx2y1;
  } else {
    num = (2.0 * trx * y1 + y) * tr - 2.0 * trx2y1;
    den = (trx * y1 + y) * tr - trx2y1;
  }
  return {y * num / den, y * y * trx2y1 / (den * den)};
}

FormResult form2_compound(CorrelationCompound& c, double t) {
  const double tc = c.item(kItemCriticalTemperature);
  if (!(tc >= machine().SMALL)) return c.fail(kNoCritical);
  const double tmin = c.item(106);
  const double thi = std::min(kCap * tc, c.item(107));
  const RangePoint where = c.place(t, tmin, thi);
  const double x = where.where == RangeCase::below ? tmin
                   : where.where == RangeCase::above ? thi
                                                     : t;
  const ValueSlope yx = form2_reduced(c, x, tc);
  ValueSlope y = yx;
  const double tr = t / tc;
  const double trx = x / tc;
  if (where.where == RangeCase::above) {
    const double w = (tr - trx) * yx.slope / yx.value;
    const double q = 1.0 / (1.0 - w);
    y = {yx.value * q, q * q * yx.slope};
  } else if (where.where == RangeCase::below) {
    y = form2_below(yx.value, yx.slope, trx, tr);
  }
  return CorrelationCompound::stored(kR * tc * y.value, kR * y.slope);
}

FormResult form5_compound(CorrelationCompound& c, double t) {
  const double small = machine().SMALL;
  const double tmin = c.item(106);
  const double tmax = c.item(107);
  const double tc_item = c.item(kItemCriticalTemperature);
  double tc = tc_item;
  double thi = std::min(kCap * tc_item, tmax);
  if (is_missing(tc_item)) {
    tc = tmax * kForm5CriticalFactor;
    thi = tmax;
  }
  const RangePoint where = c.place(t, tmin, thi);
  const double x = where.where == RangeCase::below ? tmin
                   : where.where == RangeCase::above ? thi
                                                     : t;
  const ValueSlope poly = temperature_polynomial(c, 101, x);
  const double p = poly.value;
  const double p1 = poly.slope;
  if (where.where == RangeCase::inside) return CorrelationCompound::stored(p, p1);
  if (where.where == RangeCase::above) {
    const double pd = std::max(small, p);
    const double w = (t - x) * p1 / pd;
    const double q = 1.0 / (1.0 - w);
    return CorrelationCompound::stored(p * q, p * q * q * p1 / pd);
  }
  // Below: DHV = P + K (t^0.3775 - t_x^0.3775) with t = 1 - T/Tc', which meets P with its slope.
  const double tcd = std::max(small, tc);
  const double tx = std::max(small, 1.0 - x / tcd);
  const double tt = std::max(small, 1.0 - t / tcd);
  const double txw = std::pow(tx, kWatson);
  const double ttw = std::pow(tt, kWatson);
  const double k = -tcd * tx * p1 / (kWatson * txw);
  const double slope = 1.0 - t / tcd > small ? -kWatson * k * ttw / (tt * tcd) : 0.0;
  return CorrelationCompound::stored(p + k * (ttw - txw), slope);
}

FormResult heat_of_vaporisation_compound(CorrelationCompound& c, double t) {
  switch (c.form()) {
    case 1:
      return form1_compound(c, t);
    case 2:
      return form2_compound(c, t);
    case 5:
      return form5_compound(c, t);
    default:
      return c.fail_no_data();
  }
}

}  // namespace

void TDHVAP(int n, const int* list, double t, bool lderiv, double* dhv, double* ddhv,
            ErrorList& err) {
  const CorrelationOutputs out{{dhv, ddhv, nullptr}, {true, lderiv, false}};
  evaluate_correlation(kBlock, kCodes, n, list, out, err,
                       [t](CorrelationCompound& c) { return heat_of_vaporisation_compound(c, t); });
}

}  // namespace kelmar
