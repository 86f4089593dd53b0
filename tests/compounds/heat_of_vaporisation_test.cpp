/*
 * Checks TDHVAP, the heat of vaporisation routine, for forms 1, 2 and 5: the inside values, every
 * continuation branch with its analytic derivative, value and slope matching where each
 * continuation starts, and the failure codes. heat_of_vaporisation evaluates the one compound in
 * slot 1 and gathers value, derivative and codes into an Enthalpy whose outputs start at 42, so
 * unwritten ones show. Each ItemList uses item 100 for the form, 101 to 105 for coefficients, 106
 * and 107 for Tmin and Tmax, and item 2 for Tc.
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

// Sentinel that an output the routine must not write keeps.
constexpr double kUntouched = 42.0;
// Gas constant, used only for the form 2 expected value, R Tc times the series.
constexpr double kR = 8.31441;

struct Enthalpy {
  double dhv = kUntouched;
  double d = kUntouched;
  Codes codes;
};
// Always evaluates slot 1, relying on define_only_compound having put the single compound there.
Enthalpy heat_of_vaporisation(double t, bool lderiv = true) {
  Enthalpy r;
  const int slot = 1;
  ErrorBuffer<10> err;
  // With lderiv false, r.d should keep the sentinel.
  TDHVAP(1, &slot, t, lderiv, &r.dhv, &r.d, err);
  r.codes = codes(err);
  return r;
}

class HeatOfVaporisation : public testing::CorrelationTestBase {};

// A t^(B + C Tr + D Tr^2 + E Tr^3), Tc 1000 K so that 999 K is exactly 0.999 Tc.
const ItemList kForm1 = {{2, 1000.0},        {100, 1.0},         {101, 50926.24338},
                         {102, -0.07553101173}, {103, 1.28925647}, {104, -1.731331826},
                         {105, 0.8838151072}, {106, 300.0},       {107, 900.0}};
// R Tc (A t^(1/3) + B t^(2/3) + C t + D t^(4/3) + E t^(5/3)): at Tmin the linear continuation
// keeps its value at 0 K between y/2 and 2 y (a), exceeds 2 y (b), or falls below y/2 (c).
const ItemList kForm2a = {{2, 500.0},  {100, 2.0},  {101, 5.0},   {102, 3.0}, {103, 1.0},
                          {104, -0.5}, {105, 0.2},  {106, 250.0}, {107, 480.0}};
// Same as kForm2a but Tmin 400 K, which sends the line past 2 y at 0 K.
const ItemList kForm2b = {{2, 500.0},  {100, 2.0},  {101, 5.0},   {102, 3.0}, {103, 1.0},
                          {104, -0.5}, {105, 0.2},  {106, 400.0}, {107, 480.0}};
// A = 10 and C = -12 on 250 to 300 K, which sends the line below y/2 at 0 K.
const ItemList kForm2c = {{2, 500.0},  {100, 2.0},  {101, 10.0},  {102, 0.0}, {103, -12.0},
                          {104, 0.0},  {105, 0.0},  {106, 250.0}, {107, 300.0}};
// Quartic in T with Tc 600 K and the cap at Tmax 550 K.
const ItemList kForm5 = {{2, 600.0},   {100, 5.0},  {101, 5.0e4}, {102, -50.0}, {103, -0.02},
                         {104, 1.0e-6}, {105, -1.0e-9}, {106, 200.0}, {107, 550.0}};

// The boolean is true on each row outside Tmin to Tmax; Side points the difference quotient into
// the range at each limit so it does not straddle the switch.
const BranchRow kBranches[] = {
    {"1 below Tmin: the expression", &kForm1, 200.0, true, Side::central},
    {"1 at Tmin", &kForm1, 300.0, false, Side::above},
    {"1 inside", &kForm1, 600.0, false, Side::central},
    {"1 at Tmax", &kForm1, 900.0, false, Side::below},
    {"1 above Tmax: the expression", &kForm1, 950.0, true, Side::central},
    {"1 just below 0.999 Tc", &kForm1, 998.0, true, Side::central, 1e-7},
    {"1 at 0.999 Tc: continued", &kForm1, 999.0, true, Side::above, 1e-7},
    {"1 above Tc", &kForm1, 1200.0, true, Side::central},
    {"2 below Tmin: linear", &kForm2a, 200.0, true, Side::central},
    {"2 at Tmin", &kForm2a, 250.0, false, Side::above},
    {"2 inside", &kForm2a, 350.0, false, Side::central},
    {"2 at the cap", &kForm2a, 480.0, false, Side::below},
    {"2 above the cap", &kForm2a, 490.0, true, Side::central},
    {"2 above Tc", &kForm2a, 700.0, true, Side::central},
    {"2 below Tmin: towards 2 y", &kForm2b, 300.0, true, Side::central},
    {"2 far below Tmin: towards 2 y", &kForm2b, 20.0, true, Side::central},
    {"2 below Tmin: towards y/2", &kForm2c, 150.0, true, Side::central},
    {"2 far below Tmin: towards y/2", &kForm2c, 20.0, true, Side::central},
    {"5 below Tmin: Watson", &kForm5, 150.0, true, Side::central},
    {"5 at Tmin", &kForm5, 200.0, false, Side::above},
    {"5 inside", &kForm5, 400.0, false, Side::central},
    {"5 at the cap", &kForm5, 550.0, false, Side::below},
    {"5 above the cap", &kForm5, 560.0, true, Side::central},
    {"5 above Tc", &kForm5, 700.0, true, Side::central},
};

TEST_F(HeatOfVaporisation, EveryFormAndBranchWithItsExactDerivative) {
  // -13171 is the warning the out-of-range rows must raise.
  testing::check_branch_rows(kBranches, -13171, [](double t, bool lderiv) {
    const Enthalpy r = heat_of_vaporisation(t, lderiv);
    return testing::SlopedResult{r.dhv, r.d, r.codes};
  });
}

TEST_F(HeatOfVaporisation, ContinuationsMeetTheCorrelationWithValueAndSlope) {
  // The sign tells on which side of the limit the continuation lies: -1 below Tmin, +1 above the
  // cap.
  const ContinuationLimit limits[] = {
      {"1 at 0.999 Tc", &kForm1, 999.0, +1}, {"2a Tmin", &kForm2a, 250.0, -1},
      {"2b Tmin", &kForm2b, 400.0, -1},      {"2c Tmin", &kForm2c, 250.0, -1},
      {"2 cap", &kForm2a, 480.0, +1},        {"5 Tmin", &kForm5, 200.0, -1},
      {"5 cap", &kForm5, 550.0, +1}};
  testing::check_continuations(limits, [](double t) {
    const Enthalpy r = heat_of_vaporisation(t);
    return ValueSlope{r.dhv, r.d};
  });
}

// Far below Tmin form 2 tends to 2 y or y/2 of the bound value at 0 K, and the linear
// continuation's value at 0 K lies between them.
TEST_F(HeatOfVaporisation, FormTwoAtZeroKelvinStaysWithinHalfAndTwiceTheBoundValue) {
  struct ZeroCase {
    const ItemList* items;
    double tmin;
    double lo, hi;  // bounds of DHV(0)/DHV(Tmin)
  };
  // Form 2a may land anywhere between half and twice; 2b and 2c must hit 2 and 0.5 within 1e-12.
  const ZeroCase cases[] = {{&kForm2a, 250.0, 0.5, 2.0},
                            {&kForm2b, 400.0, 2.0 - 1e-12, 2.0 + 1e-12},
                            {&kForm2c, 250.0, 0.5 - 1e-12, 0.5 + 1e-12}};
  for (const ZeroCase& c : cases) {
    define_only_compound(*c.items);
    const double ratio = heat_of_vaporisation(0.0).dhv / heat_of_vaporisation(c.tmin).dhv;
    EXPECT_GE(ratio, c.lo);
    EXPECT_LE(ratio, c.hi);
  }
}

// With the Watson exponent alone form 1 is A (1 - Tr)^0.3775 below 0.999 Tc, and above it a
// positive value falling towards 0.
TEST_F(HeatOfVaporisation, WatsonExponentAndItsContinuation) {
  // Tc 500 K with Tmax 499 K, just below 0.999 Tc = 499.5 K.
  define_only_compound({{2, 500.0}, {100, 1.0}, {101, 4.0e4}, {102, 0.3775}, {103, 0.0},
                        {104, 0.0}, {105, 0.0}, {106, 100.0}, {107, 499.0}});
  const Enthalpy r = heat_of_vaporisation(300.0);
  EXPECT_TRUE(r.codes.empty());
  // 1 - 300/500 = 0.4.
  EXPECT_NEAR(r.dhv, 4.0e4 * std::pow(0.4, 0.3775), 1e-9 * r.dhv);
  const Enthalpy at = heat_of_vaporisation(499.5);
  // 499.5 K lies past Tmax, so the warning comes, but the expression itself still holds there,
  // with 1 - Tr = 0.001.
  EXPECT_EQ(at.codes, Codes{-13171});
  EXPECT_NEAR(at.dhv, 4.0e4 * std::pow(0.001, 0.3775), 1e-9 * at.dhv);
  double last = at.dhv;
  for (double t : {499.9, 500.0, 600.0, 5000.0}) {
    const double v = heat_of_vaporisation(t).dhv;
    EXPECT_GT(v, 0.0);
    EXPECT_LT(v, last);
    last = v;
  }
  EXPECT_LT(last, 0.01 * at.dhv);
}

// Form 2 inside its range: R Tc times the series in powers of t^(1/3).
TEST_F(HeatOfVaporisation, FormTwoValue) {
  define_only_compound(kForm2a);
  // t = 0.3, s about 0.6694, y about 4.918, so the value is about 20446.
  const double t = 1.0 - 350.0 / 500.0;
  const double s = std::cbrt(t);
  const double y = 5.0 * s + 3.0 * s * s + t - 0.5 * t * s + 0.2 * t * s * s;
  EXPECT_NEAR(heat_of_vaporisation(350.0).dhv, kR * 500.0 * y, 1e-9 * kR * 500.0 * y);
}

// Without Tc, form 5 continues above Tmax itself, and below with Tc' = Tmax/0.999.
TEST_F(HeatOfVaporisation, PolynomialWithoutCriticalTemperature) {
  ItemList items;
  // Copies kForm5 without item 2, so Tc is missing.
  for (const auto& [k, v] : kForm5)
    if (k != 2) items.emplace_back(k, v);
  define_only_compound(items);
  // At Tmax exactly, no warning.
  EXPECT_TRUE(heat_of_vaporisation(550.0).codes.empty());
  const Enthalpy above = heat_of_vaporisation(560.0);
  EXPECT_EQ(above.codes, Codes{-13171});
  for (double t : {150.0, 560.0}) {
    const double fd =
        difference_quotient([](double x) { return heat_of_vaporisation(x).dhv; }, t, Side::central);
    EXPECT_NEAR(heat_of_vaporisation(t).d, fd, 1e-6 * std::fabs(fd));
  }
  // Tc' = Tmax/0.999 enters the Watson continuation below the range.
  const double tcp = 550.0 * 1.001001001001001;
  // At Tmin 200 K the polynomial is 39206.4 and its slope p1 is -57.912.
  const double p = 5.0e4 - 50.0 * 200.0 - 0.02 * 200.0 * 200.0 + 1.0e-6 * std::pow(200.0, 3) -
                   1.0e-9 * std::pow(200.0, 4);
  const double p1 = -50.0 - 0.04 * 200.0 + 3.0e-6 * 200.0 * 200.0 - 4.0e-9 * std::pow(200.0, 3);
  const double tx = 1.0 - 200.0 / tcp;
  // k gives the Watson term k (1 - T/Tc')^0.3775 the slope p1 at 200 K; subtracting its value at
  // 200 K makes the values meet.
  const double k = -tcp * tx * p1 / (0.3775 * std::pow(tx, 0.3775));
  const double expected = p + k * (std::pow(1.0 - 150.0 / tcp, 0.3775) - std::pow(tx, 0.3775));
  EXPECT_NEAR(heat_of_vaporisation(150.0).dhv, expected, 1e-9 * expected);
}

TEST_F(HeatOfVaporisation, FailureCodes) {
  // Form words 3, 4 and 6 and a missing form all give 13171; a missing or zero Tc gives 13172 only
  // for forms 1 and 2.
  const testing::FailureRow cases[] = {
      {"no block", {}, 300.0, {13171}, true},
      {"form word missing", {{100, -1.0e35}}, 300.0, {13171}, true},
      {"form 3 is not evaluated", {{2, 500.0}, {100, 3.0}}, 300.0, {13171}, true},
      {"form 4 is not evaluated", {{2, 500.0}, {100, 4.0}}, 300.0, {13171}, true},
      {"form 6 is not evaluated", {{2, 500.0}, {100, 6.0}}, 300.0, {13171}, true},
      {"form 1 without Tc", {{100, 1.0}, {101, 4.0e4}, {102, 0.38}, {106, 100.0}, {107, 400.0}},
       300.0, {13172}, true},
      {"form 2 with Tc 0", {{2, 0.0}, {100, 2.0}, {101, 5.0}, {106, 100.0}, {107, 400.0}}, 300.0,
       {13172}, true},
      {"form 5 needs no Tc",
       {{100, 5.0}, {101, 4.0e4}, {102, 0.0}, {103, 0.0}, {104, 0.0}, {105, 0.0}, {106, 100.0},
        {107, 400.0}},
       300.0, {}, false},
      {"out of range: the warning and a value", kForm5, 150.0, {-13171}, false},
  };
  testing::check_failure_rows(cases, [](double t) {
    const Enthalpy r = heat_of_vaporisation(t);
    return testing::CodedOutputs{r.codes, {r.dhv, r.d}};
  });
}

TEST_F(HeatOfVaporisation, AnErrorDoesNotStopTheListAndNoDerivativeIsWrittenUnasked) {
  // The first compound has form 3 and fails with 13171; the second is form 5 with only A, so its
  // value is 5.0e4 at any temperature.
  testing::store_items(0, {{23, 1.0}, {100, 3.0}});
  testing::store_items(0, {{23, 1.0}, {2, 600.0}, {100, 5.0}, {101, 5.0e4}, {102, 0.0},
                           {103, 0.0}, {104, 0.0}, {105, 0.0}, {106, 200.0}, {107, 550.0}});
  std::array<double, 12> dhv;
  std::array<double, 12> d;
  dhv.fill(kUntouched);
  d.fill(kUntouched);
  ErrorBuffer<10> err;
  // n 0 with nullptr covers both compounds; lderiv false must leave every d untouched.
  TDHVAP(0, nullptr, 400.0, false, dhv.data(), d.data(), err);
  EXPECT_EQ(codes(err), Codes{13171});
  EXPECT_TRUE(is_missing(dhv[0]));
  EXPECT_EQ(dhv[1], 5.0e4);
  for (double v : d) EXPECT_EQ(v, kUntouched);
}

}  // namespace
}  // namespace kelmar
