// PPPTFLASH's argument checks in their order, its status codes, and the equilibrium-system slot
// it reserves and releases on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tests/support/pt_flash_support.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

// Outputs filled with sentinels, so that a test can tell what a call wrote.
struct Outputs {
  int32_t np = -7;
  std::array<int32_t, 3> present{-7, -7, -7};
  std::array<double, 3> amounts{-7, -7, -7};
  std::array<double, 36> x{};
  Outputs() { x.fill(-7.0); }
  bool untouched() const {
    return np == -7 &&
           std::all_of(present.begin(), present.end(), [](int32_t v) { return v == -7; }) &&
           std::all_of(amounts.begin(), amounts.end(), [](double v) { return v == -7.0; }) &&
           std::all_of(x.begin(), x.end(), [](double v) { return v == -7.0; });
  }
};

int32_t call(std::vector<int32_t> phases, double p, double t, std::vector<int32_t> idx,
             std::vector<double> z, Outputs& o, int32_t nph_override = -1,
             int32_t n_override = -1) {
  const int32_t nph = nph_override >= 0 ? nph_override : static_cast<int32_t>(phases.size());
  const int32_t n = n_override >= 0 ? n_override : static_cast<int32_t>(idx.size());
  phases.resize(8, 0);
  idx.resize(16, 0);
  z.resize(16, 0.0);
  return PPPTFLASH(&nph, phases.data(), &p, &t, &n, idx.data(), z.data(), &o.np, o.present.data(),
                   o.amounts.data(), o.x.data());
}

TEST(PtFlashExport, BeforeTheSetUpAnswersOne) {
  Outputs o;
  EXPECT_EQ(call({0, 1, 2}, 1e5, 300.0, {6}, {1.0}, o), 1);
  EXPECT_TRUE(o.untouched());
}

// The checks in their order; each failure writes nothing.
TEST(PtFlashExport, ChecksReturnTheirStatusInOrder) {
  ASSERT_TRUE(initialise_package());
  struct Case {
    const char* what;
    std::vector<int32_t> phases;
    double p, t;
    std::vector<int32_t> idx;
    std::vector<double> z;
    int32_t nph = -1, n = -1;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"negative T", {0, 1, 2}, 1e5, -1.0, {6}, {1.0}, -1, -1, 2},
      {"negative P", {0, 1, 2}, -1.0, 300.0, {6}, {1.0}, -1, -1, 2},
      {"negative T before N", {0}, 1e5, -1.0, {6}, {1.0}, -1, 0, 2},
      {"N 0", {0}, 1e5, 300.0, {6}, {1.0}, -1, 0, 3},
      {"N 13", {0}, 1e5, 300.0, {6}, {1.0}, -1, 13, 3},
      {"N 0 before NPH", {0}, 1e5, 300.0, {6}, {1.0}, 0, 0, 3},
      {"IDX (0, 12)", {0, 1, 2}, 1e5, 300.0, {0, 12}, {0.5, 0.5}, -1, -1, 4},
      {"IDX -1", {0, 1, 2}, 1e5, 300.0, {-1}, {1.0}, -1, -1, 4},
      {"IDX 12 before the feed sum", {0, 1, 2}, 1e5, 300.0, {12}, {0.0}, -1, -1, 4},
      {"feed 1e-40", {0, 1, 2}, 1e5, 300.0, {6}, {1e-40}, -1, -1, 5},
      {"feed all zero", {0, 1, 2}, 1e5, 300.0, {0, 6}, {0.0, 0.0}, -1, -1, 5},
      {"feed before NPH", {0}, 1e5, 300.0, {6}, {0.0}, 0, -1, 5},
      {"NPH 0", {0}, 1e5, 300.0, {6}, {1.0}, 0, -1, 7},
      {"NPH 4", {0, 1, 2, 3}, 1e5, 300.0, {6}, {1.0}, -1, -1, 7},
      {"NPH 4 before a bad phase index", {0, 7, 9, 3}, 1e5, 300.0, {6}, {1.0}, -1, -1, 7},
      {"PHASES (0, 3)", {0, 3}, 1e5, 300.0, {6}, {1.0}, -1, -1, 6},
      {"PHASES -1", {-1}, 1e5, 300.0, {6}, {1.0}, -1, -1, 6},
      {"PHASES (1, 1)", {1, 1}, 1e5, 300.0, {6}, {1.0}, -1, -1, 8},
      {"IDX (0, 0)", {0, 1, 2}, 1e5, 300.0, {0, 0}, {0.5, 0.5}, -1, -1, 8},
  };
  for (const Case& c : cases) {
    Outputs o;
    EXPECT_EQ(call(c.phases, c.p, c.t, c.idx, c.z, o, c.nph, c.n), c.status) << c.what;
    EXPECT_TRUE(o.untouched()) << c.what;
    EXPECT_TRUE(both_slots_free()) << c.what;
  }
}

// The feed is only checked as a sum: a negative amount reaches the flash, which refuses it.
TEST(PtFlashExport, NegativeFeedEntryIsRefusedByTheFlash) {
  ASSERT_TRUE(initialise_package());
  Outputs o;
  EXPECT_EQ(call({0, 1, 2}, 1e6, 300.0, {0, 6}, {0.5, -0.1}, o), 9);
  EXPECT_EQ(interface_codes(), (std::vector<int>{20134, 20002}));
  EXPECT_TRUE(both_slots_free());
}

