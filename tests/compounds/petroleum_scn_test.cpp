// Single-carbon-number relations: table values, the correlations beyond the tables, the
// n-paraffin and aromatic-rich modes, the inverses, and carbon numbers far outside any table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compounds/compound_table.h"

namespace kelmar {
namespace {

class ScnTest : public ::testing::Test {
 protected:
  void SetUp() override { MCONST(); }
};

struct ScnCase {
  const char* what;
  double (*fn)(int, double);
  int mode;
  double x;
  double expected;
  double tol;  // absolute
};

TEST_F(ScnTest, EdgeValues) {
  const double s30 = 0.9063249;
  const ScnCase cases[] = {
      {"SCNMW(0,30) table", SCNMW, 0, 30.0, 415.0, 0.0},
      {"SCNMW(0,30.5) halfway", SCNMW, 0, 30.5, 0.5 * (415.0 + 429.0), 1e-12},
      {"SCNMW(0,55) beyond table", SCNMW, 0, 55.0, 768.0, 1e-12},
      {"SCNMW(0,0.5) below table", SCNMW, 0, 0.5, 16.04, 0.0},
      {"SCNMW(0,-0.5) truncates toward zero", SCNMW, 0, -0.5, 16.04, 0.0},
      {"SCNMW(2,30) as mode 0", SCNMW, 2, 30.0, 415.0, 0.0},
      {"SCNMW(1,30) paraffin", SCNMW, 1, 30.0, 14.02688 * 30 + 2.01588, 1e-12},
      {"SCNMW(3,30) aromatic", SCNMW, 3, 30.0, 415.0 - 48.0, 1e-12},
      {"SCNMW(3,55) aromatic beyond", SCNMW, 3, 55.0, 768.0 - 80.0, 1e-12},
      {"SCNNC(0,415) takes k = 29", SCNNC, 0, 415.0, 30.0, 1e-12},
      {"SCNNC(0,698)", SCNNC, 0, 698.0, 50.0, 1e-12},
      {"SCNNC(0,768)", SCNNC, 0, 768.0, 55.0, 1e-12},
      {"SCNNC(0,10) below table", SCNNC, 0, 10.0, 1.0, 0.0},
      {"SCNNC(3,367)", SCNNC, 3, 415.0 - 48.0, 30.0, 1e-12},
      {"SCNSG(0,6.5) table", SCNSG, 0, 6.5, 0.5 * (0.69 + 0.727), 1e-12},
      {"SCNSG(0,7) correlation", SCNSG, 0, 7.0, 0.7270886, 1e-7},
      {"SCNSG(0,30)", SCNSG, 0, 30.0, s30, 1e-7},
      {"SCNSG(3,30)", SCNSG, 3, 30.0, s30 + 0.08, 1e-7},
      {"SCNSG(1,30) paraffin", SCNSG, 1, 30.0, 0.8090014, 1e-7},
      {"SCNNSG(0,0.727) table", SCNNSG, 0, 0.727, 7.0, 1e-12},
      {"SCNNSG(3,0.807) table", SCNNSG, 3, 0.807, 7.0, 1e-12},
      {"SCNNSG(1,0.9) beyond paraffin", SCNNSG, 1, 0.9, 1000.0, 0.0},
      {"SCNNSG(1,0.8)", SCNNSG, 1, 0.8, 24.3338, 1e-4},
      {"SCNNSG(0,0.3) below table", SCNNSG, 0, 0.3, 1.0, 0.0},
  };
  for (const ScnCase& c : cases) {
    EXPECT_NEAR(c.fn(c.mode, c.x), c.expected, c.tol) << c.what;
  }
}

TEST_F(ScnTest, SpecificGravityOfThirtyCarbonsInvertsToThirty) {
  EXPECT_NEAR(SCNNSG(0, SCNSG(0, 30.0)), 30.0, 1e-9);
  EXPECT_NEAR(SCNNSG(3, SCNSG(3, 30.0)), 30.0, 1e-9);
  EXPECT_NEAR(SCNNC(1, SCNMW(1, 30.0)), 30.0, 1e-12);
}

// Each pair inverts the other over the whole range, in every mode.
TEST_F(ScnTest, PairsInvertEachOther) {
  for (int mode = 0; mode <= 3; ++mode) {
    for (double cn = 1.0; cn <= 80.0; cn += 0.125) {
      EXPECT_NEAR(SCNNC(mode, SCNMW(mode, cn)), cn, 1e-10 * cn) << "mode " << mode << " CN " << cn;
      EXPECT_NEAR(SCNNSG(mode, SCNSG(mode, cn)), cn, 1e-10 * cn) << "mode " << mode << " CN " << cn;
    }
  }
}

// The generic correlation does not pass through the last table value (SCNSG(0, 7) is 0.7270886,
// not 0.727), so just above the table's top the inverse steps from 7.0 down to about 6.996.
TEST_F(ScnTest, InverseSpecificGravityStepsAtTheTopOfTheTable) {
  EXPECT_NEAR(SCNNSG(0, 0.727 + 1e-9), 6.996169, 1e-6);
  EXPECT_NEAR(SCNNSG(3, 0.807 + 1e-9), 6.996169, 1e-6);
  EXPECT_NEAR(SCNNSG(3, 0.807 + 1e-9), SCNNSG(0, 0.727 + 1e-9), 1e-12);
}

// Molecular weight rises monotonically with the carbon number in every mode, table to beyond.
TEST_F(ScnTest, MolecularWeightIsContinuousAndRising) {
  for (int mode = 0; mode <= 3; ++mode) {
    double prev = SCNMW(mode, 1.0);
    for (double cn = 1.001; cn <= 60.0; cn += 0.001) {
      const double m = SCNMW(mode, cn);
      EXPECT_GT(m, prev) << "mode " << mode << " CN " << cn;
      EXPECT_LT(m - prev, 0.02) << "mode " << mode << " CN " << cn;
      prev = m;
    }
  }
}

// Carbon numbers of +-BIG, beyond the int range, infinite or NaN are held within +-INTMAX
// before they are truncated: defined results, no undefined conversion.
TEST_F(ScnTest, CarbonNumbersFarOutsideTheTables) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_DOUBLE_EQ(SCNMW(0, 1e35), 698.0 + 14.0 * (1e35 - 50.0));
  EXPECT_DOUBLE_EQ(SCNMW(0, 3e9), 698.0 + 14.0 * (3e9 - 50.0));
  EXPECT_EQ(SCNMW(0, -1e35), 16.04);
  EXPECT_EQ(SCNMW(3, -3e9), 16.04 - 1.6);
  EXPECT_EQ(SCNMW(0, -inf), 16.04);
  EXPECT_EQ(SCNMW(0, nan), 16.04);
  EXPECT_EQ(SCNSG(0, 1e35), 1.07);
  EXPECT_EQ(SCNSG(0, inf), 1.07);
  EXPECT_EQ(SCNSG(0, -1e35), 0.3);
  EXPECT_EQ(SCNSG(0, nan), 0.3);
  EXPECT_EQ(SCNSG(3, nan), 0.3 + 0.08);
  EXPECT_EQ(SCNNC(0, -1e35), 1.0);
  EXPECT_EQ(SCNNC(0, nan), 1.0);
  EXPECT_EQ(SCNNSG(0, -1e35), 1.0);
}

TEST_F(ScnTest, AromaticFraction) {
  double xa = -1.0;
  PCAROF(SCNSG(0, 30.0), 415.0, xa);
  EXPECT_NEAR(xa, 0.404406, 1e-6);
  // On the paraffin line XA is 0, on the aromatic line 1; beyond them it is held.
  const double m = 200.0;
  PCAROF(0.8468 - 15.8 / m, m, xa);
  EXPECT_NEAR(xa, 0.0, 1e-12);
  PCAROF(0.8468 - 15.8 / m + 0.2456 - 1.77 / m, m, xa);
  EXPECT_NEAR(xa, 1.0, 1e-12);
  PCAROF(0.5, m, xa);
  EXPECT_EQ(xa, 0.0);
  PCAROF(1.5, m, xa);
  EXPECT_EQ(xa, 1.0);
}

}  // namespace
}  // namespace kelmar
