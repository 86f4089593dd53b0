/*
 * Tests the text codes for structural groups and the table that maps group names to ids 1 to 147.
 * GRPPRS reads a code of at most 20 characters into up to ten ids with counts, GRPBLD and GRPBLN
 * write a code from ids or from names, and GRPCNV converts between a 9-character name and its id.
 * GRPSET, GRPGET and GRPNAM store and read a compound's groups as items: 69 holds the number of
 * groups, followed by id and count pairs from item 70. The local helpers wrap these calls so that
 * each result compares as a vector or a string.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::define_compound;
using testing::store_items;
using Codes = std::vector<int>;

// g starts at -1 so that a call which never sets it shows. ids and counts hold only the first g
// places.
struct Groups {
  int g = -1;
  std::vector<int> ids;
  std::vector<double> counts;
};

// The output arrays have room for ten groups, the most that a code may hold.
Groups parse(std::string_view code) {
  int g = -1;
  std::array<int, 10> ids{};
  std::array<double, 10> counts{};
  GRPPRS(code, g, ids.data(), counts.data());
  Groups r;
  r.g = g;
  for (int k = 0; k < g; ++k) {
    r.ids.push_back(ids[static_cast<std::size_t>(k)]);
    r.counts.push_back(counts[static_cast<std::size_t>(k)]);
  }
  return r;
}

// Built codes are blank-padded to 20 characters, and s must not be longer than that.
std::string pad20(std::string s) { return s + std::string(20 - s.size(), ' '); }

std::string build(std::vector<int> ids, std::vector<int> counts) {
  // Seeded with # so that the expected all-blank results show the whole buffer was overwritten.
  FixedText<20> code("#");
  GRPBLD(static_cast<int>(ids.size()), ids.data(), counts.data(), code);
  return std::string(code.view());
}

std::string build_by_name(std::vector<std::string> names, std::vector<int> counts) {
  std::vector<GroupName> n;
  for (const std::string& s : names) n.emplace_back(s);
  FixedText<20> code("#");
  GRPBLN(static_cast<int>(n.size()), n.data(), counts.data(), code);
  return std::string(code.view());
}

// Name to id: an unknown or empty name gives 0, as Conversions checks.
int id_of(std::string name) {
  int id = -1;
  GRPCNV(true, name.data(), static_cast<int>(name.size()), id);
  return id;
}

// Id to name, read as the full 9 characters including the blank padding.
std::string name_of(int id) {
  char name[9];
  GRPCNV(false, name, 9, id);
  return std::string(name, 9);
}

TEST(GroupCodes, Parse) {
  struct Case {
    const char* code;
    std::vector<int> ids;
    std::vector<double> counts;
  };
  // A letter starts a group, and the digits after it are its count, which is 1 when there are
  // none. A repeated group adds up (A2A3 gives A with 5), blanks are ignored, and only the first
  // 20 characters are read. Single capitals stand for ids 1 to 26, and a capital followed by a
  // small letter stands for a higher id, e.g. Ba is 27 and Fq is 147.
  const Case cases[] = {
      {"A2B2", {1, 2}, {2.0, 2.0}},       {"I5K", {9, 11}, {5.0, 1.0}},
      {"Fq2Fp", {147, 146}, {2.0, 1.0}},  {"P", {16}, {1.0}},
      {"A123", {1}, {123.0}},             {"A2A3", {1}, {5.0}},
      {"Zz", {-312}, {1.0}},              {"Ba", {27}, {1.0}},
      {"En", {118}, {1.0}},               {"Ej", {114}, {1.0}},
      {"Ek", {115}, {1.0}},               {"O", {15}, {1.0}},
      {"A2B", {1, 2}, {2.0, 1.0}},        {"I6", {9}, {6.0}},
      {" A 2  B 1 ", {1, 2}, {2.0, 1.0}}, {"ABCDEFGHIJ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                           {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"A                  B", {1, 2}, {1.0, 1.0}},
      {"A                   B", {1}, {1.0}},  // beyond the 20 characters
  };
  for (const Case& c : cases) {
    const Groups g = parse(c.code);
    EXPECT_EQ(g.g, static_cast<int>(c.ids.size())) << c.code;
    EXPECT_EQ(g.ids, c.ids) << c.code;
    EXPECT_EQ(g.counts, c.counts) << c.code;
  }
  // Each malformed code yields g = 0: an empty code, a small letter first, more than ten groups, a
  // small letter after a digit, four digits, a sign, or a leading digit.
  for (const char* bad : {"", "a2", "ABCDEFGHIJK", "A2b", "A1234", "A-", "2A"})
    EXPECT_EQ(parse(bad).g, 0) << bad;
}

TEST(GroupCodes, Build) {
  // A count of 1 is written without digits.
  EXPECT_EQ(build({1, 2}, {3, 1}), pad20("A3B"));
  EXPECT_EQ(build({115}, {1}), pad20("Ek"));
  EXPECT_EQ(build({147, 146}, {2, 1}), pad20("Fq2Fp"));
  // A count of 0 is also written as the bare letter.
  EXPECT_EQ(build({26, 27}, {0, 99}), pad20("ZBa99"));
  // GRPBLD refuses a count of 100 and leaves a blank code, while GRPBLN below accepts counts up to
  // 999.
  EXPECT_EQ(build({1}, {100}), pad20(""));
  // Seven groups of four characters need 28 > 20, so the code is blank. Five groups fill exactly
  // 20 characters with no padding.
  EXPECT_EQ(build({27, 28, 29, 30, 31, 32, 33}, {10, 10, 10, 10, 10, 10, 10}), pad20(""));
  EXPECT_EQ(build({27, 28, 29, 30, 31}, {10, 10, 10, 10, 10}), "Ba10Bb10Bc10Bd10Be10");
  // Names match regardless of case: accH3 is id 11, written K.
  EXPECT_EQ(build_by_name({"ACH", "accH3"}, {5, 1}), pad20("I5K"));
  EXPECT_EQ(build_by_name({"CH3"}, {999}), pad20("A999"));
  EXPECT_EQ(build_by_name({"CH3"}, {1000}), pad20(""));
  // A single unknown name blanks the whole code.
  EXPECT_EQ(build_by_name({"CH3", "XX"}, {1, 1}), pad20(""));
  // The three digits of a count must fit into the 20 characters.
  const std::vector<std::string> eight(8, "L-CH3");
  std::vector<std::string> names = eight;
  names.push_back("CH3");
  std::vector<int> counts(8, 1);
  counts.push_back(100);
  EXPECT_EQ(build_by_name(names, counts), "FqFqFqFqFqFqFqFqA100");
  names.insert(names.begin(), "L-CH3");
  counts.insert(counts.begin(), 1);
  EXPECT_EQ(build_by_name(names, counts), pad20(""));
}

TEST(GroupCodes, BuildAndParseRoundTripForEveryId) {
  for (int id = 1; id <= 147; ++id) {
    const std::string code = build({id}, {7});
    const Groups g = parse(code);
    EXPECT_EQ(g.ids, std::vector<int>{id}) << code;
    EXPECT_EQ(g.counts, std::vector<double>{7.0}) << code;
  }
}

TEST(GroupNames, TableIsSortedByNameAndHoldsEveryIdOnce) {
  const auto& table = group_name_table();
  std::set<int> ids;
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (k > 0) {
      // The comparison is strict, so the table holds no name twice.
      EXPECT_LT(table[k - 1].name.view(), table[k].name.view()) << k;
    }
    ids.insert(table[k].id);
  }
  // 147 distinct ids, the smallest 1 and the largest 147, means that every id in that range
  // appears in the table.
  EXPECT_EQ(ids.size(), 147u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 147);
  // Names are stored blank-padded to 9 characters, so even the first entry ends in a blank.
  EXPECT_EQ(std::string(table.front().name.view()), "(CH2OH)2 ");
  // name_of and id_of must invert each other for every id.
  for (int id = 1; id <= 147; ++id) {
    const std::string name = name_of(id);
    EXPECT_EQ(id_of(name), id) << name;
  }
}

TEST(GroupNames, Conversions) {
  // Lookup ignores case.
  EXPECT_EQ(id_of("ch2cl"), 38);
  EXPECT_EQ(id_of("CH2CN"), 35);
  EXPECT_EQ(id_of("XX"), 0);
  EXPECT_EQ(id_of("CON(CH3)2"), 102);
  EXPECT_EQ(id_of("CON(CH3)2X"), 102);  // only the first 9 characters count
  EXPECT_EQ(id_of(""), 0);
  EXPECT_EQ(name_of(0), std::string(9, ' '));
  // Ids outside 1 to 147 give an all-blank name.
  EXPECT_EQ(name_of(148), std::string(9, ' '));
  EXPECT_EQ(name_of(115), "CH4      ");
  EXPECT_EQ(name_of(146), "L+C2H6   ");
  char shorter[4];
  int id = 102;
  // With a buffer of length 4, only the first 4 characters of the name are written.
  GRPCNV(false, shorter, 4, id);
  EXPECT_EQ(std::string(shorter, 4), "CON(");
}

// The group codes of the bank decode to the groups their names say.
TEST(GroupNames, BankCodesDecodeToTheirGroups) {
  struct Case {
    const char* code;
    std::vector<std::string> names;
    std::vector<double> counts;
  };
  const Case cases[] = {
      {"En", {"H2"}, {1}},         {"Ej", {"CO2"}, {1}},
      {"P", {"H2O"}, {1}},         {"Ek", {"CH4"}, {1}},
      {"Fq2Fp", {"L-CH3", "L+C2H6"}, {2, 1}}, {"A2B", {"CH3", "CH2"}, {2, 1}},
      {"A2B2", {"CH3", "CH2"}, {2, 2}},       {"O", {"CH3OH"}, {1}},
      {"I6", {"ACH"}, {6}},                   {"I5K", {"ACH", "ACCH3"}, {5, 1}}};
  for (const Case& c : cases) {
    const Groups g = parse(c.code);
    ASSERT_EQ(g.g, static_cast<int>(c.names.size())) << c.code;
    for (int k = 0; k < g.g; ++k)
      EXPECT_EQ(std::string(text_trimmed(name_of(g.ids[static_cast<std::size_t>(k)]))),
                c.names[static_cast<std::size_t>(k)])
          << c.code;
    EXPECT_EQ(g.counts, c.counts) << c.code;
  }
}

TEST(CompoundGroups, SetGetAndNames) {
  // Three compounds: groups for the first, an empty group list for the second, and no item 69 at
  // all for the third.
  const int toluene = define_compound();
  const int none = define_compound();
  define_compound();  // item 69 missing
  const std::array<GroupName, 2> names = {GroupName("ACH"), GroupName("accH3")};
  const std::array<double, 2> counts = {5.0, 1.0};
  int slot = toluene;
  ErrorBuffer<10> err;
  // Toluene's groups go to items 69 to 73: the count 2, then id 9 with 5, then id 11 with 1.
  GRPSET(slot, 2, names.data(), counts.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(compound_record(toluene).item(69), 2.0);
  EXPECT_EQ(compound_record(toluene).item(70), 9.0);
  EXPECT_EQ(compound_record(toluene).item(71), 5.0);
  EXPECT_EQ(compound_record(toluene).item(72), 11.0);
  EXPECT_EQ(compound_record(toluene).item(73), 1.0);
  // item_origin is indexed from 0, so place 68 belongs to item 69.
  EXPECT_EQ(compound_slot(toluene).item_origin[68], kOriginGiven);
  slot = none;
  GRPSET(slot, 0, nullptr, nullptr, err);
  EXPECT_EQ(err.count, 0);
  // Zero groups still writes the count 0 but leaves the pair items missing.
  EXPECT_EQ(compound_record(none).item(69), 0.0);
  EXPECT_TRUE(is_missing(compound_record(none).item(70)));

  std::array<int, 12> g;
  g.fill(-1);
  std::array<int, 120> ids;
  ids.fill(-1);
  std::array<double, 120> cnt;
  cnt.fill(-1.0);
  // N = 0 reads every compound, and g gets one entry per compound in slot order.
  GRPGET(0, nullptr, g.data(), ids.data(), cnt.data(), err);
  EXPECT_EQ(codes(err), Codes{-13201});  // compound 2; compound 3 has no item 69 at all
  EXPECT_EQ(g[0], 2);
  EXPECT_EQ(ids[0], 9);
  EXPECT_EQ(ids[1], 11);
  EXPECT_EQ(cnt[0], 5.0);
  EXPECT_EQ(cnt[1], 1.0);
  EXPECT_EQ(ids[2], -1);  // places beyond G are not written
  // Compound 2 with a count of 0 and compound 3 with no item 69 both give g = 0.
  EXPECT_EQ(g[1], 0);
  EXPECT_EQ(g[2], 0);

  std::array<GroupName, 120> gnames;
  GRPNAM(0, nullptr, g.data(), gnames.data(), cnt.data(), err);
  // Names come back in the table's spelling, upper case and padded to 9, even though ACCH3 was
  // given as accH3.
  EXPECT_EQ(std::string(gnames[0].view()), "ACH      ");
  EXPECT_EQ(std::string(gnames[1].view()), "ACCH3    ");
}

TEST(CompoundGroups, IdsAreRoundedAndClampedAndTheCountIsTruncated) {
  // Item 69 = 3.9 is cut to 3 groups. The ids 2.5, -4.0 and missing exercise rounding, clamping
  // and the missing rule.
  const int s = store_items(0, {{23, 1.0}, {69, 3.9}, {70, 2.5}, {71, 1.0}, {72, -4.0},
                                {73, 2.0}, {74, kMissing}, {75, 1.0}});
  std::array<int, 12> g{};
  std::array<int, 120> ids{};
  std::array<double, 120> cnt{};
  ErrorBuffer<10> err;
  const int list[] = {s};
  GRPGET(1, list, g.data(), ids.data(), cnt.data(), err);
  EXPECT_EQ(g[0], 3);
  EXPECT_EQ(ids[0], 3);  // halves away from zero
  EXPECT_EQ(ids[1], 0);  // limited to 0 .. 2^30
  EXPECT_EQ(ids[2], 0);  // a missing id gives 0
  // A count above ten is limited to the ten groups the block holds.
  store_items(s, {{69, 25.0}});
  GRPGET(1, list, g.data(), ids.data(), cnt.data(), err);
  // 25 would read past the ten pairs that the items hold, so the count is limited.
  EXPECT_EQ(g[0], 10);
}

TEST(CompoundGroups, SetReportsTheStoreCodesFollowedByItsOwn) {
  ErrorBuffer<10> err;
  // Slot 13 does not exist: the store's 13271 comes first, then GRPSET's own 13212.
  int slot = 13;
  GRPSET(slot, 0, nullptr, nullptr, err);
  EXPECT_EQ(codes(err), (Codes{13271, 13212}));
  slot = 0;
  const std::array<GroupName, 1> names = {GroupName("NOSUCH")};
  const std::array<double, 1> counts = {1.0};
  GRPSET(slot, 1, names.data(), counts.data(), err);
  EXPECT_EQ(err.count, 0);  // an unknown name is stored as id 0 without a report
  EXPECT_EQ(compound_record(slot).item(70), 0.0);
  // Eleven groups exceed the ten that the items hold, giving 13212 alone.
  GRPSET(slot, 11, nullptr, nullptr, err);
  EXPECT_EQ(codes(err), Codes{13212});
}

}  // namespace
}  // namespace kelmar
