/*
 * Checks HSCPSO, which returns the enthalpy, entropy and, when asked, heat capacity of a solid for
 * a list of compounds, against integrals written out by hand. Item 150 picks the data form: 5 is a
 * polynomial in T with a range, a melting point (item 10) and a boiling point (item 7), and 3 is a
 * chain of intervals, each with its own Cp, upper limit and transition heat. The helper solid()
 * evaluates the one compound in slot 1 at a temperature and keeps its codes, so each test first
 * defines that compound. The tests compare Cp with the numerical slopes of H and T·S, compare H
 * and S with integrals from 298.15 K, and check the codes and the missing outputs on failure.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/correlation_checks.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::define_only_compound;
using testing::difference_quotient;
using testing::ItemList;
using testing::Side;
using Codes = std::vector<int>;

// Sentinel that shows whether HSCPSO wrote an output at all.
constexpr double kUntouched = 42.0;
// Reference temperature: H and S are zero here, as the first walk case checks.
constexpr double kRef = 298.15;

// Outputs of one HSCPSO call, each starting at the sentinel, plus the codes that the call
// reported.
struct Solid {
  double h = kUntouched;
  double s = kUntouched;
  double cp = kUntouched;
  Codes codes;
};
// Mode 2 is the default here, and lcp true requests Cp as well.
Solid solid(double t, int mode = 2, bool lcp = true) {
  Solid r;
  const int slot = 1;
  ErrorBuffer<10> err;
  // A list of length 1 holding slot 1, so each call evaluates exactly one compound.
  HSCPSO(1, &slot, mode, t, lcp, &r.h, &r.s, &r.cp, err);
  r.codes = codes(err);
  return r;
}

class SolidCaloric : public testing::CorrelationTestBase {};

// Polynomial on [50, 250] K, melting at 260 K, boiling at 300 K.
const ItemList kPolynomial = {{7, 300.0},  {10, 260.0},   {150, 5.0},  {151, 5.0},
                              {152, 0.3},  {153, -5.0e-4}, {154, 1.0e-7}, {155, 0.0},
                              {156, 50.0}, {157, 250.0}};

// Three intervals: Cp = a + b T + c/T^2 + d T^2 up to U, then the transition Q.
struct Interval {
  // Cp coefficients a, b, c and d, the interval's upper limit u, and the heat q that is added when
  // the walk passes u going up and subtracted going down.
  double a, b, c, d, u, q;
};
// Interval 2 spans 150 to 350 K and so contains the 298.15 K reference, which is where the walk
// starts.
constexpr std::array<Interval, 3> kIntervals = {{{10.0, 0.1, -1000.0, 1.0e-5, 150.0, 500.0},
                                                  {20.0, 0.05, 2000.0, 0.0, 350.0, 1000.0},
                                                  {40.0, 0.02, 0.0, -1.0e-6, 600.0, 0.0}}};

// Lays out item 150 = 3 and item 151 = count, then six items per interval from 152 + 6m in the
// order a, b, c, d, U, Q. Interval 2 (m = 1) thus has its U at 162 and its Q at 163. The count is
// a double so that tests can pass fractional values.
ItemList interval_items(double count, int nintervals = 3) {
  ItemList items = {{150, 3.0}, {151, count}};
  for (int m = 0; m < nintervals; ++m) {
    const Interval& i = kIntervals[static_cast<std::size_t>(m)];
    const int base = 152 + 6 * m;
    items.insert(items.end(), {{base, i.a}, {base + 1, i.b}, {base + 2, i.c}, {base + 3, i.d},
                               {base + 4, i.u}, {base + 5, i.q}});
  }
  return items;
}

// The integrals of one interval's Cp and Cp/T from T0 to T1.
double interval_h(const Interval& i, double t0, double t1) {
  // With t1 below t0 the result is negative, which is how the walk down from the reference is
  // expressed. The c term is -c/T, the integral of c/T².
  return i.a * (t1 - t0) + i.b * (t1 * t1 - t0 * t0) / 2.0 - i.c * (1.0 / t1 - 1.0 / t0) +
         i.d * (t1 * t1 * t1 - t0 * t0 * t0) / 3.0;
}
double interval_s(const Interval& i, double t0, double t1) {
  // Integral of Cp/T: the c/T² term becomes c/T³, whose integral is -c/(2T²).
  return i.a * std::log(t1 / t0) + i.b * (t1 - t0) - i.c * (0.5 / (t1 * t1) - 0.5 / (t0 * t0)) +
         i.d * (t1 * t1 - t0 * t0) / 2.0;
}

// Side picks a one-sided difference quotient at a range limit, where the slope of H changes and a
// central quotient would straddle two branches.
struct BranchCase {
  const char* label;
  double t;
  Side side;
};

TEST_F(SolidCaloric, PolynomialHeatCapacityIsTheSlopeOfEnthalpyAndEntropy) {
  define_only_compound(kPolynomial);
  // Tmin 50 and Tmax 250 are each probed from the inside only, one-sided, and points outside are
  // probed on both ends.
  const BranchCase cases[] = {{"below Tmin", 30.0, Side::central},
                              {"at Tmin", 50.0, Side::above},
                              {"inside", 150.0, Side::central},
                              {"at Tmax", 250.0, Side::below},
                              {"above Tmax", 255.0, Side::central}};
  for (const BranchCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Solid at = solid(c.t);
    // Outside [50, 250] the warning -13241 is reported, but values are still returned.
    const bool outside = c.t < 50.0 || c.t > 250.0;
    EXPECT_EQ(at.codes, outside ? Codes{-13241} : Codes{});
    const double dh = difference_quotient([](double t) { return solid(t).h; }, c.t, c.side);
    const double ds = difference_quotient([](double t) { return solid(t).s; }, c.t, c.side);
    EXPECT_NEAR(dh, at.cp, 1e-6 * at.cp);
    // dS/dT = Cp/T, so T times the slope of S must equal Cp.
    EXPECT_NEAR(c.t * ds, at.cp, 1e-6 * at.cp);
  }
  // H and S relative to 298.15 K through the polynomial's own integral.
  const auto p = [](double x) {
    // Antiderivative of Cp = 5 + 0.3x - 5e-4x² + 1e-7x³, written in nested form.
    return x * (5.0 + x * (0.3 / 2.0 + x * (-5.0e-4 / 3.0 + x * 1.0e-7 / 4.0)));
  };
  // 298.15 K lies above Tmax = 250 K, yet the expected H integrates the polynomial right up to it.
  EXPECT_NEAR(solid(150.0).h, p(150.0) - p(kRef), 1e-9 * std::fabs(p(kRef)));
  // Outside: carried on with the heat capacity at the limit.
  const Solid top = solid(250.0);
  const Solid above = solid(255.0);
  EXPECT_EQ(above.cp, top.cp);
  // With Cp frozen at its 250 K value, H has grown by exactly 5·Cp after 5 more kelvin.
  EXPECT_NEAR(above.h, top.h + 5.0 * top.cp, 1e-9 * std::fabs(top.h));
}

// The reference lies in interval 2. Going down past U1 = 150 K subtracts Q1 from H and Q1/150 from
// S, and going up past U2 = 350 K adds Q2 and Q2/350.
TEST_F(SolidCaloric, IntervalWalkUpAndDown) {
  define_only_compound(interval_items(3.0));
  const Interval& i1 = kIntervals[0];
  const Interval& i2 = kIntervals[1];
  const Interval& i3 = kIntervals[2];
  struct WalkCase {
    const char* label;
    double t;
    double h, s;
    const Interval* cp_interval;
    Side side;
  };
  // At U1 itself, H already has Q1 removed and Cp comes from interval 1, while at U2 no Q2 is
  // added and Cp comes from interval 2: each interval owns its upper limit.
  const WalkCase cases[] = {
      {"at the reference", kRef, 0.0, 0.0, &i2, Side::central},
      {"down within the interval", 200.0, interval_h(i2, kRef, 200.0), interval_s(i2, kRef, 200.0),
       &i2, Side::central},
      {"up within the interval", 320.0, interval_h(i2, kRef, 320.0), interval_s(i2, kRef, 320.0),
       &i2, Side::central},
      {"at U1: the transition not crossed", 150.0, interval_h(i2, kRef, 150.0) - i1.q,
       interval_s(i2, kRef, 150.0) - i1.q / 150.0, &i1, Side::below},
      {"down across a transition", 100.0,
       interval_h(i2, kRef, 150.0) - i1.q + interval_h(i1, 150.0, 100.0),
       interval_s(i2, kRef, 150.0) - i1.q / 150.0 + interval_s(i1, 150.0, 100.0), &i1,
       Side::central},
      {"at U2", 350.0, interval_h(i2, kRef, 350.0), interval_s(i2, kRef, 350.0), &i2,
       Side::below},
      {"up across a transition", 400.0,
       interval_h(i2, kRef, 350.0) + i2.q + interval_h(i3, 350.0, 400.0),
       interval_s(i2, kRef, 350.0) + i2.q / 350.0 + interval_s(i3, 350.0, 400.0), &i3,
       Side::central},
      {"at the top limit", 600.0,
       interval_h(i2, kRef, 350.0) + i2.q + interval_h(i3, 350.0, 600.0),
       interval_s(i2, kRef, 350.0) + i2.q / 350.0 + interval_s(i3, 350.0, 600.0), &i3,
       Side::below},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Solid r = solid(c.t);
    EXPECT_TRUE(r.codes.empty());
    // The +1 makes the tolerance absolute near zero, where the reference case expects H = S = 0.
    EXPECT_NEAR(r.h, c.h, 1e-9 * (std::fabs(c.h) + 1.0));
    EXPECT_NEAR(r.s, c.s, 1e-9 * (std::fabs(c.s) + 1.0));
    const Interval& k = *c.cp_interval;
    // Cp of the interval that the point belongs to, evaluated directly from its coefficients.
    const double cp = k.a + k.b * c.t + k.c / (c.t * c.t) + k.d * c.t * c.t;
    EXPECT_NEAR(r.cp, cp, 1e-12 * cp);
    const double dh = difference_quotient([](double t) { return solid(t).h; }, c.t, c.side);
    const double ds = difference_quotient([](double t) { return solid(t).s; }, c.t, c.side);
    EXPECT_NEAR(dh, r.cp, 1e-6 * r.cp);
    EXPECT_NEAR(c.t * ds, r.cp, 1e-6 * r.cp);
  }
}

// One interval: the integral of its heat capacity from 298.15 K, below and above.
TEST_F(SolidCaloric, SingleInterval) {
  // A single interval with the coefficients of kIntervals[1], an upper limit of 500 K and no
  // transition heat. Both 100 K and 450 K are reached from 298.15 K without crossing anything.
  ItemList items = {{150, 3.0}, {151, 1.0}, {152, 20.0}, {153, 0.05}, {154, 2000.0},
                    {155, 0.0}, {156, 500.0}, {157, 0.0}};
  define_only_compound(items);
  const Interval& i = kIntervals[1];
  for (double t : {100.0, 450.0}) {
    EXPECT_NEAR(solid(t).h, interval_h(i, kRef, t), 1e-9 * std::fabs(interval_h(i, kRef, t)));
  }
}

// Intervals that all end below 298.15 K: the last carries the reference.
TEST_F(SolidCaloric, NoIntervalReachesTheReference) {
  // Two intervals, with U2 moved from 350 to 250 K, so the reference lies above every limit.
  ItemList items = interval_items(2.0, 2);
  for (auto& [k, v] : items)
    if (k == 152 + 6 + 4) v = 250.0;  // U2
  define_only_compound(items);
  const Interval& i1 = kIntervals[0];
  const Interval& i2 = kIntervals[1];
  const Solid r = solid(100.0);
  EXPECT_TRUE(r.codes.empty());
  // The walk runs down through interval 2 from 298.15 K without any Q2, then subtracts Q1 and
  // enters interval 1. The tolerance is an absolute 1e-5.
  EXPECT_NEAR(r.h, interval_h(i2, kRef, 150.0) - i1.q + interval_h(i1, 150.0, 100.0), 1e-9 * 1e4);
  // 260 K is above the last limit of 250 K and fails with 13512, even though the reference itself
  // lies further up.
  EXPECT_EQ(solid(260.0).codes, Codes{13512});
}

// An interval whose limit is missing takes no part in the walk.
TEST_F(SolidCaloric, IntervalWithoutLimitIsSkipped) {
  // -1.0e35 is taken here as a missing U1, so at 100 K H is the integral of interval 2 alone, with
  // no Q1.
  ItemList items = interval_items(3.0);
  for (auto& [k, v] : items)
    if (k == 152 + 4) v = -1.0e35;  // U1
  define_only_compound(items);
  const Interval& i2 = kIntervals[1];
  const Solid r = solid(100.0);
  EXPECT_TRUE(r.codes.empty());
  EXPECT_NEAR(r.h, interval_h(i2, kRef, 100.0), 1e-9 * std::fabs(interval_h(i2, kRef, 100.0)));
}

// Mode 2 accepts the solid between its melting and boiling points, mode 1 only up to melting.
TEST_F(SolidCaloric, ModesAndTheMeltingAndBoilingPoints) {
  // Tf = 260 K and Tb = 300 K come from items 10 and 7 of kPolynomial.
  define_only_compound(kPolynomial);
  // Between Tf and Tb mode 2 still accepts a solid, and the only code is the polynomial's range
  // warning, since 270 K lies above Tmax 250 K.
  EXPECT_EQ(solid(270.0, 2).codes, Codes{-13241});
  EXPECT_EQ(solid(270.0, 1).codes, Codes{13512});
  EXPECT_EQ(solid(260.0, 1).codes, Codes{-13241});  // at Tf itself still a solid
  // Above Tb even mode 2 fails.
  EXPECT_EQ(solid(310.0, 2).codes, Codes{13512});
}

TEST_F(SolidCaloric, FailureCodes) {
  // missing says whether H, S and Cp all come back missing, and a warning case keeps the values.
  struct FailureCase {
    const char* label;
    ItemList items;
    int mode;
    double t;
    Codes codes;
    bool missing;
  };
  // Without interval 1's a, the walk down to 100 K fails, but the walk up from interval 2 into
  // interval 3 at 400 K never reads it.
  ItemList no_a = interval_items(3.0);
  for (auto& [k, v] : no_a)
    if (k == 152) v = -1.0e35;  // a of interval 1
  // Without Q1, only a walk that crosses U1 = 150 K is affected.
  ItemList no_q1 = interval_items(3.0);
  for (auto& [k, v] : no_q1)
    if (k == 152 + 5) v = -1.0e35;  // Q1
  // Mode 3 at 301 K gives 13512 rather than 13511, so the boiling point is checked before the
  // mode. A count of 2.9 is read as 2, which leaves 400 K above the last limit of 350 K. A count
  // of 0.3 leaves no interval and also gives 13512.
  const FailureCase cases[] = {
      {"no block", {}, 2, 200.0, {13511}, true},
      {"form 1", {{150, 1.0}}, 2, 200.0, {13511}, true},
      {"mode 3", kPolynomial, 3, 200.0, {13511}, true},
      {"mode 0", kPolynomial, 0, 200.0, {13511}, true},
      {"above Tb, mode 2", kPolynomial, 2, 301.0, {13512}, true},
      {"above Tb before the mode", kPolynomial, 3, 301.0, {13512}, true},
      {"above Tf, mode 1", kPolynomial, 1, 270.0, {13512}, true},
      {"interval count missing", {{150, 3.0}}, 2, 200.0, {13511}, true},
      {"above every interval", interval_items(3.0), 2, 700.0, {13512}, true},
      {"count 2.9 reads 2", interval_items(2.9), 2, 400.0, {13512}, true},
      {"count below 1: no interval", interval_items(0.3), 2, 200.0, {13512}, true},
      {"a missing on the walk", no_a, 2, 100.0, {13512}, true},
      {"a missing off the walk", no_a, 2, 400.0, {}, false},
      {"Q missing where the walk crosses it", no_q1, 2, 100.0, {13512}, true},
      {"Q missing where the walk does not cross it", no_q1, 2, 200.0, {}, false},
      {"form 5 outside: the warning and values", kPolynomial, 2, 30.0, {-13241}, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    define_only_compound(c.items);
    const Solid r = solid(c.t, c.mode);
    EXPECT_EQ(r.codes, c.codes);
    EXPECT_EQ(is_missing(r.h), c.missing);
    EXPECT_EQ(is_missing(r.s), c.missing);
    EXPECT_EQ(is_missing(r.cp), c.missing);
  }
}

// A compound without type stops the routine with 13511.
TEST_F(SolidCaloric, MissingTypeStopsTheList) {
  // store_items with 0 adds a new compound each time. The second compound has only item 150 and no
  // item 23, and the third is complete, as the three result places below show.
  define_only_compound(kPolynomial);
  testing::store_items(0, {{150, 5.0}});
  testing::store_items(0, {{23, 1.0}, {150, 5.0}});
  std::array<double, 12> h, s;
  h.fill(kUntouched);
  s.fill(kUntouched);
  ErrorBuffer<10> err;
  // N = 0 runs over every compound in slot order. Cp is not requested, so its output is null.
  HSCPSO(0, nullptr, 2, 200.0, false, h.data(), s.data(), nullptr, err);
  EXPECT_EQ(codes(err), Codes{13511});
  // The first compound is computed and the second gets missing values with 13511. The third is
  // never written: the routine stops at the compound without a type.
  EXPECT_FALSE(is_missing(h[0]));
  EXPECT_TRUE(is_missing(h[1]));
  EXPECT_EQ(h[2], kUntouched);
}

}  // namespace
}  // namespace kelmar
