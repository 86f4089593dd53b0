#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/correlation_checks.h"

namespace kelmar {
namespace {

using testing::BranchRow;
using testing::codes;
using testing::ContinuationLimit;
using testing::define_only_compound;
using testing::ItemList;
using testing::Side;
using Codes = std::vector<int>;

constexpr double kUntouched = 42.0;

// Vapour pressure and its derivative of slot 1 at T.
struct Pressure {
  double p = kUntouched;
  double dpdt = kUntouched;
  Codes codes;
};
Pressure vapour_pressure(double t, bool lderiv = true) {
  Pressure r;
  const int slot = 1;
  ErrorBuffer<10> err;
  TDVAPP(1, &slot, t, lderiv, &r.p, &r.dpdt, err);
  r.codes = codes(err);
  return r;
}

class VapourPressure : public testing::CorrelationTestBase {};

// Forms with coefficients of the kind each form is used with.
const ItemList kForm1 = {{2, 500.0}, {3, 4.0e6}, {90, 1.0}, {91, -6.5}, {92, 1.2}, {93, -2.0},
                         {94, 200.0}, {95, 450.0}};
// Wagner 1.5-3-6 of water.
const ItemList kForm3 = {{2, 647.3},      {3, 221.2e5},    {90, 3.0},   {91, -7.76451},
                         {92, 1.45838},   {93, -2.77580},  {94, -1.23303}, {95, 275.0},
                         {96, 600.0}};
// Wagner 1.5-2.5-5 of methane.
const ItemList kForm4 = {{2, 190.56},  {3, 4.599e6}, {90, 4.0},   {91, -6.02242}, {92, 1.26652},
                         {93, -0.5707}, {94, -1.366}, {95, 100.0}, {96, 180.0}};
// Extended Antoine of biphenyl, with made-up C and G so that every term counts.
const ItemList kForm2 = {{90, 2.0},    {91, 77.314},     {92, -9910.4}, {93, -5.0},
                         {94, 2.2385e-18}, {95, -7.5079}, {96, 6.0},    {97, 1.0e4},
                         {98, 342.2},  {99, 773.0}};
const ItemList kForm5 = {{90, 5.0}, {91, -2.0e4}, {92, 100.0}, {93, 0.5}, {94, 1.0e-4},
                         {95, 1.0e-8}, {96, 300.0}, {97, 400.0}};
// Chebyshev series of T ln P = 22 T - 4000 with small higher terms, on [300, 500] K; Tmax in
// item 100.
const ItemList kForm6 = {{90, 6.0},  {91, 9600.0}, {92, 2200.0}, {93, 5.0},  {94, -3.0},
                         {95, 2.0},  {96, -1.0},   {97, 0.5},    {98, -0.2}, {99, 300.0},
                         {100, 500.0}};

// Every form in every branch: below, inside, above the range, at its limits (inside), and the
// reduced forms at and above Tc.
const BranchRow kBranches[] = {
    {"1 below Tmin: the expression", &kForm1, 150.0, true, Side::central},
    {"1 at Tmin", &kForm1, 200.0, false, Side::above},
    {"1 inside", &kForm1, 300.0, false, Side::central},
    {"1 at Tmax", &kForm1, 450.0, false, Side::below},
    {"1 above Tmax below Tc", &kForm1, 480.0, true, Side::central},
    {"1 at Tc", &kForm1, 500.0, true, Side::above},
    {"1 above Tc", &kForm1, 650.0, true, Side::central},
    {"3 below Tmin: continued", &kForm3, 240.0, true, Side::central},
    {"3 at Tmin", &kForm3, 275.0, false, Side::above},
    {"3 inside", &kForm3, 373.15, false, Side::central},
    {"3 at Tmax", &kForm3, 600.0, false, Side::below},
    {"3 above Tmax below Tc", &kForm3, 630.0, true, Side::central},
    {"3 at Tc", &kForm3, 647.3, true, Side::above},
    {"3 above Tc", &kForm3, 800.0, true, Side::central},
    {"4 below Tmin: continued", &kForm4, 80.0, true, Side::central},
    {"4 at Tmin", &kForm4, 100.0, false, Side::above},
    {"4 inside", &kForm4, 150.0, false, Side::central},
    {"4 above Tmax below Tc", &kForm4, 185.0, true, Side::central},
    {"4 above Tc", &kForm4, 250.0, true, Side::central},
    {"2 below Tmin: continued", &kForm2, 300.0, true, Side::central},
    {"2 at Tmin", &kForm2, 342.2, false, Side::above},
    {"2 inside", &kForm2, 528.15, false, Side::central},
    {"2 at Tmax", &kForm2, 773.0, false, Side::below},
    {"2 above Tmax: continued", &kForm2, 900.0, true, Side::central},
    {"5 below Tmin: continued", &kForm5, 250.0, true, Side::central},
    {"5 at Tmin", &kForm5, 300.0, false, Side::above},
    {"5 inside", &kForm5, 350.0, false, Side::central},
    {"5 at Tmax", &kForm5, 400.0, false, Side::below},
    {"5 above Tmax: continued", &kForm5, 450.0, true, Side::central},
    {"6 below Tmin: continued", &kForm6, 250.0, true, Side::central},
    {"6 at Tmin", &kForm6, 300.0, false, Side::above},
    {"6 inside", &kForm6, 420.0, false, Side::central},
    {"6 at Tmax", &kForm6, 500.0, false, Side::below},
    {"6 above Tmax: continued", &kForm6, 600.0, true, Side::central},
};

TEST_F(VapourPressure, EveryFormAndBranchWithItsExactDerivative) {
  testing::check_branch_rows(kBranches, -13151, [](double t, bool lderiv) {
    const Pressure r = vapour_pressure(t, lderiv);
    return testing::SlopedResult{r.p, r.dpdt, r.codes};
  });
}

// The continuations meet the correlation at the limits with value and slope.
TEST_F(VapourPressure, ContinuationsMeetTheCorrelationAtTheLimits) {
  const ContinuationLimit limits[] = {
      {"3 Tmin", &kForm3, 275.0, -1}, {"3 Tc", &kForm3, 647.3, +1},
      {"1 Tc", &kForm1, 500.0, +1},   {"2 Tmin", &kForm2, 342.2, -1},
      {"2 Tmax", &kForm2, 773.0, +1}, {"5 Tmin", &kForm5, 300.0, -1},
      {"5 Tmax", &kForm5, 400.0, +1}, {"6 Tmin", &kForm6, 300.0, -1},
      {"6 Tmax", &kForm6, 500.0, +1}};
  testing::check_continuations(limits, [](double t) {
    const Pressure r = vapour_pressure(t);
    return ValueSlope{r.p, r.dpdt};
  });
}

// Water, Wagner 1.5-3-6 with Tc 647.3 K and Pc 221.2 bar, at its normal boiling point.
TEST_F(VapourPressure, WaterWagnerAtTheNormalBoilingPoint) {
  define_only_compound(kForm3);
  const Pressure r = vapour_pressure(373.15);
  EXPECT_TRUE(r.codes.empty());
  EXPECT_NEAR(r.p, 101378.0, 1.0);
}

// The reduced forms give Pc at Tc, with the warning, and above Tc ln(P/Pc) = A (Tc/T - 1).
TEST_F(VapourPressure, ReducedFormsGiveThePcAtTcAndALineInInverseTAbove) {
  for (const ItemList* items : {&kForm1, &kForm3, &kForm4}) {
    define_only_compound(*items);
    double tc = 0.0, pc = 0.0, a = 0.0;
    for (const auto& [k, v] : *items) {
      if (k == 2) tc = v;
      if (k == 3) pc = v;
      if (k == 91) a = v;
    }
    const Pressure at_tc = vapour_pressure(tc);
    EXPECT_EQ(at_tc.p, pc);
    EXPECT_EQ(at_tc.codes, Codes{-13151});
    const double t = 1.5 * tc;
    EXPECT_NEAR(std::log(vapour_pressure(t).p / pc), a * (tc / t - 1.0), 1e-12);
  }
}

// Between Tmax and Tc the Wagner forms return the equation's own value; they warn there only
// when the derivative is asked for. Form 1 warns in either case.
TEST_F(VapourPressure, WagnerFormsWarnAboveTmaxOnlyWithTheDerivative) {
  define_only_compound(kForm3);
  const Pressure without = vapour_pressure(630.0, false);
  const Pressure with = vapour_pressure(630.0, true);
  EXPECT_TRUE(without.codes.empty());
  EXPECT_EQ(with.codes, Codes{-13151});
  const double tr = 630.0 / 647.3;
  const double t = 1.0 - tr;
  const double lnr = (-7.76451 * t + 1.45838 * std::pow(t, 1.5) - 2.77580 * std::pow(t, 3) -
                      1.23303 * std::pow(t, 6)) /
                     tr;
  EXPECT_NEAR(without.p, 221.2e5 * std::exp(lnr), 1e-9 * without.p);
  EXPECT_EQ(without.dpdt, kUntouched);  // LDERIV false leaves DPDT alone
  define_only_compound(kForm1);
  EXPECT_EQ(vapour_pressure(480.0, false).codes, Codes{-13151});
}

// Below Tmin forms 2 and 5 continue ln P as a straight line in 1/T: P stays positive and falls
// to 0 as T falls; the line passes through the value at the bound.
TEST_F(VapourPressure, BelowTheRangeLnPIsLinearInInverseTemperature) {
  for (const ItemList* items : {&kForm2, &kForm5, &kForm3, &kForm6}) {
    define_only_compound(*items);
    double tmin = 0.0;
    for (const auto& [k, v] : *items) {
      if ((k == 98 && items == &kForm2) || (k == 96 && items == &kForm5) ||
          (k == 95 && items == &kForm3) || (k == 99 && items == &kForm6))
        tmin = v;
    }
    const double l0 = std::log(vapour_pressure(tmin).p);
    const double t1 = 0.8 * tmin;
    const double t2 = 0.5 * tmin;
    const double l1 = std::log(vapour_pressure(t1).p);
    const double l2 = std::log(vapour_pressure(t2).p);
    const double slope = (l1 - l0) / (1.0 / t1 - 1.0 / tmin);
    EXPECT_NEAR((l2 - l0) / (1.0 / t2 - 1.0 / tmin), slope, 1e-9 * std::fabs(slope));
    EXPECT_LT(slope, 0.0);
    const double cold = vapour_pressure(1.0).p;
    EXPECT_GE(cold, 0.0);
    EXPECT_LT(cold, 1e-20);
    EXPECT_TRUE(std::isfinite(vapour_pressure(0.0).p));
  }
}

// A polynomial whose value at the bound is not positive continues from ln SMALL.
TEST_F(VapourPressure, PolynomialWithoutPositiveBoundValueContinuesFromLnSmall) {
  define_only_compound({{90, 5.0}, {91, -1.0e5}, {92, 100.0}, {93, 0.0}, {94, 0.0}, {95, 0.0},
                        {96, 300.0}, {97, 2000.0}});
  const Pressure r = vapour_pressure(250.0);
  EXPECT_EQ(r.codes, Codes{-13151});
  EXPECT_GT(r.p, 0.0);
  EXPECT_LE(r.p, 1.0001 * std::exp(-machine().EXPMAX));
}

// Form 6 at its limits gives the end values of the series, without warning.
TEST_F(VapourPressure, ChebyshevSeriesEndValuesAtTheLimits) {
  define_only_compound(kForm6);
  const double top = 0.5 * 9600.0 + 2200.0 + 5.0 - 3.0 + 2.0 - 1.0 + 0.5 - 0.2;
  const double bottom = 0.5 * 9600.0 - 2200.0 + 5.0 + 3.0 + 2.0 + 1.0 + 0.5 + 0.2;
  const Pressure hi = vapour_pressure(500.0);
  const Pressure lo = vapour_pressure(300.0);
  EXPECT_TRUE(hi.codes.empty());
  EXPECT_TRUE(lo.codes.empty());
  EXPECT_NEAR(std::log(hi.p), top / 500.0, 1e-12);
  EXPECT_NEAR(std::log(lo.p), bottom / 300.0, 1e-12);
}

// Failure handling, one case per code and situation.
TEST_F(VapourPressure, FailureCodes) {
  const testing::FailureRow cases[] = {
      {"no block", {}, 300.0, {13151}, true},
      {"form word missing", {{90, -1.0e35}, {91, 1.0}}, 300.0, {13151}, true},
      {"form word negative", {{90, -2.0}}, 300.0, {13151}, true},
      {"form word 0.4 reads 0", {{90, 0.4}}, 300.0, {13151}, true},
      {"form 1 without Tc", {{3, 4.0e6}, {90, 1.0}, {91, -6.5}, {94, 200.0}, {95, 450.0}}, 300.0,
       {13152}, true},
      {"form 3 without Pc", {{2, 647.3}, {90, 3.0}, {91, -7.7}, {95, 275.0}, {96, 600.0}}, 300.0,
       {13152}, true},
      {"form 4 with Tc 0", {{2, 0.0}, {3, 4.6e6}, {90, 4.0}, {91, -6.0}, {95, 100.0}, {96, 180.0}},
       150.0, {13152}, true},
      {"form 2 needs no critical data", kForm2, 528.15, {}, false},
      {"form 5 needs no critical data", kForm5, 350.0, {}, false},
      {"out of range: the warning and a value", kForm3, 240.0, {-13151}, false},
      {"form word 5.5 reads 6", {{90, 5.5}, {91, 9600.0}, {92, 2200.0}, {99, 300.0}, {100, 500.0}},
       400.0, {}, false},
  };
  testing::check_failure_rows(cases, [](double t) {
    const Pressure r = vapour_pressure(t);
    return testing::CodedOutputs{r.codes, {r.p, r.dpdt}};
  });
}

// An error for one compound does not stop the others; listed slots outside the table have no
// data; N < 0 puts results at the slot positions.
TEST_F(VapourPressure, ListsGoOnAfterAnErrorAndSlotsOutsideTheTableHaveNoData) {
  define_only_compound(kForm3);
  testing::store_items(0, {{23, 1.0}});  // slot 2: no block
  testing::store_items(0, {{23, 1.0}, {90, 3.0}, {91, -7.76451}, {92, 1.45838}, {93, -2.77580},
                           {94, -1.23303}, {95, 275.0}, {96, 600.0}, {2, 647.3}, {3, 221.2e5}});
  testing::store_items(0, {{23, 1.0}});  // slot 4, so that a list of four is a list
  std::array<double, 12> p;
  std::array<double, 12> d;
  p.fill(kUntouched);
  d.fill(kUntouched);
  ErrorBuffer<10> err;
  const int list[] = {1, 2, 13, 3};
  TDVAPP(4, list, 373.15, true, p.data(), d.data(), err);
  EXPECT_EQ(codes(err), (Codes{13151, 13151}));
  EXPECT_NEAR(p[0], 101378.0, 1.0);
  EXPECT_TRUE(is_missing(p[1]));
  EXPECT_TRUE(is_missing(p[2]));
  EXPECT_EQ(p[3], p[0]);
  p.fill(kUntouched);
  d.fill(kUntouched);
  const int by_slot[] = {3, 1};
  TDVAPP(-2, by_slot, 373.15, false, p.data(), d.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(p[2], p[0]);
  EXPECT_EQ(p[1], kUntouched);
  EXPECT_EQ(d[2], kUntouched);
}

}  // namespace
}  // namespace kelmar
