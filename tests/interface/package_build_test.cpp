// PPINIT over the library's own routines: the whole package in fifteen steps, none of which
// may leave an entry in the interface's error list (any entry, a warning included, would stop
// the set-up).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "tests/support/package_support.h"

namespace kelmar {
namespace {

using testing::call_ppinit;
using testing::install_setup_probe;
using testing::setup_steps_seen;

std::string describe(const testing::SetupStep& s) {
  std::string out = s.routine + ": " + std::to_string(s.count) + " entries";
  for (int c : s.codes) out += " " + std::to_string(c);
  return out;
}

TEST(PackageBuild, TheFirstCallBuildsThePackageAndNoStepLeavesAnEntry) {
  install_setup_probe();
  int32_t count = 0;
  EXPECT_EQ(call_ppinit(&count), 0);
  EXPECT_EQ(count, 1);

  std::vector<std::string> expected = {"LIBRST", "SRCDEF"};
  for (int k = 0; k < 11; ++k) expected.push_back("CMPADD");
  for (const char* r : {"SRCDEF", "PSCDEF", "KIJCLR", "SRCDEF", "MDLINI", "SRCKIJ", "MDLDEF",
                        "MDLDEF", "MDLDEF", "PHDDEF", "PHDDEF", "PHDDEF", "AXINIT"})
    expected.push_back(r);
  std::vector<std::string> seen;
  for (const auto& s : setup_steps_seen()) {
    seen.push_back(s.routine);
    EXPECT_EQ(s.count, 0) << describe(s);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(interface_state().errors.count, 0);
  EXPECT_TRUE(interface_state().InitialisedFlag);

  // A later call builds nothing and returns the first status.
  const std::size_t steps = setup_steps_seen().size();
  EXPECT_EQ(call_ppinit(&count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(setup_steps_seen().size(), steps);
}

TEST(PackageBuild, CompoundsAndPhasesOccupyTheirSlotsInTableOrder) {
  ASSERT_EQ(call_ppinit(), 0);
  const InterfaceState& s = interface_state();
  int nc = 0;
  NCOMPS(nc);
  EXPECT_EQ(nc, 12);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(s.InterfaceCompoundTable[k], k + 1);
    const int slot = k + 1;
    FixedText<72> name;
    ErrorBuffer<10> err;
    CMPSR7(1, &slot, -2, &name, err);
    EXPECT_EQ(name.trimmed(), kCompoundNames[k].trimmed()) << "slot " << slot;
  }
  const int kinds[3] = {1, 2, 2}, keys[3] = {0, -7, 7};
  int eos = 0;
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s.InterfacePhaseTable[j].slot, j + 1);
    int kind = 0, key = 0, models[8];
    ErrorBuffer<10> err;
    PHDGET(j + 1, kind, key, models, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(kind, kinds[j]);
    EXPECT_EQ(key, keys[j]);
    if (j == 0) eos = models[0];
    EXPECT_GE(eos, 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(models[c], eos);
    EXPECT_GE(models[3], 1);
    EXPECT_NE(models[3], eos);
    for (int c = 4; c < 8; ++c) EXPECT_EQ(models[c], 0);
  }
  // The two liquid phases share the liquid viscosity model; the vapour has the gas model.
  int m[3][8];
  for (int j = 0; j < 3; ++j) {
    int kind = 0, key = 0;
    ErrorBuffer<10> err;
    PHDGET(j + 1, kind, key, m[j], err);
  }
  EXPECT_EQ(m[1][3], m[2][3]);
  EXPECT_NE(m[0][3], m[1][3]);
  // The engine is initialised: both equilibrium-system slots are free.
  EXPECT_TRUE(is_true(equilibrium_system(1).FREE));
  EXPECT_TRUE(is_true(equilibrium_system(2).FREE));
}

TEST(PackageBuild, AfterTheSetUpThePackageAnswersItsCounts) {
  ASSERT_EQ(call_ppinit(), 0);
  int32_t n = 0;
  EXPECT_EQ(PPGETNCOMPOUNDS(&n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(PPGETNPHASES(&n), 0);
  EXPECT_EQ(n, 3);
}

}  // namespace
}  // namespace kelmar