// T = 0 passes the export's check and is refused by the flash: status 9 with the flash's single
// code in the interface's list. (A temperature that is not a number fails the export's check.)
TEST(PtFlashExport, ZeroTemperatureReachesTheFlashAndGivesNine) {
  ASSERT_TRUE(initialise_package());
  for (const double t : {0.0, -0.0}) {
    Outputs o;
    EXPECT_EQ(call({0, 1, 2}, 1e5, t, {6}, {1.0}, o), 9);
    EXPECT_EQ(interface_state().errors.count, 1);
    EXPECT_EQ(interface_codes(), std::vector<int>{20001});
    EXPECT_EQ(o.np, 0);
    EXPECT_EQ(o.present[0], -7);  // not converted
    EXPECT_TRUE(both_slots_free());
  }
}

// Water alone at 300 K and 1e5 Pa: one phase, the aqueous liquid, with the whole feed.
TEST(PtFlashExport, WaterAloneIsOneAqueousLiquid) {
  ASSERT_TRUE(initialise_package());
  Outputs o;
  ASSERT_EQ(call({0, 1, 2}, 1e5, 300.0, {6}, {2.5}, o), 0);
  ASSERT_EQ(o.np, 1);
  EXPECT_EQ(o.present[0], kAqueousPhase);
  EXPECT_EQ(o.amounts[0], 2.5);
  EXPECT_EQ(o.x[0], 1.0);
  EXPECT_EQ(o.present[1], -7);
  EXPECT_EQ(o.amounts[1], -7.0);
}

// After a refused list (8) and a failed flash (9) both slots are free again, and two further
// flashes succeed.
TEST(PtFlashExport, NoSlotStaysReservedAfterStatusEightOrNine) {
  ASSERT_TRUE(initialise_package());
  Outputs a, b, c, d;
  EXPECT_EQ(call({1, 1}, 1e5, 300.0, {6}, {1.0}, a), 8);
  EXPECT_TRUE(both_slots_free());
  EXPECT_EQ(call({0, 1, 2}, 1e5, 0.0, {6}, {1.0}, b), 9);
  EXPECT_TRUE(both_slots_free());
  EXPECT_EQ(call({0, 1, 2}, 1e6, 300.0, {0, 6}, {0.5, 0.5}, c), 0);
  EXPECT_EQ(c.np, 2);
  EXPECT_EQ(call({0, 1, 2}, 1e6, 300.0, {0, 6}, {0.5, 0.5}, d), 0);
  EXPECT_EQ(d.np, 2);
  EXPECT_TRUE(both_slots_free());
  // Slots of a reservation that cannot be met: with both taken the list is refused.
  ErrorBuffer<4> err;
  const std::array<int, 1> comps{7};
  const std::array<int, 1> phases{1};
  int s1 = 0, s2 = 0;
  FLDDEF(1, comps.data(), 1, phases.data(), s1, err);
  FLDDEF(1, comps.data(), 1, phases.data(), s2, err);
  Outputs e;
  EXPECT_EQ(call({0, 1, 2}, 1e5, 300.0, {6}, {1.0}, e), 8);
  EXPECT_TRUE(e.untouched());
}

// A host may leave out the results it does not want; the flash still runs.
TEST(PtFlashExport, NullResultArraysAreNotWritten) {
  ASSERT_TRUE(initialise_package());
  const int32_t nph = 3, n = 2;
  const std::array<int32_t, 3> phases{0, 1, 2};
  const std::array<int32_t, 2> idx{0, 6};
  const std::array<double, 2> z{0.5, 0.5};
  const double p = 1e6, t = 300.0;
  int32_t np = 0;
  EXPECT_EQ(PPPTFLASH(&nph, phases.data(), &p, &t, &n, idx.data(), z.data(), &np, nullptr,
                      nullptr, nullptr),
            0);
  EXPECT_EQ(np, 2);
  EXPECT_EQ(PPPTFLASH(&nph, phases.data(), &p, &t, &n, idx.data(), z.data(), nullptr, nullptr,
                      nullptr, nullptr),
            0);
  EXPECT_EQ(PPPTFLASH(nullptr, phases.data(), &p, &t, &n, idx.data(), z.data(), &np, nullptr,
                      nullptr, nullptr),
            7);
  EXPECT_EQ(PPPTFLASH(&nph, phases.data(), &p, nullptr, &n, idx.data(), z.data(), &np, nullptr,
                      nullptr, nullptr),
            2);
  EXPECT_TRUE(both_slots_free());
}

// Candidates restricted to the vapour: methane and water at 300 K and 1e6 Pa, unstable as a
// vapour, are returned as one vapour (nothing else may form).
TEST(PtFlashExport, OnlyTheCandidatesCanForm) {
  ASSERT_TRUE(initialise_package());
  Outputs o;
  ASSERT_EQ(call({0}, 1e6, 300.0, {0, 6}, {0.5, 0.5}, o), 0);
  ASSERT_EQ(o.np, 1);
  EXPECT_EQ(o.present[0], kVapourPhase);
  EXPECT_EQ(o.amounts[0], 1.0);
  Outputs q;
  ASSERT_EQ(call({2, 0}, 1e6, 300.0, {0, 6}, {0.5, 0.5}, q), 0);
  ASSERT_EQ(q.np, 2);
  EXPECT_EQ(std::min(q.present[0], q.present[1]), kVapourPhase);
  EXPECT_EQ(std::max(q.present[0], q.present[1]), kAqueousPhase);
}

}  // namespace
}  // namespace kelmar
