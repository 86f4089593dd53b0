// The alternative interface: its initialiser sharing the call counter with PPINIT, compounds
// added from their basic constants, the set-up over them, the reduced single-phase entry and the
// pass-throughs. Built on the real library routines (the alternative package needs no bank
// compound and no viscosity model), each test in its own process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "interface/package.h"
#include "equilibrium/flash.h"
#include "tests/support/compound_support.h"
#include "tests/support/package_support.h"
#include "tests/support/phprop_call.h"
#include "tests/support/setup_standins.h"

namespace kelmar {
namespace {

using testing::call_ppinit;
using testing::stored_item;
using testing::text;

// Used only by the entropy check in the reduced-entry test, where totals and departures differ by
// kR·ln(p/1e5).
constexpr double kR = 8.31441;

// Calls PPXINIT with an 8-character version buffer and returns its status. The call counter it
// writes is copied out only when asked for.
int32_t xinit(int32_t* count = nullptr) {
  char version[8];
  int32_t c = 0;
  const int32_t status = PPXINIT(version, 8, &c);
  if (count != nullptr) *count = c;
  return status;
}

struct BasicCompound {
  const char* name;
  const char* formula;
  const char* cas;
  double m, tb;
  double crit[4];  // omega, Pc, Tc, Vc
};
const BasicCompound kMethane{"METHANE", "C1H4", "74-82-8", 16.043, 111.66,
                             {0.0115, 4.599e6, 190.56, 98.6e-6}};
const BasicCompound kWater{"WATER", "H2O1", "7732-18-5", 18.015, 373.15,
                           {0.3449, 22.064e6, 647.096, 55.95e-6}};
const BasicCompound kPropane{"PROPANE", "C3H8", "74-98-6", 44.097, 231.04,
                             {0.1521, 4.2512e6, 369.83, 200.0e-6}};

// Lengths go in as strlen counts, so the routine gets explicit sizes. The index starts at -7 so a
// test can see it was overwritten: a refused add writes -1, and a successful one gives a 0-based
// position whose compound slot is one higher.
int32_t add(const BasicCompound& c, int32_t* index = nullptr) {
  int32_t i = -7;
  const int32_t status = PPXADDCOMPOUND(
      c.name, static_cast<int32_t>(std::strlen(c.name)), c.formula,
      static_cast<int32_t>(std::strlen(c.formula)), c.cas, static_cast<int32_t>(std::strlen(c.cas)),
      &c.m, &c.tb, c.crit, &i);
  if (index != nullptr) *index = i;
  return status;
}

// Reads text item `item` of 1-based compound slot `slot` through CMPSR7 into a 72-character field
// and trims it. The add tests use item -2 for the name, -3 for the formula and -1 for the CAS
// number.
std::string stored_text(int slot, int item) {
  FixedText<72> buf;
  ErrorBuffer<10> err;
  CMPSR7(1, &slot, item, &buf, err);
  return std::string(buf.trimmed());
}

// PPXINIT, methane and water, PPXSETUP.
void build_methane_water() {
  // A failing ASSERT here returns only from this helper; the calling test is marked failed but its
  // own lines still run.
  ASSERT_EQ(xinit(), 0);
  ASSERT_EQ(add(kMethane), 0);
  ASSERT_EQ(add(kWater), 0);
  ASSERT_EQ(PPXSETUP(), 0);
}

TEST(AlternativeInit, FirstCallSetsUpTheAlternativePackage) {
  int32_t count = 0;
  EXPECT_EQ(xinit(&count), 0);
  // The counter counts every initialiser call, from PPXINIT or PPINIT alike, so the first call in
  // the process gives 1.
  EXPECT_EQ(count, 1);
  const InterfaceState& s = interface_state();
  EXPECT_TRUE(s.InitialisedFlag);
  EXPECT_TRUE(s.AltModeFlag);
  EXPECT_EQ(s.InitStatus, 0);
  EXPECT_EQ(s.errors.count, 0);
  const char* labels[3] = {"VAPOUR", "LIQUID", "AQUEOUSLIQUID"};
  // Both liquid phases have water as key compound, with codes -7 and 7 of opposite sign; the
  // vapour has neither a key nor a key compound.
  const int kinds[3] = {1, 2, 2}, keys[3] = {0, -7, 7};
  // The key CAS is held in the stored 11-character form: "7732-18-5" padded on the left with two
  // zeros.
  const char* key_cas[3] = {"", "007732-18-5", "007732-18-5"};
  const char* key_name[3] = {"", "WATER", "WATER"};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s.InterfacePhaseTable[j].label.trimmed(), labels[j]);
    EXPECT_EQ(s.InterfacePhaseTable[j].kind, kinds[j]);
    EXPECT_EQ(s.InterfacePhaseTable[j].key, keys[j]);
    EXPECT_EQ(s.InterfacePhaseTable[j].slot, 0);  // no engine phase yet
    EXPECT_EQ(alternative_state().KeyCompoundCas[j].trimmed(), key_cas[j]);
    EXPECT_EQ(alternative_state().KeyCompoundName[j].trimmed(), key_name[j]);
  }
  // Reduced property k answers as single-phase property ReducedMap[k]. For example, reduced 4
  // becomes 7 and reduced 5 becomes 10, as the reduced-entry index test confirms.
  EXPECT_EQ(alternative_state().ReducedMap, (std::array<int, 6>{1, 2, 4, 6, 7, 10}));
  EXPECT_EQ(s.TDepNamesUpper[9].trimmed(), "VAPORPRESSURE");
  // The reset emptied the compound table.
  int nc = -1;
  NCOMPS(nc);
  EXPECT_EQ(nc, 0);
}

