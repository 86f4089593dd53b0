/*
 * Tests the error list used to report codes. A list stores reported codes up to its capacity but
 * counts every one. tail lends a callee a list over the free rest, and absorb adds the callee's
 * count back. ERRFAT, ERRHAS and ERRLST judge or search the list, and hand_on passes one list's
 * entries into a caller's list, with warnings giving way to fatal entries.
 */
#include "base/error_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelmar {
namespace {

// A list of the given capacity holding the given reported codes (those beyond capacity are
// counted, not stored).
struct Fixture {
  std::vector<int> storage;
  ErrorList list;
  // Storage is prefilled with -77 so a check can tell slots never written from real entries; the
  // list points into this vector's buffer.
  Fixture(int capacity, std::vector<int> reported) : storage(static_cast<std::size_t>(capacity), -77) {
    list = ErrorList{0, capacity, storage.data()};
    for (int code : reported) list.append(code);
  }
};

TEST(ErrorList, AppendCountsBeyondCapacityButStoresOnlyWithin) {
  // With capacity 2 and codes 5, 6, 7, the count reaches 3 but only two are stored; 7 is counted
  // and dropped.
  Fixture f(2, {5, 6, 7});
  EXPECT_EQ(f.list.count, 3);
  EXPECT_EQ(f.list.stored(), 2);
  EXPECT_EQ(f.storage[0], 5);
  EXPECT_EQ(f.storage[1], 6);
}

TEST(ErrorList, TailHandsTheFreeRestAndAbsorbAddsTheCalleesCount) {
  // One entry of four is used, so the tail offers 3 slots. After absorb the count is 1 + 2 = 3,
  // and the callee's codes sit at positions 2 and 3; at counts from 1.
  ErrorBuffer<4> err;
  err.append(-1);
  ErrorList sub = err.tail();
  EXPECT_EQ(sub.count, 0);
  EXPECT_EQ(sub.capacity, 3);
  sub.append(301);
  sub.append(302);
  err.absorb(sub);
  EXPECT_EQ(err.count, 3);
  EXPECT_EQ(err.at(1), -1);
  EXPECT_EQ(err.at(2), 301);
  EXPECT_EQ(err.at(3), 302);
}

TEST(ErrorList, TailOfAnOverflowedListHasNoRoom) {
  ErrorBuffer<2> err;
  // Five appends into capacity 2 give count 5 and a tail of capacity 0. The tail's single counted
  // code lifts the count to 6, while the stored entries stay 0 and -1.
  for (int k = 0; k < 5; ++k) err.append(-k);
  ErrorList sub = err.tail();
  EXPECT_EQ(sub.capacity, 0);
  sub.append(999);  // counted only
  EXPECT_EQ(sub.count, 1);
  err.absorb(sub);
  EXPECT_EQ(err.count, 6);
  EXPECT_EQ(err.at(1), 0);
  EXPECT_EQ(err.at(2), -1);
}

struct FatalCase {
  int capacity;
  std::vector<int> reported;
  bool fatal;
};

// Each row gives a capacity, the codes reported and whether ERRFAT must call the list fatal. A
// count above capacity is fatal whatever was stored.
TEST(ErrorList, ErrfatTable) {
  const FatalCase cases[] = {
      {10, {}, false},
      {10, {200}, false},
      {10, {201}, true},
      {10, {-5, -13432}, false},
      {10, {-5, 10423}, true},
      // Overflow is fatal whatever the stored codes are.
      {10, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, true},
      {1, {-1, -2}, true},
      // A small data entry after a warning does not make the list fatal.
      {10, {-10091, 3}, false},
  };
  for (const FatalCase& c : cases) {
    Fixture f(c.capacity, c.reported);
    EXPECT_EQ(ERRFAT(f.list), c.fatal) << "count " << f.list.count;
  }
}

TEST(ErrorList, ErrhasSeesOnlyStoredEntries) {
  Fixture f(2, {1, 2, 3});
  EXPECT_TRUE(ERRHAS(f.list, 1));
  EXPECT_TRUE(ERRHAS(f.list, 2));
  // Code 3 was only counted, so ERRHAS does not find it.
  EXPECT_FALSE(ERRHAS(f.list, 3));  // counted beyond the capacity
  Fixture empty(2, {});
  EXPECT_FALSE(ERRHAS(empty.list, -77));  // the untouched storage is not an entry
}

// ERRLST gives the stored count, the last stored code and a fatal flag judged from that code
// alone. Twelve codes into ten slots give n 10, last 10 and not fatal, even though ERRFAT would
// call that overflow fatal.
TEST(ErrorList, ErrlstJudgesTheLastStoredCodeAlone) {
  struct Case {
    int capacity;
    std::vector<int> reported;
    int n, last;
    bool fatal;
  };
  const Case cases[] = {
      {10, {}, 0, 0, false},
      {10, {301, -4}, 2, -4, false},
      {10, {-4, 301}, 2, 301, true},
      {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 10, 10, false},
      {10, {300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 7, 7}, 10, 300, true},
  };
  for (const Case& c : cases) {
    Fixture f(c.capacity, c.reported);
    // The outputs start opposite to the expected values, so a missing write fails the test.
    int n = -1, last = -1;
    bool fatal = !c.fatal;
    ERRLST(f.list, n, last, fatal);
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(fatal, c.fatal);
  }
}

// hand_on: what a list of its own passes to a caller's list of CAPACITY that already holds
// BEFORE, keeping RESERVE entries free after the warnings.
struct HandOnCase {
  const char* what;
  std::vector<int> own;  // reported into a list of its own of 48 entries
  int capacity;
  std::vector<int> before;
  int reserve;
  std::vector<int> stored;  // the caller's list afterwards
  int count;
  bool fatal;
};

// Codes are handed on in pairs and never split. In "six compounds warn", 12 entries into capacity
// 10 with reserve 2 store 8. Fatal entries are stored even past the reserve, and without room they
// are still counted: capacity 3 with count 4 leaves the list overflowed.
TEST(ErrorList, HandOnPassesFatalEntriesAndTheFirstWarningsThatFit) {
  const HandOnCase cases[] = {
      {"everything fits", {-10101, 1, -10101, 1}, 10, {}, 2, {-10101, 1, -10101, 1}, 4, false},
      {"six compounds warn", {-10101, 1, -10101, 1, -10101, 1, -10101, 1, -10101, 1, -10101, 1},
       10, {}, 2, {-10101, 1, -10101, 1, -10101, 1, -10101, 1}, 8, false},
      {"no reserve", {-13241, -13241, -13241, -13241, -13241, -13241}, 4, {}, 0,
       {-13241, -13241, -13241, -13241}, 4, false},
      {"a code and its data entry are not split", {-10101, 1, -10101, 1}, 3, {}, 0,
       {-10101, 1}, 2, false},
      {"after the first warning that does not fit, none", {-10101, 1, -13241}, 1, {}, 0, {}, 0,
       false},
      {"a fatal entry displaces warnings", {-10101, 1, -10101, 1, 10111, 1, -10101, 1}, 6, {}, 2,
       {-10101, 1, 10111, 1}, 4, true},
      {"fatal entries pass even without room", {10111, 1, 10101, 2}, 3, {}, 2,
       {10111, 1, 10101}, 4, true},
      {"into the free rest of a list", {-10101, 1, -10101, 1}, 4, {-1}, 0, {-1, -10101, 1}, 3,
       false},
      {"nothing to hand on", {}, 10, {-1}, 2, {-1}, 1, false},
  };
  for (const HandOnCase& c : cases) {
    ErrorBuffer<48> own;
    for (int code : c.own) own.append(code);
    Fixture f(c.capacity, c.before);
    hand_on(own, f.list, c.reserve);
    EXPECT_EQ(f.list.count, c.count) << c.what;
    EXPECT_EQ(std::vector<int>(f.storage.begin(), f.storage.begin() + f.list.stored()), c.stored)
        << c.what;
    EXPECT_EQ(ERRFAT(f.list), c.fatal) << c.what;
  }
}

TEST(ErrorList, AnOwnListThatOverflowedOverflowsTheCallersList) {
  ErrorBuffer<2> own;
  // Three appends overflow a list of two, and the lost entry must make the caller's list overflow
  // as well.
  for (int k = 0; k < 3; ++k) own.append(-13241);
  Fixture f(10, {});
  hand_on(own, f.list, 2);
  EXPECT_GT(f.list.count, f.list.capacity);
  EXPECT_TRUE(ERRFAT(f.list));
}

}  // namespace
}  // namespace kelmar
