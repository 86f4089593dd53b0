// The scalar-parameter table: set, get, origins, clearing and its codes.
#include <gtest/gtest.h>

#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"

namespace kelmar {
namespace {

// SPTSET's second argument decides whether an item that already has a value is overwritten: with
// false the first value stays, with true it is replaced, and a value of -BIG is not stored over
// it.
TEST(ScalarParameters, SetGetAndKeepSetValues) {
  MCONST();
  SPTINI();
  ErrorBuffer<4> err;
  int slot = 0;
  const int item1[1] = {1};
  double v[1] = {2.5};
  // Slot 0 asks for a new slot, and it comes back as 1, the first one after SPTINI.
  SPTSET(slot, false, 1, item1, v, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(slot, 1);
  double value = 0;
  SPTGET(1, 1, value, err);
  EXPECT_EQ(value, 2.5);
  int origin = 0;
  SPTORG(1, 1, origin, err);
  // A value stored through SPTSET carries origin 4.
  EXPECT_EQ(origin, 4);

  v[0] = 7.0;
  SPTSET(slot, false, 1, item1, v, err);  // keeps the value already set
  SPTGET(1, 1, value, err);
  EXPECT_EQ(value, 2.5);
  SPTSET(slot, true, 1, item1, v, err);  // replaces it
  SPTGET(1, 1, value, err);
  EXPECT_EQ(value, 7.0);

  v[0] = -machine().BIG;  // a missing value is never stored over a set one
  SPTSET(slot, true, 1, item1, v, err);
  SPTGET(1, 1, value, err);
  EXPECT_EQ(value, 7.0);
}

TEST(ScalarParameters, AnInitialisedSlotWithoutValueGivesTheMissingValueAndAWarning) {
  MCONST();
  SPTINI();
  ErrorBuffer<4> err;
  int slot = 0;
  const int item1[1] = {1};
  const int origins[1] = {4};
  // SPTFLG claims a slot and sets item origins without giving any value.
  SPTFLG(slot, 1, item1, origins, err);
  ASSERT_EQ(slot, 1);
  double value = 0;
  SPTGET(1, 1, value, err);
  EXPECT_EQ(value, -machine().BIG);
  // The negative code marks a warning: the missing value is returned rather than a failure being
  // reported.
  EXPECT_EQ(testing::codes(err), std::vector<int>{-14021});
  int origin = 0;
  SPTORG(1, 1, origin, err);
  EXPECT_EQ(origin, 4);
}

TEST(ScalarParameters, CodesForBadItemsAndSlots) {
  MCONST();
  SPTINI();
  ErrorBuffer<4> err;
  double value = 0;
  // Item 2 is rejected with 14021 although slot 1 is still free, so the item is checked before the
  // slot.
  SPTGET(1, 2, value, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{14021});
  SPTGET(1, 1, value, err);  // free
  EXPECT_EQ(testing::codes(err), std::vector<int>{14022});
  // Slot 11 is out of range and gives the same 14022 as a free slot.
  SPTGET(11, 1, value, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{14022});

  int slot = 11;
  const int items[2] = {2, 1};
  const double values[2] = {1.0, 3.0};
  SPTSET(slot, false, 2, items, values, err);
  // On SPTSET an out-of-range slot is the failure 14031, while a bad item in a good slot is only
  // the warning -14031.
  EXPECT_EQ(testing::codes(err), std::vector<int>{14031});
  slot = 0;
  SPTSET(slot, false, 2, items, values, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{-14031});  // item 2 skipped, item 1 stored
  SPTGET(slot, 1, value, err);
  EXPECT_EQ(value, 3.0);

  // Nine more allocations fill slots 2 to 10, so the next request with slot 0 finds none free and
  // fails with 14032.
  for (int k = 2; k <= 10; ++k) {
    int s = 0;
    SPTSET(s, false, 2, items, values, err);
  }
  slot = 0;
  SPTSET(slot, false, 2, items, values, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{14032});

  SPTREL(0, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{14022});
  // Releasing slot 4 makes it the slot that the next allocation hands out.
  SPTREL(4, err);
  EXPECT_EQ(err.count, 0);
  slot = 0;
  SPTSET(slot, false, 2, items, values, err);
  EXPECT_EQ(slot, 4);
}

TEST(ScalarParameters, ClearSetsAValueBackToMissing) {
  MCONST();
  SPTINI();
  ErrorBuffer<4> err;
  int slot = 0;
  const int item1[1] = {1};
  const double v[1] = {2.5};
  SPTSET(slot, false, 1, item1, v, err);
  // Clearing resets both the value to -BIG and the origin to 0.
  SPTCLR(slot, 1, item1, err);
  double value = 0;
  SPTGET(slot, 1, value, err);
  EXPECT_EQ(value, -machine().BIG);
  int origin = -1;
  SPTORG(slot, 1, origin, err);
  EXPECT_EQ(origin, 0);
}

}  // namespace
}  // namespace kelmar
