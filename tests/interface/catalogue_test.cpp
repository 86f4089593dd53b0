// Counts, name getters, the pressure-dependent pair and the phase descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interface/package.h"
#include "tests/support/package_support.h"
#include "tests/support/setup_standins.h"

namespace kelmar {
namespace {

using testing::init_with_standins;
using testing::padded;
using testing::text;

// With no initialisation both counts answer status 1 yet still write 0 into n, replacing its 5.
TEST(Catalogue, PackageCountsBeforeTheSetUpAnswerOneAndZero) {
  int32_t n = 5;
  EXPECT_EQ(PPGETNCOMPOUNDS(&n), 1);
  EXPECT_EQ(n, 0);
  n = 5;
  EXPECT_EQ(PPGETNPHASES(&n), 1);
  EXPECT_EQ(n, 0);
}

// After init_with_standins the package holds twelve compounds and three phases, and the counts
// answer 0.
TEST(Catalogue, PackageCountsAfterTheSetUp) {
  init_with_standins();
  int32_t n = 0;
  EXPECT_EQ(PPGETNCOMPOUNDS(&n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(PPGETNPHASES(&n), 0);
  EXPECT_EQ(n, 3);
}

// These counts answer 0 whatever the set-up, and the package has no pressure-dependent properties.
TEST(Catalogue, VocabularyCountsNeedNoSetUp) {
  struct Case {
    int32_t (*fn)(int32_t*);
    int32_t n;
  };
  const Case cases[] = {{PPGETNCONSTPROPS, 19}, {PPGETNTDEPPROPS, 15}, {PPGETN1PHASEPROPS, 23},
                        {PPGETN2PHASEPROPS, 3}, {PPGETNPDEPPROPS, 0}};
  for (const Case& c : cases) {
    int32_t n = -1;
    EXPECT_EQ(c.fn(&n), 0);
    EXPECT_EQ(n, c.n);
  }
}

using NameGetter = int32_t (*)(const int32_t*, char*, int32_t);

struct NameCase {
  NameGetter fn;
  int32_t count;
  int32_t index;
  const char* name;
};

// Names come back exactly as stored, mixed case and spelling included, blank-padded to the
// buffer's 40 characters.
TEST(Catalogue, NameGettersAnswerFromTheirTablesAsStored) {
  const NameCase cases[] = {
      {PPGETCONSTPROPNAME, 19, 0, "CASREGISTRYNUMBER"},
      {PPGETCONSTPROPNAME, 19, 18, "TRIPLEPOINTTEMPERATURE"},
      {PPGETTDEPPROPNAME, 15, 8, "thermalConductivityOfVapor"},
      {PPGETTDEPPROPNAME, 15, 12, "viscosityOfVapour"},
      {PPGET1PHASEPROPNAME, 23, 19, "logFugacityCoefficient.Dmoles"},
      {PPGET1PHASEPROPNAME, 23, 22, "volume.Dmoles"},
      {PPGET2PHASEPROPNAME, 3, 1, "logKvalue.Dtemperature"},
  };
  for (const NameCase& c : cases) {
    char buf[40];
    EXPECT_EQ(c.fn(&c.index, buf, 40), 0);
    EXPECT_EQ(text(buf, 40), padded(c.name, 40));
  }
}

// The name at index 3 is cut to the buffer's ten characters, with no terminator.
TEST(Catalogue, NameIntoAShortBufferIsTruncated) {
  char buf[10];
  const int32_t index = 3;
  EXPECT_EQ(PPGETCONSTPROPNAME(&index, buf, 10), 0);
  EXPECT_EQ(text(buf, 10), "CRITICALCO");
}

TEST(Catalogue, IndexOutOfRangeReturnsOneAndLeavesTheBufferUntouched) {
  const std::pair<NameGetter, int32_t> getters[] = {{PPGETCONSTPROPNAME, 19},
                                                    {PPGETTDEPPROPNAME, 15},
                                                    {PPGET1PHASEPROPNAME, 23},
                                                    {PPGET2PHASEPROPNAME, 3}};
  for (const auto& [fn, count] : getters) {
    // Indices are zero-based, so count itself is the first one refused; the int32 extremes are
    // refused the same way.
    for (int32_t index : {-1, count, count + 100, INT32_MIN, INT32_MAX}) {
      char buf[12];
      // The buffer is filled with # so that any write shows.
      std::fill(std::begin(buf), std::end(buf), '#');
      EXPECT_EQ(fn(&index, buf, 12), 1);
      EXPECT_EQ(text(buf, 12), std::string(12, '#'));
    }
  }
}

// Pressure-dependent names and values answer 1 both before and after the set-up, and write neither
// the buffer nor the value.
TEST(Catalogue, PressureDependentPairAlwaysAnswersOneAndTouchesNothing) {
  char buf[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  const int32_t index = 0;
  EXPECT_EQ(PPGETPDEPPROPNAME(&index, buf, 8), 1);
  double p = 1e5, value = 42.0;
  EXPECT_EQ(PPGETPDEP(&index, "X", 1, &p, &value), 1);
  EXPECT_EQ(value, 42.0);
  init_with_standins();
  EXPECT_EQ(PPGETPDEPPROPNAME(&index, buf, 8), 1);
  EXPECT_EQ(text(buf, 8), "########");
}

// The not-initialised status 1 comes before the index check; after the set-up both 3 and -1 answer
// 2.
TEST(Catalogue, PhaseIndexIsCheckedAfterTheInitialisation) {
  char label[20], state[20], key[20];
  const int32_t three = 3;
  EXPECT_EQ(PPGETPHASE(&three, label, 20, state, 20, key, 20), 1);
  init_with_standins();
  EXPECT_EQ(PPGETPHASE(&three, label, 20, state, 20, key, 20), 2);
  const int32_t minus = -1;
  EXPECT_EQ(PPGETPHASE(&minus, label, 20, state, 20, key, 20), 2);
}

TEST(Catalogue, PhasesOfThePackage) {
  init_with_standins();
  struct Case {
    int32_t index;
    const char* label;
    const char* state;
    const char* key;
  };
  // Only the aqueous liquid names a key compound; the other two key fields come back blank.
  const Case cases[] = {{0, "VAPOUR", "Vapor", ""},
                        {1, "LIQUID", "Liquid", ""},
                        {2, "AQUEOUSLIQUID", "Liquid", "WATER"}};
  for (const Case& c : cases) {
    // The state buffer is 12 characters, so Vapor and Liquid come back blank-padded to 12.
    char label[20], state[12], key[20];
    EXPECT_EQ(PPGETPHASE(&c.index, label, 20, state, 12, key, 20), 0);
    EXPECT_EQ(text(label, 20), padded(c.label, 20));
    EXPECT_EQ(text(state, 12), padded(c.state, 12));
    EXPECT_EQ(text(key, 20), padded(c.key, 20));
  }
}

TEST(Catalogue, PhaseInfoKeys) {
  init_with_standins();
  struct Case {
    int32_t index;
    const char* key;
    int32_t status;
    const char* value;
  };
  // Keys match in any case with trailing blanks ignored; a property a phase does not define
  // answers status 0 with UNDEFINED, and the non-aqueous liquid excludes WATER.
  const Case cases[] = {
      {0, "STATEOFAGGREGATION", 0, "Vapor"},
      {0, "KEYCOMPOUNDID", 0, "UNDEFINED"},
      {0, "EXCLUDEDCOMPOUNDID", 0, "UNDEFINED"},
      {1, "keycompoundid", 0, "UNDEFINED"},
      {1, "ExcludedCompoundId   ", 0, "WATER"},
      {2, "KEYCOMPOUNDID", 0, "WATER"},
      {2, "EXCLUDEDCOMPOUNDID", 0, "UNDEFINED"},
      {2, "densitydescription", 0, "UNDEFINED"},
      {1, "USERDESCRIPTION", 0, "UNDEFINED"},
      {0, "TYPEOFSOLID", 0, "UNDEFINED"},
      {2, "TypeOfSolid", 0, "UNDEFINED"},
      {0, " STATEOFAGGREGATION", 3, nullptr},  // a leading blank counts
      {0, "STATE", 3, nullptr},
  };
  for (const Case& c : cases) {
    char value[20];
    std::fill(std::begin(value), std::end(value), '#');
    EXPECT_EQ(PPGETPHASEINFO(&c.index, c.key, static_cast<int32_t>(std::strlen(c.key)), value, 20),
              c.status)
        << c.key;
    // Where the key is refused, the whole buffer must still hold # characters.
    EXPECT_EQ(text(value, 20), c.value ? padded(c.value, 20) : std::string(20, '#')) << c.key;
  }
}

TEST(Catalogue, PhaseInfoKeyLongerThanSeventyTwoIsJudgedByItsFirstSeventyTwo) {
  init_with_standins();
  // The first 72 characters are USERDESCRIPTION followed by blanks, so the TRAILING text past them
  // does not spoil the match.
  std::string key = padded("USERDESCRIPTION", 72) + "TRAILING";
  char value[9];
  const int32_t index = 0;
  EXPECT_EQ(PPGETPHASEINFO(&index, key.data(), static_cast<int32_t>(key.size()), value, 9), 0);
  // UNDEFINED fills the nine-character buffer exactly.
  EXPECT_EQ(text(value, 9), "UNDEFINED");
  EXPECT_EQ(PPGETPHASEINFO(&index, key.data(), -4, value, 9), 3);  // an empty key matches nothing
}

}  // namespace
}  // namespace kelmar
