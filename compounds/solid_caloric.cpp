// Enthalpy, entropy and heat capacity of the pure solid from correlation block 150, relative to
// the solid at 298.15 K. The heat capacity is integrated in closed form from 298.15 K, so H and
// S agree with the Cp returned. Two forms, in K and J/(mol K):
//   5 polynomial Cp = A + B T + C T^2 + D T^3 + E T^4 (items 151..155, Tmin 156, Tmax 157),
//     carried outside its range with the heat capacity at the nearer limit;
//   3 up to five temperature intervals (count in item 151, interval m in items 152 + 6(m-1) on:
//     a, b, c, d of Cp = a + b T + c/T^2 + d T^2, its upper limit U in K, and the transition
//     enthalpy Q in J/mol gained at U on passing into the next interval); interval 1 starts at
//     0 K, and the walk from 298.15 K to T adds each interval's integral and each transition
//     crossed (Q to H, Q/U to S).
#include "compounds/solid_caloric.h"

#include "compounds/compound_table.h"

namespace kelmar {

namespace {

constexpr int kBlock = 150;
constexpr int kIntervalCount = 151;
constexpr int kFirstInterval = 152;
constexpr int kIntervalWords = 6;
constexpr int kMaxIntervals = 5;
constexpr double kReference = 298.15;  // K, where H and S are zero

constexpr int kNoData = 13511;       // type missing (returns), MODE, form, interval count missing
constexpr int kNotSolid = 13512;     // above Tb or Tf, above every interval, gaps in the walk
constexpr int kOutOfRange = -13241;  // form 5 outside [Tmin, Tmax]

constexpr CorrelationCodes kCodes{kNoData, kOutOfRange, false};

constexpr int kItemBoilingPoint = 7;
constexpr int kItemMeltingPoint = 10;

// Polynomial form: H = P(Te) - P(298.15), S = A ln(Te/298.15) + Q(Te) - Q(298.15) with
// P(x) = A x + B x^2/2 + C x^3/3 + D x^4/4 + E x^5/5 and Q(x) = B x + C x^2/2 + D x^3/3 + E x^4/4.
Caloric solid_polynomial(const CorrelationCompound& c, double te) {
  const double a = c.item(kBlock + 1);
  const double b = c.item(kBlock + 2);
  const double cc = c.item(kBlock + 3);
  const double d = c.item(kBlock + 4);
  const double e = c.item(kBlock + 5);
  const auto p = [&](double x) {
    return x * (a + x * (b / 2.0 + x * (cc / 3.0 + x * (d / 4.0 + x * e / 5.0))));
  };
  const auto q = [&](double x) { return x * (b + x * (cc / 2.0 + x * (d / 3.0 + x * e / 4.0))); };
  Caloric r;
  r.cp = a + te * (b + te * (cc + te * (d + te * e)));
  r.h = p(te) - p(kReference);
  r.s = a * std::log(std::max(machine().SMALL, te / kReference)) + q(te) - q(kReference);
  return r;
}

FormResult solid_polynomial_compound(CorrelationCompound& c, double t) {
  const MachineConstants& mc = machine();
  const double tmin = c.item(kBlock + 6);
  const double tmax = c.item(kBlock + 7);
  const RangePoint where = c.place(t, tmin, tmax);
  double te = floored_temperature(t);
  if (where.where == RangeCase::below) te = std::max(mc.SQRSML, tmin);
  if (where.where == RangeCase::above) te = std::max(mc.SQRSML, tmax);
  Caloric r = solid_polynomial(c, te);
  if (where.outside()) r = constant_heat_capacity_continuation(r, t, te);
  return CorrelationCompound::stored(r.h, r.s, r.cp);
}

// One interval of the interval form.
struct SolidInterval {
  double a, b, c, d;  // Cp = a + b T + c/T^2 + d T^2
  double upper;       // U, K
  double transition;  // Q at U, J/mol
};

SolidInterval read_interval(const CorrelationCompound& c, int m) {
  const int base = kFirstInterval + kIntervalWords * (m - 1);
  return {c.item(base), c.item(base + 1), c.item(base + 2), c.item(base + 3), c.item(base + 4),
          c.item(base + 5)};
}

// Adds the integrals of interval I's Cp and Cp/T from T0 to T1 to H and S.
void integrate_interval(const SolidInterval& i, double t0, double t1, double& h, double& s) {
  const double small = machine().SMALL;
  h += i.a * (t1 - t0) + i.b * (t1 * t1 - t0 * t0) / 2.0 -
       i.c * (1.0 / std::max(small, t1) - 1.0 / std::max(small, t0)) +
       i.d * (t1 * t1 * t1 - t0 * t0 * t0) / 3.0;
  s += i.a * std::log(std::max(small, std::max(small, t1) / std::max(small, t0))) +
       i.b * (t1 - t0) - i.c * (0.5 / (small + t1 * t1) - 0.5 / (small + t0 * t0)) +
       i.d * (t1 * t1 - t0 * t0) / 2.0;
}

// The interval walk. Intervals whose upper limit is missing take no part: T and the reference
// are placed among the others, and the walk steps from one such interval to the next. When no
// limit reaches 298.15 K, the last interval that has one carries the reference: its expression
// is integrated on beyond its limit, as the polynomial form does outside its range.
FormResult solid_interval_compound(CorrelationCompound& c, double t) {
  const double count = c.item(kIntervalCount);
  if (is_missing(count)) return c.fail(kNoData);
  const int n = truncated_integer(std::max(0.5, std::min(5.5, count)));
  std::array<SolidInterval, kMaxIntervals> used{};
  int nused = 0;
  for (int m = 1; m <= n; ++m) {
    const SolidInterval i = read_interval(c, m);
    if (!is_missing(i.upper)) used[static_cast<std::size_t>(nused++)] = i;
  }
  int k = -1;  // interval of T, index into used
  int j = -1;  // interval of the reference
  for (int i = nused - 1; i >= 0; --i) {
    if (t <= used[static_cast<std::size_t>(i)].upper) k = i;
    if (kReference <= used[static_cast<std::size_t>(i)].upper) j = i;
  }
  if (k < 0) return c.fail(kNotSolid);
  if (j < 0) j = nused - 1;
  const auto at = [&](int i) -> const SolidInterval& { return used[static_cast<std::size_t>(i)]; };
  const double small = machine().SMALL;
  double h = 0.0;
  double s = 0.0;
  double t0 = kReference;
  if (t > kReference) {
    for (int i = j; i <= k; ++i) {
      const SolidInterval& iv = at(i);
      if (is_missing(iv.a)) return c.fail(kNotSolid);
      integrate_interval(iv, t0, std::min(t, iv.upper), h, s);
      if (i < k) {
        if (is_missing(iv.transition)) return c.fail(kNotSolid);
        h += iv.transition;
        s += iv.transition / std::max(small, iv.upper);
        t0 = iv.upper;
      }
    }
  } else {
    for (int i = j; i >= k; --i) {
      const SolidInterval& iv = at(i);
      if (is_missing(iv.a)) return c.fail(kNotSolid);
      if (i == k) {
        integrate_interval(iv, t0, t, h, s);
        break;
      }
      const SolidInterval& below = at(i - 1);
      integrate_interval(iv, t0, std::max(t, below.upper), h, s);
      if (is_missing(below.transition)) return c.fail(kNotSolid);
      h -= below.transition;
      s -= below.transition / std::max(small, below.upper);
      t0 = below.upper;
    }
  }
  const SolidInterval& ik = at(k);
  const double cp = ik.a + ik.b * t + ik.c / (small + t * t) + ik.d * t * t;
  return CorrelationCompound::stored(h, s, cp);
}

FormResult solid_compound(CorrelationCompound& c, int mode, double t) {
  if (compound_kind(c.record()) == 0) return c.stop(kNoData);
  const double tb = c.item(kItemBoilingPoint);
  if (!is_missing(tb) && t > tb) return c.fail(kNotSolid);
  if (mode != 1 && mode != 2) return c.fail(kNoData);
  const double tf = c.item(kItemMeltingPoint);
  if (mode == 1 && !is_missing(tf) && t > tf) return c.fail(kNotSolid);
  switch (c.form()) {
    case 5:
      return solid_polynomial_compound(c, t);
    case 3:
      return solid_interval_compound(c, t);
    default:
      return c.fail_no_data();
  }
}

}  // namespace

void HSCPSO(int n, const int* list, int mode, double t, bool lcp, double* h, double* s, double* cp,
            ErrorList& err) {
  const CorrelationOutputs out{{h, s, cp}, {true, true, lcp}};
  evaluate_correlation(kBlock, kCodes, n, list, out, err, [mode, t](CorrelationCompound& c) {
    return solid_compound(c, mode, t);
  });
}

}  // namespace kelmar
