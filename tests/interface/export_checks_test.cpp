// The argument checks of the catalogue, temperature-dependent and property exports, in their
// specified order, over the set-up stand-ins: every case here is decided before anything is
// evaluated, and a refused call writes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "interface/package.h"
#include "tests/support/package_support.h"
#include "tests/support/setup_standins.h"

namespace kelmar {
namespace {

using testing::init_with_standins;
using testing::text;

// Used for both T and P to show that a value that is not a number fails the T and P check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Any output still holding 42 after a call was not written.
constexpr double kSentinel = 42.0;

// Gives the exports a length that leaves out the terminator.
int32_t length(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

TEST(CompoundChecks, NotInitialisedThenIndex) {
  char a[8], b[8], c[8];
  std::memset(a, '#', 8);
  const int32_t zero = 0, twelve = 12, minus = -1;
  // Before the set-up even a bad index answers 1, so the initialisation check comes first, and the
  // name buffer keeps its #.
  EXPECT_EQ(PPGETCOMPOUND(&twelve, a, 8, b, 8, c, 8), 1);
  EXPECT_EQ(text(a, 8), "########");
  double v = kSentinel;
  // CHEMICALFORMULA would be refused with 4 after the set-up; here the not-initialised 1 wins.
  EXPECT_EQ(PPGETCONST(&zero, "CHEMICALFORMULA", 15, &v), 1);
  EXPECT_EQ(v, kSentinel);
  init_with_standins();
  EXPECT_EQ(PPGETCOMPOUND(&twelve, a, 8, b, 8, c, 8), 2);
  EXPECT_EQ(PPGETCOMPOUND(&minus, a, 8, b, 8, c, 8), 2);
  EXPECT_EQ(text(a, 8), "########");
  EXPECT_EQ(PPGETCONST(&twelve, "CRITICALTEMPERATURE", 19, &v), 2);
  // An out-of-range index answers 2 even with an unknown name, so the index is checked before the
  // name.
  EXPECT_EQ(PPGETCONST(&minus, "BAD", 3, &v), 2);
  EXPECT_EQ(v, kSentinel);
}

TEST(CompoundChecks, ConstantNamesAreMatchedBeforeTheTextPropertiesAreRefused) {
  init_with_standins();
  struct Case {
    const char* name;
    int32_t status;
  };
  const Case cases[] = {
      {" CRITICALTEMPERATURE", 3},  // a leading blank counts
      {"CRITICALTEMP", 3},
      {"", 3},
      {"CHEMICALFORMULA", 4},
      {"casRegistryNumber   ", 4},
      // A name that matches and a compound slot that holds nothing: the value is missing.
      {"criticalTemperature", -1},
      {"MolecularWeight      ", -1},
  };
  for (int32_t index : {0, 6, 11}) {
    for (const Case& c : cases) {
      double v = kSentinel;
      EXPECT_EQ(PPGETCONST(&index, c.name, length(c.name), &v), c.status) << c.name;
      // Only a missing value writes to v; every refused name leaves the sentinel.
      if (c.status == -1) {
        EXPECT_EQ(v, -1.0e35) << c.name;
      } else {
        EXPECT_EQ(v, kSentinel) << c.name;
      }
    }
  }
}

TEST(TemperatureChecks, InOrderInitialisationIndexTemperatureName) {
  const int32_t zero = 0, twelve = 12;
  const double t = 300.0, minus = -1.0;
  double v = kSentinel;
  // The status climbs 1, 2, 3, 4 as the initialisation, the index, T and then the name become the
  // first check to fail.
  EXPECT_EQ(PPGETTDEP(&twelve, "nothing", 7, &minus, &v), 1);
  init_with_standins();
  EXPECT_EQ(PPGETTDEP(&twelve, "nothing", 7, &minus, &v), 2);
  EXPECT_EQ(PPGETTDEP(&zero, "nothing", 7, &minus, &v), 3);  // T before the name
  EXPECT_EQ(PPGETTDEP(&zero, "vaporPressure", 13, &minus, &v), 3);
  EXPECT_EQ(PPGETTDEP(&zero, "viscosityOfVapor", 16, &t, &v), 4);  // the name ends in "Vapour"
  EXPECT_EQ(PPGETTDEP(&zero, " vaporPressure", 14, &t, &v), 4);
  // A negative name length also answers 4.
  EXPECT_EQ(PPGETTDEP(&zero, "vaporPressure", -3, &t, &v), 4);
  EXPECT_EQ(v, kSentinel);
}

TEST(TemperatureChecks, ZeroKelvinPassesTheTemperatureCheck) {
  init_with_standins();
  const int32_t zero = 0;
  // Both zeros pass the T check, -0.0 included, since it compares equal to 0.0.
  for (double t : {0.0, -0.0}) {
    double v = kSentinel;
    // Past the checks: the stand-ins loaded no compound, so the correlation's answer is that
    // of an empty slot, a status of 0 or -1.
    const int32_t st = PPGETTDEP(&zero, "vaporPressure", 13, &t, &v);
    EXPECT_TRUE(st == 0 || st == -1) << t << ": " << st;
    // Once past the checks, v is written whatever the status.
    EXPECT_NE(v, kSentinel);
  }
}

TEST(TemperatureChecks, NamesAreMatchedOnTheirFirstFortyCharactersInAnyCase) {
  init_with_standins();
  const int32_t zero = 0;
  const double t = 300.0;
  std::string long_name = "VAPORPRESSURE";
  // VAPORPRESSURE is blank-padded to exactly 40 characters; the text after it lies beyond the
  // compared part.
  long_name.resize(40, ' ');
  long_name += "trailing text";
  // Every name here passes the name check, so only 0 or -1 from the empty slot may come back,
  // never 4.
  for (const std::string& name : {std::string("vaporPressure"), std::string("VAPORPRESSURE"),
                                  std::string("vaporpressure      "), long_name,
                                  std::string("VISCOSITYOFVAPOUR"), std::string("volumeofsolid")}) {
    double v = kSentinel;
    const int32_t st = PPGETTDEP(&zero, name.data(), static_cast<int32_t>(name.size()), &t, &v);
    EXPECT_TRUE(st == 0 || st == -1) << name << ": " << st;
  }
}

// The calculation exports' checks. Each row is one argument set and the status each export
// answers; N, IDX, PHASE and PROP are given per row.
struct PropertyCase {
  const char* what;
  double t, p;
  int32_t n;
  std::array<int32_t, 2> idx;
  int32_t phase_a, phase_b;
  int32_t prop1, prop2;
  // Expected statuses of PPCALCLNPHI, PP1PHASEPROPS and PP2PHASEPROPS; a negative entry means that
  // export is not called for the row, as it takes no argument the row breaks.
  int32_t lnphi_status, one_status, two_status;
};

// Checks run T and P (2), count (3, for 0 or 13), indices (4), phases (5), properties (6); where a
// row also has later bad arguments, the earlier check answers.
const PropertyCase kPropertyCases[] = {
    {"negative T before a bad count", -1.0, 1e5, 13, {0, 1}, 0, 0, 0, 0, 2, 2, 2},
    {"negative P", 300.0, -1.0, 2, {0, 1}, 0, 0, 0, 0, 2, 2, 2},
    {"count 0", 300.0, 1e5, 0, {0, 1}, 0, 0, 0, 0, 3, 3, 3},
    {"count 13", 300.0, 1e5, 13, {0, 1}, 0, 0, 0, 0, 3, 3, 3},
    {"T not a number before a bad count", kNaN, kNaN, 13, {0, 1}, 0, 0, 0, 0, 2, 2, 2},
    {"index 12 second", 300.0, 1e5, 2, {0, 12}, 7, 7, 99, 99, 4, 4, 4},
    {"index -1 first", 300.0, 1e5, 2, {-1, 0}, 0, 0, 0, 0, 4, 4, 4},
    {"phase 3", 300.0, 1e5, 2, {0, 1}, 3, 0, 99, 99, 5, 5, 5},
    {"phase -1", 300.0, 1e5, 1, {0, 99}, -1, 0, 0, 0, 5, 5, 5},
    {"second phase 3", 300.0, 1e5, 2, {0, 1}, 0, 3, 99, 99, -1, -1, 5},
    {"property 23 / 3", 300.0, 1e5, 2, {0, 1}, 0, 0, 23, 3, -1, 6, 6},
    {"property -1", 300.0, 1e5, 2, {0, 1}, 0, 0, -1, -1, -1, 6, 6},
};

// Calls the three exports with one row's arguments and requires the expected status, rows and cols
// reset from 9 to 0, and all 200 outputs left at 42.
void run_property_case(const PropertyCase& c, bool initialised) {
  std::array<double, 200> out;
  out.fill(kSentinel);
  const int32_t yes = 1;
  const double x[2] = {0.5, 0.5};
  int32_t rows = 9, cols = 9;
  // Before the set-up every export answers 1, whatever the row.
  const int32_t want_ln = initialised ? c.lnphi_status : 1;
  const int32_t want_one = initialised ? c.one_status : 1;
  const int32_t want_two = initialised ? c.two_status : 1;
  if (want_ln >= 0) {
    // The four output arrays sit at offsets 0, 20, 40 and 60 of out, each with its flag set by
    // yes.
    EXPECT_EQ(PPCALCLNPHI(&c.phase_a, &c.t, &c.p, &c.n, c.idx.data(), x, &yes, out.data(), &yes,
                          out.data() + 20, &yes, out.data() + 40, &yes, out.data() + 60),
              want_ln)
        << c.what;
  }
  if (want_one >= 0) {
    EXPECT_EQ(PP1PHASEPROPS(&c.phase_a, &c.t, &c.p, &c.n, c.idx.data(), x, &c.prop1, &rows, &cols,
                            out.data()),
              want_one)
        << c.what;
    EXPECT_EQ(rows, 0) << c.what;
    EXPECT_EQ(cols, 0) << c.what;
  }
  // Reset so that PP2PHASEPROPS's own zeroing of rows and cols is checked, not the earlier call's.
  rows = cols = 9;
  EXPECT_EQ(PP2PHASEPROPS(&c.phase_a, &c.phase_b, &c.t, &c.p, &c.n, c.idx.data(), x, x, &c.prop2,
                          &rows, &cols, out.data()),
            want_two)
      << c.what;
  EXPECT_EQ(rows, 0) << c.what;
  EXPECT_EQ(cols, 0) << c.what;
  for (double v : out) EXPECT_EQ(v, kSentinel) << c.what;
}

TEST(PropertyChecks, BeforeTheSetUpEveryExportAnswersOne) {
  for (const PropertyCase& c : kPropertyCases) run_property_case(c, false);
}

TEST(PropertyChecks, AfterTheSetUpTheFirstFailedCheckAnswers) {
  init_with_standins();
  for (const PropertyCase& c : kPropertyCases) run_property_case(c, true);
}

// Each null pointer answers the status of the check its argument belongs to, in the same order as
// the table above.
TEST(PropertyChecks, MissingArgumentsFailTheirOwnCheck) {
  init_with_standins();
  const int32_t phase = 0, n = 1, idx[1] = {0}, prop = 0, yes = 1;
  const double t = 300.0, p = 1e5, x[1] = {1.0};
  double out[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
  int32_t rows = 9, cols = 9;
  // A null T or P fails the T and P check with 2.
  EXPECT_EQ(PP1PHASEPROPS(&phase, nullptr, &p, &n, idx, x, &prop, &rows, &cols, out), 2);
  EXPECT_EQ(PP1PHASEPROPS(&phase, &t, nullptr, &n, idx, x, &prop, &rows, &cols, out), 2);
  EXPECT_EQ(PP1PHASEPROPS(&phase, &t, &p, nullptr, idx, x, &prop, &rows, &cols, out), 3);
  EXPECT_EQ(PP1PHASEPROPS(&phase, &t, &p, &n, nullptr, x, &prop, &rows, &cols, out), 4);
  EXPECT_EQ(PP1PHASEPROPS(nullptr, &t, &p, &n, idx, x, &prop, &rows, &cols, out), 5);
  EXPECT_EQ(PP1PHASEPROPS(&phase, &t, &p, &n, idx, x, nullptr, &rows, &cols, out), 6);
  EXPECT_EQ(PP1PHASEPROPS(&phase, &t, &p, &n, idx, nullptr, &prop, &rows, &cols, out), 7);
  // PPCALCLNPHI answers 6 for a null composition where PP1PHASEPROPS answers 7, as it takes no
  // property index.
  EXPECT_EQ(PPCALCLNPHI(&phase, &t, &p, &n, idx, nullptr, &yes, out, &yes, out, &yes, out, &yes,
                        out),
            6);
  // A null second composition also answers 7.
  EXPECT_EQ(PP2PHASEPROPS(&phase, &phase, &t, &p, &n, idx, x, nullptr, &prop, &rows, &cols, out),
            7);
  // None of the refused calls wrote to out.
  for (double v : out) EXPECT_EQ(v, kSentinel);
}

}  // namespace
}  // namespace kelmar
