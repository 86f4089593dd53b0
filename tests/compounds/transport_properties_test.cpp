/*
 * Tests four correlation routines for a list of compounds: VISLIQ and VISVAP for liquid and vapour
 * viscosity, and TCLIQ and TCVAP for liquid and vapour thermal conductivity. Each reads a form
 * word (item 126, 192, 134 or 200) and the coefficients and range that follow it, evaluates the
 * chosen formula inside the range, and continues it outside the range with a warning. The shared
 * helpers compare a value with a formula (check_formula), check the behaviour below, inside, above
 * and at the limits against the given warning code (check_branch), and run failure tables. Codes
 * are checked in pairs, each code followed by the list position it belongs to.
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
using testing::evaluate_at;
using testing::FormulaCase;
using testing::ItemList;
using testing::define_only_compound;
using testing::value_at;
using testing::Where;
using Codes = std::vector<int>;

class TransportTest : public testing::CorrelationTestBase {};

// Blocks used by several tables.
const ItemList kWaterLiquidViscosity = {{126, 2.0}, {127, -52.843}, {128, 3703.6},
                                        {129, 5.866},  {130, -5.879e-29}, {131, 10.0},
                                        {132, 273.16}, {133, 646.15}};
// Pole form: items 127 to 131 are A, B, C, D and E, and 132 and 133 are Tmin and Tmax, with mu = E
// exp((A + B x) x^(1/3)) and x = (C - D)/(T - D) - 1. The range is the narrower of [Tmin, Tmax]
// and [1.01 D, 0.99 C]. Here 1.01 D = 151.5 and 0.99 C = 594 lie outside, so 200 and 590 remain
// the limits.
const ItemList kPoleForm = {{126, 3.0}, {127, 1.0},   {128, 0.1},   {129, 600.0},
                            {130, 150.0}, {131, 1e-4}, {132, 200.0}, {133, 590.0}};
// Pole form whose range is limited by 1.01 D and 0.99 C instead of Tmin and Tmax.
const ItemList kPoleFormCapped = {{126, 3.0}, {127, 0.5},  {128, 0.0},  {129, 600.0},
                                  {130, 50.0}, {131, 1e-4}, {132, 40.0}, {133, 700.0}};
// Form 1: A T^B / (1 + C/T + D/T²) from items 193 to 196, valid from 90.69 K (item 197) to 1000 K
// (item 198).
const ItemList kMethaneVapourViscosity = {{192, 1.0}, {193, 5.2546e-7}, {194, 0.59006},
                                          {195, 105.67}, {196, 0.0},      {197, 90.69},
                                          {198, 1000.0}};
// Chapman-Enskog data of nitrogen: sigma 3.798 angstrom, eps/k 71.4 K, M 28.0134 g/mol.
const ItemList kNitrogenChapmanEnskog = {{1, 28.0134}, {192, 3.0},  {193, 3.798}, {194, 71.4},
                                         {195, 0.0},   {196, 70.0}, {197, 2000.0}};

// Appends more after base, so an item already in base appears twice. The polar case and the
// small-M case rely on the later entry taking effect.
ItemList with(ItemList base, const ItemList& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

TEST_F(TransportTest, LiquidViscosityFormulas) {
  // At 300 K, x = 450/150 - 1 = 2.
  const double x300 = (600.0 - 150.0) / (300.0 - 150.0) - 1.0;
  // Form 1 is A T^B, form 2 is exp(A + B/T + C ln T + D T^E), form 4 is exp(A + B/T + C T + D T²),
  // and form 5 is a quartic in T.
  const FormulaCase cases[] = {
      {"form 1", {{126, 1.0}, {127, 100.0}, {128, -2.5}, {129, 200.0}, {130, 400.0}}, 300.0,
       100.0 * std::pow(300.0, -2.5)},
      {"form 2 (water)", kWaterLiquidViscosity, 298.15,
       std::exp(-52.843 + 3703.6 / 298.15 + 5.866 * std::log(298.15) -
                5.879e-29 * std::pow(298.15, 10.0))},
      {"form 3", kPoleForm, 300.0, 1e-4 * std::exp((1.0 + 0.1 * x300) * std::cbrt(x300))},
      {"form 4",
       {{126, 4.0}, {127, -10.0}, {128, 1500.0}, {129, -0.005}, {130, 5e-6}, {131, 250.0},
        {132, 450.0}},
       300.0, std::exp(-10.0 + 1500.0 / 300.0 - 0.005 * 300.0 + 5e-6 * 300.0 * 300.0)},
      {"form 5",
       {{126, 5.0}, {127, 2e-3}, {128, -8e-6}, {129, 8e-9}, {130, 1e-13}, {131, 1e-16},
        {132, 250.0}, {133, 400.0}},
       300.0, 2e-3 - 8e-6 * 300 + 8e-9 * 9e4 + 1e-13 * 2.7e7 + 1e-16 * 8.1e9},
  };
  for (const FormulaCase& c : cases) check_formula(&VISLIQ, c);
}

TEST_F(TransportTest, LiquidViscosityBranches) {
  const ItemList f1 = {{126, 1.0}, {127, 100.0}, {128, -2.5}, {129, 200.0}, {130, 400.0}};
  const ItemList f4 = {{126, 4.0}, {127, -10.0}, {128, 1500.0}, {129, -0.005},
                       {130, 5e-6}, {131, 250.0}, {132, 450.0}};
  const ItemList f5 = {{126, 5.0},   {127, 2e-3},  {128, -8e-6},  {129, 8e-9},
                       {130, 1e-13}, {131, 1e-16}, {132, 250.0}, {133, 400.0}};
  // In kPoleFormCapped, D = 50 gives 50.5, above Tmin 40, and C = 600 gives 594, below Tmax 700,
  // so the caps become the limits.
  const double tlo = 1.01 * 50.0;
  const double thi = 0.99 * 600.0;
  // The last field names the limit from which the continuation starts, for the cases outside the
  // range or at a limit.
  const BranchCase cases[] = {
      {"form 1", f1, 150.0, Where::below, 200.0},
      {"form 1", f1, 300.0, Where::inside},
      {"form 1", f1, 500.0, Where::above, 400.0},
      {"form 1", f1, 200.0, Where::at_lower, 200.0},
      {"form 1", f1, 400.0, Where::at_upper, 400.0},
      {"form 2", kWaterLiquidViscosity, 230.0, Where::below, 273.16},
      {"form 2", kWaterLiquidViscosity, 298.15, Where::inside},
      {"form 2", kWaterLiquidViscosity, 700.0, Where::above, 646.15},
      {"form 2", kWaterLiquidViscosity, 273.16, Where::at_lower, 273.16},
      {"form 2", kWaterLiquidViscosity, 646.15, Where::at_upper, 646.15},
      {"form 3", kPoleForm, 150.0, Where::below, 200.0},
      {"form 3", kPoleForm, 300.0, Where::inside},
      {"form 3", kPoleForm, 650.0, Where::above, 590.0},
      {"form 3", kPoleForm, 200.0, Where::at_lower, 200.0},
      {"form 3", kPoleForm, 590.0, Where::at_upper, 590.0},
      {"form 3, capped", kPoleFormCapped, 45.0, Where::below, tlo},
      {"form 3, capped", kPoleFormCapped, 620.0, Where::above, thi},
      {"form 3, capped", kPoleFormCapped, tlo, Where::at_lower, tlo},
      {"form 3, capped", kPoleFormCapped, thi, Where::at_upper, thi},
      {"form 4", f4, 200.0, Where::below, 250.0},
      {"form 4", f4, 300.0, Where::inside},
      {"form 4", f4, 500.0, Where::above, 450.0},
      {"form 4", f4, 250.0, Where::at_lower, 250.0},
      {"form 4", f4, 450.0, Where::at_upper, 450.0},
      {"form 5", f5, 200.0, Where::below, 250.0},
      {"form 5", f5, 300.0, Where::inside},
      {"form 5", f5, 450.0, Where::above, 400.0},
      {"form 5", f5, 250.0, Where::at_lower, 250.0},
      {"form 5", f5, 400.0, Where::at_upper, 400.0},
  };
  // Every case is checked against VISLIQ's range warning -10101.
  for (const BranchCase& c : cases) check_branch(&VISLIQ, -10101, c);
}

TEST_F(TransportTest, LiquidViscosityOutsideTheRange) {
  // Form 1 above Tmax: the power law itself, with the warning.
  const int s1 = define_only_compound(
      {{126, 1.0}, {127, 100.0}, {128, -2.5}, {129, 200.0}, {130, 400.0}});
  const testing::PointResult above = evaluate_at(&VISLIQ, s1, 900.0);
  // Above Tmax, form 1 keeps its own power law rather than switching to a separate continuation.
  EXPECT_DOUBLE_EQ(above.value, 100.0 * std::pow(900.0, -2.5));
  // The warning is followed by position 1, the compound's place in the list.
  EXPECT_EQ(above.codes, (Codes{-10101, 1}));

  // Form 2 far below Tmin: a straight line in ln T, capped at exp(EXPMAX).
  const int s2 = define_only_compound(kWaterLiquidViscosity);
  const double t1 = 150.0;
  const double t2 = 100.0;
  const double t3 = 50.0;
  // Equal log-log slopes over 150 to 100 K and 100 to 50 K show that ln mu is linear in ln T below
  // the range. The negative slope means mu rises as T falls.
  const double slope12 = std::log(value_at(&VISLIQ, s2, t1) / value_at(&VISLIQ, s2, t2)) /
                         std::log(t1 / t2);
  const double slope23 = std::log(value_at(&VISLIQ, s2, t2) / value_at(&VISLIQ, s2, t3)) /
                         std::log(t2 / t3);
  EXPECT_NEAR(slope12, slope23, 1e-10 * std::fabs(slope12));
  EXPECT_LT(slope12, 0.0);
  // At T = 0 that line would be infinite, so the value is held at exp(EXPMAX).
  EXPECT_EQ(value_at(&VISLIQ, s2, 0.0), std::exp(machine().EXPMAX));

  // Form 3 above its range: ln mu tends to ln E as h falls towards 0.
  const int s3 = define_only_compound(kPoleForm);
  // The value keeps falling past the range, and at 1e12 K it is within 1e-9 of E.
  EXPECT_GT(value_at(&VISLIQ, s3, 600.0), value_at(&VISLIQ, s3, 1e6));
  EXPECT_NEAR(value_at(&VISLIQ, s3, 1e12), 1e-4, 1e-9);
}

TEST_F(TransportTest, NeufeldCollisionIntegral) {
  const ValueSlope at1 = neufeld_collision_integral(1.0, 0.0);
  // The same value at T* = 1 is checked twice, coarsely and finely.
  EXPECT_NEAR(at1.value, 1.5925, 5e-5);
  EXPECT_NEAR(at1.value, 1.5925196, 1e-7);
  // Its derivative, and the polar term 0.2 delta^2 / T*.
  for (double tstar : {0.3, 1.0, 4.0, 50.0}) {
    for (double delta : {0.0, 0.5}) {
      // The step is relative to T*, so the same relative accuracy holds from 0.3 to 50.
      const double h = 1e-4 * tstar;
      // Fourth-order central difference: (f(t-2h) - 8f(t-h) + 8f(t+h) - f(t+2h))/(12h).
      const double fd = (neufeld_collision_integral(tstar - 2 * h, delta).value -
                         8 * neufeld_collision_integral(tstar - h, delta).value +
                         8 * neufeld_collision_integral(tstar + h, delta).value -
                         neufeld_collision_integral(tstar + 2 * h, delta).value) /
                        (12 * h);
      EXPECT_NEAR(neufeld_collision_integral(tstar, delta).slope, fd, 1e-8 * std::fabs(fd));
    }
    // The polar term adds exactly 0.2 δ²/T*, so for δ = 0.5 at T* = 1 it adds 0.05.
    EXPECT_NEAR(neufeld_collision_integral(tstar, 0.5).value -
                    neufeld_collision_integral(tstar, 0.0).value,
                0.2 * 0.25 / tstar, 1e-14);
  }
}

TEST_F(TransportTest, VapourViscosityFormulas) {
  // Form 2 uses Tr = T/Tc with Tc from item 2, so at 200 K, Tr = 0.5.
  const double tr = 200.0 / 400.0;
  // Form 2 is A Tr / (1 + B Tr^C (Tr - 1))^(1/6). Form 3 is 2.669e-6 sqrt(M T) / (sigma² Omega),
  // with Omega the Neufeld integral at T* = T/(eps/k), about 4.2 for nitrogen at 300 K.
  const FormulaCase cases[] = {
      {"form 1 (methane)", kMethaneVapourViscosity, 300.0,
       5.2546e-7 * std::pow(300.0, 0.59006) / (1.0 + 105.67 / 300.0)},
      {"form 2",
       {{2, 400.0}, {192, 2.0}, {193, 3e-5}, {194, 0.5}, {195, 1.5}, {196, 100.0}, {197, 600.0}},
       200.0, 3e-5 * tr / std::pow(1.0 + 0.5 * std::pow(tr, 1.5) * (tr - 1.0), 1.0 / 6.0)},
      // Nitrogen at 300 K: 1.76947e-5 Pa s.
      {"form 3 (nitrogen)", kNitrogenChapmanEnskog, 300.0,
       2.669e-6 * std::sqrt(28.0134 * 300.0) /
           (3.798 * 3.798 * neufeld_collision_integral(300.0 / 71.4, 0.0).value)},
      {"form 5",
       {{192, 5.0}, {193, 1e-6}, {194, 4e-8}, {195, -5e-12}, {196, 1e-15}, {197, -1e-19},
        {198, 200.0}, {199, 1000.0}},
       300.0, 1e-6 + 4e-8 * 300 - 5e-12 * 9e4 + 1e-15 * 2.7e7 - 1e-19 * 8.1e9},
  };
  for (const FormulaCase& c : cases) check_formula(&VISVAP, c);
  const int n2 = define_only_compound(kNitrogenChapmanEnskog);
  // An absolute check against the nitrogen value quoted in the case above.
  EXPECT_NEAR(value_at(&VISVAP, n2, 300.0), 1.76947e-5, 1e-10);
}

TEST_F(TransportTest, VapourViscosityBranches) {
  // A steeply falling correlation: its slope at Tmax is raised to -mu/Tmax above the range.
  const ItemList falling = {{192, 1.0}, {193, 1e-2}, {194, -2.0}, {195, 0.0},
                            {196, 0.0}, {197, 100.0}, {198, 500.0}};
  const ItemList f2 = {{2, 400.0}, {192, 2.0},   {193, 3e-5},  {194, 0.5},
                       {195, 1.5}, {196, 100.0}, {197, 600.0}};
  // Setting item 195 to 0.5 turns on the polar term of form 3.
  const ItemList polar = with(kNitrogenChapmanEnskog, {{195, 0.5}});
  const ItemList f5 = {{192, 5.0},   {193, 1e-6},   {194, 4e-8},  {195, -5e-12},
                       {196, 1e-15}, {197, -1e-19}, {198, 200.0}, {199, 1000.0}};
  // Form 1 with D = 5000 in 1 + C/T + D/T², so the denominator is quadratic in 1/T.
  const ItemList quadratic = {{192, 1.0},   {193, 2e-6},  {194, 0.5},   {195, 100.0},
                              {196, 5000.0}, {197, 100.0}, {198, 1000.0}};
  // 0.99 Tc = 396 K lies below Tmax 600 K and becomes form 2's upper limit.
  const double thi2 = 0.99 * 400.0;
  // Only the slope-raised case passes a trailing false, the case whose slope changes at the limit.
  const BranchCase cases[] = {
      {"form 1", kMethaneVapourViscosity, 50.0, Where::below, 90.69},
      {"form 1", kMethaneVapourViscosity, 300.0, Where::inside},
      {"form 1", kMethaneVapourViscosity, 2000.0, Where::above, 1000.0},
      {"form 1", kMethaneVapourViscosity, 90.69, Where::at_lower, 90.69},
      {"form 1", kMethaneVapourViscosity, 1000.0, Where::at_upper, 1000.0},
      {"form 1, slope raised", falling, 800.0, Where::above, 500.0, false},
      {"form 1, quadratic denominator", quadratic, 50.0, Where::below, 100.0},
      {"form 1, quadratic denominator", quadratic, 400.0, Where::inside},
      {"form 1, quadratic denominator", quadratic, 1500.0, Where::above, 1000.0},
      {"form 2", f2, 60.0, Where::below, 100.0},
      {"form 2", f2, 200.0, Where::inside},
      {"form 2", f2, 450.0, Where::above, thi2},
      {"form 2", f2, 100.0, Where::at_lower, 100.0},
      {"form 2", f2, thi2, Where::at_upper, thi2},
      {"form 3", kNitrogenChapmanEnskog, 40.0, Where::below, 70.0},
      {"form 3", kNitrogenChapmanEnskog, 300.0, Where::inside},
      {"form 3", kNitrogenChapmanEnskog, 3000.0, Where::above, 2000.0},
      {"form 3", kNitrogenChapmanEnskog, 70.0, Where::at_lower, 70.0},
      {"form 3", kNitrogenChapmanEnskog, 2000.0, Where::at_upper, 2000.0},
      {"form 3, polar", polar, 150.0, Where::inside},
      {"form 3, polar", polar, 50.0, Where::below, 70.0},
      {"form 5", f5, 100.0, Where::below, 200.0},
      {"form 5", f5, 300.0, Where::inside},
      {"form 5", f5, 1500.0, Where::above, 1000.0},
      {"form 5", f5, 200.0, Where::at_lower, 200.0},
      {"form 5", f5, 1000.0, Where::at_upper, 1000.0},
  };
  // -10111 is VISVAP's range warning.
  for (const BranchCase& c : cases) check_branch(&VISVAP, -10111, c);
}

TEST_F(TransportTest, VapourViscosityKineticShapesOutsideTheRange) {
  const int s = define_only_compound(kMethaneVapourViscosity);
  // Towards T = 0 it vanishes like sqrt(T); far above it grows like sqrt(T).
  const double low1 = value_at(&VISVAP, s, 1e-4) / std::sqrt(1e-4);
  const double low2 = value_at(&VISVAP, s, 1e-6) / std::sqrt(1e-6);
  EXPECT_NEAR(low1, low2, 1e-5 * low2);
  EXPECT_GT(low1, 0.0);
  const double high1 = value_at(&VISVAP, s, 1e8) / std::sqrt(1e8);
  const double high2 = value_at(&VISVAP, s, 1e10) / std::sqrt(1e10);
  EXPECT_NEAR(high1, high2, 1e-4 * high2);
  // A slope below -mu/Tmax at the upper limit is raised to -mu/Tmax.
  const int f = define_only_compound(
      {{192, 1.0}, {193, 1e-2}, {194, -2.0}, {195, 0.0}, {196, 0.0}, {197, 100.0}, {198, 500.0}});
  const testing::PointResult limit = evaluate_at(&VISVAP, f, 500.0);
  // At Tmax itself the slope is still the correlation's own, -2 mu/T for B = -2.
  EXPECT_NEAR(limit.slope, -2.0 * limit.value / 500.0, 1e-12 * limit.value);
  const testing::PointResult past = evaluate_at(&VISVAP, f, 500.0 * (1 + 1e-9));
  // Just past Tmax the slope jumps to -mu/Tmax.
  EXPECT_NEAR(past.slope, -limit.value / 500.0, 1e-6 * limit.value / 500.0);
}

TEST_F(TransportTest, LiquidConductivityFormulas) {
  // Form 1 uses tau = 1 - T/Tc, so at 300 K with Tc 500, tau = 0.4.
  const double tau = 1.0 - 300.0 / 500.0;
  // Form 1 is A(1 + B tau^(1/3) + C tau^(2/3) + D tau), form 2 is exp(A + B/T + C ln T + D T^E),
  // and form 5 is a quartic in T.
  const FormulaCase cases[] = {
      {"form 1",
       {{2, 500.0}, {134, 1.0}, {135, 0.05}, {136, 1.0}, {137, 1.5}, {138, -0.5}, {139, 200.0},
        {140, 520.0}},
       300.0,
       0.05 * (1.0 + std::cbrt(tau) + 1.5 * std::cbrt(tau) * std::cbrt(tau) - 0.5 * tau)},
      {"form 2",
       {{134, 2.0}, {135, -1.0}, {136, 100.0}, {137, -0.3}, {138, 1e-6}, {139, 2.0},
        {140, 200.0}, {141, 500.0}},
       300.0, std::exp(-1.0 + 100.0 / 300.0 - 0.3 * std::log(300.0) + 1e-6 * 9e4)},
      {"form 5 (water)",
       {{134, 5.0}, {135, -0.432}, {136, 0.0057255}, {137, -8.078e-6}, {138, 1.861e-9},
        {139, 1e-13}, {140, 273.16}, {141, 633.15}},
       298.15,
       -0.432 + 0.0057255 * 298.15 - 8.078e-6 * std::pow(298.15, 2) +
           1.861e-9 * std::pow(298.15, 3) + 1e-13 * std::pow(298.15, 4)},
  };
  for (const FormulaCase& c : cases) check_formula(&TCLIQ, c);
}

// 0.5 - 2e-3 T on 150 to 200 K, which is 0.2 at 150 K with slope -2e-3.
const ItemList kSteepFallingConductivity = {{134, 5.0}, {135, 0.5}, {136, -2e-3}, {137, 0.0},
                                            {138, 0.0}, {139, 0.0}, {140, 150.0}, {141, 200.0}};
// 1e-3 T on 150 to 300 K, a line rising through the origin.
const ItemList kSteepRisingConductivity = {{134, 5.0}, {135, 0.0}, {136, 1e-3},  {137, 0.0},
                                           {138, 0.0}, {139, 0.0}, {140, 150.0}, {141, 300.0}};
// 0.2 - 1e-4 T on 200 to 400 K, which is 0.18 at 200 K with a small slope compared with the steep
// blocks.
const ItemList kGentleConductivity = {{134, 5.0}, {135, 0.2}, {136, -1e-4},  {137, 0.0},
                                      {138, 0.0}, {139, 0.0}, {140, 200.0}, {141, 400.0}};
// Tmax 520 K lies above Tc 500 K, and the upper limit becomes 0.99 Tc = 495 K.
const ItemList kCriticalConductivity = {{2, 500.0},  {134, 1.0},   {135, 0.05},  {136, 1.0},
                                        {137, 1.5},  {138, -0.5},  {139, 200.0}, {140, 520.0}};

TEST_F(TransportTest, LiquidConductivityBranches) {
  const ItemList f2 = {{134, 2.0}, {135, -1.0}, {136, 100.0}, {137, -0.3},
                       {138, 1e-6}, {139, 2.0}, {140, 200.0}, {141, 450.0}};
  const ItemList water = {{134, 5.0},       {135, -0.432},   {136, 0.0057255}, {137, -8.078e-6},
                          {138, 1.861e-9},  {139, 1e-13},    {140, 273.16},    {141, 633.15}};
  // 0.99 Tc for kCriticalConductivity. 497 K lies between it and Tmax, so it counts as above the
  // range.
  const double thi1 = 0.99 * 500.0;
  const BranchCase cases[] = {
      {"form 1", kCriticalConductivity, 150.0, Where::below, 200.0},
      {"form 1", kCriticalConductivity, 300.0, Where::inside},
      {"form 1", kCriticalConductivity, 497.0, Where::above, thi1},
      {"form 1", kCriticalConductivity, 200.0, Where::at_lower, 200.0},
      {"form 1", kCriticalConductivity, thi1, Where::at_upper, thi1},
      {"form 2", f2, 150.0, Where::below, 200.0},
      {"form 2", f2, 300.0, Where::inside},
      {"form 2", f2, 600.0, Where::above, 450.0},
      {"form 2", f2, 200.0, Where::at_lower, 200.0},
      {"form 2", f2, 450.0, Where::at_upper, 450.0},
      {"form 5, gentle: line below, half above", kGentleConductivity, 100.0, Where::below, 200.0},
      {"form 5, gentle: line below, half above", kGentleConductivity, 300.0, Where::inside},
      {"form 5, gentle: line below, half above", kGentleConductivity, 500.0, Where::above, 400.0},
      {"form 5, gentle", kGentleConductivity, 200.0, Where::at_lower, 200.0},
      {"form 5, gentle", kGentleConductivity, 400.0, Where::at_upper, 400.0},
      {"form 5, steep falling: parabola to 2 f", kSteepFallingConductivity, 50.0, Where::below,
       150.0},
      {"form 5, steep rising: parabola to f/2", kSteepRisingConductivity, 50.0, Where::below,
       150.0},
      {"form 5, rising: twice above", kSteepRisingConductivity, 400.0, Where::above, 300.0},
      {"form 5 (water), rising below", water, 250.0, Where::below, 273.16},
      {"form 5 (water), falling above", water, 700.0, Where::above, 633.15},
      {"form 5 (water)", water, 400.0, Where::inside},
  };
  // -10121 is TCLIQ's range warning.
  for (const BranchCase& c : cases) check_branch(&TCLIQ, -10121, c);
}

TEST_F(TransportTest, LiquidConductivityContinuationShapes) {
  struct Shape {
    const char* name;
    ItemList items;
    double limit;  // Ts of the continuation
    double t;      // far outside
    double ratio;  // value at t over the value at the limit
  };
  // Ratios at the far point: a steep falling block reaches twice its limit value at T = 0 and a
  // steep rising one half of it. Above the range, a rising block tends to twice its limit value
  // and a falling one to half.
  const Shape shapes[] = {
      {"steep falling, at T = 0", kSteepFallingConductivity, 150.0, 0.0, 2.0},
      {"steep rising, at T = 0", kSteepRisingConductivity, 150.0, 0.0, 0.5},
      {"rising, far above", kSteepRisingConductivity, 300.0, 1e12, 2.0},
      {"falling, far above", kGentleConductivity, 400.0, 1e12, 0.5},
      {"falling bracket above 0.99 Tc", kCriticalConductivity, 0.99 * 500.0, 1e12, 0.5},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const int slot = define_only_compound(s.items);
    const double at_limit = value_at(&TCLIQ, slot, s.limit);
    EXPECT_NEAR(value_at(&TCLIQ, slot, s.t), s.ratio * at_limit, 1e-9 * at_limit);
  }
  // A gentle slope continues as the straight line through the limit.
  const int g = define_only_compound(kGentleConductivity);
  // Below 200 K the gentle block continues as its own line, 0.2 - 1e-4·50 = 0.195 at 50 K.
  EXPECT_NEAR(value_at(&TCLIQ, g, 50.0), 0.2 - 1e-4 * 50.0, 1e-15);
  // Form 1: the upper limit is 0.99 Tc even though Tmax lies above Tc.
  const int f1 = define_only_compound(kCriticalConductivity);
  EXPECT_TRUE(evaluate_at(&TCLIQ, f1, 0.99 * 500.0).codes.empty());
  // 497.5 K is past 0.99 Tc = 495 K, so the warning appears although Tmax 520 K is not reached.
  EXPECT_EQ(evaluate_at(&TCLIQ, f1, 0.995 * 500.0).codes, (Codes{-10121, 1}));
}

TEST_F(TransportTest, VapourConductivityFormulas) {
  // Form 2 uses Tr = T/Tc, which is 0.75 at 300 K with Tc 400.
  const double tr = 300.0 / 400.0;
  // Form 1 has the A T^B/(1 + C/T + D/T²) shape of vapour viscosity form 1. With A negative, the
  // denominator at 300 K is negative too (1 - 32.8 - 83.7), so the value comes out positive. Form
  // 2 is sqrt(Tr)/(A + B/Tr + C/Tr² + D/Tr³).
  const FormulaCase cases[] = {
      {"form 1 (methane)",
       {{200, 1.0}, {201, 8.3983e-6}, {202, 1.4268}, {203, -49.654}, {204, 0.0}, {205, 90.69},
        {206, 1000.0}},
       300.0, 8.3983e-6 * std::pow(300.0, 1.4268) / (1.0 - 49.654 / 300.0)},
      {"form 1 (propane, negative denominator)",
       {{200, 1.0}, {201, -1.12}, {202, 0.10972}, {203, -9834.6}, {204, -7535800.0},
        {205, 231.11}, {206, 1000.0}},
       300.0,
       -1.12 * std::pow(300.0, 0.10972) / (1.0 - 9834.6 / 300.0 - 7535800.0 / (300.0 * 300.0))},
      {"form 2",
       {{2, 400.0}, {200, 2.0}, {201, 20.0}, {202, 10.0}, {203, 1.0}, {204, 0.5}, {205, 150.0},
        {206, 600.0}},
       300.0, std::sqrt(tr) / (20.0 + 10.0 / tr + 1.0 / (tr * tr) + 0.5 / (tr * tr * tr))},
      {"form 5",
       {{200, 5.0}, {201, 1e-3}, {202, 5e-5}, {203, 1e-8}, {204, -1e-12}, {205, 1e-16},
        {206, 200.0}, {207, 800.0}},
       400.0, 1e-3 + 5e-5 * 400 + 1e-8 * 1.6e5 - 1e-12 * 6.4e7 + 1e-16 * 2.56e10},
  };
  for (const FormulaCase& c : cases) check_formula(&TCVAP, c);
}

// Form 3 has only its own range, 100 to 1000 K, and takes the viscosity from the nitrogen block,
// whose range is 70 to 2000 K.
const ItemList kNitrogenConductivityFromViscosity =
    with(kNitrogenChapmanEnskog, {{200, 3.0}, {201, 100.0}, {202, 1000.0}});

TEST_F(TransportTest, VapourConductivityBranches) {
  const ItemList f1 = {{200, 1.0}, {201, 8.3983e-6}, {202, 1.4268}, {203, -49.654},
                       {204, 0.0}, {205, 90.69},     {206, 1000.0}};
  const ItemList negative = {{200, 1.0},    {201, -1.12},  {202, 0.10972}, {203, -9834.6},
                             {204, -7535800.0}, {205, 231.11}, {206, 1000.0}};
  const ItemList f2 = {{2, 400.0},  {200, 2.0},   {201, 20.0},  {202, 10.0},
                       {203, 1.0},  {204, 0.5},   {205, 150.0}, {206, 600.0}};
  const ItemList f5 = {{200, 5.0},    {201, 1e-3},  {202, 5e-5},  {203, 1e-8},
                       {204, -1e-12}, {205, 1e-16}, {206, 200.0}, {207, 800.0}};
  // 0.99 Tc = 396 K caps form 2's range below Tmax 600 K.
  const double thi2 = 0.99 * 400.0;
  const BranchCase cases[] = {
      {"form 1", f1, 60.0, Where::below, 90.69},
      {"form 1", f1, 300.0, Where::inside},
      {"form 1", f1, 2000.0, Where::above, 1000.0},
      {"form 1", f1, 90.69, Where::at_lower, 90.69},
      {"form 1", f1, 1000.0, Where::at_upper, 1000.0},
      {"form 1, negative denominator", negative, 150.0, Where::below, 231.11},
      {"form 1, negative denominator", negative, 300.0, Where::inside},
      {"form 1, negative denominator", negative, 1500.0, Where::above, 1000.0},
      {"form 2", f2, 100.0, Where::below, 150.0},
      {"form 2", f2, 300.0, Where::inside},
      {"form 2", f2, 450.0, Where::above, thi2},
      {"form 2", f2, 150.0, Where::at_lower, 150.0},
      {"form 2", f2, thi2, Where::at_upper, thi2},
      {"form 3", kNitrogenConductivityFromViscosity, 300.0, Where::inside},
      {"form 3", kNitrogenConductivityFromViscosity, 1500.0, Where::above, 1000.0},
      {"form 3", kNitrogenConductivityFromViscosity, 100.0, Where::at_lower, 100.0},
      {"form 3", kNitrogenConductivityFromViscosity, 1000.0, Where::at_upper, 1000.0},
      {"form 5", f5, 100.0, Where::below, 200.0},
      {"form 5", f5, 400.0, Where::inside},
      {"form 5", f5, 1200.0, Where::above, 800.0},
      {"form 5", f5, 200.0, Where::at_lower, 200.0},
      {"form 5", f5, 800.0, Where::at_upper, 800.0},
  };
  // -10131 is TCVAP's range warning.
  for (const BranchCase& c : cases) check_branch(&TCVAP, -10131, c);
}

TEST_F(TransportTest, VapourConductivityFromTheVapourViscosity) {
  const int s = define_only_compound(kNitrogenConductivityFromViscosity);
  // 300 K is inside both ranges, 1500 K is outside only the conductivity's range, and 50 K and
  // 3000 K are outside both.
  for (double t : {300.0, 1500.0, 50.0, 3000.0}) {
    SCOPED_TRACE(t);
    const testing::PointResult mu = evaluate_at(&VISVAP, s, t);
    const testing::PointResult k = evaluate_at(&TCVAP, s, t);
    // The conductivity is 31179.0375 times mu / M, and its slope follows from the viscosity slope
    // by the same factor.
    EXPECT_NEAR(k.value, 31179.0375 * mu.value / 28.0134, 1e-12 * k.value);
    EXPECT_NEAR(k.slope, 31179.0375 * mu.slope / 28.0134, 1e-12 * std::fabs(k.slope));
    // The conductivity's own warning first, then those of the viscosity with position 1.
    Codes expected;
    if (t < 100.0 || t > 1000.0) expected = {-10131, 1};
    if (t < 70.0 || t > 2000.0) expected.insert(expected.end(), {-10111, 1});
    EXPECT_EQ(k.codes, expected);
  }
  // Without a derivative the viscosity is asked for none either: the output stays.
  double k = 0.0;
  double dk = 42.0;
  ErrorBuffer<10> err;
  // With the derivative flag false the slope output is not written, so dk keeps 42.
  TCVAP(1, &s, 300.0, false, &k, &dk, err);
  EXPECT_EQ(dk, 42.0);
  EXPECT_GT(k, 0.0);
}

TEST_F(TransportTest, FailureCodes) {
  // D = 600 lies above C = 590: 1.01 D = 606 exceeds 0.99 C = 584.1 and leaves no range, hence
  // 10102.
  const ItemList no_range_pole = {{126, 3.0}, {127, 1.0},   {128, 0.1},  {129, 590.0},
                                  {130, 600.0}, {131, 1e-4}, {132, 10.0}, {133, 2000.0}};
  // A form word is rounded, so 5.5 becomes 6, which gives the same code as missing data. Form 4,
  // valid for VISLIQ, is rejected by VISVAP and TCVAP, and TCLIQ has no form 3. Failure codes
  // leave the value missing, while warning codes keep it.
  const std::vector<testing::FailureCase> cases = {
      {"liquid viscosity without data", &VISLIQ, {}, 300.0, {10101, 2}, true},
      {"liquid viscosity, form word 5.5 reads as 6", &VISLIQ, {{126, 5.5}}, 300.0, {10101, 2},
       true},
      {"liquid viscosity, negative form word", &VISLIQ, {{126, -3.0}}, 300.0, {10101, 2}, true},
      {"liquid viscosity form 3 with 1.01 D above 0.99 C", &VISLIQ, no_range_pole, 300.0,
       {10102, 2}, true},
      {"liquid viscosity below its range", &VISLIQ, kWaterLiquidViscosity, 250.0, {-10101, 2},
       false},
      {"vapour viscosity without data", &VISVAP, {}, 300.0, {10111, 2}, true},
      {"vapour viscosity, form 4 is none of its forms", &VISVAP, {{192, 4.0}}, 300.0,
       {10111, 2}, true},
      {"vapour viscosity form 2 without Tc", &VISVAP,
       {{192, 2.0}, {193, 3e-5}, {194, 0.5}, {195, 1.5}, {196, 100.0}, {197, 600.0}}, 300.0,
       {10112, 2}, true},
      {"vapour viscosity form 3 without M", &VISVAP,
       {{192, 3.0}, {193, 3.8}, {194, 71.4}, {195, 0.0}, {196, 70.0}, {197, 2000.0}}, 300.0,
       {10113, 2}, true},
      {"vapour viscosity form 3 with M below SQRSML", &VISVAP,
       with(kNitrogenChapmanEnskog, {{1, 1e-20}}), 300.0, {10113, 2}, true},
      {"vapour viscosity above its range", &VISVAP, kMethaneVapourViscosity, 1200.0,
       {-10111, 2}, false},
      {"liquid conductivity without data", &TCLIQ, {}, 300.0, {10121, 2}, true},
      {"liquid conductivity, form 3 is none of its forms", &TCLIQ, {{134, 3.0}}, 300.0,
       {10121, 2}, true},
      {"liquid conductivity form 1 without Tc", &TCLIQ,
       {{134, 1.0}, {135, 0.05}, {136, 1.0}, {137, 1.5}, {138, -0.5}, {139, 200.0},
        {140, 520.0}},
       300.0, {10122, 2}, true},
      {"liquid conductivity above its range", &TCLIQ, kGentleConductivity, 450.0, {-10121, 2},
       false},
      {"vapour conductivity without data", &TCVAP, {}, 300.0, {10131, 2}, true},
      {"vapour conductivity, form 4 is none of its forms", &TCVAP, {{200, 4.0}}, 300.0,
       {10131, 2}, true},
      {"vapour conductivity form 2 without Tc", &TCVAP,
       {{200, 2.0}, {201, 20.0}, {202, 10.0}, {203, 1.0}, {204, 0.5}, {205, 150.0},
        {206, 600.0}},
       300.0, {10132, 2}, true},
      {"vapour conductivity form 3 without M", &TCVAP,
       {{200, 3.0}, {201, 100.0}, {202, 1000.0}}, 300.0, {10133, 2}, true},
      {"vapour conductivity form 3 without a vapour viscosity", &TCVAP,
       {{1, 28.0}, {200, 3.0}, {201, 100.0}, {202, 1000.0}}, 300.0, {10111, 1}, true},
      {"vapour conductivity form 3 on a viscosity without Tc", &TCVAP,
       {{1, 28.0}, {200, 3.0}, {201, 100.0}, {202, 1000.0}, {192, 2.0}, {193, 3e-5},
        {194, 0.5}, {195, 1.5}, {196, 100.0}, {197, 600.0}},
       300.0, {10112, 1}, true},
      {"vapour conductivity form 3 outside both ranges", &TCVAP,
       kNitrogenConductivityFromViscosity, 50.0, {-10131, 2, -10111, 1}, false},
      {"vapour conductivity below its range", &TCVAP,
       {{200, 1.0}, {201, 8.3983e-6}, {202, 1.4268}, {203, -49.654}, {204, 0.0},
        {205, 90.69}, {206, 1000.0}},
       80.0, {-10131, 2}, false},
  };
  // A form 3 conductivity whose viscosity fails reports only the viscosity's code, with position
  // 1. An M below SQRSML counts as no M.
  testing::check_failure_cases(cases);
}

TEST_F(TransportTest, ResultPositionsOfAList) {
  // Compound 1 without data, 2 with a liquid viscosity: N > 0 stores in list order, the
  // position entry follows the code; N = 0 takes every compound in slot order.
  free_all_compound_slots();
  // Slot 1 gets no data. The next store_items adds slot 2 with a type, which then receives the
  // water block one item at a time.
  testing::define_compound();
  testing::store_items(0, {{23, 1.0}});
  for (const auto& [item, v] : kWaterLiquidViscosity) testing::store_items(2, {{item, v}});
  std::array<double, 12> mu;
  mu.fill(42.0);
  ErrorBuffer<10> err;
  const int list[] = {2, 1};
  // With the list {2, 1}, mu[0] is for compound 2 and mu[1] for compound 1, which has no data and
  // is reported at list position 2.
  VISLIQ(2, list, 298.15, false, mu.data(), nullptr, err);
  EXPECT_EQ(testing::codes(err), (Codes{10101, 2}));
  EXPECT_GT(mu[0], 0.0);
  EXPECT_TRUE(is_missing(mu[1]));
  mu.fill(42.0);
  // N = 0 walks slots 1 and 2, so the failure is now at position 1 and mu[2] is never written.
  VISLIQ(0, nullptr, 298.15, false, mu.data(), nullptr, err);
  EXPECT_EQ(testing::codes(err), (Codes{10101, 1}));
  EXPECT_TRUE(is_missing(mu[0]));
  EXPECT_GT(mu[1], 0.0);
  EXPECT_EQ(mu[2], 42.0);
}

}  // namespace
}  // namespace kelmar
