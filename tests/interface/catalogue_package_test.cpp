// PPGETCOMPOUND and PPGETCONST on the real package: the compounds' identification, their
// constants in SI with the two unit conversions, and the answers for data the package lacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "tests/support/compound_support.h"
#include "tests/support/package_support.h"

namespace kelmar {
namespace {

using namespace testing;

// Every test here starts after call_ppinit answered 0; the ASSERT in SetUp ends the test before
// any export is called if the initialisation fails.
class CataloguePackage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(call_ppinit(), 0); }
};

// Passes the name's strlen as its length, so any blank inside the string, leading or trailing,
// reaches the export; the index is copied to a local because the export takes it by address.
int32_t get_const(int32_t index, const char* name, double& value) {
  return PPGETCONST(&index, name, static_cast<int32_t>(std::strlen(name)), &value);
}

TEST_F(CataloguePackage, CompoundIdentification) {
  struct Case {
    int32_t index;
    const char* name;
    const char* formula;
    const char* cas;
  };
  const Case cases[] = {{kMethane, "METHANE", "C1H4", "74-82-8"},
                        {kWater, "WATER", "H2O1", "7732-18-5"},
                        {kPseudoC30, "C30+", "", ""}};
  for (const Case& c : cases) {
    char name[20], formula[20], cas[12];
    ASSERT_EQ(PPGETCOMPOUND(&c.index, name, 20, formula, 20, cas, 12), 0) << c.name;
    EXPECT_EQ(text(name, 20), padded(c.name, 20));
    EXPECT_EQ(text(formula, 20), padded(c.formula, 20));
    EXPECT_EQ(text(cas, 12), padded(c.cas, 12));
  }
  // Index 12 is one past the last of the twelve compounds (0 to 11): status 2, and none of the
  // three buffers, here all the same array, is written.
  const int32_t twelve = 12;
  char a[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(PPGETCOMPOUND(&twelve, a, 4, a, 4, a, 4), 2);
  EXPECT_EQ(text(a, 4), "####");
}

TEST_F(CataloguePackage, EveryCompoundHasItsNameAndEveryBankCompoundAFormulaAndCas) {
  for (int32_t index = 0; index < 12; ++index) {
    char name[20], formula[20], cas[12];
    ASSERT_EQ(PPGETCOMPOUND(&index, name, 20, formula, 20, cas, 12), 0);
    EXPECT_EQ(text(name, 20), padded(std::string(kCompoundNames[index].trimmed()), 20));
    if (index == kPseudoC30) continue;
    EXPECT_NE(text(formula, 20), std::string(20, ' ')) << index;
    // A shown CAS starts with neither a zero nor a blank: leading zeros are dropped and the text
    // is left-aligned.
    EXPECT_NE(cas[0], '0') << index;
    EXPECT_NE(cas[0], ' ') << index;
    // The stored CAS, leading zeros aside.
    const int slot = index + 1;
    FixedText<72> stored;
    ErrorBuffer<10> err;
    CMPSR7(1, &slot, -1, &stored, err);
    const std::string full(stored.trimmed());
    // The CAS as shown with trailing blanks cut: the last non-blank position plus one is its
    // length.
    const std::string shown = text(cas, 12).substr(0, text(cas, 12).find_last_not_of(' ') + 1);
    // The stored text must end in the shown CAS and hold only zeros before it: with shown length L
    // and stored length F, the first non-zero sits at F - L.
    EXPECT_EQ(full.substr(full.size() - shown.size()), shown);
    EXPECT_EQ(full.find_first_not_of('0'), full.size() - shown.size());
  }
}

TEST_F(CataloguePackage, TextsAreCutToTheCallersLength) {
  const int32_t methane = kMethane;
  char name[3], formula[2], cas[5];
  // Each text is cut at the caller's length with no terminator: METHANE to MET, C1H4 to C1,
  // 74-82-8 to 74-82.
  ASSERT_EQ(PPGETCOMPOUND(&methane, name, 3, formula, 2, cas, 5), 0);
  EXPECT_EQ(text(name, 3), "MET");
  EXPECT_EQ(text(formula, 2), "C1");
  EXPECT_EQ(text(cas, 5), "74-82");
}

TEST_F(CataloguePackage, ConstantWorkedNumbers) {
  double v = 0;
  // The name matches in any case, and the value is the stored float widened to double, hence the
  // exact comparison with 647.096f.
  EXPECT_EQ(get_const(kWater, "criticalTemperature", v), 0);
  EXPECT_EQ(v, static_cast<double>(647.096f));
  EXPECT_EQ(get_const(kWater, "CRITICALTEMPERATURE          ", v), 0);
  EXPECT_EQ(v, static_cast<double>(647.096f));
  v = 5;
  // A leading blank makes the name unknown: status 3, and v keeps its 5, while trailing blanks
  // above did not matter.
  EXPECT_EQ(get_const(kWater, " CRITICALTEMPERATURE", v), 3);
  EXPECT_EQ(v, 5);
  // The formula is text, so it answers 4 whether or not the compound has one, as C30+ does not.
  EXPECT_EQ(get_const(kWater, "CHEMICALFORMULA", v), 4);
  EXPECT_EQ(get_const(kPseudoC30, "CHEMICALFORMULA", v), 4);
  EXPECT_EQ(get_const(kPseudoC30, "MOLECULARWEIGHT", v), 0);
  EXPECT_EQ(v, 415.0);
  // An item missing from the record answers -1 and writes the missing value -1.0e35.
  EXPECT_EQ(get_const(kPseudoC30, "GYRATIONRADIUS", v), -1);
  EXPECT_EQ(v, -1.0e35);
  // The stored dipole moment is multiplied by 3.33564e-30, the debye in coulomb-metres: 1.82 gives
  // about 6.0709e-30.
  EXPECT_EQ(get_const(kWater, "DIPOLEMOMENT", v), 0);
  EXPECT_EQ(v, static_cast<double>(1.82f) * 3.33564e-30);
  EXPECT_NEAR(v, 6.0708650e-30, 1e-37);
  // The parachor is scaled by 1.77827941e-07: 72.6 gives about 1.2910e-05.
  EXPECT_EQ(get_const(kMethane, "PARACHOR", v), 0);
  EXPECT_EQ(v, static_cast<double>(72.6f) * 1.77827941e-07);
  EXPECT_NEAR(v, 1.2910308e-05, 1e-12);
  EXPECT_EQ(get_const(kHydrogen, "DIPOLEMOMENT", v), 0);
  EXPECT_EQ(v, 0.0);
}

// Every numeric constant of every compound is the record's item, converted where the record
// holds another unit; a missing item answers -1 with the missing value.
TEST_F(CataloguePackage, EveryConstantIsTheRecordItemInSi) {
  for (int32_t index = 0; index < 12; ++index) {
    for (int k = kConstPropItemTable[0]; k <= kConstProps; ++k) {
      const int item = kConstPropItemTable[k];
      const std::string name(kConstPropNames[k - 1].trimmed());
      double v = 0;
      const int32_t status = get_const(index, name.c_str(), v);
      const double held = stored_item(index + 1, item);
      // Where the record holds the missing value, the export must answer -1 and pass that value on
      // unchanged.
      if (held == -1.0e35) {
        EXPECT_EQ(status, -1) << index << " " << name;
        EXPECT_EQ(v, -1.0e35);
        continue;
      }
      EXPECT_EQ(status, 0) << index << " " << name;
      // Items 19 and 20 take the dipole-moment and parachor factors checked above; every other
      // item is compared unscaled.
      const double factor = item == 19 ? 3.33564e-30 : item == 20 ? 1.77827941e-07 : 1.0;
      EXPECT_EQ(v, held * factor) << index << " " << name;
    }
  }
}

}  // namespace
}  // namespace kelmar
