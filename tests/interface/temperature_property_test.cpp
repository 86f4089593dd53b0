// PPGETTDEP on the real package: each name reaches its correlation, the physical anchors of the
// package's data, and the answers for data a compound lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "tests/support/package_support.h"

namespace kelmar {
namespace {

using namespace testing;

// Each test starts from a freshly initialised package; a nonzero status from call_ppinit stops the
// test before its body runs.
class TemperatureProperty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(call_ppinit(), 0); }
};

// Passes the index and temperature by address and the name with its explicit length, so the name
// needs no terminator; returns the status and leaves the answer in value.
int32_t tdep(int32_t index, const std::string& name, double t, double& value) {
  return PPGETTDEP(&index, name.data(), static_cast<int32_t>(name.size()), &t, &value);
}

// What the correlation behind each name answers when called directly for one compound.
double direct(int prop, int slot, double t) {
  ErrorBuffer<10> err;
  const int list[1] = {slot};
  double a = -1, b = -1, c = -1;
  // The case number is the position of the name in kTDepPropNames, since the test below passes its
  // loop index k. Cases 3 to 5 share IGHSCP and take its first, third or second output, case 4
  // with the flag set. Cases 13 and 14 answer the reciprocal of the first output.
  switch (prop) {
    case 0: CPLIQ(1, list, t, &a, err); return a;
    case 1: CPSOL(1, list, t, &a, err); return a;
    case 2: TDHVAP(1, list, t, false, &a, &b, err); return a;
    case 3: IGHSCP(1, list, t, false, &a, &b, &c, err); return a;
    case 4: IGHSCP(1, list, t, true, &a, &b, &c, err); return c;
    case 5: IGHSCP(1, list, t, false, &a, &b, &c, err); return b;
    case 6: SURTEN(1, list, t, false, &a, &b, err); return a;
    case 7: TCLIQ(1, list, t, false, &a, &b, err); return a;
    case 8: TCVAP(1, list, t, false, &a, &b, err); return a;
    case 9: TDVAPP(1, list, t, false, &a, &b, err); return a;
    case 10: VIRIAL(1, list, t, false, &a, &b, err); return a;
    case 11: VISLIQ(1, list, t, false, &a, &b, err); return a;
    case 12: VISVAP(1, list, t, false, &a, &b, err); return a;
    // The floor of 1e-35 keeps a zero or negative output from dividing by zero; such a value
    // becomes 1e35.
    case 13: TDLDEN(1, list, t, 0, &a, &b, &c, err); return 1.0 / std::max(a, 1e-35);
    case 14: DENSOL(1, list, t, false, &a, &b, err); return 1.0 / std::max(a, 1e-35);
    // An index beyond the table answers 0.
    default: return 0;
  }
}

// Four compounds at temperatures inside their usual ranges, each asked for every name in the
// table, so each name is tried on light, polar, aromatic and pseudo compounds.
TEST_F(TemperatureProperty, EveryNameReachesItsOwnCorrelation) {
  struct State {
    int32_t index;
    double t;
  };
  const State states[] = {{kMethane, 150.0}, {kWater, 350.0}, {kBenzene, 250.0},
                          {kPseudoC30, 500.0}};
  for (const State& st : states) {
    for (int k = 0; k < kTDepProps; ++k) {
      const std::string name(kTDepPropNames[k].trimmed());
      double v = 0;
      const int32_t status = tdep(st.index, name, st.t, v);
      // Status -1 marks data the compound lacks; the value is then the missing marker -1e35 and
      // there is no correlation result to compare.
      if (status == -1) {
        EXPECT_EQ(v, -1.0e35);
        continue;
      }
      ASSERT_EQ(status, 0) << name;
      // Exact equality: the export must reproduce the correlation's value bit for bit. The
      // correlation's list takes the compound as index plus one, so water's index k is slot k + 1.
      EXPECT_EQ(v, direct(k, st.index + 1, st.t)) << name << " of " << st.index;
    }
  }
}

TEST_F(TemperatureProperty, IdealGasEnthalpyAndEntropyVanishAtTheReferenceTemperature) {
  // Indices 0 to 11 cover the twelve compounds of the package.
  for (int32_t index = 0; index < 12; ++index) {
    double h = 1, s = 1;
    // At 298.15 K both the ideal-gas enthalpy and entropy must lie within 1e-6 of zero.
    EXPECT_EQ(tdep(index, "idealGasEnthalpy", 298.15, h), 0) << index;
    EXPECT_EQ(tdep(index, "idealGasEntropy", 298.15, s), 0) << index;
    EXPECT_LT(std::fabs(h), 1e-6) << index;
    EXPECT_LT(std::fabs(s), 1e-6) << index;
  }
}

