/*
 * Tests the table of 12 compound slots, each with numeric items 1 to 236, five texts, per-item
 * origins, a status and a source. They cover the writers in overwrite and fill mode (CMPSET,
 * CMPSTX, CMPST7, CMPCLR, CMPFLG and CMPSST), the freeing calls CMPREL, CMPDEL and
 * free_all_compound_slots, and the readers, which take the compound-list convention: N = 0 for all
 * slots, N > 0 for list order, N < 0 for slot positions. Each call replaces what the shared
 * ErrorBuffer held, so codes(err) shows only the last call's codes. Negative codes are warnings
 * and positive ones errors that stop the call before anything is written.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/test_names.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::define_compound;
using testing::store_items;
using testing::store_text;
using Codes = std::vector<int>;

// Fills every output before a call so that positions the call skips can be told from the ones it
// writes.
constexpr double kUntouched = 123.0;

// Three defined compounds with item 1 = 10, 20, 30.
class ThreeCompounds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slot 0 makes store_items take the lowest free slot, so these three records land in slots 1,
    // 2 and 3.
    for (int k = 1; k <= 3; ++k) store_items(0, {{23, 1.0}, {1, 10.0 * k}});
    values.fill(kUntouched);
  }
  std::array<double, 12> values{};
  ErrorBuffer<10> err;
};

TEST(CompoundTable, EmptyTableReadsNothingAndReportsNothing) {
  std::array<double, 12> values;
  values.fill(kUntouched);
  ErrorBuffer<10> err;
  CMPCON(0, nullptr, 1, values.data(), err);
  EXPECT_EQ(err.count, 0);
  for (double v : values) EXPECT_EQ(v, kUntouched);
  int nc = -1;
  NCOMPS(nc);
  EXPECT_EQ(nc, 0);
}

// The compound-list convention, through CMPCON.
struct ListCase {
  const char* what;
  int n;
  std::vector<int> list;
  // The values expected at positions 1 to 5 of the output after the call.
  std::array<double, 5> expected;  // positions 1..5 afterwards
  Codes codes;
};

// Lets gtest print a case by its description instead of its raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }

class CompoundListConvention : public ThreeCompounds,
                               public ::testing::WithParamInterface<ListCase> {};

TEST_P(CompoundListConvention, PutsResultsWhereTheCountSays) {
  const ListCase& c = GetParam();
  CMPCON(c.n, c.list.data(), 1, values.data(), err);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(values[p], c.expected[p]) << c.what << " position " << p + 1;
  EXPECT_EQ(codes(err), c.codes) << c.what;
}

constexpr double U = kUntouched;
// Bad entries (0, 13, or a slot above NC) are skipped with a single -13252 per call, even when two
// entries are bad (4 and 7). When |N| exceeds NC the list is ignored and all slots are read.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompoundListConvention,
    ::testing::Values(
        ListCase{"N = 0: all slots in order", 0, {}, {10, 20, 30, U, U}, {}},
        ListCase{"N > 0: list order", 2, {3, 1}, {30, 10, U, U, U}, {}},
        ListCase{"N < 0: slot positions", -1, {2}, {U, 20, U, U, U}, {}},
        ListCase{"|N| above NC: all slots, list ignored", 5, {3, 3, 3, 3, 3}, {10, 20, 30, U, U}, {}},
        ListCase{"N below -NC: all slots", -4, {1, 1, 1, 1}, {10, 20, 30, U, U}, {}},
        ListCase{"slot 0 in the list", 1, {0}, {U, U, U, U, U}, {-13252}},
        ListCase{"slot 13 in the list", 1, {13}, {U, U, U, U, U}, {-13252}},
        ListCase{"slot above NC with N < 0", -2, {5, 3}, {U, U, 30, U, U}, {-13252}},
        ListCase{"bad entries warn once", 3, {4, 2, 7}, {U, 20, U, U, U}, {-13252}}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
      // Turns each description into a legal gtest name.
      return kelmar::testing::test_case_name(info.param.what);
    });

TEST(CompoundTable, NegativeCountWithListFiveThreeWritesOnlyThosePositions) {
  for (int k = 1; k <= 5; ++k) store_items(0, {{23, 1.0}, {2, 100.0 + k}});
  std::array<double, 12> values;
  values.fill(kUntouched);
  ErrorBuffer<10> err;
  const int list[] = {5, 3};
  // With N = -2 only positions 5 and 3 change. With N = 2 the same list fills positions 1 and 2.
  CMPCON(-2, list, 2, values.data(), err);
  EXPECT_EQ(err.count, 0);
  for (int p = 1; p <= 12; ++p) {
    const double expected = p == 5 ? 105.0 : p == 3 ? 103.0 : kUntouched;
    EXPECT_EQ(values[p - 1], expected) << p;
  }
  values.fill(kUntouched);
  CMPCON(2, list, 2, values.data(), err);
  EXPECT_EQ(values[0], 105.0);
  EXPECT_EQ(values[1], 103.0);
  EXPECT_EQ(values[2], kUntouched);
}

TEST_F(ThreeCompounds, FreeSlotBelowCountGivesMissingAndOneWarning) {
  int slot = 2;
  // CMPREL frees slot 2 and sets slot to 0. The count stays 3, so N = 0 still reaches slot 2,
  // which reads as missing.
  CMPREL(slot);
  EXPECT_EQ(slot, 0);
  store_items(1, {{1, kMissing}});  // skipped in overwrite mode: item 1 stays 10
  int s3 = 3;
  ErrorBuffer<10> clr;
  const int item = 1;
  CMPCLR(s3, 1, &item, clr);  // slot 3's item 1 is now missing too
  CMPCON(0, nullptr, 1, values.data(), err);
  EXPECT_EQ(values[0], 10.0);
  EXPECT_TRUE(is_missing(values[1]));
  EXPECT_TRUE(is_missing(values[2]));
  // Only free slot 2 warns: slot 3 is defined and its missing item gives no code.
  EXPECT_EQ(codes(err), Codes{-13251});
}

TEST_F(ThreeCompounds, MissingWarningComesBeforeTheListWarning) {
  int slot = 2;
  CMPREL(slot);
  const int list[] = {9, 2};
  CMPCON(2, list, 1, values.data(), err);
  EXPECT_EQ(values[0], kUntouched);
  EXPECT_TRUE(is_missing(values[1]));
  // The free-slot warning comes first even though the bad entry 9 comes first in the list. Entry 9
  // is skipped and position 1 stays untouched.
  EXPECT_EQ(codes(err), (Codes{-13251, -13252}));
}

TEST_F(ThreeCompounds, ItemOutsideTheRecordIsAnError) {
  // An item outside 1 to 236 is error 13251 and nothing is written.
  for (int item : {0, 237, -1}) {
    CMPCON(0, nullptr, item, values.data(), err);
    EXPECT_EQ(codes(err), Codes{13251}) << item;
    EXPECT_EQ(values[0], kUntouched);
  }
}

TEST_F(ThreeCompounds, StatusesAndSources) {
  std::array<int, 12> status;
  status.fill(-9);
  int slot = 2;
  CMPREL(slot);
  const int list[] = {3, 0, 2};
  CMPSTS(3, list, status.data(), err);
  // Slot 3 was defined through store_items and reads status 4.
  EXPECT_EQ(status[0], 4);
  EXPECT_EQ(status[1], -9);  // slot 0: position left
  EXPECT_EQ(status[2], 0);   // slot 2 is free
  EXPECT_EQ(codes(err), Codes{-13811});
  const int bad[] = {14, -1};
  // Unlike CMPCON's single list warning, CMPSTS warns once for each bad entry.
  CMPSTS(-2, bad, status.data(), err);  // one warning per bad entry
  EXPECT_EQ(codes(err), (Codes{-13811, -13811}));

  compound_slot(1).source = {10, 7};
  compound_slot(2).source = {10, 8};
  std::array<int, 24> source;
  source.fill(-9);
  // CMPSRC writes two words per slot, kind then parameter, hence 24 entries for 12 slots.
  CMPSRC(0, nullptr, source.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(source[0], 10);
  EXPECT_EQ(source[1], 7);
  EXPECT_EQ(source[2], 0);   // free slot: kind word 0
  EXPECT_EQ(source[3], -9);  // ... and the parameter word not written
  EXPECT_EQ(source[4], 0);   // slot 3 was defined by CMPSET: kind 0 from its initialisation
}

TEST(CompoundTable, OverwriteSkipsMissingValuesAndWarnsPerBadItem) {
  const int s = store_items(0, {{7, 300.0}});
  int slot = s;
  ErrorBuffer<10> err;
  const int items[] = {7, 0, 8, 300};
  const double values[] = {kMissing, 1.0, 2.0, 3.0};
  CMPSET(slot, true, 4, items, values, err);
  // Item 7's missing value is skipped in overwrite mode. Items 0 and 300 each warn -13271, and
  // item 8 is stored.
  EXPECT_EQ(codes(err), (Codes{-13271, -13271}));
  EXPECT_EQ(compound_record(s).item(7), 300.0);
  EXPECT_EQ(compound_record(s).item(8), 2.0);
  // item_origin is indexed from item 1 at index 0, so index 6 is item 7.
  EXPECT_EQ(compound_slot(s).item_origin[7], kOriginGiven);
  EXPECT_EQ(compound_slot(s).item_origin[6], kOriginGiven);  // from the first store
}

TEST(CompoundTable, TakingAFreeSlotInitialisesIt) {
  const int s = store_items(0, {{1, 5.0}});
  EXPECT_EQ(s, 1);
  const CompoundSlot& c = compound_slot(1);
  EXPECT_EQ(c.status, 4);
  EXPECT_EQ(c.record.item(1), 5.0);
  // Taking a slot makes every item missing except the one stored, whose origin is given while the
  // rest stay unset. The name starts blank.
  for (int k = 2; k <= 236; ++k) EXPECT_TRUE(is_missing(c.record.item(k))) << k;
  EXPECT_EQ(c.item_origin[0], kOriginGiven);
  EXPECT_EQ(c.item_origin[1], kOriginUnset);
  EXPECT_EQ(c.name.trimmed(), "");
}

TEST(CompoundTable, FillModeStoresABlockWhileItsLeadingItemIsZero) {
  const int s = define_compound();
  store_items(s, {{90, 0.0}});
  int slot = s;
  ErrorBuffer<10> err;
  {
    const int items[] = {91, 92, 90};
    const double values[] = {1.5, 2.5, 3.0};
    // Item 90 is 0, which leaves its block open, so 91 and 92 are stored. Storing 90 last is
    // accepted too.
    CMPSET(slot, false, 3, items, values, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(compound_record(s).item(91), 1.5);
    EXPECT_EQ(compound_record(s).item(92), 2.5);
    EXPECT_EQ(compound_record(s).item(90), 3.0);
  }
  store_items(s, {{90, 0.0}, {91, 0.0}, {92, 0.0}});
  {
    const int items[] = {90, 91, 92};
    const double values[] = {3.0, 1.5, 2.5};
    CMPSET(slot, false, 3, items, values, err);
    EXPECT_EQ(compound_record(s).item(90), 3.0);
    // Once 90 is stored first, the block is closed and the later 91 and 92 are refused.
    EXPECT_EQ(compound_record(s).item(91), 0.0);  // the block is closed by its leading item
    EXPECT_EQ(compound_record(s).item(92), 0.0);
  }
}

TEST(CompoundTable, FillModeStoresSingleItemsOnlyWhenMissing) {
  const int s = store_items(0, {{23, 1.0}, {2, 190.0}});
  int slot = s;
  ErrorBuffer<10> err;
  const int items[] = {2, 3, 3};
  const double values[] = {200.0, kMissing, 4.6e6};
  // Fill mode keeps the present item 2 (190). Item 3 is missing, so it takes the missing value and
  // stays missing, and the later 4.6e6 is stored.
  CMPSET(slot, false, 3, items, values, err);
  EXPECT_EQ(compound_record(s).item(2), 190.0);
  // A stored value may itself be missing (origin 4 all the same); the item is then still
  // missing, so the third entry is stored too.
  EXPECT_EQ(compound_record(s).item(3), 4.6e6);
  EXPECT_EQ(compound_slot(s).item_origin[2], kOriginGiven);
}

TEST(CompoundTable, FillModeOfKindTwoTreatsOnlyTheSolidHeatCapacityAsABlock) {
  const int s = define_compound(2.0);
  store_items(s, {{150, 0.0}, {90, 0.0}});
  int slot = s;
  ErrorBuffer<10> err;
  const int items[] = {151, 181, 91, 90};
  const double values[] = {1.0, 2.0, 3.0, 4.0};
  // For kind 2, 151 and 181 are filled while item 150 is 0. Item 90 is a single item that holds 0,
  // not missing, so fill mode refuses it, while the missing 91 is taken.
  CMPSET(slot, false, 4, items, values, err);
  EXPECT_EQ(compound_record(s).item(151), 1.0);
  EXPECT_EQ(compound_record(s).item(181), 2.0);
  EXPECT_EQ(compound_record(s).item(90), 0.0);  // a single item for kind 2, and not missing
  EXPECT_TRUE(is_missing(compound_record(s).item(91)) == false);  // 91 was missing: stored
  EXPECT_EQ(compound_record(s).item(91), 3.0);
  store_items(s, {{90, kMissing}});  // skipped: stays 0
  int slot2 = s;
  const int item90 = 90;
  ErrorBuffer<10> clr;
  CMPCLR(slot2, 1, &item90, clr);  // kind 2: item 90 is single, so it becomes missing
  EXPECT_TRUE(is_missing(compound_record(s).item(90)));
  const double v = 4.0;
  // After the clear has made item 90 missing, fill mode accepts it.
  CMPSET(slot, false, 1, &item90, &v, err);
  EXPECT_EQ(compound_record(s).item(90), 4.0);
}

TEST(CompoundTable, ClearSetsBlockItemsToZeroAndSingleItemsToMissing) {
  const int s = store_items(0, {{23, 1.0}, {118, 1.0}, {7, 300.0}});
  int slot = s;
  ErrorBuffer<10> err;
  const int items[] = {118, 7, 0, -5, 237};
  // Block item 118 becomes 0 and keeps origin given. Single item 7 becomes missing with origin
  // unset. Items 0, -5 and 237 each warn -13271.
  CMPCLR(slot, 5, items, err);
  EXPECT_EQ(codes(err), (Codes{-13271, -13271, -13271}));
  EXPECT_EQ(compound_record(s).item(118), 0.0);
  EXPECT_EQ(compound_slot(s).item_origin[117], kOriginGiven);
  EXPECT_TRUE(is_missing(compound_record(s).item(7)));
  EXPECT_EQ(compound_slot(s).item_origin[6], kOriginUnset);
  EXPECT_EQ(compound_slot(s).status, 4);
}

TEST(CompoundTable, ClearOfAFreeSlotDefinesItWithoutReadingTheList) {
  int slot = 0;
  ErrorBuffer<10> err;
  const int items[] = {0, 999};
  // With slot 0 the clear only takes slot 1 and defines it: the bad items 0 and 999 raise no
  // warning.
  CMPCLR(slot, 2, items, err);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(compound_slot(1).status, 4);
}

TEST(CompoundTable, OverwriteTurnsStatusOneIntoTwoAndFillModeKeepsIt) {
  const int s = define_compound();
  int slot = s;
  ErrorBuffer<10> err;
  // The traced sequence: status 1 stays 1 under a fill-mode store and becomes 2 under an overwrite
  // text store. It then stays 2 under a further overwrite. After CMPSST sets 7, an overwrite store
  // leaves status 4.
  CMPSST(slot, 1, err);
  EXPECT_EQ(compound_slot(s).status, 1);
  store_items(s, {{7, 300.0}}, false);
  EXPECT_EQ(compound_slot(s).status, 1);
  store_text(s, -2, "X");  // the text store in overwrite mode
  EXPECT_EQ(compound_slot(s).status, 2);
  store_items(s, {{7, 310.0}});
  EXPECT_EQ(compound_slot(s).status, 2);
  CMPSST(slot, 7, err);
  store_items(s, {{7, 320.0}});
  EXPECT_EQ(compound_slot(s).status, 4);
}

TEST(CompoundTable, DeleteLowersTheCountToTheHighestDefinedSlot) {
  for (int k = 1; k <= 12; ++k) define_compound();
  ErrorBuffer<10> err;
  int slot = 5;
  // Deleting slot 5, below the top, resets slot to 0 and leaves the count at 12.
  CMPDEL(slot, err);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(compound_count(), 12);
  slot = 11;
  CMPREL(slot);
  EXPECT_EQ(compound_count(), 12);
  slot = 12;
  // Deleting slot 12 lowers the count to 10, because slot 11 was already free.
  CMPDEL(slot, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(compound_count(), 10);
  for (int bad : {0, 13, -1}) {
    slot = bad;
    CMPDEL(slot, err);
    // Slots 0, 13 and -1 are error 13291, and slot is left as given.
    EXPECT_EQ(codes(err), Codes{13291});
    EXPECT_EQ(slot, bad);
  }
  // The next store with SLOT 0 takes the lowest free slot (5), initialised again.
  const int s = store_items(0, {{1, 1.0}});
  EXPECT_EQ(s, 5);
  // Item 23 is missing, which shows the reused slot was initialised again and not left with its
  // old record.
  EXPECT_TRUE(is_missing(compound_record(5).item(23)));
}

TEST(CompoundTable, ResetFreesEverySlotAndTheNextStoreTakesSlotOne) {
  store_items(0, {{1, 1.0}, {2, 2.0}});
  define_compound();
  free_all_compound_slots();
  EXPECT_EQ(compound_count(), 0);
  const int s = store_items(0, {{3, 3.0}});
  EXPECT_EQ(s, 1);
  // Item 1 from the old slot 1 is gone: the new store starts from a fresh record.
  EXPECT_TRUE(is_missing(compound_record(1).item(1)));
  EXPECT_EQ(compound_count(), 1);
}

// Bad-slot and no-free-slot codes of every writer.
TEST(CompoundTable, WritersReportTheirSlotCodes) {
  struct Writer {
    const char* name;
    int bad;
    int none_free;
    void (*call)(int& slot, ErrorList& err);
  };
  // Each writer has its own pair of codes: one for a slot outside 1 to 12, one for slot 0 when all
  // 12 slots are taken.
  const Writer writers[] = {
      {"CMPSET", 13271, 13272,
       [](int& s, ErrorList& e) { const int i = 1; const double v = 1; CMPSET(s, true, 1, &i, &v, e); }},
      {"CMPSTX", 13281, 13282,
       [](int& s, ErrorList& e) { const int i = -2; CMPSTX(s, true, 1, &i, "A", 1, e); }},
      {"CMPST7", 13281, 13282,
       [](int& s, ErrorList& e) { const int i = -2; const FixedText<72> t("A"); CMPST7(s, true, 1, &i, &t, e); }},
      {"CMPCLR", 13271, 13272, [](int& s, ErrorList& e) { const int i = 1; CMPCLR(s, 1, &i, e); }},
      {"CMPFLG", 13801, 13802,
       [](int& s, ErrorList& e) { const int i = 1; const int o = 1; CMPFLG(s, 1, &i, &o, e); }},
      {"CMPSST", 13831, 13832, [](int& s, ErrorList& e) { CMPSST(s, 4, e); }},
  };
  ErrorBuffer<10> err;
  for (const Writer& w : writers) {
    for (int bad : {-1, 13}) {
      int slot = bad;
      w.call(slot, err);
      EXPECT_EQ(codes(err), Codes{w.bad}) << w.name;
    }
  }
  // None of the bad-slot calls defined a slot.
  EXPECT_EQ(compound_count(), 0);
  for (int k = 1; k <= 12; ++k) define_compound();
  for (const Writer& w : writers) {
    int slot = 0;
    w.call(slot, err);
    EXPECT_EQ(codes(err), Codes{w.none_free}) << w.name;
    // When no slot is free, slot stays 0.
    EXPECT_EQ(slot, 0);
  }
}

TEST(CompoundTable, TextsReadCutOrPaddedAndItemMinusFiveIsTheCas) {
  const int s = define_compound();
  const std::string name(72, 'N');
  store_text(s, -2, name);
  store_text(s, -5, "007732-18-5");
  store_text(s, -3, "H2O1");
  char buf[2 * 20];
  std::fill(std::begin(buf), std::end(buf), '#');
  ErrorBuffer<10> err;
  const int list[] = {s};
  // The 72-character name is cut to the 20 characters asked for. With a single compound only
  // buf[0..19] is written, so buf[20] keeps its '#'.
  CMPSTR(1, list, -2, buf, 20, err);
  EXPECT_EQ(std::string(buf, 20), std::string(20, 'N'));
  EXPECT_EQ(buf[20], '#');
  CMPSTR(1, list, -5, buf, 20, err);
  // Shorter texts are padded with blanks to the requested length.
  EXPECT_EQ(std::string(buf, 20), "007732-18-5         ");
  // Item -1 also reads the CAS number, here cut to 8 characters.
  CMPSTR(1, list, -1, buf, 8, err);
  EXPECT_EQ(std::string(buf, 8), "007732-1");
  EXPECT_EQ(err.count, 0);
  CMPSTR(1, list, -4, buf, 20, err);  // the family code is blank
  EXPECT_EQ(codes(err), Codes{-13261});
  for (int bad : {0, -6}) {
    // Items 0 and -6 are error 13261, not warnings.
    CMPSTR(1, list, bad, buf, 20, err);
    EXPECT_EQ(codes(err), Codes{13261});
  }
  std::array<FixedText<72>, 12> names;
  // CMPSR7 writes whole 72-character fields, so the name reads back uncut.
  CMPSR7(0, nullptr, -2, names.data(), err);
  EXPECT_EQ(names[0].view(), name);
  EXPECT_EQ(err.count, 0);
}

TEST(CompoundTable, TextReaderWarnsOnceForBlanksThenOnceForBadSlots) {
  define_compound();
  const int s2 = define_compound();
  define_compound();
  store_text(s2, -2, "WATER");
  std::array<FixedText<72>, 12> names;
  names.fill(FixedText<72>("OLD"));
  ErrorBuffer<10> err;
  const int list[] = {0, 2, 1};
  CMPSR7(3, list, -2, names.data(), err);
  // Slot 1's blank name warns -13261 and slot 0 warns -13262, the blank warning first though slot
  // 0 comes first in the list. Slot 0's position keeps "OLD", while the blank name is written over
  // position 3.
  EXPECT_EQ(codes(err), (Codes{-13261, -13262}));
  EXPECT_EQ(names[0].trimmed(), "OLD");
  EXPECT_EQ(names[1].trimmed(), "WATER");
  EXPECT_EQ(names[2].trimmed(), "");
}

TEST(CompoundTable, TextStoreOverwritesWithNonBlankAndFillsOnlyBlankFields) {
  const int s = define_compound();
  int slot = s;
  ErrorBuffer<10> err;
  const int items[] = {-2, -3, -7, -4};
  const char texts[] = "METHANE   " "          " "XXXXXXXXXX" "AA        ";
  // The texts are packed 10 characters each. The bad item -7 warns -13281, and the others are
  // still stored.
  CMPSTX(slot, true, 4, items, texts, 10, err);
  EXPECT_EQ(codes(err), Codes{-13281});
  EXPECT_EQ(compound_slot(s).name.trimmed(), "METHANE");
  EXPECT_EQ(compound_slot(s).formula.trimmed(), "");  // a blank text is not stored
  EXPECT_EQ(compound_slot(s).family.trimmed(), "AA");
  // Storing the name and the family code set the second and fifth text origins to 4.
  EXPECT_EQ(compound_slot(s).text_origin, (std::array<int, 5>{0, 4, 0, 0, 4}));
  const char fill[] = "ETHANE    " "C2H6      " "XXXXXXXXXX" "          ";
  // In fill mode only the blank formula takes its text. The present name is kept, and a blank
  // family text changes nothing.
  CMPSTX(slot, false, 4, items, fill, 10, err);
  EXPECT_EQ(compound_slot(s).name.trimmed(), "METHANE");
  EXPECT_EQ(compound_slot(s).formula.trimmed(), "C2H6");
  EXPECT_EQ(compound_slot(s).family.trimmed(), "AA");
  EXPECT_EQ(compound_slot(s).text_origin, (std::array<int, 5>{0, 4, 4, 0, 4}));
  // A text longer than its field is cut.
  const std::array<FixedText<72>, 1> cas{FixedText<72>("000074-82-8-EXTRA")};
  const int item = -1;
  CMPST7(slot, true, 1, &item, cas.data(), err);
  // The CAS field holds 12 characters, so the longer text is cut there.
  EXPECT_EQ(compound_slot(s).cas.view(), "000074-82-8-");
  EXPECT_EQ(compound_slot(s).text_origin[0], 4);
}

// Item -5 across the operations: the CAS number for the text reader and store, the fifth text
// origin (the family code's) for the origin operations, refused by the clear.
TEST(CompoundTable, ItemMinusFiveAcrossTheOperations) {
  const int s = define_compound();
  int slot = s;
  ErrorBuffer<10> err;
  const int minus5 = -5;
  // The 11-character CAS number is padded to the 12-character field, and its origin is the first
  // text origin.
  CMPSTX(slot, true, 1, &minus5, "000124-38-9", 11, err);
  EXPECT_EQ(compound_slot(s).cas.view(), "000124-38-9 ");
  EXPECT_EQ(compound_slot(s).text_origin, (std::array<int, 5>{4, 0, 0, 0, 0}));
  const int origin = 1;
  // CMPFLG takes item -5 as the fifth text origin and leaves the CAS number's origin at 4.
  CMPFLG(slot, 1, &minus5, &origin, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(compound_slot(s).text_origin, (std::array<int, 5>{4, 0, 0, 0, 1}));
  std::array<int, 12> org{};
  const int list[] = {s};
  // CMPORG reads item -5 as that fifth origin, and item -1 as the CAS origin.
  CMPORG(1, list, -5, org.data(), err);
  EXPECT_EQ(org[0], 1);
  CMPORG(1, list, -1, org.data(), err);
  EXPECT_EQ(org[0], 4);
  char cas[12];
  CMPSTR(1, list, -5, cas, 12, err);
  EXPECT_EQ(std::string(cas, 12), "000124-38-9 ");
  // The clear refuses -5 with -13271 and keeps the CAS text. Clearing -1 blanks it and resets its
  // origin to 0.
  CMPCLR(slot, 1, &minus5, err);
  EXPECT_EQ(codes(err), Codes{-13271});
  EXPECT_EQ(compound_slot(s).cas.view(), "000124-38-9 ");
  const int minus1 = -1;
  CMPCLR(slot, 1, &minus1, err);
  EXPECT_EQ(compound_slot(s).cas.trimmed(), "");
  EXPECT_EQ(compound_slot(s).text_origin[0], 0);
}

TEST(CompoundTable, OriginsAreStoredAndReadPerItem) {
  const int s = define_compound();
  define_compound();
  define_compound();
  int slot = s;
  ErrorBuffer<10> err;
  const int items[] = {5, 0, -6, 237, -4};
  const int origins[] = {1, 1, 1, 1, 9};
  // Items 0, -6 and 237 each warn -13801. Item -4 writes the fourth text origin (index 3).
  CMPFLG(slot, 5, items, origins, err);
  EXPECT_EQ(codes(err), (Codes{-13801, -13801, -13801}));
  EXPECT_EQ(compound_slot(s).item_origin[4], 1);
  EXPECT_EQ(compound_slot(s).text_origin[3], 9);
  std::array<int, 12> org;
  org.fill(-9);
  const int list[] = {s, 0, 5};
  // Slot 0 and slot 5, above the count of 3, each warn -13821, and their positions stay untouched.
  CMPORG(3, list, 5, org.data(), err);
  EXPECT_EQ(org[0], 1);
  EXPECT_EQ(org[1], -9);
  EXPECT_EQ(org[2], -9);
  EXPECT_EQ(codes(err), (Codes{-13821, -13821}));
  for (int bad : {0, -6, 237}) {
    CMPORG(0, nullptr, bad, org.data(), err);
    // A bad item is error 13821 for the whole call.
    EXPECT_EQ(codes(err), Codes{13821});
  }
  // A free slot reads origin 0.
  CMPREL(slot);
  // The free slot reads origin 0 with no warning.
  CMPORG(0, nullptr, 5, org.data(), err);
  EXPECT_EQ(org[0], 0);
  EXPECT_EQ(err.count, 0);
  // CMPFLG on a free slot takes and defines it.
  slot = 0;
  CMPFLG(slot, 1, items, origins, err);
  // Slot s is the lowest free slot, so CMPFLG takes it and defines it.
  EXPECT_EQ(slot, s);
  EXPECT_EQ(compound_slot(s).status, 4);
}

TEST(CompoundTable, StatusZeroFromCmpsstFreesTheSlotButRaisesTheCount) {
  int slot = 4;
  ErrorBuffer<10> err;
  // On an empty table, status 0 for slot 4 raises the count to 4 but leaves the slot free. Slots 1
  // to 4 then read as missing with a single -13251.
  CMPSST(slot, 0, err);
  EXPECT_EQ(compound_count(), 4);
  EXPECT_FALSE(compound_slot(4).defined());
  std::array<double, 12> values;
  values.fill(kUntouched);
  CMPCON(0, nullptr, 1, values.data(), err);
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(is_missing(values[p]));
  EXPECT_EQ(codes(err), Codes{-13251});
}

TEST(CompoundTable, TextLengthOfZeroWritesNothing) {
  const int s = define_compound();
  store_text(s, -2, "NAME");
  char buf[4] = {'#', '#', '#', '#'};
  ErrorBuffer<10> err;
  // A text length of 0 writes nothing into buf, yet the blank-text warning -13261 is still raised.
  CMPSTR(0, nullptr, -2, buf, 0, err);
  EXPECT_EQ(codes(err), Codes{-13261});
  EXPECT_EQ(buf[0], '#');
  int slot = s;
  const int item = -2;
  // A negative text length stores nothing, so the name stays as it was.
  CMPSTX(slot, true, 1, &item, buf, -3, err);  // nothing to store: the name stays
  EXPECT_EQ(compound_slot(s).name.trimmed(), "NAME");
}

}  // namespace
}  // namespace kelmar
