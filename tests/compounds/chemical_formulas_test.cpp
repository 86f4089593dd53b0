/*
 * Tests the formula parser and formatter, the element symbol and number lookups with their sorted
 * table, and two readers over the compound table: FMLCMP, which parses each listed compound's
 * formula, and ISHCBN, which flags hydrocarbons. The helpers parse and format wrap the raw array
 * interfaces in vectors and strings so each case compares with plain EXPECT_EQ. The table tests
 * first fill slots with define_compound and store_text, then read them through the usual
 * compound-list arguments.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::define_compound;
using testing::store_items;
using testing::store_text;
using Codes = std::vector<int>;

struct Parsed {
  int nelem = -1;
  std::vector<int> elem;
  std::vector<int> count;
};

// FMLPRS fills at most 10 element and count entries, which is why the arrays hold 10. Only the
// first nelem entries are copied, so a failed parse (nelem 0) gives empty vectors.
Parsed parse(std::string_view formula) {
  int nelem = -1;
  std::array<int, 10> elem{};
  std::array<int, 10> count{};
  FMLPRS(formula, nelem, elem.data(), count.data());
  Parsed p;
  p.nelem = nelem;
  for (int k = 0; k < nelem; ++k) {
    p.elem.push_back(elem[static_cast<std::size_t>(k)]);
    p.count.push_back(count[static_cast<std::size_t>(k)]);
  }
  return p;
}

std::string format(std::vector<int> elem, std::vector<int> count) {
  // The field is prefilled with '#' so any character FMLFMT leaves unwritten would show up against
  // the blank-padded pad20 text.
  FixedText<20> f("#");
  FMLFMT(static_cast<int>(elem.size()), elem.data(), count.data(), f);
  return std::string(f.view());
}

// Expects at most 20 characters, the width of the formatter's field.
std::string pad20(std::string s) { return s + std::string(20 - s.size(), ' '); }

TEST(FormulaParse, Cases) {
  struct Case {
    const char* formula;
    std::vector<int> elem;
    std::vector<int> count;
  };
  // The parsed elements come out in ascending element number with repeated symbols summed
  // (CH3CH2OH gives H 6, C 2, O 1). The pseudo-elements D, + and - take -1, -2 and -3. A count
  // written as '*' reads as -1, and blanks between symbols and counts are skipped.
  const Case cases[] = {
      {"C1H4O1", {1, 6, 8}, {4, 1, 1}},
      {"H2O1", {1, 8}, {2, 1}},
      {"CH3CH2OH", {1, 6, 8}, {6, 2, 1}},
      {"C12H10", {1, 6}, {10, 12}},
      {"C 6 H 6", {1, 6}, {6, 6}},
      {"  C1O2  ", {6, 8}, {1, 2}},
      {"NaCl", {11, 17}, {1, 1}},
      {"D2O", {-1, 8}, {2, 1}},
      {"Na+", {-2, 11}, {1, 1}},
      {"SO4-2", {-3, 8, 16}, {2, 4, 1}},
      {"C*H*", {1, 6}, {-1, -1}},
      {"C99", {6}, {99}},
      {"HHeLiBeBCNOFNe", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // Only the first 20 characters count: the H beyond them is not read.
      {"C1                  H4", {6}, {1}},
      // A symbol at position 20 has a blank behind it.
      {"                   C", {6}, {1}},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.formula);
    EXPECT_EQ(p.nelem, static_cast<int>(c.elem.size())) << c.formula;
    EXPECT_EQ(p.elem, c.elem) << c.formula;
    EXPECT_EQ(p.count, c.count) << c.formula;
  }
}

TEST(FormulaParse, Failures) {
  // Each failure gives nelem 0: empty or blank text, an unknown or lower-case symbol, an eleventh
  // distinct element, parentheses, a leading digit and a three-digit count.
  for (const char* f : {"", "                    ", "Xx2", "c1h4", "HHeLiBeBCNOFNeNa",
                        "Ca(OH)2", "C1h", "1C", "C123", "H2 o"}) {
    EXPECT_EQ(parse(f).nelem, 0) << f;
  }
}

TEST(FormulaFormat, Cases) {
  EXPECT_EQ(format({1, 6, 8}, {4, 1, 1}), pad20("CH4O"));
  EXPECT_EQ(format({1, 8}, {2, 1}), pad20("H2O"));
  EXPECT_EQ(format({1, 6}, {10, 12}), pad20("C12H10"));
  // C, H, D, O, N, S, F, Cl, Br, I first; then the other positive numbers; then the rest.
  EXPECT_EQ(format({-2, 11, 17, 6, 53, 35, -1}, {1, 2, 3, 4, 0, -1, 5}), pad20("C4D5Cl3Br*INa2+"));
  // After the fixed leading symbols (O here), the other positive numbers follow in ascending
  // order, Li (3) before Fe (26). A count of 1 writes no digit.
  EXPECT_EQ(format({26, 8, 3}, {2, 3, 1}), pad20("O3LiFe2"));
  EXPECT_EQ(format({-3, -2}, {1, 1}), pad20("-+"));
  EXPECT_EQ(format({6, 6}, {2, 3}), pad20("C2C3"));  // every place is written once
  // A count of -1 writes '*' (Br* above), while -5 writes the symbol alone.
  EXPECT_EQ(format({6}, {-5}), pad20("C"));
  // A count that needs three digits, an unknown element number and an empty list all leave the
  // whole field blank.
  EXPECT_EQ(format({6}, {100}), pad20(""));
  EXPECT_EQ(format({95}, {1}), pad20(""));
  EXPECT_EQ(format({}, {}), pad20(""));
  // The full text would be 22 characters long and does not fit the 20-character field, so nothing
  // is written. With Cl at count 1 the next line fits exactly 20.
  EXPECT_EQ(format({6, 1, 8, 7, 16, 9, 17}, {12, 22, 11, 10, 10, 10, 10}), pad20(""));  // 22
  EXPECT_EQ(format({6, 1, 8, 7, 16, 9, 17}, {12, 22, 11, 10, 10, 10, 1}), pad20("C12H22O11N10S10F10Cl"));
  EXPECT_EQ(format({0, 6}, {1, 1}), pad20("C"));  // element 0 writes its blank symbol
}

TEST(FormulaFormat, ParseAndFormatRoundTrip) {
  // The formatter's blank-padded output must parse back to the same elements and counts.
  for (const char* f : {"C1H4O1", "C12H10", "H2O1", "C7H8", "C1O2", "C2H6O1Cl2"}) {
    const Parsed p = parse(f);
    const std::string text = format(p.elem, p.count);
    const Parsed again = parse(text);
    EXPECT_EQ(again.elem, p.elem) << f;
    EXPECT_EQ(again.count, p.count) << f;
  }
}

TEST(ElementTables, SymbolsAndNumbers) {
  int len = -1;
  FixedText<2> sym("##");
  // ELMSYM writes the symbol padded to two characters and its length. Element 95 gives blanks and
  // length 0, and -4 gives length 0, while element 0 has a blank symbol of length 1.
  ELMSYM(69, len, sym);
  EXPECT_EQ(sym.view(), "Tm");
  EXPECT_EQ(len, 2);
  ELMSYM(95, len, sym);
  EXPECT_EQ(sym.view(), "  ");
  EXPECT_EQ(len, 0);
  ELMSYM(-4, len, sym);
  EXPECT_EQ(len, 0);
  ELMSYM(0, len, sym);
  EXPECT_EQ(sym.view(), "  ");
  EXPECT_EQ(len, 1);
  ELMSYM(-3, len, sym);
  EXPECT_EQ(sym.view(), "- ");
  EXPECT_EQ(len, 1);
  ELMSYM(94, len, sym);
  EXPECT_EQ(sym.view(), "Pu");
  int z = -9;
  // ELMNUM is case-sensitive: "CL" is unknown and reads as 0.
  ELMNUM("Cl", z);
  EXPECT_EQ(z, 17);
  ELMNUM("CL", z);
  EXPECT_EQ(z, 0);
  ELMNUM("C ", z);
  EXPECT_EQ(z, 6);
  ELMNUM("C", z);  // a one-letter symbol is padded with its blank
  EXPECT_EQ(z, 6);
  ELMNUM("  ", z);
  EXPECT_EQ(z, 0);
  ELMNUM("+ ", z);
  EXPECT_EQ(z, -2);
}

TEST(ElementTables, SortedTableIsStrictlyAscendingAndEverySymbolRoundTrips) {
  const auto& sorted = element_symbols_sorted();
  // 97 entries: every number from -3 to 94 except 0. The blank padding sorts before letters, so "+
  // " and "- " come first and "Y " precedes "Yb".
  ASSERT_EQ(sorted.size(), 97u);
  for (std::size_t k = 1; k < sorted.size(); ++k)
    EXPECT_LT(sorted[k - 1].symbol.view(), sorted[k].symbol.view()) << k;
  const std::vector<std::string> first = {"+ ", "- ", "Ac", "Ag", "Al"};
  const std::vector<int> first_z = {-2, -3, 89, 47, 13};
  for (std::size_t k = 0; k < first.size(); ++k) {
    EXPECT_EQ(std::string(sorted[k].symbol.view()), first[k]);
    EXPECT_EQ(sorted[k].number, first_z[k]);
  }
  const std::vector<std::string> last = {"Y ", "Yb", "Zn", "Zr"};
  const std::vector<int> last_z = {39, 70, 30, 40};
  for (std::size_t k = 0; k < last.size(); ++k) {
    EXPECT_EQ(std::string(sorted[93 + k].symbol.view()), last[k]);
    EXPECT_EQ(sorted[93 + k].number, last_z[k]);
  }
  for (int z = -3; z <= 94; ++z) {
    // Element 0 is skipped: its symbol is blank, so the formula "3" built from it would not parse.
    if (z == 0) continue;
    int len = 0;
    FixedText<2> sym;
    ELMSYM(z, len, sym);
    int back = 0;
    ELMNUM(sym.view(), back);
    EXPECT_EQ(back, z) << sym.view();
    // And as a one-element formula with a count.
    const std::string f = std::string(sym.view().substr(0, static_cast<std::size_t>(len))) + "3";
    const Parsed p = parse(f);
    EXPECT_EQ(p.elem, std::vector<int>{z}) << f;
    EXPECT_EQ(p.count, std::vector<int>{3}) << f;
    EXPECT_EQ(format(p.elem, p.count), pad20(f));
  }
}

TEST(FormulaList, ParsesEachListedCompound) {
  const int a = define_compound();
  store_text(a, -3, "C1H4");
  define_compound();  // blank formula
  std::array<int, 12> nelem;
  nelem.fill(-1);
  // The element and count arrays hold 10 entries per slot for 12 slots, and slot 1's entries start
  // at index 0.
  std::array<int, 120> elem{};
  std::array<int, 120> count{};
  ErrorBuffer<10> err;
  FMLCMP(0, nullptr, nelem.data(), elem.data(), count.data(), err);
  // Slot 2's blank formula gives nelem 0 and the single warning -13181.
  EXPECT_EQ(codes(err), Codes{-13181});
  EXPECT_EQ(nelem[0], 2);
  EXPECT_EQ(elem[0], 1);
  EXPECT_EQ(elem[1], 6);
  EXPECT_EQ(count[0], 4);
  EXPECT_EQ(count[1], 1);
  EXPECT_EQ(nelem[1], 0);
  const int list[] = {1, 20};
  FMLCMP(2, list, nelem.data(), elem.data(), count.data(), err);
  EXPECT_EQ(codes(err), Codes{-13181});  // slot 20 has no formula
  EXPECT_EQ(nelem[1], 0);
}

TEST(Hydrocarbons, FormulaOrPseudoCompoundKind) {
  const std::pair<const char*, double> compounds[] = {
      {"C1H4", 1.0}, {"C6H6", 1.0}, {"C1H4O1", 1.0}, {"H2", 1.0}, {"", 12.0}, {"H2O1", 7.0},
      {"C1O2", 3.0}};
  for (const auto& [formula, kind] : compounds) {
    const int s = define_compound(kind);
    store_text(s, -3, formula);
  }
  std::array<bool, 12> flags;
  flags.fill(true);
  ErrorBuffer<10> err;
  ISHCBN(0, nullptr, flags.data(), err);
  EXPECT_EQ(err.count, 0);
  // Kind 1 follows the formula: only C1H4 and C6H6, which contain just carbon and hydrogen, are
  // flagged, and H2 is not. Kinds 12 and 7 come out true whatever the formula says, and kind 3's
  // carbon dioxide false.
  const std::vector<bool> expected = {true, true, false, false, true, true, false};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(flags[k], expected[k]) << k;
}

TEST(Hydrocarbons, FreeAndOutsideSlots) {
  const int a = define_compound();
  store_text(a, -3, "C2H6");
  define_compound();
  define_compound();
  int slot = 2;
  CMPREL(slot);
  std::array<bool, 12> flags;
  flags.fill(true);
  ErrorBuffer<10> err;
  const int list[] = {2, 5, 1};
  ISHCBN(3, list, flags.data(), err);
  // Free slot 2 warns -13351 and slot 5, above the count of 3, warns -13352. With N > 0 the flags
  // fill consecutive positions, and both bad entries write false there.
  EXPECT_EQ(codes(err), (Codes{-13351, -13352}));
  EXPECT_FALSE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2]);
  flags.fill(true);
  const int neg[] = {5, 2};
  // With N < 0 each result goes to its slot's position. Slot 5 writes nothing, while free slot 2
  // still writes false. The warnings follow the list order.
  ISHCBN(-2, neg, flags.data(), err);
  EXPECT_EQ(codes(err), (Codes{-13352, -13351}));
  EXPECT_TRUE(flags[4]);  // nothing written for slot 5
  EXPECT_FALSE(flags[1]);
}

}  // namespace
}  // namespace kelmar