TEST(AlternativeInit, LaterCallsReturnTheFirstStatusAndLeaveTheModeAlone) {
  ASSERT_EQ(xinit(), 0);
  // Clearing the flag by hand lets the next call show that a later initialisation does not set it
  // again.
  interface_state().AltModeFlag = false;
  int32_t count = 0;
  EXPECT_EQ(xinit(&count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(interface_state().AltModeFlag);
}

TEST(AlternativeInit, AfterPpinitItReturnsPpinitsStatusAndChangesNothing) {
  // Installed with 5, the set-up routines make PPINIT fail with that status, so InitialisedFlag
  // stays false.
  testing::install_setup_standins(5);
  ASSERT_EQ(call_ppinit(), 5);
  // The number of recorded set-up calls is kept so the later comparison shows PPXINIT made no
  // set-up call of its own.
  const std::size_t calls = testing::setup_record().calls.size();
  int32_t count = 0;
  // PPXINIT returns the status stored by PPINIT and only advances the shared counter to 2.
  EXPECT_EQ(xinit(&count), 5);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(testing::setup_record().calls.size(), calls);
  EXPECT_FALSE(interface_state().AltModeFlag);
  EXPECT_FALSE(interface_state().InitialisedFlag);
}

TEST(AlternativeInit, PpinitAfterItReturnsZeroAndClearsTheMode) {
  ASSERT_EQ(xinit(), 0);
  int32_t count = 0;
  // PPINIT after PPXINIT succeeds with 0 and counts as the second call. It clears the alternative
  // mode and leaves the package initialised.
  EXPECT_EQ(call_ppinit(&count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(interface_state().AltModeFlag);
  EXPECT_TRUE(interface_state().InitialisedFlag);
}

TEST(AlternativeInit, ResetFailureGivesOneAndModelResetFailureTwoForGood) {
  testing::install_setup_standins(1);
  // With the set-up routines installed under 1 the reset fails, and the second call repeats status
  // 1 instead of retrying, leaving both flags false.
  EXPECT_EQ(xinit(), 1);
  EXPECT_EQ(xinit(), 1);
  EXPECT_FALSE(interface_state().InitialisedFlag);
  EXPECT_FALSE(interface_state().AltModeFlag);
}

TEST(AlternativeInit, ModelResetFailureGivesTwo) {
  testing::install_setup_standins(7);  // the stand-in MDLINI reports
  // The failing model reset gives 2 on every call, and a later add is refused with status 1 and
  // index -1.
  EXPECT_EQ(xinit(), 2);
  EXPECT_EQ(xinit(), 2);
  int32_t index = 0;
  EXPECT_EQ(add(kMethane, &index), 1);
  EXPECT_EQ(index, -1);
}

TEST(AlternativeNames, ReducedListsAnswerWithoutInitialisation) {
  struct Case {
    int32_t (*count)(int32_t*);
    int32_t (*name)(const int32_t*, char*, int32_t);
    std::vector<std::string> names;
  };
  // The lists hold 4 constant, 3 ideal-gas and 6 single-phase names. The single-phase names, in
  // this order, are the reduced indices 0 to 5 used by PPX1PHASEPROPS below.
  const Case cases[] = {
      {PPXGETNCONSTPROPS, PPXGETCONSTPROPNAME,
       {"ACENTRICFACTOR", "CRITICALPRESSURE", "CRITICALTEMPERATURE", "CRITICALVOLUME"}},
      {PPXGETNIGPROPS, PPXGETIGPROPNAME,
       {"idealGasEnthalpy", "idealGasHeatCapacity", "idealGasEntropy"}},
      {PPXGETN1PHASEPROPS, PPXGET1PHASEPROPNAME,
       {"enthalpy", "entropy", "heatCapacityCp", "logFugacityCoefficient", "molecularWeight",
        "volume"}},
  };
  for (const Case& c : cases) {
    int32_t n = -1;
    EXPECT_EQ(c.count(&n), 0);
    EXPECT_EQ(n, static_cast<int32_t>(c.names.size()));
    for (int32_t k = 0; k < n; ++k) {
      char buf[40];
      EXPECT_EQ(c.name(&k, buf, 40), 0);
      std::string want = c.names[static_cast<std::size_t>(k)];
      // Names come back padded with blanks to the whole 40-character buffer, with no terminator
      // expected.
      want.resize(40, ' ');
      EXPECT_EQ(text(buf, 40), want);
    }
    // -1 and n lie just outside the valid range 0..n-1. Each gives status 1 and leaves the buffer
    // untouched, as the # fill shows.
    for (int32_t k : {-1, n}) {
      char buf[4] = {'#', '#', '#', '#'};
      EXPECT_EQ(c.name(&k, buf, 4), 1);
      EXPECT_EQ(text(buf, 4), "####");
    }
  }
  int32_t n = -1;
  // Unlike the name lists, the compound and phase counts fail with status 1 before initialisation.
  EXPECT_EQ(PPXGETNCOMPOUNDS(&n), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(PPXGETNPHASES(&n), 1);
  ASSERT_EQ(xinit(), 0);
  EXPECT_EQ(PPXGETNCOMPOUNDS(&n), 0);
  // After initialisation the compound count is 12 although nothing was added, the same 12 the
  // full-table test accepts. The phase count is 3.
  EXPECT_EQ(n, 12);
  EXPECT_EQ(PPXGETNPHASES(&n), 0);
  EXPECT_EQ(n, 3);
}

TEST(AlternativeCompounds, AddStoresTextsConstantsAndTheIdealGasBlock) {
  ASSERT_EQ(xinit(), 0);
  int32_t index = -7;
  ASSERT_EQ(add(kMethane, &index), 0);
  EXPECT_EQ(index, 0);
  // Position 0 in the interface table maps to engine slot 1, which the following reads address.
  EXPECT_EQ(interface_state().InterfaceCompoundTable[0], 1);
  EXPECT_EQ(stored_text(1, -2), "METHANE");
  EXPECT_EQ(stored_text(1, -3), "C1H4");
  // The CAS number is stored as 11 characters: "74-82-8" has 7, so four zeros go in front.
  EXPECT_EQ(stored_text(1, -1), "000074-82-8");
  // CompoundCas is a 12-character field, hence the one trailing blank.
  EXPECT_EQ(alternative_state().CompoundCas[0].view(), "000074-82-8 ");
  // Each pair is an engine item number and the value expected in slot 1. The molar mass is at 1,
  // the boiling point at 7, and the four critical values at 5, 3, 2 and 4. Items 23, 208, 209, 216
  // and 217 hold fixed values.
  const std::pair<int, double> items[] = {{23, 1.0},      {1, 16.043},      {7, 111.66},
                                          {5, 0.0115},    {3, 4.599e6},     {2, 190.56},
                                          {4, 98.6e-6},   {208, 5.0},       {209, 0.0},
                                          {216, 0.0},     {217, 10000.0}};
  for (const auto& [item, value] : items) EXPECT_EQ(stored_item(1, item), value) << item;

  ASSERT_EQ(add(kWater, &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(stored_text(2, -1), "007732-18-5");
  EXPECT_EQ(interface_state().errors.count, 0);
}

TEST(AlternativeCompounds, CasNumbersAreBroughtToTheStoredForm) {
  ASSERT_EQ(xinit(), 0);
  struct Case {
    const char* given;
    const char* stored;
  };
  // Blanks are trimmed first. Text shorter than 11 characters is padded with leading zeros to 11,
  // text of 11 or 12 is kept, and longer text is cut to its first 12 characters without padding.
  const Case cases[] = {
      {"74-82-8", "000074-82-8"},
      {"   7732-18-5  ", "007732-18-5"},
      {"12345678-90-1", "12345678-90-"},  // the first 12 characters, no zeros
      {"1234567-89-0", "1234567-89-0"},
      {"123456-78-9", "123456-78-9"},
  };
  int slot = 0;
  for (const Case& c : cases) {
    BasicCompound b = kMethane;
    b.cas = c.given;
    int32_t index = -1;
    ASSERT_EQ(add(b, &index), 0) << c.given;
    // Compound slots are 1-based, one above the index PPXADDCOMPOUND returns.
    slot = index + 1;
    EXPECT_EQ(stored_text(slot, -1), c.stored) << c.given;
    EXPECT_EQ(alternative_state().CompoundCas[static_cast<std::size_t>(index)].trimmed(), c.stored);
  }
}

TEST(AlternativeCompounds, AFullTableRefusesTheThirteenthWithStatusTwo) {
  ASSERT_EQ(xinit(), 0);
  // Twelve adds fill the table; repeats of the same compound are accepted.
  for (int k = 0; k < 12; ++k) ASSERT_EQ(add(kMethane), 0);
  int32_t index = 5;
  // The thirteenth add is refused with 2 and writes -1 over the preset 5.
  EXPECT_EQ(add(kMethane, &index), 2);
  EXPECT_EQ(index, -1);
}

TEST(AlternativeCompounds, AGivenValueThatIsMissingIsNotStored) {
  ASSERT_EQ(xinit(), 0);
  const double m = 30.07, missing = -1.0e35;
  const double crit[4] = {0.099, 4.872e6, 305.32, 145.5e-6};
  int32_t index = -1;
  // Only the boiling point is passed as -1.0e35. The molar mass beside it is stored as given, and
  // item 7 reads back that same -1.0e35.
  ASSERT_EQ(PPXADDCOMPOUND("ETHANE", 6, "C2H6", 4, "74-84-0", 7, &m, &missing, crit, &index), 0);
  EXPECT_EQ(stored_item(1, 1), m);
  EXPECT_EQ(stored_item(1, 7), -1.0e35);
}

TEST(AlternativeSetup, RefusesBeforeInitialisationAndWithoutCompounds) {
  // Set-up needs an initialiser call first (status 1) and at least one compound (status 2).
  EXPECT_EQ(PPXSETUP(), 1);
  ASSERT_EQ(xinit(), 0);
  EXPECT_EQ(PPXSETUP(), 2);
}

TEST(AlternativeSetup, DefinesTheEquationOfStateAndThePhasesKeyedByCas) {
  ASSERT_EQ(xinit(), 0);
  ASSERT_EQ(add(kMethane), 0);
  ASSERT_EQ(add(kWater), 0);  // water in slot 2
  ASSERT_EQ(PPXSETUP(), 0);
  EXPECT_EQ(interface_state().errors.count, 0);
  const int want_keys[3] = {0, -2, 2};
  const int want_kinds[3] = {1, 2, 2};
  for (int j = 0; j < 3; ++j) {
    const InterfacePhase& phase = interface_state().InterfacePhaseTable[j];
    // Set-up gives the three interface phases engine slots 1, 2 and 3 in table order.
    EXPECT_EQ(phase.slot, j + 1);
    // The engine keys are water's slot, 2, found by CAS and carrying the sign of the interface
    // code: -7 becomes -2 and 7 becomes 2, while the interface table keeps -7 and 7.
    EXPECT_EQ(phase.key, (std::array<int, 3>{0, -7, 7})[j]);  // the interface keeps its code
    int kind = 0, key = 0, models[8];
    ErrorBuffer<10> err;
    PHDGET(phase.slot, kind, key, models, err);
    EXPECT_EQ(kind, want_kinds[j]);
    EXPECT_EQ(key, want_keys[j]);
    // The first three model entries hold one and the same model number, at least 1; the other five
    // are 0.
    EXPECT_GE(models[0], 1);
    EXPECT_EQ(models[1], models[0]);
    EXPECT_EQ(models[2], models[0]);
    for (int c = 3; c < 8; ++c) EXPECT_EQ(models[c], 0);
  }
}

TEST(AlternativeSetup, WithoutWaterTheLiquidPhasesHaveNoKey) {
  ASSERT_EQ(xinit(), 0);
  ASSERT_EQ(add(kMethane), 0);
  ASSERT_EQ(add(kPropane), 0);
  ASSERT_EQ(PPXSETUP(), 0);
  for (int j = 0; j < 3; ++j) {
    int kind = 0, key = 9, models[8];
    ErrorBuffer<10> err;
    PHDGET(interface_state().InterfacePhaseTable[j].slot, kind, key, models, err);
    // When no compound carries the key CAS, every engine key is 0.
    EXPECT_EQ(key, 0);
  }
}

// Every set-up defines a further source of binary parameters and none is released: the
// registry's five handles run out at the sixth call.
TEST(AlternativeSetup, TheSixthSetUpRunsOutOfDataSources) {
  ASSERT_EQ(xinit(), 0);
  ASSERT_EQ(add(kMethane), 0);
  // Five set-ups succeed; the sixth returns 3.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(PPXSETUP(), 0) << k;
  EXPECT_EQ(PPXSETUP(), 3);
}

TEST(AlternativeProperties, ReducedEntryAnswersTotalsAndNamesTheIdealGasCounterpart) {
  build_methane_water();
  const int32_t vapour = 0, n = 1, idx[1] = {0};
  const double t = 300.0, p = 1.0e6, x[1] = {1.0};
  int32_t rows = -1, cols = -1, ig = -9;
  double h = 0, s = 0, lnphi = 0;
  // Reduced codes follow the single-phase name list: 0 is enthalpy, 1 entropy and 3
  // logFugacityCoefficient.
  const int32_t enthalpy = 0, entropy = 1, lnphi_prop = 3;
  ASSERT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &enthalpy, &rows, &cols, &h, &ig), 0);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(cols, 1);
  // The last argument gives the ideal-gas counterpart's index in the ideal-gas name list: enthalpy
  // gives 0 (idealGasEnthalpy), entropy 2 (idealGasEntropy), and lnphi -1 for none.
  EXPECT_EQ(ig, 0);
  ASSERT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &entropy, &rows, &cols, &s, &ig), 0);
  EXPECT_EQ(ig, 2);
  ASSERT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &lnphi_prop, &rows, &cols, &lnphi, &ig),
            0);
  EXPECT_EQ(ig, -1);

  // The same state on the departure basis, straight from the evaluator. The compounds added
  // here have a zero ideal-gas heat capacity, so the totals differ from the departures only by
  // the pressure term of the entropy.
  testing::PhpropOutputs o;
  testing::PhpropRequest q;
  // The evaluator is asked for the engine phase behind the interface vapour, with compound list
  // {1}, methane's engine slot.
  q.islot = interface_state().InterfacePhaseTable[0].slot;
  q.iopt = kRequestPhaseState;
  q.t = t;
  q.p = p;
  const int list[1] = {1};
  q.nc = 1;
  q.list = list;
  q.x = x;
  q.lh = testing::kValue;
  q.lf = testing::kValue;
  q.igsw = 1;
  testing::call_phprop(q, o);
  ASSERT_EQ(o.err.count, 0);
  // The tolerance scales with |o.h|; the last check keeps o.h away from zero so this comparison
  // can fail.
  EXPECT_NEAR(h, o.h, 1e-9 * std::fabs(o.h));
  // At p = 1e6 the pressure term is 8.31441·ln(10), about 19.14, taken off the departure entropy.
  EXPECT_NEAR(s, o.s - kR * std::log(p / 1.0e5), 1e-9);
  EXPECT_EQ(lnphi, o.lnphi[0]);
  EXPECT_LT(o.h, 0.0);
}

TEST(AlternativeProperties, ReducedEntryChecksItsIndexAndAsksThroughTheMap) {
  const int32_t vapour = 0, n = 1, idx[1] = {0}, prop = 0;
  const double t = 300.0, p = 1.0e5, x[1] = {1.0};
  int32_t rows = 5, cols = 5, ig = 5;
  double r[4] = {};
  // Before any set-up the reduced entry fails with 1, zeroing rows and naming no counterpart.
  EXPECT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &prop, &rows, &cols, r, &ig), 1);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(ig, -1);
  build_methane_water();
  // The map has six entries, so -1 and 6 fall outside it. Each gives status 6 with rows 0 and
  // counterpart -1.
  for (int32_t bad : {-1, 6}) {
    rows = cols = ig = 5;
    EXPECT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &bad, &rows, &cols, r, &ig), 6);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(ig, -1);
  }
  // The map's molecularWeight and volume answer as the single-phase properties 7 and 10.
  const int32_t mw = 4, vol = 5, seven = 7, ten = 10;
  double a = 0, b = 0;
  ASSERT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &mw, &rows, &cols, &a, &ig), 0);
  ASSERT_EQ(PP1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &seven, &rows, &cols, &b), 0);
  EXPECT_EQ(a, b);
  // 16.043 is methane's molar mass as given to add: reduced 4 answers as single-phase 7.
  EXPECT_EQ(a, 16.043);
  EXPECT_EQ(ig, -1);
  ASSERT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &vol, &rows, &cols, &a, &ig), 0);
  ASSERT_EQ(PP1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &ten, &rows, &cols, &b), 0);
  EXPECT_EQ(a, b);
  // A failing call still names the counterpart: heatCapacityCp at a negative pressure.
  const int32_t cp = 2;
  const double bad_p = -1.0;
  EXPECT_EQ(PPX1PHASEPROPS(&vapour, &t, &bad_p, &n, idx, x, &cp, &rows, &cols, &a, &ig), 2);
  // The counterpart index 1, idealGasHeatCapacity, is written even though the call fails with 2.
  EXPECT_EQ(ig, 1);
}

