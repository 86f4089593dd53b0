// PPINIT's every-call behaviour and the package set-up's step sequence, over stand-ins for the
// routines it calls. Each test is its own process, so each sees a freshly loaded library.
#include <gtest/gtest.h>

#include <string>

#include "interface/package.h"
#include "tests/support/package_support.h"
#include "tests/support/setup_standins.h"

namespace kelmar {
namespace {

using testing::call_ppinit;
using testing::install_setup_standins;
using testing::setup_record;

// Before any PPINIT call, the state must read as freshly loaded: the status starts at -1, not 0,
// so an unbuilt package cannot pass for a successful build.
TEST(PackageEntry, StateAtLoad) {
  const InterfaceState& s = interface_state();
  EXPECT_EQ(s.InitCounter, 0);
  EXPECT_EQ(s.InitStatus, -1);
  EXPECT_FALSE(s.InitialisedFlag);
  EXPECT_FALSE(s.AltModeFlag);
  EXPECT_EQ(s.errors.count, 0);
  for (int slot : s.InterfaceCompoundTable) EXPECT_EQ(slot, 0);
}

// The version text is cut to the buffer's length when shorter and padded with spaces when longer.
// For example, length 4 gives "1.0.", and length 10 gives the six characters plus four spaces.
// Every call is counted, even when nothing is rebuilt.
TEST(PackageEntry, VersionTextIsTruncatedOrPadded) {
  install_setup_standins();
  char four[4];
  int32_t count = 0;
  PPINIT(four, 4, &count);
  EXPECT_EQ(std::string(four, 4), "1.0.");
  char ten[10];
  PPINIT(ten, 10, &count);
  EXPECT_EQ(std::string(ten, 10), "1.0.05    ");
  char eight[8];
  PPINIT(eight, 8, &count);
  EXPECT_EQ(std::string(eight, 8), "1.0.05  ");
  EXPECT_EQ(count, 3);
}

// Lengths of 0 and -5 leave the caller's buffer untouched but still raise the call counter.
TEST(PackageEntry, ZeroOrNegativeVersionLengthWritesNothing) {
  install_setup_standins();
  char buf[4] = {'x', 'x', 'x', 'x'};
  int32_t count = 0;
  PPINIT(buf, 0, &count);
  PPINIT(buf, -5, &count);
  EXPECT_EQ(std::string(buf, 4), "xxxx");
  EXPECT_EQ(count, 2);
}

TEST(PackageEntry, OnlyTheFirstCallBuildsAndEveryCallReturnsItsStatus) {
  install_setup_standins();
  int32_t count = 0;
  EXPECT_EQ(call_ppinit(&count), 0);
  EXPECT_EQ(count, 1);
  const std::size_t calls = setup_record().calls.size();
  EXPECT_EQ(call_ppinit(&count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(setup_record().calls.size(), calls);
  EXPECT_TRUE(interface_state().InitialisedFlag);
}

// The flag is set by hand between calls, so only the second call's clearing can make it false
// again; the set-up itself does not run a second time.
TEST(PackageEntry, EveryCallClearsTheAlternativeModeFlag) {
  install_setup_standins();
  call_ppinit();
  interface_state().AltModeFlag = true;
  call_ppinit();
  EXPECT_FALSE(interface_state().AltModeFlag);
}

TEST(PackageSetup, CallsTheStepsInOrderAndFillsTheTables) {
  install_setup_standins();
  ASSERT_EQ(call_ppinit(), 0);
  const auto& r = setup_record();
  std::vector<std::string> expected = {"LIBRST", "SRCDEF"};
  for (int k = 0; k < 11; ++k) expected.push_back("CMPADD");
  for (const char* c : {"SRCDEF", "PSCDEF", "KIJCLR", "SRCDEF", "MDLINI", "SRCKIJ", "MDLDEF",
                        "MDLDEF", "MDLDEF", "PHDDEF", "PHDDEF", "PHDDEF", "AXINIT"})
    expected.push_back(c);
  EXPECT_EQ(r.calls, expected);
  // Three SRCDEF calls are made, and the record keeps the kind passed to each one in call order.
  EXPECT_EQ(r.srcdef_kinds, (std::vector<int>{10, 13, 9}));

  const InterfaceState& s = interface_state();
  for (int k = 0; k < 12; ++k) EXPECT_EQ(s.InterfaceCompoundTable[k], k + 1);
  EXPECT_EQ(r.srckij_n, 0);
  EXPECT_EQ(r.srckij_list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(r.mdldef_eos_options, (std::vector<int>{3, 0, 4}));  // the k_ij instance

  // Models M1, M2, M3 are slots 1, 2, 3 of the stand-in.
  EXPECT_EQ(r.phddef_models[0], (std::vector<int>{1, 1, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(r.phddef_models[1], (std::vector<int>{1, 1, 1, 3, 0, 0, 0, 0}));
  EXPECT_EQ(r.phddef_models[2], (std::vector<int>{1, 1, 1, 3, 0, 0, 0, 0}));
  EXPECT_EQ(r.phddef_kind_key,
            (std::vector<std::pair<int, int>>{{1, 0}, {2, -7}, {2, 7}}));
  for (int j = 0; j < 3; ++j) EXPECT_EQ(s.InterfacePhaseTable[j].slot, j + 1);
  // A phase's label is stored in its interface slot along with its kind and key.
  EXPECT_EQ(s.InterfacePhaseTable[2].label.trimmed(), "AQUEOUSLIQUID");

  // Upper-case copies of the temperature-dependent names.
  EXPECT_EQ(s.TDepNamesUpper[9].trimmed(), "VAPORPRESSURE");
  EXPECT_EQ(s.TDepNamesUpper[12].trimmed(), "VISCOSITYOFVAPOUR");
}

// Any entry, a warning included, stops the set-up at its step, for good.
class FailingStep : public ::testing::TestWithParam<int> {};

TEST_P(FailingStep, ReturnsTheStepNumberOnThisAndEveryLaterCall) {
  const int step = GetParam();
  install_setup_standins(step);
  EXPECT_EQ(call_ppinit(), step);
  EXPECT_EQ(call_ppinit(), step);
  EXPECT_FALSE(interface_state().InitialisedFlag);
  int32_t n = 99;
  EXPECT_EQ(PPGETNCOMPOUNDS(&n), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(PPGETNPHASES(&n), 1);
  const int32_t index = 0;
  char label[20], state[20], key[20];
  EXPECT_EQ(PPGETPHASE(&index, label, 20, state, 20, key, 20), 1);
  EXPECT_EQ(interface_state().errors.count, 1);  // the step's entry stays in the list
}

// Range(1, 16) stops before 16, so the fifteen steps run as Step1 to Step15.
INSTANTIATE_TEST_SUITE_P(AllSteps, FailingStep, ::testing::Range(1, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Step" + std::to_string(info.param);
                         });

// Step 3 reports at its fourth CMPADD call. The loop stops there, so three compounds stay in the
// table and the fourth slot is left at 0.
TEST(PackageSetup, CompoundLoopStopsAtTheFirstCompoundThatReports) {
  install_setup_standins(3, 4);
  EXPECT_EQ(call_ppinit(), 3);
  int added = 0;
  for (const auto& c : setup_record().calls) added += c == "CMPADD";
  EXPECT_EQ(added, 4);
  EXPECT_EQ(interface_state().InterfaceCompoundTable[3], 0);  // the failed one is not kept
  EXPECT_EQ(interface_state().InterfaceCompoundTable[2], 3);
}

// Step 13 fails while the second phase is being defined. Its label, kind and key stay set, and the
// third slot is never filled.
TEST(PackageSetup, FailedPhaseKeepsItsLabelKindAndKey) {
  install_setup_standins(13);
  EXPECT_EQ(call_ppinit(), 13);
  const InterfacePhase& liquid = interface_state().InterfacePhaseTable[1];
  EXPECT_EQ(liquid.label.trimmed(), "LIQUID");
  EXPECT_EQ(liquid.kind, 2);
  EXPECT_EQ(liquid.key, -7);
  EXPECT_EQ(interface_state().InterfacePhaseTable[2].label.trimmed(), "");
}

}  // namespace
}  // namespace kelmar
