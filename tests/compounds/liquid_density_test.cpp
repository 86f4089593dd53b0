/*
 * Tests TDLDEN, the liquid-density routine, on a single compound in slot 1 across six correlation
 * forms chosen by item 118. Each test defines one compound from an item list and calls
 * liquid_density. It then checks the density and its analytic first and second temperature
 * derivatives against difference quotients, expected codes, closed-form values or limits.
 * kBranches drives the main test: each row gives a form, a temperature, whether warning -13161 is
 * expected, and the side and step of the quotient. Later tests cover continuation joins, the
 * high-temperature limit, derivative-order selection, failure codes and a list call that goes on
 * past an error.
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

using testing::BranchRow;
using testing::codes;
using testing::ContinuationLimit;
using testing::define_only_compound;
using testing::difference_quotient;
using testing::ItemList;
using testing::Side;
using Codes = std::vector<int>;

// Sentinel placed in every output before the call, so a test can tell which outputs TDLDEN left
// unwritten; DerivativeOrderSelectsTheOutputs depends on this.
constexpr double kUntouched = 42.0;

// Density and its two derivatives of slot 1 at T.
struct Density {
  double rho = kUntouched;
  double d1 = kUntouched;
  double d2 = kUntouched;
  Codes codes;
};
// Evaluates a slot list of one entry, slot 1, at t with derivative order nderiv. Outputs TDLDEN
// does not write keep kUntouched, and the buffer's codes are copied out so callers can compare
// them as a plain list.
Density liquid_density(double t, int nderiv = 2) {
  Density r;
  const int slot = 1;
  ErrorBuffer<10> err;
  TDLDEN(1, &slot, t, nderiv, &r.rho, &r.d1, &r.d2, err);
  r.codes = codes(err);
  return r;
}

class LiquidDensity : public testing::CorrelationTestBase {};

// Water's critical mass density 322 kg/m3 from M and Vc.
constexpr double kWaterM = 18.015268;
// Vc in volume per mole, with M divided by 1000 and then by 322: 18.015268 / 322000 ≈ 5.595e-5, so
// 1/kWaterVc ≈ 17874 is the limit form 2's density must approach far above the cap.
constexpr double kWaterVc = kWaterM / (1000.0 * 322.0);

// A + B tau^C with Tc 1000 K, so that 999 K is exactly 0.999 Tc.
const ItemList kForm1 = {{2, 1000.0}, {118, 1.0}, {119, 11284.5028}, {120, 22687.78775},
                         {121, 0.4665681617}, {122, 300.0}, {123, 400.0}};
// Form 2 needs M (item 1), Tc (item 2) and Vc (item 4); the failure rows show that dropping M or
// Vc gives 13162. The branch rows use 273 K (item 123) as Tmin and 0.99 Tc as the cap.
const ItemList kForm2 = {{1, kWaterM},      {2, 647.3},        {4, kWaterVc},
                         {118, 2.0},        {119, 865.3491935}, {120, -769.0716896},
                         {121, 2270.805377}, {122, -1683.385117}, {123, 273.0},
                         {124, 647.3}};
// Rackett-like volume A (B + C tau)^(1 + tau^(2/7)).
const ItemList kForm3 = {{2, 500.0},  {118, 3.0},  {119, 3.7037e-4}, {120, 0.27},
                         {121, 0.02}, {122, 150.0}, {123, 480.0}};
// Biphenyl, A / B^(1 + (1 - T/C)^D).
const ItemList kForm4 = {{118, 4.0},   {119, 522.57},  {120, 0.25833}, {121, 773.0},
                         {122, 0.27026}, {123, 342.2}, {124, 773.0}};
// Form 5 has Tmin 200 K and Tmax 480 K (items 124, 125); the rows expect a warning at 490 K
// although 0.99 Tc is 495 K, so Tmax bounds the range, and the density is continued on both sides.
const ItemList kForm5 = {{2, 500.0},  {118, 5.0},   {119, 20000.0}, {120, -20.0},
                         {121, -0.01}, {122, 1.0e-6}, {123, -1.0e-9}, {124, 200.0},
                         {125, 480.0}};
// Water in the powers of tau^(1/3).
const ItemList kForm6 = {{1, kWaterM},   {2, 647.096},  {4, kWaterVc},   {118, 6.0},
                         {119, 641.66},  {120, 354.09}, {121, 10.0},     {122, -5.0},
                         {123, -164.49}, {124, 273.16}, {125, 647.096}};

// Caps at 0.99 Tc, e.g. 0.99 × 647.3 = 640.827 K; the rows expect no warning here and difference
// from below, while 645 K already warns.
constexpr double kCap2 = 0.99 * 647.3;
constexpr double kCap6 = 0.99 * 647.096;
constexpr double kCap4 = 0.99 * 773.0;

// Rows sit on branch edges, so the quotient's side keeps it on one branch: Side::above at Tmin,
// Side::below at the cap, Side::above at form 1's 0.999 Tc. Form 1 at 100 K expects no warning
// although items 122 and 123 span 300 to 400 K.
const BranchRow kBranches[] = {
    {"1 below 0.999 Tc, outside Tmin..Tmax", &kForm1, 100.0, false, Side::central},
    {"1 below 0.999 Tc", &kForm1, 700.0, false, Side::central},
    {"1 just below 0.999 Tc", &kForm1, 998.0, false, Side::central, 1e-7},
    {"1 at 0.999 Tc: continued", &kForm1, 999.0, true, Side::above, 1e-7},
    {"1 at Tc", &kForm1, 1000.0, true, Side::central, 1e-7},
    {"1 above Tc", &kForm1, 1500.0, true, Side::central},
    {"2 below Tmin: the expression", &kForm2, 250.0, true, Side::central},
    {"2 at Tmin", &kForm2, 273.0, false, Side::above},
    {"2 inside", &kForm2, 400.0, false, Side::central},
    {"2 at the cap", &kForm2, kCap2, false, Side::below, 1e-7},
    {"2 above the cap", &kForm2, 645.0, true, Side::central},
    {"2 above Tc", &kForm2, 800.0, true, Side::central},
    {"3 below Tmin: the expression", &kForm3, 100.0, true, Side::central},
    {"3 at Tmin", &kForm3, 150.0, false, Side::above},
    {"3 inside", &kForm3, 300.0, false, Side::central},
    {"3 at the cap", &kForm3, 480.0, false, Side::below},
    {"3 above the cap", &kForm3, 490.0, true, Side::central},
    {"3 above Tc", &kForm3, 650.0, true, Side::central},
    {"4 below Tmin: the expression", &kForm4, 300.0, true, Side::central},
    {"4 at Tmin", &kForm4, 342.2, false, Side::above},
    {"4 inside", &kForm4, 500.0, false, Side::central},
    {"4 at the cap", &kForm4, kCap4, false, Side::below, 1e-7},
    {"4 above the cap", &kForm4, 770.0, true, Side::central},
    {"4 above C", &kForm4, 900.0, true, Side::central},
    {"5 below Tmin: continued", &kForm5, 100.0, true, Side::central},
    {"5 at Tmin", &kForm5, 200.0, false, Side::above},
    {"5 inside", &kForm5, 300.0, false, Side::central},
    {"5 at Tmax", &kForm5, 480.0, false, Side::below},
    {"5 above Tmax", &kForm5, 490.0, true, Side::central},
    {"5 above Tc", &kForm5, 700.0, true, Side::central},
    {"6 below Tmin: the expression", &kForm6, 250.0, true, Side::central},
    {"6 at Tmin", &kForm6, 273.16, false, Side::above},
    {"6 inside", &kForm6, 450.0, false, Side::central},
    {"6 at the cap", &kForm6, kCap6, false, Side::below, 1e-7},
    {"6 above the cap", &kForm6, 645.0, true, Side::central},
    {"6 above Tc", &kForm6, 900.0, true, Side::central},
};

TEST_F(LiquidDensity, EveryFormAndBranchWithExactFirstAndSecondDerivatives) {
  for (const BranchRow& c : kBranches) {
    SCOPED_TRACE(c.label);
    define_only_compound(*c.items);
    const Density at = liquid_density(c.t);
    // -13161 is the only code a branch outside the correlation's range may give; inside the range
    // the list must be empty.
    EXPECT_EQ(at.codes, c.warns ? Codes{-13161} : Codes{});
    EXPECT_GT(at.rho, 0.0);
    // fd1 differences the density; fd2 differences the analytic d1, so d2 is checked against the
    // routine's own first derivative, each to 1e-6 relative.
    const double fd1 = difference_quotient([](double t) { return liquid_density(t).rho; }, c.t,
                                           c.side, c.step);
    const double fd2 = difference_quotient([](double t) { return liquid_density(t).d1; }, c.t,
                                           c.side, c.step);
    EXPECT_NEAR(at.d1, fd1, 1e-6 * std::fabs(fd1));
    EXPECT_NEAR(at.d2, fd2, 1e-6 * std::fabs(fd2));
    // Order 0 must give a bit-identical density, so requesting derivatives may not change how the
    // value is computed.
    EXPECT_EQ(liquid_density(c.t, 0).rho, at.rho);
  }
}

// Forms 2 to 6 meet the correlation with value and slope at the cap, form 5 also at Tmin.
TEST_F(LiquidDensity, ContinuationsMeetTheCorrelationWithValueAndSlope) {
  // Each limit names a join temperature and a direction: +1 continues above it, -1 below it. Form
  // 5 is checked both at Tmax 480 K and downward at Tmin 200 K. Form 1 is absent because its
  // continuation's slope differs from the correlation's, which FormOneContinuationAtTheCap checks.
  const ContinuationLimit limits[] = {{"2", &kForm2, kCap2, +1},       {"3", &kForm3, 480.0, +1},
                                      {"4", &kForm4, kCap4, +1},       {"5 up", &kForm5, 480.0, +1},
                                      {"5 down", &kForm5, 200.0, -1}, {"6", &kForm6, kCap6, +1}};
  testing::check_continuations(limits, [](double t) {
    const Density r = liquid_density(t);
    return ValueSlope{r.rho, r.d1};
  });
}

// Above the cap the density falls towards the critical density and stays finite above Tc.
TEST_F(LiquidDensity, AboveTheCapTheDensityTendsToTheCriticalValue) {
  define_only_compound(kForm2);
  // At 1e7 K the form-2 density must lie within 0.1% of 1/Vc.
  EXPECT_NEAR(liquid_density(1.0e7).rho, 1.0 / kWaterVc, 1e-3 / kWaterVc);
  define_only_compound(kForm3);
  // Form 3's limit 1/(A B) uses items 119 and 120: 3.7037e-4 × 0.27 ≈ 1.0e-4, so the density tends
  // to about 10000.
  EXPECT_NEAR(liquid_density(1.0e7).rho, 1.0 / (3.7037e-4 * 0.27), 1e-3 / (3.7037e-4 * 0.27));
  // Still form 3: every temperature from 640 K upward lies above its 480 K limit, and the density
  // must fall strictly at each step.
  double last = liquid_density(640.0).rho;
  for (double t : {700.0, 1000.0, 5000.0}) {
    const double rho = liquid_density(t).rho;
    EXPECT_LT(rho, last);
    last = rho;
  }
}

// Form 1's continuation starts at 0.999 Tc from the correlation's value with a slope about one
// part in a thousand steeper; just below, the correlation itself, without warning.
TEST_F(LiquidDensity, FormOneContinuationAtTheCap) {
  define_only_compound(kForm1);
  const double a = 11284.5028;
  const double b = 22687.78775;
  const double c = 0.4665681617;
  // At 999 K, tau = 1 − 999/1000 = 0.001.
  const double taub = 1.0 - 0.999;
  const Density at = liquid_density(999.0);
  EXPECT_EQ(at.codes, Codes{-13161});
  EXPECT_NEAR(at.rho, a + b * std::pow(taub, c), 1e-9 * at.rho);
  // dρ/dT of A + B tau^C is −B C tau^(C−1)/Tc: 10585.4 × 0.001^(−0.5334) ≈ 10585.4 × 39.8, over
  // 1000, gives about −422 per K.
  const double own_slope = -b * c * std::pow(taub, c - 1.0) / 1000.0;
  // The ratio must be 1.001 to within 1e-5.
  EXPECT_NEAR(at.d1 / own_slope, 1.0 + 1e-3, 1e-5);
  // 998.9 K is just below 0.999 Tc, so the plain correlation applies with no code.
  const Density below = liquid_density(998.9);
  EXPECT_TRUE(below.codes.empty());
  EXPECT_NEAR(below.rho, a + b * std::pow(1.0 - 0.9989, c), 1e-9 * below.rho);
}

// Without Tc, form 5 takes Tc' = Tmax/0.99, so that it caps at Tmax.
TEST_F(LiquidDensity, PolynomialWithoutCriticalTemperatureCapsAtTmax) {
  // Copies form 5 without item 2, so no Tc is given.
  ItemList items;
  for (const auto& [k, v] : kForm5)
    if (k != 2) items.emplace_back(k, v);
  define_only_compound(items);
  const Density at = liquid_density(480.0);
  EXPECT_TRUE(at.codes.empty());
  // 0.001 K past Tmax already warns, yet the value must stay within 1e-5 relative of the value at
  // Tmax.
  const Density above = liquid_density(480.001);
  EXPECT_EQ(above.codes, Codes{-13161});
  EXPECT_NEAR(above.rho, at.rho, 1e-5 * at.rho);
  const double fd = difference_quotient([](double t) { return liquid_density(t).rho; }, 490.0,
                                        Side::central);
  EXPECT_NEAR(liquid_density(490.0).d1, fd, 1e-6 * std::fabs(fd));
}

// The heavy fraction's block: A + B tau^C with Tc 874.7255 K at 60 F.
TEST_F(LiquidDensity, HeavyFractionAtSixtyFahrenheit) {
  // Only Tc and A, B, C are given, with no range items; 60 F is 519.67/1.8 = 288.7055… K.
  define_only_compound({{2, 874.7255}, {118, 1.0}, {119, 578.1364}, {120, 1881.358},
                        {121, 0.3986403}});
  const Density r = liquid_density(288.7055555555555);
  EXPECT_TRUE(r.codes.empty());
  EXPECT_NEAR(r.rho, 2181.8408, 2e-3);
  EXPECT_NEAR(r.d1, -1.0909204, 2e-6);
}

// Order 0 writes neither derivative, 1 writes d1, 2 writes both. Order 3 acts like 1: d1 equal and
// d2 untouched, so orders above 2 are not taken as 2.
TEST_F(LiquidDensity, DerivativeOrderSelectsTheOutputs) {
  define_only_compound(kForm2);
  const Density none = liquid_density(400.0, 0);
  EXPECT_EQ(none.d1, kUntouched);
  EXPECT_EQ(none.d2, kUntouched);
  const Density one = liquid_density(400.0, 1);
  EXPECT_NE(one.d1, kUntouched);
  EXPECT_EQ(one.d2, kUntouched);
  const Density three = liquid_density(400.0, 3);
  EXPECT_EQ(three.d1, one.d1);
  EXPECT_EQ(three.d2, kUntouched);
  const Density two = liquid_density(400.0, 2);
  EXPECT_EQ(two.d1, one.d1);
  EXPECT_NE(two.d2, kUntouched);
}

TEST_F(LiquidDensity, FailureCodes) {
  // 13161 marks a missing block or form word, and 13162 a form whose required datum is missing or
  // zero. The last two rows expect no code, or only warning -13161 for form 4 at 300 K, below its
  // 342.2 K Tmin.
  const testing::FailureRow cases[] = {
      {"no block", {}, 300.0, {13161}, true},
      {"form word missing", {{118, -1.0e35}}, 300.0, {13161}, true},
      {"form 1 without Tc", {{118, 1.0}, {119, 1.0e4}, {120, 2.0e4}, {121, 0.4}}, 300.0,
       {13162}, true},
      {"form 3 without Tc", {{118, 3.0}, {119, 3.7e-4}, {120, 0.27}, {121, 0.0}, {122, 100.0},
                             {123, 400.0}}, 300.0, {13162}, true},
      {"form 3 with B 0", {{2, 500.0}, {118, 3.0}, {119, 3.7e-4}, {120, 0.0}, {121, 0.0},
                           {122, 100.0}, {123, 400.0}}, 300.0, {13162}, true},
      {"form 2 without Vc", {{1, 18.0}, {2, 647.3}, {118, 2.0}, {123, 273.0}, {124, 647.3}},
       300.0, {13162}, true},
      {"form 2 without M", {{2, 647.3}, {4, 5.6e-5}, {118, 2.0}, {123, 273.0}, {124, 647.3}},
       300.0, {13162}, true},
      {"form 6 without Tc", {{1, 18.0}, {4, 5.6e-5}, {118, 6.0}, {124, 273.0}, {125, 647.3}},
       300.0, {13162}, true},
      {"form 4 without C", {{118, 4.0}, {119, 522.57}, {120, 0.25833}, {122, 0.27},
                            {123, 342.2}, {124, 773.0}}, 400.0, {13162}, true},
      {"form 4 with A 0", {{118, 4.0}, {119, 0.0}, {120, 0.25833}, {121, 773.0}, {122, 0.27},
                           {123, 342.2}, {124, 773.0}}, 400.0, {13162}, true},
      {"form 4 without B", {{118, 4.0}, {119, 522.57}, {121, 773.0}, {122, 0.27},
                            {123, 342.2}, {124, 773.0}}, 400.0, {13162}, true},
      {"form 5 needs nothing", kForm5, 300.0, {}, false},
      {"out of range: the warning and a value", kForm4, 300.0, {-13161}, false},
  };
  testing::check_failure_rows(cases, [](double t) {
    const Density r = liquid_density(t);
    return testing::CodedOutputs{r.codes, {r.rho, r.d1, r.d2}};
  });
}

// A compound without data yields -BIG and its code, and the next compound is still evaluated.
TEST_F(LiquidDensity, AnErrorDoesNotStopTheList) {
  // Stores two compounds: the first has only item 23, the second also a form-4 block.
  testing::store_items(0, {{23, 1.0}});
  testing::store_items(0, {{23, 1.0}, {118, 4.0}, {119, 522.57}, {120, 0.25833}, {121, 773.0},
                           {122, 0.27026}, {123, 342.2}, {124, 773.0}});
  std::array<double, 12> rho;
  rho.fill(kUntouched);
  ErrorBuffer<10> err;
  // A count of 0 with no slot list evaluates the stored compounds. rho[0] is missing and rho[1] is
  // positive, so an error in the first compound does not stop the second. rho[2] stays untouched,
  // so nothing is written past the two stored compounds.
  TDLDEN(0, nullptr, 500.0, 0, rho.data(), nullptr, nullptr, err);
  EXPECT_EQ(codes(err), Codes{13161});
  EXPECT_TRUE(is_missing(rho[0]));
  EXPECT_GT(rho[1], 0.0);
  EXPECT_EQ(rho[2], kUntouched);
}

}  // namespace
}  // namespace kelmar
