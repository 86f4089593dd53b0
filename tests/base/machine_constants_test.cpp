/*
 * Checks the shared block of machine constants: every field reads zero until MCONST() first fills
 * it, MCONST() then sets fixed values in double and single precision, a repeated call changes no
 * byte, and the missing-value marker is exactly minus BIG. SETBIG copies BIG into its argument, so
 * before the first call it yields 0.
 */
#include "base/machine_constants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelmar {
namespace {

// Each test runs in its own process, so this one sees the block as the library loaded it.
TEST(MachineConstants, ZeroBeforeTheFirstCall) {
  const MachineConstants& m = machine();
  EXPECT_EQ(m.BIG, 0.0);
  EXPECT_EQ(m.SMALL, 0.0);
  EXPECT_EQ(m.EXPMAX, 0.0);
  EXPECT_EQ(m.EPS4, 0.0f);
  EXPECT_EQ(m.INTMAX, 0);
  double x = 7.0;
  SETBIG(x);
  EXPECT_EQ(x, 0.0);
}

TEST(MachineConstants, ValuesAfterMconst) {
  MCONST();
  const MachineConstants& m = machine();
  EXPECT_EQ(m.BIG, 1.0e35);
  EXPECT_EQ(m.SMALL, 1.0e-35);
  EXPECT_DOUBLE_EQ(m.SQRBIG, 3.1622776601683795e17);
  EXPECT_DOUBLE_EQ(m.SQRSML, 3.1622776601683795e-18);
  EXPECT_DOUBLE_EQ(m.EXPMAX, 80.58947775445802);
  EXPECT_EQ(m.EPS, 2.220446049250313e-16);
  EXPECT_EQ(m.SQREPS, 1.4901161193847656e-08);
  EXPECT_EQ(m.BIG4, 1.0e35f);
  EXPECT_EQ(m.SMALL4, 1.0e-35f);
  EXPECT_EQ(m.SQRBG4, static_cast<float>(3.1622776601683795e17));
  EXPECT_EQ(m.SQRSM4, static_cast<float>(3.1622776601683795e-18));
  EXPECT_EQ(m.EXPMX4, 80.5894775390625f);
  EXPECT_EQ(m.EPS4, 1.1920928955078125e-07f);
  EXPECT_FLOAT_EQ(m.SQREP4, 0.00034526698f);
  EXPECT_EQ(m.INTMAX, 1073741824);
  double x = 0.0;
  SETBIG(x);
  EXPECT_EQ(x, 1.0e35);
}

TEST(MachineConstants, SecondCallLeavesTheBlockUnchanged) {
  MCONST();
  MachineConstants before = machine();
  MCONST();
  // Comparing bytes also catches a recomputed double that differs in its last bit, which
  // EXPECT_DOUBLE_EQ would let pass.
  EXPECT_EQ(std::memcmp(&before, &machine(), sizeof before), 0);
}

TEST(MachineConstants, MissingValueIsMinusBigExactly) {
  MCONST();
  EXPECT_TRUE(is_missing(-machine().BIG));
  // -0.999e35 lies within a tenth of a percent of -BIG and is still not missing, so is_missing
  // tests equality, not a threshold.
  EXPECT_FALSE(is_missing(-0.999e35));
  EXPECT_EQ(kMissing, -machine().BIG);
}

}  // namespace
}  // namespace kelmar