// After PPINIT the reduced map was never filled: every reduced property is absent (status 6)
// rather than silently another property.
TEST(AlternativeProperties, AfterPpinitTheReducedMapIsEmpty) {
  testing::install_setup_standins();
  ASSERT_EQ(call_ppinit(), 0);
  const int32_t vapour = 0, n = 1, idx[1] = {0}, prop = 0;
  const double t = 300.0, p = 1.0e5, x[1] = {1.0};
  int32_t rows = 5, cols = 5, ig = 5;
  double r = 0;
  // With the map empty after PPINIT the entry returns 6, and the counterpart reads 0.
  EXPECT_EQ(PPX1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &prop, &rows, &cols, &r, &ig), 6);
  EXPECT_EQ(ig, 0);
}

TEST(AlternativeProperties, WithoutViscosityModelsViscosityAnswersEight) {
  build_methane_water();
  const int32_t vapour = 0, liquid = 1, n = 1, idx[1] = {0}, viscosity = 9;
  const double t = 300.0, p = 1.0e5, x[1] = {1.0};
  int32_t rows = 5, cols = 5;
  double r = 42.0;
  // Single-phase property 9 is viscosity. With no viscosity model, either phase returns 8, leaves
  // the result untouched and zeroes rows and cols.
  EXPECT_EQ(PP1PHASEPROPS(&vapour, &t, &p, &n, idx, x, &viscosity, &rows, &cols, &r), 8);
  EXPECT_EQ(PP1PHASEPROPS(&liquid, &t, &p, &n, idx, x, &viscosity, &rows, &cols, &r), 8);
  EXPECT_EQ(r, 42.0);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(cols, 0);
}

