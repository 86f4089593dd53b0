/*
 * Tests the routine IGHSCP, which gives ideal-gas enthalpy, entropy and heat capacity for the
 * compounds in a slot list. Compounds use item 208 as the form word, 209 and 210 as the enthalpy
 * and entropy constants, and later items for coefficients and the Tmin/Tmax range. Three forms are
 * covered: Wilhoit (1), Aly-Lee (2) and polynomial (5). Each test first defines the compounds,
 * then calls the routine, mostly through ideal_gas for slot 1. Results are compared with numerical
 * slopes, closed forms and the expected error codes.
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
using testing::define_only_compound;
using testing::difference_quotient;
using testing::ItemList;
using testing::Side;
using Codes = std::vector<int>;

// Preset in every output so a test can tell an output the routine never wrote from one it did.
constexpr double kUntouched = 42.0;
// Gas constant that scales the Wilhoit heat capacity in the closed-form check below.
constexpr double kR = 8.31441;

struct IdealGas {
  double h = kUntouched;
  double s = kUntouched;
  double cp = kUntouched;
  Codes codes;
};
// Evaluates slot 1 alone at t. With lcp false, cp must keep kUntouched, which the branch test
// checks.
IdealGas ideal_gas(double t, bool lcp = true) {
  IdealGas r;
  const int slot = 1;
  ErrorBuffer<10> err;
  IGHSCP(1, &slot, t, lcp, &r.h, &r.s, &r.cp, err);
  r.codes = codes(err);
  return r;
}

class IdealGasTest : public testing::CorrelationTestBase {};

// Methane's Wilhoit parameters on [100, 3000] K, with integration constants.
const ItemList kWilhoit = {{208, 1.0},          {209, 100.0},        {210, 10.0},
                           {211, 4.0},          {212, 12.82369156},  {213, 261.1539556},
                           {214, 1.761348372},  {215, -6.777411225}, {216, 25.90430732},
                           {217, -23.94533295}, {218, 100.0},        {219, 3000.0}};
// Biphenyl's Aly-Lee parameters on [200, 1500] K.
const ItemList kAlyLee = {{208, 2.0},         {209, -50.0},        {210, 5.0},
                          {211, 90.31713084}, {212, 423.2871903},  {213, 1412.980474},
                          {214, 302.4754997}, {215, 648.9221008},  {216, 200.0},
                          {217, 1500.0}};
// Heat capacity 20 + 0.05T + 1e-5T^2 - 1e-8T^3 + 2e-12T^4 on [200, 1000] K, with both integration
// constants 0.
const ItemList kPolynomial = {{208, 5.0},   {209, 0.0},    {210, 0.0},   {211, 20.0},
                              {212, 0.05},  {213, 1.0e-5}, {214, -1.0e-8}, {215, 2.0e-12},
                              {216, 200.0}, {217, 1000.0}};

// Each row gives a label, a form, a temperature, whether the out-of-range warning is expected and
// the side for the difference quotient. At Tmin and Tmax the quotient is taken from inside the
// range, so its step never crosses the point where the form switches to its outside rule.
const BranchRow kBranches[] = {
    {"Wilhoit below Tmin", &kWilhoit, 50.0, true, Side::central},
    {"Wilhoit at Tmin", &kWilhoit, 100.0, false, Side::above},
    {"Wilhoit inside", &kWilhoit, 298.15, false, Side::central},
    {"Wilhoit at Tmax", &kWilhoit, 3000.0, false, Side::below},
    {"Wilhoit above Tmax", &kWilhoit, 6000.0, true, Side::central},
    {"Aly-Lee below Tmin", &kAlyLee, 100.0, true, Side::central},
    {"Aly-Lee at Tmin", &kAlyLee, 200.0, false, Side::above},
    {"Aly-Lee inside", &kAlyLee, 600.0, false, Side::central},
    {"Aly-Lee at Tmax", &kAlyLee, 1500.0, false, Side::below},
    {"Aly-Lee above Tmax", &kAlyLee, 2500.0, true, Side::central},
    {"polynomial below Tmin", &kPolynomial, 100.0, true, Side::central},
    {"polynomial at Tmin", &kPolynomial, 200.0, false, Side::above},
    {"polynomial inside", &kPolynomial, 500.0, false, Side::central},
    {"polynomial at Tmax", &kPolynomial, 1000.0, false, Side::below},
    {"polynomial above Tmax", &kPolynomial, 1500.0, true, Side::central},
};

// Cp agrees with dH/dT and with T dS/dT in every form and branch.
TEST_F(IdealGasTest, HeatCapacityIsTheSlopeOfEnthalpyAndEntropyInEveryBranch) {
  for (const BranchRow& c : kBranches) {
    SCOPED_TRACE(c.label);
    define_only_compound(*c.items);
    const IdealGas at = ideal_gas(c.t);
    // Only the rows outside the range expect exactly one code, the warning -13241.
    EXPECT_EQ(at.codes, c.warns ? Codes{-13241} : Codes{});
    EXPECT_GT(at.cp, 0.0);
    const double dh = difference_quotient([](double t) { return ideal_gas(t).h; }, c.t, c.side);
    const double ds = difference_quotient([](double t) { return ideal_gas(t).s; }, c.t, c.side);
    EXPECT_NEAR(dh, at.cp, 1e-6 * at.cp);
    // S is the integral of Cp/T, so T times the slope of S must equal Cp.
    EXPECT_NEAR(c.t * ds, at.cp, 1e-6 * at.cp);
    // Skipping the heat capacity must not change H or S by even one bit, and must leave cp
    // unwritten.
    const IdealGas no_cp = ideal_gas(c.t, false);
    EXPECT_EQ(no_cp.h, at.h);
    EXPECT_EQ(no_cp.s, at.s);
    EXPECT_EQ(no_cp.cp, kUntouched);
  }
}

// Wilhoit is evaluated at T itself, inside its range or not; the heat capacity by its formula.
TEST_F(IdealGasTest, WilhoitFarOutsideItsRangeIsStillWilhoit) {
  define_only_compound(kWilhoit);
  const double a0 = 4.0, ainf = 12.82369156, b = 261.1539556;
  const double a[] = {1.761348372, -6.777411225, 25.90430732, -23.94533295};
  // 20 K and 20000 K lie outside [100, 3000] K, yet the formula still applies there unchanged.
  for (double t : {20.0, 298.15, 20000.0}) {
    // With B = 261.15 at T = 298.15 K, y = 298.15 / 559.31 ≈ 0.533. Cp then rises from a0·R
    // towards ainf·R as y goes to 1.
    const double y = t / (t + b);
    const double poly = a[0] + y * (a[1] + y * (a[2] + y * a[3]));
    const double cp = kR * (a0 + (ainf - a0) * y * y * (1.0 + (y - 1.0) * poly));
    EXPECT_NEAR(ideal_gas(t).cp, cp, 1e-12 * cp) << t;
  }
  // At 1e6 K, y ≈ 0.99974, so Cp lies within 0.1 % of R·ainf.
  EXPECT_NEAR(ideal_gas(1.0e6).cp, kR * ainf, 1e-3 * kR * ainf);  // the classical limit
}

// Outside their range forms 2 and 5 carry H and S on with the heat capacity at the nearer limit,
// and return that heat capacity.
TEST_F(IdealGasTest, PolynomialAndAlyLeeContinueWithConstantHeatCapacity) {
  for (const ItemList* items : {&kPolynomial, &kAlyLee}) {
    define_only_compound(*items);
    const double tmin = items == &kPolynomial ? 200.0 : 200.0;
    const double tmax = items == &kPolynomial ? 1000.0 : 1500.0;
    const IdealGas lo = ideal_gas(tmin);
    const IdealGas hi = ideal_gas(tmax);
    // Half of Tmin and twice Tmax put the temperature well outside the range on each side.
    const IdealGas below = ideal_gas(0.5 * tmin);
    const IdealGas above = ideal_gas(2.0 * tmax);
    EXPECT_EQ(below.cp, lo.cp);
    EXPECT_EQ(above.cp, hi.cp);
    // Above the range H grows by Cp(Tmax)·(2Tmax − Tmax) = Cp·Tmax, and S grows by
    // Cp·ln(2Tmax/Tmax) = Cp·ln 2.
    EXPECT_NEAR(above.h, hi.h + hi.cp * tmax, 1e-12 * std::fabs(above.h));
    EXPECT_NEAR(above.s, hi.s + hi.cp * std::log(2.0), 1e-12 * std::fabs(above.s));
    // The absolute 1e-9 keeps the bound above zero if lo.h is zero.
    EXPECT_NEAR(below.h, lo.h - lo.cp * 0.5 * tmin, 1e-9 * std::fabs(lo.h) + 1e-9);
    EXPECT_NEAR(below.s, lo.s + lo.cp * std::log(0.5), 1e-12 * std::fabs(below.s));
  }
}

// The polynomial's enthalpy and entropy are the integrals of its heat capacity.
TEST_F(IdealGasTest, PolynomialValues) {
  // Cp = 20 + 0.05T with H0 = 1000 and S0 = 50. At 400 K this gives Cp = 40, H = 1000 + 8000 +
  // 4000 = 13000 and S = 50 + 20·ln 400 + 20 ≈ 189.8.
  define_only_compound({{208, 5.0}, {209, 1000.0}, {210, 50.0}, {211, 20.0}, {212, 0.05},
                        {213, 0.0}, {214, 0.0}, {215, 0.0}, {216, 100.0}, {217, 1000.0}});
  const IdealGas r = ideal_gas(400.0);
  EXPECT_DOUBLE_EQ(r.cp, 20.0 + 0.05 * 400.0);
  EXPECT_DOUBLE_EQ(r.h, 1000.0 + 20.0 * 400.0 + 0.025 * 400.0 * 400.0);
  EXPECT_DOUBLE_EQ(r.s, 50.0 + 20.0 * std::log(400.0) + 0.05 * 400.0);
}

// Aly-Lee with E = 0 loses its D terms.
TEST_F(IdealGasTest, AlyLeeWithoutItsSecondTerm) {
  // A = 90, B = 420, C = 1400, D = 300, E = 0. Only the A and B terms remain: Cp = A + B(x/sinh
  // x)^2 and H = A·T + B·C·coth x, with x = C/T = 2.8 at 500 K.
  define_only_compound({{208, 2.0}, {209, 0.0}, {210, 0.0}, {211, 90.0}, {212, 420.0},
                        {213, 1400.0}, {214, 300.0}, {215, 0.0}, {216, 200.0}, {217, 1500.0}});
  const double x = 1400.0 / 500.0;
  const IdealGas r = ideal_gas(500.0);
  EXPECT_TRUE(r.codes.empty());
  EXPECT_NEAR(r.cp, 90.0 + 420.0 * std::pow(x / std::sinh(x), 2), 1e-12 * r.cp);
  EXPECT_NEAR(r.h, 90.0 * 500.0 + 420.0 * 1400.0 / std::tanh(x), 1e-12 * r.h);
}

// With H0 = S0 = 0 the values at 298.15 K are what the loaders negate; once stored, H and S
// vanish there.
TEST_F(IdealGasTest, IntegrationConstantsMakeHAndSZeroAt298K) {
  define_only_compound(kWilhoit);
  // H and S are linear in items 209 and 210. Zeroing them first makes the raw values at 298.15 K
  // pure integrals, and storing their negatives then cancels those integrals exactly.
  testing::store_items(1, {{209, 0.0}, {210, 0.0}});
  const IdealGas raw = ideal_gas(298.15, false);
  testing::store_items(1, {{209, -raw.h}, {210, -raw.s}});
  const IdealGas zero = ideal_gas(298.15, false);
  EXPECT_NEAR(zero.h, 0.0, 1e-12 * std::fabs(raw.h));
  EXPECT_NEAR(zero.s, 0.0, 1e-12 * std::fabs(raw.s));
}

// T = 0 is taken as SMALL: finite results, no division by zero.
TEST_F(IdealGasTest, ZeroTemperatureIsTakenAsSmall) {
  // T = 0 is applied to each of the three forms in turn.
  for (const ItemList* items : {&kWilhoit, &kAlyLee, &kPolynomial}) {
    define_only_compound(*items);
    const IdealGas r = ideal_gas(0.0);
    EXPECT_TRUE(std::isfinite(r.h));
    EXPECT_TRUE(std::isfinite(r.s));
    EXPECT_TRUE(std::isfinite(r.cp));
  }
}

TEST_F(IdealGasTest, FailureCodes) {
  // Form words 3, 4 and 6 (5.5 rounds to 6) are not evaluated, and like an undefined compound they
  // give 13242. Aly-Lee with C ≤ 0 gives 13243. Below the range the warning -13241 is listed
  // before that error.
  const testing::FailureRow cases[] = {
      {"no block", {}, 300.0, {13242}, true},
      {"form word missing", {{208, -1.0e35}}, 300.0, {13242}, true},
      {"form 3 is not evaluated", {{208, 3.0}}, 300.0, {13242}, true},
      {"form 4 is not evaluated", {{208, 4.0}}, 300.0, {13242}, true},
      {"form word 5.5 reads 6", {{208, 5.5}}, 300.0, {13242}, true},
      {"Aly-Lee with C = 0",
       {{208, 2.0}, {209, 0.0}, {210, 0.0}, {211, 90.0}, {212, 420.0}, {213, 0.0}, {214, 300.0},
        {215, 600.0}, {216, 200.0}, {217, 1500.0}},
       300.0, {13243}, true},
      {"Aly-Lee with C < 0",
       {{208, 2.0}, {209, 0.0}, {210, 0.0}, {211, 90.0}, {212, 420.0}, {213, -10.0},
        {214, 300.0}, {215, 600.0}, {216, 200.0}, {217, 1500.0}},
       300.0, {13243}, true},
      {"Aly-Lee with C = 0 below its range: the warning first",
       {{208, 2.0}, {209, 0.0}, {210, 0.0}, {211, 90.0}, {212, 420.0}, {213, 0.0}, {214, 300.0},
        {215, 600.0}, {216, 200.0}, {217, 1500.0}},
       100.0, {-13241, 13243}, true},
      {"out of range: the warning and values", kPolynomial, 100.0, {-13241}, false},
  };
  // Maps a temperature to the codes and the three outputs for the shared row checker.
  testing::check_failure_rows(cases, [](double t) {
    const IdealGas r = ideal_gas(t);
    return testing::CodedOutputs{r.codes, {r.h, r.s, r.cp}};
  });
}

// A compound without type stops the routine: 13241 once, its outputs -BIG, and the positions
// after it unwritten. A listed slot outside the table has no data.
TEST_F(IdealGasTest, MissingTypeStopsTheList) {
  define_only_compound(kPolynomial);
  // The second slot has a form word but no item 23.
  testing::store_items(0, {{208, 5.0}});  // slot 2: no type
  // The third slot is a complete polynomial compound with a constant Cp of 20.
  testing::store_items(0, {{23, 1.0}, {208, 5.0}, {209, 0.0}, {210, 0.0}, {211, 20.0},
                           {212, 0.0}, {213, 0.0}, {214, 0.0}, {215, 0.0}, {216, 200.0},
                           {217, 1000.0}});
  std::array<double, 12> h, s, cp;
  h.fill(kUntouched);
  s.fill(kUntouched);
  cp.fill(kUntouched);
  ErrorBuffer<10> err;
  // A count of 0 with no list walks the table from the first slot. Slot 2 stops the walk, so
  // position 3 is never written.
  IGHSCP(0, nullptr, 500.0, false, h.data(), s.data(), cp.data(), err);
  EXPECT_EQ(codes(err), Codes{13241});
  EXPECT_NE(h[0], kUntouched);
  EXPECT_FALSE(is_missing(h[0]));
  EXPECT_TRUE(is_missing(h[1]));
  EXPECT_TRUE(is_missing(s[1]));
  EXPECT_EQ(cp[1], kUntouched);  // no heat capacity asked for
  EXPECT_EQ(h[2], kUntouched);
  const int list[] = {3, 13};
  // Outputs are indexed by list position: slot 3 fills index 0, and slot 13, outside the table,
  // gives 13242 and a missing cp at index 1.
  IGHSCP(2, list, 500.0, true, h.data(), s.data(), cp.data(), err);
  EXPECT_EQ(codes(err), Codes{13242});
  EXPECT_DOUBLE_EQ(cp[0], 20.0);
  EXPECT_TRUE(is_missing(cp[1]));
}

}  // namespace
}  // namespace kelmar
