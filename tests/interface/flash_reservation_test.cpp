// The reservation and release of an equilibrium system as the flash exports make them on the
// package: FLDDEF with slot 0 for the engine numbers of a compound and phase list, FLDREL on
// every path afterwards. Whatever the lists held, both slots are free again after the release.
#include <gtest/gtest.h>

#include <vector>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "tests/support/compound_support.h"
#include "tests/support/package_support.h"

namespace kelmar {
namespace {

using testing::both_slots_free;
using testing::call_ppinit;

class FlashReservation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(call_ppinit(), 0); }
};

// Reserve as an export does, release as it does, and return what the reservation reported.
std::vector<int> reserve_and_release(std::vector<int> comps, std::vector<int> phases,
                                     int& slot_taken) {
  ErrorList& err = interface_state().errors;
  int slot = 0;
  FLDDEF(static_cast<int>(comps.size()), comps.data(), static_cast<int>(phases.size()),
         phases.data(), slot, err);
  const std::vector<int> codes = testing::codes(err);
  slot_taken = slot;
  ErrorBuffer<1> release;
  FLDREL(slot, release);
  EXPECT_EQ(release.count, 0);
  return codes;
}

TEST_F(FlashReservation, EveryListCodeLeavesBothSlotsFreeAfterTheRelease) {
  EXPECT_TRUE(both_slots_free());
  struct Case {
    std::vector<int> comps, phases;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {{1, 7}, {1, 2, 3}, {}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}, {1}, {20421}},
      {{1, 13}, {1, 2}, {20422}},
      {{0, 7}, {1, 2}, {20422}},
      {{7, 7}, {1, 2, 3}, {20423}},
      {{1, 7}, {1, 2, 3, 1}, {20424}},
      {{1, 7}, {4}, {20425}},
      {{1, 7}, {2, 2}, {20426}},
  };
  for (const Case& c : cases) {
    int slot = -1;
    EXPECT_EQ(reserve_and_release(c.comps, c.phases, slot), c.codes);
    EXPECT_EQ(slot, 1) << "the lists are stored and the slot reserved even after a list code";
    EXPECT_TRUE(both_slots_free());
  }
}

TEST_F(FlashReservation, ThirdReservationFindsNoSlotAndReleasesAreChecked) {
  ErrorList& err = interface_state().errors;
  const int comps[2] = {1, 7}, phases[3] = {1, 2, 3};
  int a = 0, b = 0, c = 0;
  FLDDEF(2, comps, 3, phases, a, err);
  EXPECT_EQ(err.count, 0);
  FLDDEF(2, comps, 3, phases, b, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  FLDDEF(2, comps, 3, phases, c, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{20427});
  EXPECT_EQ(c, 0);
  // Releasing the slot 0 that a failed reservation returns is refused alone.
  ErrorBuffer<1> release;
  FLDREL(c, release);
  EXPECT_EQ(testing::codes(release), std::vector<int>{20431});
  for (int bad : {3, -1}) {
    FLDREL(bad, release);
    EXPECT_EQ(testing::codes(release), std::vector<int>{20431});
  }
  FLDREL(b, release);
  EXPECT_EQ(release.count, 0);
  FLDREL(a, release);
  EXPECT_EQ(release.count, 0);
  EXPECT_TRUE(both_slots_free());
  // A release of a free slot is harmless.
  FLDREL(1, release);
  EXPECT_EQ(release.count, 0);
  EXPECT_TRUE(both_slots_free());
}

}  // namespace
}  // namespace kelmar