TEST(AlternativePassThroughs, AnswerAsTheExports) {
  build_methane_water();
  const int32_t liquid = 1;
  char a[20], b[20], c[20], d[20], e[20], f[20];
  // Each pass-through must return what its export returns for the same arguments and fill the same
  // texts.
  EXPECT_EQ(PPXGETPHASE(&liquid, a, 20, b, 20, c, 20), PPGETPHASE(&liquid, d, 20, e, 20, f, 20));
  EXPECT_EQ(text(a, 20), text(d, 20));
  EXPECT_EQ(text(b, 20), text(e, 20));
  EXPECT_EQ(PPXGETPHASEINFO(&liquid, "EXCLUDEDCOMPOUNDID", 18, a, 20), 0);
  // For the liquid the excluded-compound query reads WATER, the key compound name set by the
  // initialiser.
  EXPECT_EQ(text(a, 5), "WATER");
  const int32_t three = 3;
  // Phase indices run from 0 to 2, so 3 is refused with 2.
  EXPECT_EQ(PPXGETPHASE(&three, a, 20, b, 20, c, 20), 2);

  const int32_t n = 2, idx[2] = {0, 1}, yes = 1;
  const double t = 350.0, p = 2.0e6, x[2] = {0.9, 0.1};
  // The dn arrays take n·n = 4 values; the other arrays take n.
  double l1[2], dt1[2], dp1[2], dn1[4], l2[2], dt2[2], dp2[2], dn2[4];
  const int32_t vapour = 0;
  ASSERT_EQ(PPXCALCLNPHI(&vapour, &t, &p, &n, idx, x, &yes, l1, &yes, dt1, &yes, dp1, &yes, dn1),
            0);
  ASSERT_EQ(PPCALCLNPHI(&vapour, &t, &p, &n, idx, x, &yes, l2, &yes, dt2, &yes, dp2, &yes, dn2),
            0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(l1[i], l2[i]);
    EXPECT_EQ(dt1[i], dt2[i]);
    EXPECT_EQ(dp1[i], dp2[i]);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dn1[i], dn2[i]);
}

TEST(AlternativeReset, EmptiesTheCompoundTable) {
  ASSERT_EQ(xinit(), 0);
  ASSERT_EQ(add(kMethane), 0);
  // PPXRESET empties the table, so the following set-up finds no compound and returns 2.
  EXPECT_EQ(PPXRESET(), 0);
  int nc = -1;
  NCOMPS(nc);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(PPXSETUP(), 2);
  testing::install_setup_standins(1);  // a reset that reports
  EXPECT_EQ(PPXRESET(), 1);
}

}  // namespace
}  // namespace kelmar
