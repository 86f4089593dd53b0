/*
 * Checks the surface tension, liquid and solid heat capacity, solid density and second virial
 * coefficient routines of the compound table against closed-form values, branch rules and failure
 * codes. Each compound comes from an ItemList of item number and value pairs, where item 2 holds
 * Tc, one item per property selects the form, and the last two items of each block bound the
 * range. The support helpers define the compound, call the routine through its address and compare
 * value, slope and codes. Outside a range the routines continue the correlation by a straight
 * line, a hyperbola or a held limit value, and the shape tests trace those curves far out. Solid
 * heat capacity rows run only when the solid caloric routine reports itself built.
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

using testing::BranchCase;
using testing::check_branch;
using testing::check_formula;
using testing::cpliq_as_routine;
using testing::evaluate_at;
using testing::FormulaCase;
using testing::ItemList;
using testing::define_only_compound;
using testing::value_at;
using testing::Where;
using Codes = std::vector<int>;

// Adds nothing to CorrelationTestBase; it only gives this file's tests their own suite name.
class FurtherCorrelationTest : public testing::CorrelationTestBase {};

// Water's Tc in K, stored as item 2 and reused to build reduced temperatures in the expected
// values.
constexpr double kWaterTc = 647.096;

// Form 1 with water: 148 and 149 give 273.16 and 647.13 K, yet the branch rows switch at 0.99 Tc,
// about 640.63 K, below item 149.
const ItemList kWaterSurfaceTension = {{2, kWaterTc},      {142, 1.0},         {143, 0.1402825451},
                                       {144, 1.710319838}, {145, -2.067186761}, {146, 1.4947727},
                                       {147, 0.0},         {148, 273.16},       {149, 647.13}};
// The IAPWS form of the surface tension of water, sigma = 0.2358 t^1.256 (1 - 0.625 t).
const ItemList kIapwsSurfaceTension = {{2, kWaterTc}, {142, 2.0},    {143, 0.2358}, {144, 1.256},
                                       {145, -0.625}, {146, 273.15}, {147, 640.0}};
// Form 5 is a quartic in T with no item 2, so nothing depends on Tc and the range is just 273.1 to
// 503.15 K.
const ItemList kMethanolSurfaceTension = {{142, 5.0},
                                          {143, 0.1679025069},
                                          {144, -0.001410174517},
                                          {145, 5.355813854e-06},
                                          {146, -9.367961429e-09},
                                          {147, 5.927614751e-12},
                                          {148, 273.1},
                                          {149, 503.15}};
// Item 149, 190.56 K, lies above 0.99 Tc = 188.66 K, so here too the upper switch is 0.99 Tc.
const ItemList kMethaneSurfaceTension = {
    {2, 190.564},        {142, 1.0},        {143, 0.07192804232}, {144, 5.001708153},
    {145, -9.586728555}, {146, 9.6008344},  {147, -3.640130464},  {148, 90.69},
    {149, 190.56}};
// At Tmin 200 K the value is 1e-4 * 200 = 0.02 with slope 1e-4; a straight line would reach
// exactly 0 at 0 K, which the test at 0 K rules out in favour of half the limit value.
const ItemList kRisingSurfaceTension = {{142, 5.0}, {143, 0.0},   {144, 1e-4},  {145, 0.0},
                                        {146, 0.0}, {147, 0.0},   {148, 200.0}, {149, 300.0}};

// Each FormulaCase pairs a form's items with a temperature inside its range and the value written
// out by hand; water at 300 K has Tr = 0.4636.
TEST_F(FurtherCorrelationTest, SurfaceTensionFormulas) {
  const double tr = 300.0 / kWaterTc;
  // t = 1 - 373.15/647.096, about 0.4233, the variable of the IAPWS form.
  const double t = 1.0 - 373.15 / kWaterTc;
  const FormulaCase cases[] = {
      {"form 1 (water)", kWaterSurfaceTension, 300.0,
       0.1402825451 * std::pow(1.0 - tr, 1.710319838 - 2.067186761 * tr + 1.4947727 * tr * tr)},
      {"form 2 (IAPWS)", kIapwsSurfaceTension, 373.15,
       0.2358 * std::pow(t, 1.256) * (1.0 - 0.625 * t)},
      {"form 5 (methanol)", kMethanolSurfaceTension, 300.0,
       0.1679025069 - 0.001410174517 * 300 + 5.355813854e-06 * 9e4 - 9.367961429e-09 * 2.7e7 +
           5.927614751e-12 * 8.1e9},
  };
  // Passing SURTEN's address lets one checker serve every routine of the common signature.
  for (const FormulaCase& c : cases) check_formula(&SURTEN, c);
}

// At 373.15 K t^1.256 is about 0.3397 and 1 - 0.625 t about 0.7354, so 0.2358 times both gives
// 0.0589, matched to 5e-8.
TEST_F(FurtherCorrelationTest, SurfaceTensionOfWaterInTheIapwsForm) {
  const int s = define_only_compound(kIapwsSurfaceTension);
  EXPECT_NEAR(value_at(&SURTEN, s, 298.15), 0.0719722, 5e-8);
  EXPECT_NEAR(value_at(&SURTEN, s, 373.15), 0.0589119, 5e-8);
}

TEST_F(FurtherCorrelationTest, SurfaceTensionBranches) {
  // The form 1 upper switch for water, 640.63 K; item 149 is never reached.
  const double thi = 0.99 * kWaterTc;
  const BranchCase cases[] = {
      {"form 1", kWaterSurfaceTension, 250.0, Where::below, 273.16},
      {"form 1", kWaterSurfaceTension, 300.0, Where::inside},
      {"form 1", kWaterSurfaceTension, 645.0, Where::above, thi},
      {"form 1", kWaterSurfaceTension, 273.16, Where::at_lower, 273.16},
      {"form 1", kWaterSurfaceTension, thi, Where::at_upper, thi},
      {"form 1 (methane)", kMethaneSurfaceTension, 80.0, Where::below, 90.69},
      {"form 1 (methane)", kMethaneSurfaceTension, 150.0, Where::inside},
      {"form 1 (methane)", kMethaneSurfaceTension, 189.5, Where::above, 0.99 * 190.564},
      {"form 1 (methane)", kMethaneSurfaceTension, 0.99 * 190.564, Where::at_upper,
       0.99 * 190.564},
      {"form 2", kIapwsSurfaceTension, 250.0, Where::below, 273.15},
      {"form 2", kIapwsSurfaceTension, 373.15, Where::inside},
      {"form 2", kIapwsSurfaceTension, 700.0, Where::above, 640.0},
      {"form 2", kIapwsSurfaceTension, 273.15, Where::at_lower, 273.15},
      {"form 2", kIapwsSurfaceTension, 640.0, Where::at_upper, 640.0},
      {"form 5", kMethanolSurfaceTension, 250.0, Where::below, 273.1},
      {"form 5", kMethanolSurfaceTension, 300.0, Where::inside},
      {"form 5", kMethanolSurfaceTension, 520.0, Where::above, 503.15},
      {"form 5", kMethanolSurfaceTension, 273.1, Where::at_lower, 273.1},
      {"form 5", kMethanolSurfaceTension, 503.15, Where::at_upper, 503.15},
      {"form 5, rising: parabola below", kRisingSurfaceTension, 100.0, Where::below, 200.0},
  };
  // -10141 is the range warning that each below and above row must raise.
  for (const BranchCase& c : cases) check_branch(&SURTEN, -10141, c);
}

TEST_F(FurtherCorrelationTest, SurfaceTensionContinuationShapes) {
  // Above 0.99 Tc the hyperbola falls towards 0.
  const int w = define_only_compound(kWaterSurfaceTension);
  const double thi = 0.99 * kWaterTc;
  // Starting from the value at the switch, each larger temperature up to 1e8 K must give a smaller
  // but still positive value.
  double last = value_at(&SURTEN, w, thi);
  for (double t : {thi + 1.0, 700.0, 1e4, 1e8}) {
    const double v = value_at(&SURTEN, w, t);
    EXPECT_GT(v, 0.0) << t;
    EXPECT_LT(v, last) << t;
    last = v;
  }
  // By 1e8 K the value has fallen under a millionth of its value at 0.99 Tc.
  EXPECT_LT(last, 1e-6 * value_at(&SURTEN, w, thi));
  // Below Tmin the falling correlation goes on as a straight line.
  const testing::PointResult at_min = evaluate_at(&SURTEN, w, 273.16);
  // The value at 100 K must lie on the tangent at 273.16 K built from the value and slope that
  // evaluate_at returns there.
  EXPECT_NEAR(value_at(&SURTEN, w, 100.0), at_min.value + at_min.slope * (100.0 - 273.16),
              1e-14);
  // The polynomial form writes the same hyperbola around its pole.
  const int m = define_only_compound(kMethanolSurfaceTension);
  const testing::PointResult top = evaluate_at(&SURTEN, m, 503.15);
  for (double t : {510.0, 800.0}) {
    // Methanol's surface tension falls at Tmax, so slope/value is negative, the denominator grows
    // past 1 and q falls from 1 towards 0 without meeting a pole.
    const double q = 1.0 / (1.0 - (t - 503.15) * top.slope / top.value);
    EXPECT_NEAR(value_at(&SURTEN, m, t), q * top.value, 1e-12 * top.value) << t;
  }
  // A steeply rising correlation bends down to half its limit value at T = 0.
  const int r = define_only_compound(kRisingSurfaceTension);
  // Half of the Tmin value 0.02, instead of the 0 a straight line would give.
  EXPECT_NEAR(value_at(&SURTEN, r, 0.0), 0.5 * 0.02, 1e-15);
}

// Propane's liquid heat capacity (form 1) and carbon dioxide's (form 5).
constexpr double kPropaneTc = 369.85;
// Form 1 divides A by t = 1 - T/Tc, and item 191, 360 K, lies above 0.95 Tc = 351.36 K, so the
// upper switch is 0.95 Tc.
const ItemList kPropaneLiquidCp = {
    {2, kPropaneTc},     {182, 1.0},          {183, 3.975239084},  {184, 113.5096416},
    {185, -78.91654717}, {186, 51.96444302},  {187, -127.8250702}, {188, 270.9102166},
    {189, -150.4239983}, {190, 85.47},        {191, 360.0}};
// Form 5 with carbon dioxide: a cubic in T on 220 to 290 K, without Tc.
const ItemList kCarbonDioxideLiquidCp = {{182, 5.0},        {183, -8304.3}, {184, 104.37},
                                         {185, -0.43333},   {186, 0.00060052}, {187, 0.0},
                                         {188, 220.0},      {189, 290.0}};
// A full quartic used only for the below and above rows, so every power enters the continuation.
const ItemList kQuarticCp = {{182, 5.0},  {183, 40.0}, {184, 0.1},   {185, 1e-4},
                             {186, 1e-7}, {187, 1e-10}, {188, 150.0}, {189, 350.0}};
// Below the range: steep rise (towards f/2 at 0 K), steep fall (towards 2 f), gentle slope.
const ItemList kSteepRisingCp = {{182, 5.0}, {183, 0.0}, {184, 1.0},   {185, 0.0},
                                 {186, 0.0}, {187, 0.0}, {188, 100.0}, {189, 300.0}};
// At 100 K the value is 500 - 300 = 200 with slope -3; the straight line would reach 500 at 0 K,
// past 2 f = 400.
const ItemList kSteepFallingCp = {{182, 5.0}, {183, 500.0}, {184, -3.0},  {185, 0.0},
                                  {186, 0.0}, {187, 0.0},   {188, 100.0}, {189, 150.0}};
// At 100 K the value is 60 with slope 0.1; the line reaches 50 at 0 K, between f/2 = 30 and 2 f =
// 120, so it is kept.
const ItemList kGentleCp = {{182, 5.0}, {183, 50.0}, {184, 0.1},   {185, 0.0},
                            {186, 0.0}, {187, 0.0},  {188, 100.0}, {189, 300.0}};
// At Tmax 400 K the value is 120 with slope -0.2, and (T - 400) * 0.2 reaches 120 at T = 1000 K.
const ItemList kFallingAtTopCp = {{182, 5.0}, {183, 200.0}, {184, -0.2},  {185, 0.0},
                                  {186, 0.0}, {187, 0.0},   {188, 200.0}, {189, 400.0}};

TEST_F(FurtherCorrelationTest, LiquidHeatCapacityFormulas) {
  // t = 1 - 200/369.85, about 0.4592.
  const double t = 1.0 - 200.0 / kPropaneTc;
  const FormulaCase cases[] = {
      {"form 1 (propane)", kPropaneLiquidCp, 200.0,
       3.975239084 / t + 113.5096416 - 78.91654717 * t + 51.96444302 * t * t -
           127.8250702 * std::pow(t, 3) + 270.9102166 * std::pow(t, 4) -
           150.4239983 * std::pow(t, 5)},
      {"form 5 (carbon dioxide)", kCarbonDioxideLiquidCp, 250.0,
       -8304.3 + 104.37 * 250 - 0.43333 * 62500 + 0.00060052 * 15625000},
  };
  // cpliq_as_routine gives the liquid heat capacity the routine shape the checkers take.
  for (const FormulaCase& c : cases) check_formula(&cpliq_as_routine, c);
}

// The liquid heat capacity has no derivative output: its branches are checked for the range
// warning and for value and slope continuity at the limit it continues from.
TEST_F(FurtherCorrelationTest, LiquidHeatCapacityBranches) {
  // The upper switch of form 1, 0.95 Tc = 351.36 K, below item 191.
  const double thi = 0.95 * kPropaneTc;
  const BranchCase cases[] = {
      {"form 1", kPropaneLiquidCp, 60.0, Where::below, 85.47},
      {"form 1", kPropaneLiquidCp, 200.0, Where::inside},
      {"form 1", kPropaneLiquidCp, 365.0, Where::above, thi},
      {"form 1", kPropaneLiquidCp, 85.47, Where::at_lower, 85.47},
      {"form 1", kPropaneLiquidCp, thi, Where::at_upper, thi},
      {"form 5", kCarbonDioxideLiquidCp, 200.0, Where::below, 220.0},
      {"form 5", kCarbonDioxideLiquidCp, 250.0, Where::inside},
      {"form 5", kCarbonDioxideLiquidCp, 300.0, Where::above, 290.0},
      {"form 5", kCarbonDioxideLiquidCp, 220.0, Where::at_lower, 220.0},
      {"form 5", kCarbonDioxideLiquidCp, 290.0, Where::at_upper, 290.0},
      {"form 5, quartic", kQuarticCp, 100.0, Where::below, 150.0},
      {"form 5, quartic", kQuarticCp, 400.0, Where::above, 350.0},
      {"form 5, steep rise below", kSteepRisingCp, 50.0, Where::below, 100.0},
      {"form 5, steep fall below", kSteepFallingCp, 50.0, Where::below, 100.0},
      {"form 5, gentle below", kGentleCp, 50.0, Where::below, 100.0},
      {"form 5, falling above", kFallingAtTopCp, 500.0, Where::above, 400.0},
  };
  for (const BranchCase& c : cases) check_branch(&cpliq_as_routine, -10151, c, false);
}

TEST_F(FurtherCorrelationTest, LiquidHeatCapacityContinuationShapes) {
  // Evaluates the liquid heat capacity of one slot at one temperature.
  auto cp = [](int slot, double t) { return value_at(&cpliq_as_routine, slot, t); };
  // Far above 0.95 Tc a rising correlation approaches twice its value at the limit.
  const int p = define_only_compound(kPropaneLiquidCp);
  const double top = cp(p, 0.95 * kPropaneTc);
  // At 1e9 K the value lies within a millionth of twice the value at 0.95 Tc, and the next check
  // keeps it below that bound.
  EXPECT_NEAR(cp(p, 1e9), 2.0 * top, 1e-6 * top);
  EXPECT_LT(cp(p, 1e9), 2.0 * top);
  // A falling one passes a pole, where the value never exceeds SQRBIG times the limit value.
  const int f = define_only_compound(kFallingAtTopCp);
  // 200 - 0.2 * 400, the value at Tmax.
  const double f400 = 120.0;
  // The points straddle 1000 K, where (T - 400) * 0.2 equals 120, down to 1e-9 K on each side, so
  // the cap must hold right at the pole.
  for (double t : {999.0, 1000.0 - 1e-9, 1000.0, 1000.0 + 1e-9, 1001.0, 1e6}) {
    EXPECT_LE(cp(f, t), machine().SQRBIG * f400) << t;
  }
  // Past the pole the value comes back to twice the limit value, 240.
  EXPECT_NEAR(cp(f, 1e12), 2.0 * f400, 1e-6 * f400);
  // Below Tmin: a gentle slope gives the straight line; steep slopes reach f/2 or 2 f at 0 K.
  const int g = define_only_compound(kGentleCp);
  // 60 + 0.1 * (40 - 100) = 54 on the straight line.
  EXPECT_NEAR(cp(g, 40.0), 60.0 + 0.1 * (40.0 - 100.0), 1e-12);
  const int r = define_only_compound(kSteepRisingCp);
  // Half of the value 100 at Tmin.
  EXPECT_NEAR(cp(r, 0.0), 50.0, 1e-12);
  const int d = define_only_compound(kSteepFallingCp);
  // Twice the value 200 at Tmin.
  EXPECT_NEAR(cp(d, 0.0), 400.0, 1e-12);
}

// Form 5 through items 110 to 117 on 143.1 to 216.58 K; the zero 114 and 115 leave a quadratic.
const ItemList kCarbonDioxideSolidDensity = {{110, 5.0},         {111, 38934.81696},
                                             {112, -6.77962272}, {113, -0.05042983629},
                                             {114, 0.0},         {115, 0.0},
                                             {116, 143.1},       {117, 216.58}};

TEST_F(FurtherCorrelationTest, SolidDensity) {
  // At 180 K: 38934.82 - 1220.33 - 1633.93, about 36080.56.
  check_formula(&DENSOL, {"form 5 (carbon dioxide)", kCarbonDioxideSolidDensity, 180.0,
                          38934.81696 - 6.77962272 * 180 - 0.05042983629 * 32400});
  const BranchCase cases[] = {
      {"form 5", kCarbonDioxideSolidDensity, 100.0, Where::below, 143.1, false},
      {"form 5", kCarbonDioxideSolidDensity, 180.0, Where::inside},
      {"form 5", kCarbonDioxideSolidDensity, 250.0, Where::above, 216.58, false},
      {"form 5", kCarbonDioxideSolidDensity, 143.1, Where::at_lower, 143.1},
      {"form 5", kCarbonDioxideSolidDensity, 216.58, Where::at_upper, 216.58},
  };
  for (const BranchCase& c : cases) check_branch(&DENSOL, -10181, c);
  // Nonzero D and E, so all five terms enter the inside value.
  const ItemList quartic = {{110, 5.0},   {111, 30000.0}, {112, -5.0},  {113, -0.02},
                            {114, -1e-5}, {115, -1e-8},   {116, 50.0},  {117, 200.0}};
  check_branch(&DENSOL, -10181, {"form 5, quartic", quartic, 120.0, Where::inside});
  // Outside its range: the value at the nearer limit and a zero derivative.
  const int s = define_only_compound(kCarbonDioxideSolidDensity);
  // EXPECT_EQ demands the held value be bit-identical to the value at the nearer limit, not just
  // close.
  for (const auto& [t, limit] : {std::pair{50.0, 143.1}, std::pair{300.0, 216.58}}) {
    const testing::PointResult held = evaluate_at(&DENSOL, s, t);
    EXPECT_EQ(held.value, value_at(&DENSOL, s, limit)) << t;
    EXPECT_EQ(held.slope, 0.0) << t;
  }
}

constexpr double kMethaneTc = 190.564;
// Form 1 is a series in x = Tc/T with powers 0, 1, 3, 8 and 9.
const ItemList kMethaneVirial = {{2, kMethaneTc},
                                 {222, 1.0},
                                 {223, 5.267452906e-05},
                                 {224, -0.0001358671417},
                                 {225, -3.331440202e-05},
                                 {226, 3.070382908e-06},
                                 {227, -1.567201682e-06},
                                 {228, 110.83},
                                 {229, 1500.0}};
// Form 5 quartic in T on 200 to 600 K, without Tc.
const ItemList kPolynomialVirial = {{222, 5.0},    {223, -1e-3},  {224, 2e-6},  {225, 1e-9},
                                    {226, 1e-12}, {227, -1e-15}, {228, 200.0}, {229, 600.0}};

TEST_F(FurtherCorrelationTest, SecondVirialCoefficient) {
  // x = 190.564/300, about 0.6352.
  const double x = kMethaneTc / 300.0;
  const FormulaCase formulas[] = {
      {"form 1 (methane)", kMethaneVirial, 300.0,
       5.267452906e-05 - 0.0001358671417 * x - 3.331440202e-05 * std::pow(x, 3) +
           3.070382908e-06 * std::pow(x, 8) - 1.567201682e-06 * std::pow(x, 9)},
      {"form 5", kPolynomialVirial, 300.0,
       -1e-3 + 2e-6 * 300 + 1e-9 * 9e4 + 1e-12 * 2.7e7 - 1e-15 * 8.1e9},
  };
  for (const FormulaCase& c : formulas) check_formula(&VIRIAL, c);
  const BranchCase cases[] = {
      {"form 1", kMethaneVirial, 80.0, Where::below, 110.83},
      {"form 1", kMethaneVirial, 300.0, Where::inside},
      {"form 1", kMethaneVirial, 2000.0, Where::above, 1500.0},
      {"form 1", kMethaneVirial, 110.83, Where::at_lower, 110.83},
      {"form 1", kMethaneVirial, 1500.0, Where::at_upper, 1500.0},
      {"form 5", kPolynomialVirial, 100.0, Where::below, 200.0, false},
      {"form 5", kPolynomialVirial, 300.0, Where::inside},
      {"form 5", kPolynomialVirial, 800.0, Where::above, 600.0, false},
      {"form 5", kPolynomialVirial, 200.0, Where::at_lower, 200.0},
      {"form 5", kPolynomialVirial, 600.0, Where::at_upper, 600.0},
  };
  for (const BranchCase& c : cases) check_branch(&VIRIAL, -10191, c);
  // Above Tmax: the correlation at T itself, with the warning; below Tmin a straight line.
  const int s = define_only_compound(kMethaneVirial);
  // At 3000 K, x is about 0.0635; above Tmax the form 1 expression itself is used.
  const double x2 = kMethaneTc / 3000.0;
  const testing::PointResult above = evaluate_at(&VIRIAL, s, 3000.0);
  EXPECT_NEAR(above.value,
              5.267452906e-05 - 0.0001358671417 * x2 - 3.331440202e-05 * std::pow(x2, 3) +
                  3.070382908e-06 * std::pow(x2, 8) - 1.567201682e-06 * std::pow(x2, 9),
              1e-18);
  // The whole code list is compared, so no other code may come with the warning.
  EXPECT_EQ(above.codes, (Codes{-10191, 1}));
  const testing::PointResult at_min = evaluate_at(&VIRIAL, s, 110.83);
  // Below Tmin: the tangent at 110.83 K, and the next check wants its slope exactly, not just
  // close.
  EXPECT_NEAR(value_at(&VIRIAL, s, 50.0), at_min.value + at_min.slope * (50.0 - 110.83), 1e-18);
  EXPECT_EQ(evaluate_at(&VIRIAL, s, 50.0).slope, at_min.slope);
}

// HSCPSO is built elsewhere; until it is, its entry reports 99999 and the solid heat capacity
// can only be checked for passing on a failure.
bool solid_caloric_routine_built() {
  // It frees every slot and leaves its own compound defined, so callers free slots again before
  // building theirs.
  MCONST();
  free_all_compound_slots();
  const int s = testing::define_compound();
  double h = 0.0;
  double e = 0.0;
  double cp = 0.0;
  ErrorBuffer<10> err;
  // Only the 99999 code decides; any other error of this bare compound still counts as built.
  HSCPSO(1, &s, 2, 100.0, true, &h, &e, &cp, err);
  return !ERRHAS(err, 99999);
}

// Drops the derivative flag and output so CPSOL fits the routine shape the checkers call.
void cpsol_as_routine(int n, const int* list, double t, bool, double* value, double*,
                      ErrorList& err) {
  CPSOL(n, list, t, value, err);
}

// Solid heat capacity (form 5) with the normal boiling point at item 7.
const ItemList kSolid = {{7, 200.0},  {150, 5.0},  {151, 10.0}, {152, 0.2},  {153, 1e-4},
                         {154, 0.0},  {155, 0.0},  {156, 50.0}, {157, 180.0}};

// The first flag of each row is true for the positive codes and false for the warning rows; the
// added false marks the heat capacity rows.
TEST_F(FurtherCorrelationTest, FailureCodes) {
  const std::vector<testing::FailureCase> base = {
      {"surface tension without data", &SURTEN, {}, 300.0, {10141, 2}, true},
      {"surface tension, form 3 is none of its forms", &SURTEN, {{142, 3.0}}, 300.0,
       {10141, 2}, true},
      {"surface tension form 1 without Tc", &SURTEN,
       {{142, 1.0}, {143, 0.14}, {144, 1.7}, {145, 0.0}, {146, 0.0}, {147, 0.0}, {148, 273.0},
        {149, 640.0}},
       300.0, {10142, 2}, true},
      {"surface tension form 2 without Tc", &SURTEN,
       {{142, 2.0}, {143, 0.2358}, {144, 1.256}, {145, -0.625}, {146, 273.15}, {147, 640.0}},
       300.0, {10142, 2}, true},
      {"surface tension below its range", &SURTEN, kIapwsSurfaceTension, 250.0, {-10141, 2},
       false},
      {"liquid heat capacity without data", &cpliq_as_routine, {}, 300.0, {10151, 2}, true,
       false},
      {"liquid heat capacity, form 2 is none of its forms", &cpliq_as_routine, {{182, 2.0}},
       300.0, {10151, 2}, true, false},
      {"liquid heat capacity form 1 without Tc", &cpliq_as_routine,
       {{182, 1.0}, {183, 4.0}, {184, 113.5}, {190, 85.47}, {191, 360.0}}, 200.0, {10152, 2},
       true, false},
      {"liquid heat capacity above its range", &cpliq_as_routine, kCarbonDioxideLiquidCp, 300.0,
       {-10151, 2}, false, false},
      {"solid density without data", &DENSOL, {}, 150.0, {10151, 2}, true},
      {"solid density, form 1 is none of its forms", &DENSOL, {{110, 1.0}}, 150.0, {10151, 2},
       true},
      {"solid density outside its range", &DENSOL, kCarbonDioxideSolidDensity, 100.0,
       {-10181, 2}, false},
      {"second virial coefficient without data", &VIRIAL, {}, 300.0, {10191, 2}, true},
      {"second virial coefficient, form 2 is none of its forms", &VIRIAL, {{222, 2.0}}, 300.0,
       {10191, 2}, true},
      {"second virial coefficient form 1 without Tc", &VIRIAL,
       {{222, 1.0}, {223, 5e-5}, {224, -1e-4}, {228, 110.0}, {229, 1500.0}}, 300.0, {10192, 2},
       true},
      {"second virial coefficient above its range", &VIRIAL, kMethaneVirial, 2000.0,
       {-10191, 2}, false},
  };
  // A copy, so the solid rows can be appended only when the routine is built.
  std::vector<testing::FailureCase> cases = base;
  // The solid heat capacity passes on the codes of the solid caloric routine, each alone.
  if (solid_caloric_routine_built()) {
    const std::vector<testing::FailureCase> solid = {
        {"solid heat capacity without data", &cpsol_as_routine, {}, 100.0, {13511}, true, false},
        {"solid heat capacity above the normal boiling point", &cpsol_as_routine, kSolid, 250.0,
         {13512}, true, false},
        {"solid heat capacity outside its range", &cpsol_as_routine, kSolid, 190.0, {-13241},
         false, false},
    };
    cases.insert(cases.end(), solid.begin(), solid.end());
  }
  testing::check_failure_cases(cases);
}

TEST_F(FurtherCorrelationTest, SolidHeatCapacityPassesOnAFailure) {
  // A compound without a kind: the solid caloric routine cannot serve it.
  free_all_compound_slots();
  const int s = testing::store_items(0, {{150, 5.0}, {151, 10.0}});
  double cp = 42.0;
  ErrorBuffer<10> err;
  // With the count reset, the count of 1 below proves the only code left is the one passed on.
  err.append(1);  // the count is set to 0 first
  CPSOL(1, &s, 100.0, &cp, err);
  EXPECT_TRUE(ERRFAT(err));
  EXPECT_EQ(err.count, 1);
  // Either untouched or marked missing is accepted.
  EXPECT_TRUE(cp == 42.0 || is_missing(cp));
}

TEST_F(FurtherCorrelationTest, SolidHeatCapacityOfAWholeList) {
  // Skipped rather than failed, so an unbuilt routine does not fail the suite.
  if (!solid_caloric_routine_built()) GTEST_SKIP() << "the solid caloric routine is not built";
  // Three compounds in slot order: every result position is served, not only the first.
  free_all_compound_slots();
  // Three compounds that differ only in item 151: 10, 20 and 30.
  for (double a : {10.0, 20.0, 30.0}) {
    const int s = testing::define_compound();
    for (const auto& [item, v] : kSolid) testing::store_items(s, {{item, v}});
    testing::store_items(s, {{151, a}});
  }
  std::array<double, 12> cp;
  cp.fill(42.0);
  ErrorBuffer<10> err;
  // n 0 with nullptr asks for every defined compound in slot order.
  CPSOL(0, nullptr, 100.0, cp.data(), err);
  EXPECT_EQ(err.count, 0);
  // a + 0.2 * 100 + 1e-4 * 100^2 gives 31, 41 and 51.
  for (int p = 0; p < 3; ++p) EXPECT_NEAR(cp[p], 10.0 * (p + 1) + 0.2 * 100 + 1e-4 * 1e4, 1e-12);
  // The position past the three compounds must stay untouched.
  EXPECT_EQ(cp[3], 42.0);
  // Above the normal boiling point: 13512 and -BIG.
  CPSOL(0, nullptr, 250.0, cp.data(), err);
  // 250 K lies above the boiling point 200 K of item 7, so each compound gets 13512 once.
  EXPECT_EQ(testing::codes(err), (Codes{13512, 13512, 13512}));
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(is_missing(cp[p]));
}

}  // namespace
}  // namespace kelmar
