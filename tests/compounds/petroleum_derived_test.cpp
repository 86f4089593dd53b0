// Derived data of petroleum fractions: the worked example of "C30+" as the pseudo-compound
// set-up computes it (characterisation, then solid-liquid and derived estimates on the values
// the characterisation left), the melting rules by method and kind, and the Wilhoit fit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "compounds/compound_table.h"
#include "tests/support/pseudo_compound_support.h"

namespace kelmar {
namespace {

using testing::expect_printed;
using SolidLiquid = testing::SolidLiquidEstimates;
using Derived = testing::DerivedEstimates;

constexpr double kMissingValue = -1.0e35;

// Wilhoit Cp/R with a3 = a4 = 0.
double wilhoit_cp_over_r(const std::array<double, 7>& igc, double t) {
  const double y = t / (t + igc[2]);
  return igc[0] + (igc[1] - igc[0]) * y * y * (1.0 + (y - 1.0) * (igc[3] + igc[4] * y));
}

SolidLiquid solid_liquid(int method, int kind, double cn, double m, double sg, double tb,
                         int iflag = 0, double xval = 0.0) {
  const int opt[] = {method, 0};
  SolidLiquid s;
  ErrorBuffer<10> err;
  err.count = 3;
  PCSOLD(2, opt, kind, iflag, xval, cn, m, sg, tb, s.tf, s.hfus, s.sfus, s.dcpfus, s.groups, err);
  EXPECT_EQ(err.count, 0);
  return s;
}

Derived derived(double m, double sg, double tb, double omega) {
  const int opt[] = {13, 0};
  Derived d;
  ErrorBuffer<10> err;
  err.count = 3;
  PCDERV(2, opt, m, sg, tb, omega, d.igc, d.parachor, d.hf, d.s0, d.vl25, d.dvfus, d.dels, d.dell,
         d.visc, d.wag, d.dhvb, d.cpl, err);
  EXPECT_EQ(err.count, 0);
  return d;
}

class DerivedTest : public ::testing::Test {
 protected:
  void SetUp() override { MCONST(); }
};

// "C30+": the characterisation's values feed both estimates, as the set-up calls them.
TEST_F(DerivedTest, HeavyFractionC30Plus) {
  const int opt[] = {13, 0};
  double cn = 30.0, m = kMissingValue, sg = kMissingValue, tb = kMissingValue,
         tc = kMissingValue, pc = kMissingValue, vc = kMissingValue, omega = kMissingValue;
  ErrorBuffer<10> err;
  PCCHAR(2, opt, 12, cn, m, sg, tb, tc, pc, vc, omega, err);
  ASSERT_EQ(err.count, 0);

  const SolidLiquid s = solid_liquid(13, 12, cn, m, sg, tb);
  expect_printed("TF (Won, M below 576)", s.tf, 337.0, 1.0);
  expect_printed("HFUS", s.hfus, 8.34e4, 100.0);
  expect_printed("SFUS", s.sfus, 248.0, 1.0);
  expect_printed("DCPFUS", s.dcpfus, 256.0, 1.0);
  expect_printed("CH3", s.groups[0], 1.51, 0.01);
  expect_printed("CH2", s.groups[1], 21.2, 0.1);
  expect_printed("ACH", s.groups[2], 2.92, 0.01);
  expect_printed("AC", s.groups[3], 4.37, 0.01);
  EXPECT_NEAR(s.sfus, s.hfus / s.tf, 1e-12 * s.sfus);
  // The groups hold all 30 carbons: CH3 + CH2 + ACH + AC.
  EXPECT_NEAR(s.groups[0] + s.groups[1] + s.groups[2] + s.groups[3], 30.0, 1e-12);

  const Derived d = derived(m, sg, tb, omega);
  expect_printed("HF", d.hf, -4.28e5, 1e3);
  expect_printed("S0", d.s0, 1.21e3, 10.0);
  expect_printed("PARACHOR", d.parachor, 1.05e3, 10.0);
  expect_printed("VL25", d.vl25, 4.58e-4, 1e-6);
  expect_printed("DVFUS", d.dvfus, 2.91e-5, 1e-7);
  expect_printed("DELS", d.dels, 3.46e4, 100.0);
  expect_printed("DELL", d.dell, 1.79e4, 100.0);
  expect_printed("DHVB", d.dhvb, 6.80e4, 100.0);
  expect_printed("VISC A", d.visc[0], -10.7, 0.1);
  expect_printed("VISC B", d.visc[1], 1.39e3, 10.0);
  EXPECT_EQ(d.visc[2], 0.0);
  expect_printed("VISC D", d.visc[3], 1.72e5, 1e3);
  EXPECT_EQ(d.visc[4], -2.0);
  expect_printed("WAG A", d.wag[0], -11.2, 0.1);
  expect_printed("WAG B", d.wag[1], 1.63, 0.01);
  expect_printed("WAG C", d.wag[2], -10.3, 0.1);
  expect_printed("WAG D", d.wag[3], -6.75, 0.01);
  expect_printed("CPL A", d.cpl[0], 272.0, 1.0);
  expect_printed("CPL B", d.cpl[1], 1.70, 0.01);
  expect_printed("liquid Cp at 400 K", d.cpl[0] + 400.0 * d.cpl[1], 953.0, 1.0);
  EXPECT_EQ(d.igc[0], 4.0);
  expect_printed("IGC ainf", d.igc[1], 248.0, 1.0);
  EXPECT_EQ(d.igc[2], 290.0);
  expect_printed("IGC a1", d.igc[3], 0.696, 0.001);
  expect_printed("IGC a2", d.igc[4], -1.97, 0.01);
  EXPECT_EQ(d.igc[5], 0.0);
  EXPECT_EQ(d.igc[6], 0.0);
  expect_printed("Cp/R at 298.15 K", wilhoit_cp_over_r(d.igc, 298.15), 76.1, 0.1);
  expect_printed("Cp/R at 700 K", wilhoit_cp_over_r(d.igc, 700.0), 151.0, 1.0);

  // The liquid-viscosity form ln mu = A + B/T + D T^-2 gives a plausible heavy-oil viscosity at
  // the boiling point (about 0.2 mPa s).
  const double mu_tb = std::exp(d.visc[0] + d.visc[1] / tb + d.visc[3] * std::pow(tb, d.visc[4]));
  EXPECT_GT(mu_tb, 1e-4);
  EXPECT_LT(mu_tb, 1e-3);
  // The Wagner coefficients give about 1 atm at the normal boiling point (the acentric factor is
  // Kesler-Lee's, not the vapour-pressure equation's own, so not exactly).
  const double tr = tb / tc, t = 1.0 - tr;
  const double ln_pr = (d.wag[0] * t + d.wag[1] * std::pow(t, 1.5) + d.wag[2] * t * t * t +
                       d.wag[3] * std::pow(t, 6)) /
                      tr;
  EXPECT_NEAR(pc * std::exp(ln_pr), 101325.0, 0.03 * 101325.0);
}

// The Wilhoit fit passes through the heat-capacity correlation at 298.15 K and 700 K.
TEST_F(DerivedTest, WilhoitFitPassesThroughBothPoints) {
  struct Case {
    double kw, sg, m, natoms;
  };
  for (const Case& c : {Case{12.0386, 0.9063, 415.0, 83.39}, Case{11.5, 0.8, 150.0, 32.0},
                        Case{10.5, 0.95, 250.0, 45.0}}) {
    std::array<double, 7> igc{};
    PCCPIG(c.kw, c.sg, c.m, c.natoms, igc);
    const double r1 = 12.8 / c.kw - 1.0, r2 = 10.0 / c.kw - 1.0;
    const double cf = 10000.0 * r1 * r1 * r2 * r2;
    const double a = 0.02678 * c.kw - 0.32646 - cf * (0.084773 - 0.080809 * c.sg);
    const double b = -0.00013892 - 0.0001 * (0.03803 * c.kw * c.kw - 1.2122 * c.kw) -
                     cf * (0.00020826 * c.sg - 0.00021773);
    const double cc = -1.5393e-07 - cf * (7.8649e-08 - 7.0423e-08 * c.sg);
    // Btu/(lb R) times M, over R = 1.98588 Btu/(lb-mol R).
    auto correlation = [&](double tk) {
      const double tr = 1.8 * tk;
      return (a + b * tr + cc * tr * tr) * c.m / 1.985875;
    };
    EXPECT_NEAR(wilhoit_cp_over_r(igc, 298.15), correlation(298.15), 1e-5 * correlation(298.15));
    EXPECT_NEAR(wilhoit_cp_over_r(igc, 700.0), correlation(700.0), 1e-5 * correlation(700.0));
    EXPECT_EQ(igc[1], 3.0 * c.natoms - 2.0);
    // Cp rises with T and tends to ainf.
    EXPECT_LT(wilhoit_cp_over_r(igc, 298.15), wilhoit_cp_over_r(igc, 700.0));
    EXPECT_NEAR(wilhoit_cp_over_r(igc, 1e9), igc[1], 1e-3 * igc[1]);
  }
}

// A correlation value above 3N - 2 is held there: the fit then meets ainf at that point.
TEST_F(DerivedTest, WilhoitPointsAreHeldBelowTheClassicalLimit) {
  std::array<double, 7> igc{};
  PCCPIG(12.0, 0.9, 415.0, 20.0, igc);  // too few atoms for the correlation's heat capacity
  EXPECT_EQ(igc[1], 58.0);
  EXPECT_NEAR(wilhoit_cp_over_r(igc, 298.15), 58.0, 1e-9);
  EXPECT_NEAR(wilhoit_cp_over_r(igc, 700.0), 58.0, 1e-9);
}

// Method 13 with an n-paraffin: the Coutinho melting rule against literature melting points
// (eicosane 309.6 K and triacontane 338.8 K with the solid-solid transition folded in,
// pentacontane 365.3 K without), the heat of fusion 3779.1 CN - 12654 and groups (2, CN-2, 0, 0).
TEST_F(DerivedTest, ParaffinMeltingRule) {
  const SolidLiquid c20 = solid_liquid(13, 7, 20.0, SCNMW(1, 20.0), SCNSG(1, 20.0), 616.9);
  EXPECT_NEAR(c20.tf, 309.6, 0.015 * 309.6);
  expect_printed("HFUS C20", c20.hfus, 6.29e4, 100.0);
  EXPECT_EQ(c20.dcpfus, 0.0);
  EXPECT_EQ(c20.groups, (std::array<double, 4>{2.0, 18.0, 0.0, 0.0}));
  EXPECT_NEAR(c20.sfus, c20.hfus / c20.tf, 1e-12 * c20.sfus);

  const SolidLiquid c30 = solid_liquid(13, 7, 30.0, SCNMW(1, 30.0), SCNSG(1, 30.0), 722.9);
  EXPECT_NEAR(c30.tf, 338.8, 0.01 * 338.8);
  const SolidLiquid c50 = solid_liquid(13, 7, 50.0, SCNMW(1, 50.0), SCNSG(1, 50.0), 850.0);
  EXPECT_NEAR(c50.tf, 365.3, 0.01 * 365.3);
  // Outside the transition range the rule is the first melting curve alone.
  const double t1 = 421.63 - 1936412.63 * std::exp(-7.8945 * std::pow(49.0, 0.07194));
  EXPECT_NEAR(c50.tf, t1, 1e-9);
}

// Method 13 for kinds other than 4, 7 and 12 carries no melting data.
TEST_F(DerivedTest, NoMeltingDataForOtherKindsOfMethod13) {
  for (int kind : {5, 8, 9, 10, 11, 13, 14, 15}) {
    const SolidLiquid s = solid_liquid(13, kind, 20.0, 275.0, 0.85, 600.0);
    EXPECT_EQ(s.tf, kMissingValue) << kind;
    EXPECT_EQ(s.hfus, kMissingValue) << kind;
    EXPECT_EQ(s.sfus, kMissingValue) << kind;
    EXPECT_EQ(s.dcpfus, kMissingValue) << kind;
  }
}

// Won's two forms: the molecular-weight form just below 576 g/mol, the carbon-number form at 576.
TEST_F(DerivedTest, WonSwitchesAt576) {
  const double sg = 0.95, tb = 820.0;
  const double below = std::nextafter(576.0, 0.0);
  const SolidLiquid a = solid_liquid(13, 12, 41.0, below, sg, tb);
  EXPECT_NEAR(a.tf, 374.5 + 0.02617 * below - 20172.0 / below, 1e-9);
  const SolidLiquid b = solid_liquid(13, 12, 41.0, 576.0, sg, tb);
  const double kw = std::cbrt(1.8 * tb) / sg;
  const double w = 0.0255312 * kw - 2.2248e-05 * 1.8 * tb - 0.14898867008;
  const double nc = (1.0 - w) * 576.0 / 12.0111;
  EXPECT_NEAR(b.tf, (414.3 * nc - 621.45) / (nc + 5.0), 1e-6);
  EXPECT_NE(a.tf, b.tf);
}

// Methods 14 and 15 use the exponential melting rule (15 with n-paraffins: Won) and their own
// heats of fusion.
TEST_F(DerivedTest, MeltingRulesOfMethods14And15) {
  const double m = 300.0, sg = 0.85, tb = 650.0, cn = 21.0;
  const double tf_exp = 333.46 - 419.01 * std::exp(-0.008546 * m);
  const SolidLiquid cavett = solid_liquid(14, 12, cn, m, sg, tb);
  EXPECT_NEAR(cavett.tf, tf_exp, 1e-9);
  EXPECT_NEAR(cavett.hfus, 0.22074784 * m * tf_exp, 1e-6);
  EXPECT_NEAR(cavett.dcpfus, 4.184 * m * (0.3033 - 0.0004635 * tf_exp), 1e-9);
  const SolidLiquid naphthene = solid_liquid(15, 8, cn, m, sg, tb);
  EXPECT_NEAR(naphthene.hfus, 0.22074784 * m * tf_exp, 1e-6);
  const SolidLiquid aromatic = solid_liquid(15, 10, cn, m, sg, tb);
  EXPECT_NEAR(aromatic.hfus, 46.8608 * tf_exp, 1e-6);
  const SolidLiquid paraffin = solid_liquid(15, 7, cn, m, sg, tb);
  EXPECT_NEAR(paraffin.tf, 374.5 + 0.02617 * m - 20172.0 / m, 1e-9);
  EXPECT_NEAR(paraffin.hfus, 0.680167776 * m * paraffin.tf, 1e-6);
}

// The second entropy-of-fusion mode (IFLAG at least 1): -R/2 ln(IFLAG/15) for methods 13 (kinds
// 4 and 12, after TF and HFUS are rescaled with XVAL) and 15; method 14 leaves SFUS alone.
TEST_F(DerivedTest, EntropyOfFusionSecondMode) {
  const double m = 300.0, sg = 0.85, tb = 650.0, cn = 21.0;
  const SolidLiquid ordinary = solid_liquid(15, 8, cn, m, sg, tb);
  const SolidLiquid at15 = solid_liquid(15, 8, cn, m, sg, tb, 15, 1.0);
  EXPECT_NEAR(at15.sfus, ordinary.sfus, 1e-12);
  const SolidLiquid at30 = solid_liquid(15, 8, cn, m, sg, tb, 30, 1.0);
  EXPECT_NEAR(at30.sfus, ordinary.sfus - 4.157205 * std::log(2.0), 1e-9);

  const SolidLiquid won = solid_liquid(13, 12, cn, m, sg, tb);
  const double xval = 50.0;
  const SolidLiquid scaled = solid_liquid(13, 12, cn, m, sg, tb, 15, xval);
  EXPECT_NEAR(scaled.tf, 0.25 * (won.tf + 6.0) * (225.0 / xval + 3.0), 1e-9);
  EXPECT_NEAR(scaled.hfus, 114.000004529953 * won.hfus / xval, 1e-6);
  EXPECT_NEAR(scaled.sfus, scaled.hfus / scaled.tf, 1e-9);

  const int opt[] = {14};
  SolidLiquid cavett;
  cavett.sfus = 12.5;
  ErrorBuffer<10> err;
  PCSOLD(1, opt, 12, 2, 1.0, cn, m, sg, tb, cavett.tf, cavett.hfus, cavett.sfus, cavett.dcpfus,
         cavett.groups, err);
  EXPECT_EQ(cavett.sfus, 12.5);
}

// A fraction lighter than the n-paraffin of its carbon number (a larger molar volume) has no
// aromatic share.
TEST_F(DerivedTest, FractionLighterThanItsParaffinHasNoAromatics) {
  const double cn = 20.0;
  const double m = SCNMW(1, cn), sg = 0.95 * SCNSG(1, cn);
  const SolidLiquid s = solid_liquid(13, 12, cn, m, sg, 600.0);
  EXPECT_EQ(s.groups, (std::array<double, 4>{2.0, 18.0, 0.0, 0.0}));
  // And one denser than a fully aromatic molecule is all aromatic.
  const SolidLiquid dense = solid_liquid(13, 12, cn, m, 3.0, 600.0);
  EXPECT_EQ(dense.groups[0], 0.0);
  EXPECT_EQ(dense.groups[1], 0.0);
  EXPECT_NEAR(dense.groups[2] + dense.groups[3], cn, 1e-12);
}

// Up to 7 carbon atoms the solubility parameters take L = 0.
TEST_F(DerivedTest, LightFractionSolubilityParameters) {
  const Derived d = derived(90.0, 0.72, 360.0, 0.3);
  EXPECT_EQ(d.dels, 17386.604037999998);
  EXPECT_GE(d.dell, 2045.482828 * 7.41);
  EXPECT_LE(d.dell, 2045.482828 * 7.41 * 1.2);
}

}  // namespace
}  // namespace kelmar
