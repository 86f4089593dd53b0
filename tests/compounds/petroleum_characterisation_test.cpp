// Characterisation of petroleum fractions by method 13: the heavy fraction "C30+" as the package
// defines it, the Riazi-Daubert / Kesler-Lee / Edmister relations checked against each other,
// and the equivalent single-carbon-number fractions of the Twu route.
#include <gtest/gtest.h>

#include <cmath>

#include "compounds/compound_table.h"
#include "tests/support/pseudo_compound_support.h"

namespace kelmar {
namespace {

constexpr double kMissingValue = -1.0e35;

// The eight basic data of a fraction, all missing unless set.
using Fraction = testing::FractionData;

class CharacterisationTest : public ::testing::Test {
 protected:
  void SetUp() override { MCONST(); }

  // PCCHAR on F with the option list OPT.
  template <std::size_t N>
  static void characterise(const int (&opt)[N], int kind, Fraction& f, ErrorList& err) {
    PCCHAR(static_cast<int>(N), opt, kind, f.cn, f.m, f.sg, f.tb, f.tc, f.pc, f.vc, f.omega, err);
  }
};

constexpr int kMethod13[] = {13, 0};
constexpr int kMethod13Newton[] = {13, 1};
constexpr int kMethod13NoWord[] = {13};

// Riazi-Daubert molecular weight and boiling point, Kesler-Lee critical temperature and the
// Edmister acentric factor, written out here in field units to check the routine against.
double rd_molecular_weight(double tbr, double sg) {
  return 204.38 * std::pow(tbr, 0.118) * std::pow(sg, 1.88) * std::exp(0.00218 * tbr - 3.07 * sg);
}
// (4.7685 in single precision, as the boiling-point equation is evaluated.)
double rd_boiling_point(double m, double sg) {
  return 1928.3 - 169500.0 * std::pow(m, -0.03522) * std::pow(sg, 3.266) *
                      std::exp(-0.004922 * m - double(4.7685f) * sg + 0.003462 * m * sg);
}
double kl_critical_temperature(double tbr, double sg) {
  return 341.7 + 811.0 * sg + (0.4244 + 0.1174 * sg) * tbr + (46690.0 - 326230.0 * sg) / tbr;
}
double edmister_omega(double tbr, double tcr, double pcpsi) {
  return 3.0 / 7.0 * std::log10(pcpsi / 14.7) / (tcr / tbr - 1.0) - 1.0;
}

// "C30+": kind 12, carbon number 30, everything else missing, method 13 with option word 0.
TEST_F(CharacterisationTest, HeavyFractionC30Plus) {
  Fraction f;
  f.cn = 30.0;
  ErrorBuffer<10> err;
  characterise(kMethod13, 12, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(f.cn, 30.0);
  EXPECT_EQ(f.m, 415.0);
  const double rel = 1e-5;
  EXPECT_NEAR(f.sg, 0.9063249, rel * 0.9063249);
  EXPECT_NEAR(f.tb, 721.613, rel * 721.613);
  EXPECT_NEAR(f.tc, 874.726, rel * 874.726);
  EXPECT_NEAR(f.pc, 1.01894e6, rel * 1.01894e6);
  EXPECT_NEAR(f.omega, 1.08920, rel * 1.08920);
  EXPECT_NEAR(f.vc, 1.72970e-3, rel * 1.72970e-3);
  // The critical compressibility factor the pseudo-compound record stores.
  const double zc = f.pc * f.vc / (8.31441 * std::max(f.tc, machine().SQRSML));
  EXPECT_NEAR(zc, 0.242334, rel * 0.242334);
  // The second acentric-factor form applies: the reduced boiling point is above 0.8.
  EXPECT_NEAR(f.tb / f.tc, 0.824960, 1e-6);
  // No iteration ran: TB is exactly the Riazi-Daubert boiling point of (415, SG).
  EXPECT_NEAR(1.8 * f.tb, rd_boiling_point(415.0, f.sg), 1e-9);
}

// With option word 1 and M given, TB inverts the molecular-weight equation instead.
TEST_F(CharacterisationTest, OptionWordOneInvertsTheMolecularWeightEquation) {
  Fraction f;
  f.cn = 30.0;
  f.m = 415.0;
  ErrorBuffer<10> err;
  characterise(kMethod13Newton, 12, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(f.sg, SCNSG(0, 30.0), 1e-12);
  EXPECT_NEAR(rd_molecular_weight(1.8 * f.tb, f.sg), 415.0, 1e-6 * 415.0);
  // The two Riazi-Daubert equations are not each other's inverse: the boiling points differ
  // (by about 0.86 degrees Rankine here).
  EXPECT_GT(std::abs(1.8 * f.tb - rd_boiling_point(415.0, f.sg)), 0.5);
}

// TB, TC, PC and OMEGA of "C30+" given: SG from the inverted Kesler-Lee temperature and M from
// the molecular-weight equation refined on the boiling-point equation lead back to 0.906 and 415.
TEST_F(CharacterisationTest, CriticalDataGivenLeadBackToTheFraction) {
  Fraction c30;
  c30.cn = 30.0;
  ErrorBuffer<10> err;
  characterise(kMethod13, 12, c30, err);
  ASSERT_EQ(err.count, 0);

  Fraction f;
  f.tb = c30.tb;
  f.tc = c30.tc;
  f.pc = c30.pc;
  f.omega = c30.omega;
  characterise(kMethod13, 12, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(f.sg, c30.sg, 1e-10);
  EXPECT_NEAR(f.m, 415.0, 1e-4);
  EXPECT_NEAR(f.cn, 30.0, 1e-5);
  EXPECT_NEAR(f.vc, c30.vc, 1e-6 * c30.vc);

  // Option word 1 does not refine M: it stays the molecular-weight equation's value.
  Fraction g;
  g.tb = c30.tb;
  g.tc = c30.tc;
  g.pc = c30.pc;
  g.omega = c30.omega;
  characterise(kMethod13Newton, 12, g, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(g.m, rd_molecular_weight(1.8 * c30.tb, g.sg), 1e-9 * g.m);
  EXPECT_GT(std::abs(g.m - 415.0), 0.5);
}

// TB missing with OMEGA, TC and PC given: the Edmister relation solved for TB.
TEST_F(CharacterisationTest, EdmisterInversionForTheBoilingPoint) {
  Fraction f;
  f.m = 200.0;
  f.sg = 0.82;
  f.tc = 700.0;
  f.pc = 1.8e6;
  f.omega = 0.6;
  ErrorBuffer<10> err;
  characterise(kMethod13, 4, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(edmister_omega(1.8 * f.tb, 1.8 * 700.0, 1.8e6 * 0.00014503774389728312), 0.6, 1e-12);
  EXPECT_EQ(f.tc, 700.0 * 1.8 * 0.5555555555555556);
}

// SG missing, TC missing, option word 1: SG solves the molecular-weight equation on its falling
// branch.
TEST_F(CharacterisationTest, NewtonOnTheSpecificGravity) {
  Fraction f;
  f.m = 415.0;
  f.tb = 721.613;
  ErrorBuffer<10> err;
  characterise(kMethod13Newton, 12, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_GT(f.sg, 1.88 / 3.07);
  EXPECT_NEAR(rd_molecular_weight(1.8 * 721.613, f.sg), 415.0, 1e-5 * 415.0);
}

// Kesler-Lee critical temperature of n-decane (Tb 447.3 K, SG 0.7342) against 617.7 K.
TEST_F(CharacterisationTest, KeslerLeeCriticalTemperatureOfDecane) {
  Fraction f;
  f.m = 142.28;
  f.sg = 0.7342;
  f.tb = 447.3;
  ErrorBuffer<10> err;
  characterise(kMethod13, 12, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(f.tc, 617.7, 0.015 * 617.7);
  EXPECT_NEAR(1.8 * f.tc, kl_critical_temperature(1.8 * 447.3, 0.7342), 1e-9);
}

// A light fraction whose Kesler-Lee acentric factor is negative: one warning, every output set.
TEST_F(CharacterisationTest, NegativeAcentricFactorWarns) {
  Fraction f;
  f.cn = 2.0;
  ErrorBuffer<10> err;
  characterise(kMethod13, 12, f, err);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), -13861);
  EXPECT_FALSE(ERRFAT(err));
  EXPECT_LT(f.omega, 0.0);
  for (double x : {f.m, f.sg, f.tb, f.tc, f.pc, f.vc}) EXPECT_GT(x, 0.0);
  // Below 6 carbons the critical volume is the Riazi-Daubert one.
  const double tbr = 1.8 * f.tb;
  EXPECT_NEAR(f.vc, 7.0434e-07 * std::pow(tbr, 2.3829) / std::pow(f.sg, 1.683) * 6.2428e-05,
              1e-12 * f.vc);
}

// Without an option word the molecular weight is not refined.
TEST_F(CharacterisationTest, NoOptionWordLeavesTheMolecularWeightUnrefined) {
  Fraction f;
  f.tb = 700.0;
  f.sg = 0.9;
  ErrorBuffer<10> err;
  characterise(kMethod13NoWord, 12, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(f.m, rd_molecular_weight(1.8 * 700.0, 0.9), 1e-9 * f.m);
}

// Method 13 with kind 7: the n-paraffin's M and SG replace the caller's.
TEST_F(CharacterisationTest, ParaffinKindTakesTheParaffinsWeightAndGravity) {
  Fraction f;
  f.cn = 10.0;
  f.m = 999.0;
  f.sg = 0.5;
  ErrorBuffer<10> err;
  characterise(kMethod13, 7, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(f.cn, 10.0);
  EXPECT_EQ(f.m, SCNMW(1, 10.0));
  EXPECT_EQ(f.sg, SCNSG(1, 10.0));
  for (double x : {f.tb, f.tc, f.pc, f.vc, f.omega}) EXPECT_GT(x, 0.0);
}

// Method 13 with kind 8 and CN 12 only: M and SG from the generic tables, the equivalent fraction
// is the fraction itself, and the Twu route on it fills the rest.
TEST_F(CharacterisationTest, NaphthenicKindGoesThroughTwu) {
  Fraction f;
  f.cn = 12.0;
  ErrorBuffer<10> err;
  characterise(kMethod13, 8, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(f.cn, 12.0);
  EXPECT_EQ(f.m, 163.0);
  EXPECT_EQ(f.sg, SCNSG(0, 12.0));

  Fraction twu;
  twu.cn = 12.0;
  twu.m = 163.0;
  twu.sg = SCNSG(0, 12.0);
  PCTWUP(2, kMethod13, 13, twu.cn, twu.m, twu.sg, twu.tb, twu.tc, twu.pc, twu.vc, twu.omega, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(f.tb, twu.tb, 1e-10 * twu.tb);
  EXPECT_NEAR(f.tc, twu.tc, 1e-10 * twu.tc);
  EXPECT_NEAR(f.pc, twu.pc, 1e-10 * twu.pc);
  EXPECT_NEAR(f.vc, twu.vc, 1e-10 * twu.vc);
  EXPECT_NEAR(f.omega, twu.omega, 1e-10);
}

// The equivalent fraction is a generic fraction (a fixed point of the tables) with the molar
// volume of the fraction it stands for.
TEST_F(CharacterisationTest, EquivalentFractionsKeepTheMolarVolume) {
  ErrorBuffer<10> err;
  for (double cn : {6.0, 10.0, 20.0, 30.0, 45.0, 70.0}) {
    double m = kMissingValue, sg = kMissingValue, eqcn = 0, eqm = 0, eqsg = 0;
    PCPEQV(cn, m, sg, eqcn, eqm, eqsg, err);
    ASSERT_EQ(err.count, 0) << cn;
    EXPECT_EQ(m, SCNMW(1, cn));
    EXPECT_EQ(sg, SCNSG(1, cn));
    EXPECT_NEAR(eqm / eqsg, m / sg, 1e-12 * m / sg) << cn;
    EXPECT_NEAR(eqsg, SCNSG(0, eqcn), 1e-15) << cn;
    EXPECT_NEAR(SCNNC(0, eqm), eqcn, 1e-5 * eqcn) << cn;
    // A paraffin is lighter than the generic fraction of its carbon number: more carbons.
    EXPECT_GT(eqcn, cn) << cn;

    double m2 = 1.1 * SCNMW(0, cn), sg2 = kMissingValue;
    PCSEQV(cn, m2, sg2, eqcn, eqm, eqsg, err);
    ASSERT_EQ(err.count, 0) << cn;
    EXPECT_EQ(m2, 1.1 * SCNMW(0, cn));
    EXPECT_EQ(sg2, SCNSG(0, cn));
    EXPECT_NEAR(eqm / eqsg, m2 / sg2, 1e-12 * m2 / sg2) << cn;
    EXPECT_NEAR(SCNNC(0, eqm), eqcn, 1e-5 * eqcn) << cn;
  }
}

// An unknown method changes nothing.
TEST_F(CharacterisationTest, UnknownMethodChangesNothing) {
  Fraction f;
  f.cn = 30.0;
  const int opt[] = {16};
  ErrorBuffer<10> err;
  characterise(opt, 12, f, err);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 12931);
  EXPECT_EQ(f.cn, 30.0);
  for (double x : {f.m, f.sg, f.tb, f.tc, f.pc, f.vc, f.omega}) EXPECT_EQ(x, kMissingValue);
  // An empty option list names no method either.
  PCCHAR(0, nullptr, 12, f.cn, f.m, f.sg, f.tb, f.tc, f.pc, f.vc, f.omega, err);
  ASSERT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 12931);
}

// The list a caller hands down may be the tail of its own: codes land behind the caller's.
TEST_F(CharacterisationTest, CodesLandInTheFreeTail) {
  ErrorBuffer<3> err;
  err.append(-1);
  ErrorList sub = err.tail();
  Fraction f;
  const int opt[] = {16};
  characterise(opt, 12, f, sub);
  err.absorb(sub);
  ASSERT_EQ(err.count, 2);
  EXPECT_EQ(err.at(1), -1);
  EXPECT_EQ(err.at(2), 12931);
}

}  // namespace
}  // namespace kelmar
