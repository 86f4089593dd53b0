// Twu, Cavett and Riazi-Al-Sahhaf methods: n-alkane literature values, the closed forms of
// Twu's heavy end, the perturbation's identities and the rules of what each method replaces.
#include <gtest/gtest.h>

#include <cmath>

#include "compounds/compound_table.h"
#include "compounds/petroleum_internal.h"
#include "tests/support/pseudo_compound_support.h"

namespace kelmar {
namespace {

constexpr double kMissingValue = -1.0e35;

using Fraction = testing::FractionData;

using Method = void (*)(int, const int*, int, double&, double&, double&, double&, double&,
                        double&, double&, double&, ErrorList&);

class MethodsTest : public ::testing::Test {
 protected:
  void SetUp() override { MCONST(); }

  static void run(Method method, int kind, Fraction& f, ErrorList& err) {
    const int opt[] = {13, 0};
    method(2, opt, kind, f.cn, f.m, f.sg, f.tb, f.tc, f.pc, f.vc, f.omega, err);
  }
  // The Twu reference of F.cn (or F.m) into F, in the reference's order of arguments.
  static void reference(Fraction& f, ErrorList& err) {
    PCTWUR(0, nullptr, f.cn, f.m, f.sg, f.tb, f.tc, f.pc, f.vc, f.omega, err);
  }
};

// n-decane (literature: Tb 447.3 K, Tc 617.7 K, Pc 2.11 MPa).
constexpr double kDecaneTb = 447.3;
constexpr double kDecaneTc = 617.7;
constexpr double kDecanePc = 2.11e6;
constexpr double kDecaneSg = 0.7342;
constexpr double kDecaneM = 142.285;
constexpr double kWithin = 0.015;

// F against n-decane: the n-paraffin's molecular weight, and TB, TC, PC and SG within kWithin of
// the literature values.
void expect_decane(const Fraction& f) {
  EXPECT_EQ(f.m, SCNMW(1, 10.0));
  EXPECT_NEAR(f.tb, kDecaneTb, kWithin * kDecaneTb);
  EXPECT_NEAR(f.tc, kDecaneTc, kWithin * kDecaneTc);
  EXPECT_NEAR(f.pc, kDecanePc, kWithin * kDecanePc);
  EXPECT_NEAR(f.sg, kDecaneSg, kWithin * kDecaneSg);
}

TEST_F(MethodsTest, TwuReferenceOfDecane) {
  Fraction f;
  f.cn = 10.0;
  ErrorBuffer<10> err;
  reference(f, err);
  ASSERT_EQ(err.count, 0);
  expect_decane(f);
}

// Given reference values are kept; the carbon number follows from a given molecular weight.
TEST_F(MethodsTest, TwuReferenceWritesOnlyMissingValues) {
  Fraction f;
  f.m = SCNMW(1, 30.0);
  f.tc = 900.0;
  f.pc = 1.0e6;
  ErrorBuffer<10> err;
  reference(f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(f.cn, 30.0, 1e-12);
  EXPECT_EQ(f.tc, 900.0);
  EXPECT_EQ(f.pc, 1.0e6);
  Fraction all;
  all.cn = 30.0;
  reference(all, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(f.tb, all.tb);
  EXPECT_EQ(f.sg, all.sg);
  EXPECT_EQ(f.vc, all.vc);
  EXPECT_NE(f.omega, all.omega);  // the vapour-pressure equation saw the given Pc
}

// Twu's closed forms of the heavy end: TC from 138.5 carbons on, PC and OMEGA from 100 on.
TEST_F(MethodsTest, TwuHeavyEndClosedForms) {
  ErrorBuffer<10> err;
  Fraction c140;
  c140.cn = 140.0;
  reference(c140, err);
  ASSERT_EQ(err.count, 0);
  const double tcr140 = 2197.116 - 1.8 * (18517.0 * 140.0 - 521.095) / (140.0 * 140.0);
  EXPECT_NEAR(c140.tc, 0.5555555555555556 * tcr140, 1e-9);

  Fraction c100;
  c100.cn = 100.0;
  reference(c100, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(c100.pc, 20213707.777 / 100.0, 1e-6);
  EXPECT_NEAR(c100.omega, 0.017359231 * 100.0 + 0.86206769, 1e-12);

  Fraction c99;
  c99.cn = 99.0;
  reference(c99, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NE(c99.pc, 20213707.777 / 99.0);
  EXPECT_NE(c99.omega, 0.017359231 * 99.0 + 0.86206769);
}

// Twu's ratio: 1 at f = 0, 3 at f = 0.25 (first form), more than 3.6 just beyond, below 1 for
// negative f.
TEST_F(MethodsTest, TwuRatioAndItsStep) {
  EXPECT_EQ(petroleum::twu_ratio(0.0), 1.0);
  EXPECT_EQ(petroleum::twu_ratio(0.25), 3.0);
  EXPECT_GT(petroleum::twu_ratio(0.25 + 1e-12), 3.6);
  EXPECT_GT(petroleum::twu_ratio(0.3), 3.6);
  EXPECT_LT(petroleum::twu_ratio(-0.1), 1.0);
}

// A fraction with the reference's own SG: every ratio is 1, the fraction is the reference.
TEST_F(MethodsTest, TwuPerturbationVanishesAtTheReferenceGravity) {
  ErrorBuffer<10> err;
  for (double cn : {10.0, 30.0, 120.0}) {
    Fraction ref;
    ref.cn = cn;
    reference(ref, err);
    ASSERT_EQ(err.count, 0);
    Fraction f;
    f.cn = cn;
    f.m = ref.m;
    f.sg = ref.sg;
    run(PCTWUP, 7, f, err);
    ASSERT_EQ(err.count, 0) << cn;
    EXPECT_EQ(f.tb, ref.tb) << cn;
    EXPECT_EQ(f.tc, ref.tc) << cn;
    EXPECT_EQ(f.vc, ref.vc) << cn;
    EXPECT_NEAR(f.pc, ref.pc, 1e-12 * ref.pc) << cn;
    EXPECT_NEAR(f.omega, ref.omega, 1e-9) << cn;
  }
}

// A denser fraction of the same carbon number and boiling point has a higher critical
// temperature and pressure and a smaller critical volume.
TEST_F(MethodsTest, TwuPerturbationTrends) {
  ErrorBuffer<10> err;
  Fraction ref;
  ref.cn = 20.0;
  reference(ref, err);
  Fraction dense;
  dense.cn = 20.0;
  dense.m = ref.m;
  dense.tb = ref.tb;
  dense.sg = ref.sg + 0.05;
  run(PCTWUP, 8, dense, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_GT(dense.tc, ref.tc);
  EXPECT_GT(dense.pc, ref.pc);
  EXPECT_LT(dense.vc, ref.vc);
}

TEST_F(MethodsTest, CavettOfDecane) {
  Fraction f;
  f.m = kDecaneM;
  f.sg = kDecaneSg;
  f.tb = kDecaneTb;
  ErrorBuffer<10> err;
  run(PCCAVT, 7, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(f.tc, kDecaneTc, kWithin * kDecaneTc);
  EXPECT_NEAR(f.pc, kDecanePc, 0.03 * kDecanePc);
  EXPECT_NEAR(f.omega, 0.4884, 0.02 * 0.4884);
  EXPECT_EQ(f.tb, kDecaneTb);
  EXPECT_NEAR(f.cn, 10.0, 1e-3);
}

// Cavett replaces a given TC (and PC, OMEGA); a given TB stands.
TEST_F(MethodsTest, CavettReplacesGivenCriticalData) {
  Fraction f;
  f.m = kDecaneM;
  f.sg = kDecaneSg;
  f.tb = kDecaneTb;
  f.tc = 900.0;
  f.pc = 5.0e6;
  f.omega = 0.1;
  ErrorBuffer<10> err;
  run(PCCAVT, 7, f, err);
  ASSERT_EQ(err.count, 0);
  Fraction g;
  g.m = kDecaneM;
  g.sg = kDecaneSg;
  g.tb = kDecaneTb;
  run(PCCAVT, 7, g, err);
  EXPECT_EQ(f.tc, g.tc);
  EXPECT_EQ(f.pc, g.pc);
  EXPECT_EQ(f.omega, g.omega);
  EXPECT_EQ(f.tb, kDecaneTb);
}

// Below 6 carbons Cavett's critical volume comes from Zc = 0.29 - 0.085 omega.
TEST_F(MethodsTest, CavettLightFractionVolume) {
  Fraction f;
  f.cn = 5.0;
  ErrorBuffer<10> err;
  run(PCCAVT, 12, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(f.m, SCNMW(0, 5.0));
  EXPECT_EQ(f.sg, SCNSG(0, 5.0));
  EXPECT_NEAR(f.pc * f.vc / (8.31441 * f.tc), 0.29 - 0.085 * f.omega, 1e-12);
}

TEST_F(MethodsTest, RiaziAlSahhafOfDecane) {
  Fraction f;
  f.cn = 10.0;
  ErrorBuffer<10> err;
  run(PCRASC, 7, f, err);
  ASSERT_EQ(err.count, 0);
  expect_decane(f);
}

// Aromatics above 800 g/mol: omega 2.0; CN 30 with M missing takes M in the kind's mode.
TEST_F(MethodsTest, RiaziAlSahhafAromatics) {
  ErrorBuffer<10> err;
  Fraction heavy;
  heavy.m = 900.0;
  run(PCRASC, 9, heavy, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(heavy.omega, 2.0);
  Fraction c30;
  c30.cn = 30.0;
  run(PCRASC, 10, c30, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(c30.m, SCNMW(3, 30.0));
  EXPECT_EQ(c30.m, 415.0 - 48.0);
}

// Kinds without a critical-volume correlation fail after TC, PC, OMEGA, TB and SG are written.
TEST_F(MethodsTest, RiaziAlSahhafKindWithoutCriticalVolume) {
  for (int kind : {4, 5, 11, 12, 13, 14, 15}) {
    Fraction f;
    f.m = 400.0;
    ErrorBuffer<10> err;
    run(PCRASC, kind, f, err);
    ASSERT_EQ(err.count, 1) << kind;
    EXPECT_EQ(err.at(1), 13891) << kind;
    for (double x : {f.tb, f.tc, f.pc, f.omega, f.sg}) EXPECT_GT(x, 0.0) << kind;
    EXPECT_EQ(f.vc, kMissingValue);
    EXPECT_EQ(f.cn, kMissingValue);
  }
}

// Riazi-Al-Sahhaf replaces a given TC, PC and OMEGA; given TB and SG stand.
TEST_F(MethodsTest, RiaziAlSahhafReplacesGivenCriticalData) {
  Fraction f;
  f.m = 200.0;
  f.tb = 500.0;
  f.sg = 0.8;
  f.tc = 1.0e3;
  f.pc = 1.0e7;
  f.omega = 0.0;
  ErrorBuffer<10> err;
  run(PCRASC, 8, f, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(f.tb, 500.0);
  EXPECT_EQ(f.sg, 0.8);
  EXPECT_NE(f.tc, 1.0e3);
  EXPECT_NE(f.pc, 1.0e7);
  EXPECT_NE(f.omega, 0.0);
}

}  // namespace
}  // namespace kelmar