TEST_F(TemperatureProperty, ThePseudoCompoundHasNoBankOnlyCorrelations) {
  // Each of these six names answers status -1 and the missing marker for the pseudo compound,
  // while its liquid heat capacity still answers, near 953 within 10.
  for (const char* name : {"heatCapacityOfSolid", "surfaceTension", "thermalConductivityOfLiquid",
                           "thermalConductivityOfVapor", "virialCoefficient", "volumeOfSolid"}) {
    double v = 0;
    EXPECT_EQ(tdep(kPseudoC30, name, 400.0, v), -1) << name;
    EXPECT_EQ(v, -1.0e35) << name;
  }
  double cp = 0;
  EXPECT_EQ(tdep(kPseudoC30, "heatCapacityOfLiquid", 400.0, cp), 0);
  EXPECT_NEAR(cp, 953.0, 10.0);
}

TEST_F(TemperatureProperty, VapourPressureAtTheNormalBoilingPoint) {
  double p = 0;
  EXPECT_EQ(tdep(kWater, "vaporPressure", 373.15, p), 0);
  EXPECT_NEAR(p, 101325.0, 1013.25);
  // The name lookup ignores case and trailing blanks: upper case, lower case and a padded name all
  // give the same value as the plain name.
  for (const char* name : {"VAPORPRESSURE", "vaporpressure", "vaporPressure     "}) {
    double q = 0;
    EXPECT_EQ(tdep(kWater, name, 373.15, q), 0);
    EXPECT_EQ(q, p);
  }
  // Every compound with a boiling point (carbon dioxide's item 7 is not one).
  for (int32_t index = 0; index < 12; ++index) {
    if (index == kCarbonDioxide) continue;
    double tb = 0;
    // The length 18 is the number of characters of NORMALBOILINGPOINT.
    const int32_t st = PPGETCONST(&index, "NORMALBOILINGPOINT", 18, &tb);
    ASSERT_EQ(st, 0) << index;
    double v = 0;
    EXPECT_EQ(tdep(index, "vaporPressure", tb, v), 0) << index;
    // At its own normal boiling point each compound's vapour pressure must lie within 3% of one
    // atmosphere, 101325 ± 3039.75 Pa.
    EXPECT_NEAR(v, 101325.0, 0.03 * 101325.0) << index;
  }
}

TEST_F(TemperatureProperty, PlausibleValuesForMethaneAndWater) {
  // Textbook anchors with tolerances: methane's ideal-gas heat capacity near 35.7, water's molar
  // liquid volume near 18.07e-6 at 298.15 K, its heat of vaporization near 40.65e3 at 373.15 K,
  // and the two viscosities.
  double v = 0;
  EXPECT_EQ(tdep(kMethane, "idealGasHeatCapacity", 300.0, v), 0);
  EXPECT_NEAR(v, 35.7, 0.5);
  EXPECT_EQ(tdep(kWater, "volumeOfLiquid", 298.15, v), 0);
  EXPECT_NEAR(v, 18.07e-6, 0.2e-6);
  EXPECT_EQ(tdep(kWater, "heatOfVaporization", 373.15, v), 0);
  EXPECT_NEAR(v, 40.65e3, 0.5e3);
  EXPECT_EQ(tdep(kWater, "viscosityOfLiquid", 298.15, v), 0);
  EXPECT_NEAR(v, 0.89e-3, 0.05e-3);
  EXPECT_EQ(tdep(kMethane, "viscosityOfVapour", 300.0, v), 0);
  EXPECT_NEAR(v, 11.1e-6, 0.5e-6);
}

// Outside a correlation's range the routine warns and extrapolates; the export answers 0.
TEST_F(TemperatureProperty, ARangeWarningPassesWithStatusZero) {
  double v = 0;
  // 200 K lies below water's correlation range: the call still answers 0, the list holds at least
  // one non-fatal code, and the extrapolated pressure stays between 0 and 10 Pa.
  EXPECT_EQ(tdep(kWater, "vaporPressure", 200.0, v), 0);
  EXPECT_GT(interface_state().errors.count, 0);
  EXPECT_FALSE(ERRFAT(interface_state().errors));
  EXPECT_GT(v, 0.0);
  EXPECT_LT(v, 10.0);
}

}  // namespace
}  // namespace kelmar
