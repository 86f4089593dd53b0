/*
 * Exercises how compounds are loaded from the built-in bank into the compound slots, and the name
 * lookup behind it. The BankLoading fixture resets the library, defines source 10 and adds
 * compounds through CMPADD, which finds the bank record for a name and fills the next free slot or
 * a chosen one. Separate tests drive the pieces directly. NAMNRM normalises a name and NAMMAT
 * matches it. BNKNAM reads the name table and CMPDUP searches for duplicates. BNKLOD does the
 * loading, with its slot checks and its ideal-gas and density steps, and BNKCHK checks the bank
 * kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/source_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::define_source;
using testing::install_load_standins;
using testing::load_standins;
using Codes = std::vector<int>;

// A one-element source list naming bank kind 10, the form that BNKFND and BNKLOD take; lists
// naming 17 or 5 are tried below and find nothing.
constexpr int kBank[1] = {10};

class BankLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    install_load_standins();
    ErrorBuffer<10> reset;
    // LIBRST empties the slots before each test, so the slot numbers the tests expect start at 1.
    LIBRST(reset);
    // The handle returned here is the source that add() passes to CMPADD.
    bank_ = define_source(10, err_);
  }
  // slot is passed in and handed back: 0 lets CMPADD take the next free slot (1, 2, ... in these
  // tests), while a positive value asks for that slot, as add("WATER", 3) shows.
  int add(std::string_view name, int slot = 0) {
    CMPADD(bank_, name, slot, err_);
    return slot;
  }
  int bank_ = 0;
  ErrorBuffer<10> err_;
};

TEST_F(BankLoading, ThePackageNamesLoadIntoSlotsOneToElevenWithoutReports) {
  const char* cas[11] = {"000074-82-8", "000074-84-0", "000074-98-6", "000106-97-8",
                         "000124-38-9", "001333-74-0", "007732-18-5", "000067-56-1",
                         "000071-43-2", "000108-88-3", "000092-52-4"};
  int k = 0;
  for (std::string_view name : testing::package_bank_names()) {
    // The set-up hands the names as 20-character texts.
    std::string padded(name);
    // Because the names are blank-padded, CMPADD must ignore trailing blanks in order to find
    // them.
    padded.resize(20, ' ');
    const int slot = add(padded);
    ++k;
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(codes(err_), Codes{});
    EXPECT_EQ(err_.count, 0);
    // Slots fill in order, so the k-th name lands in slot k.
    EXPECT_EQ(slot, k);
    const CompoundSlot& s = compound_slot(slot);
    EXPECT_EQ(s.status, kSlotDefined);
    EXPECT_EQ(s.name.trimmed(), name);
    EXPECT_EQ(s.cas.trimmed(), cas[k - 1]);
    EXPECT_EQ(s.source[0], 10);
    EXPECT_EQ(s.record.item(kItemCompoundKind), 1.0);
    // The kind item is written by the load rather than taken from the bank record, hence the
    // derived origin.
    EXPECT_EQ(s.item_origin[kItemCompoundKind - 1], kOriginDerived);
  }
  EXPECT_EQ(compound_count(), 11);
  // The last load leaves behind the temperatures at which it called the ideal-gas and density
  // routines.
  EXPECT_EQ(load_standins().ighscp_t, 298.15);
  EXPECT_EQ(load_standins().tdlden_t, 288.7055555555555);
}

TEST(BankLookup, NamesAreFoundThroughTheirNormalisedForms) {
  struct Case {
    const char* name;
    int record;
  };
  // Matching works on the normalised form. Case, blanks, dots and dashes drop out, and leading
  // zeros are skipped, as in " 0R290". A prefix (BUT, METHYL) or an extra character (CO2X) matches
  // nothing, CAS numbers are not names, and blank input gives 0.
  const Case cases[] = {{"co2", 2},
                        {"CO2", 2},
                        {"C.O.2", 2},
                        {"Carbon dioxide", 2},
                        {"CARBON DIOXIDE", 2},
                        {"carbon-dioxide", 2},
                        {"Methyl-Alcohol", 8},
                        {"METHYL ALCOHOL", 8},
                        {"methanol", 8},
                        {"n-butane", 7},
                        {"BUTANE", 7},
                        {" 0R290", 6},
                        {"H2", 1},
                        {"h2o", 3},
                        {"Phenyl benzene", 11},
                        {"BUT", 0},
                        {"METHYL", 0},
                        {"000124-38-9", 0},
                        {"124-38-9", 0},
                        {"NITROGEN", 0},
                        {"", 0},
                        {"   ", 0},
                        {"CO2X", 0},
                        {"0", 0}};
  ErrorBuffer<10> err;
  for (const Case& c : cases) {
    // A code is appended before each lookup and err.count must be 0 afterwards, so BNKFND clears
    // the buffer on entry, whether it finds the name or not.
    err.append(99);
    EXPECT_EQ(BNKFND(kBank, c.name, err), c.record) << c.name;
    EXPECT_EQ(err.count, 0) << c.name;
  }
  const int second[1] = {17};
  // A list naming kind 17 or kind 5 finds no record, even for a name that kind 10 holds.
  EXPECT_EQ(BNKFND(second, "WATER", err), 0);
  const int other[1] = {5};
  EXPECT_EQ(BNKFND(other, "WATER", err), 0);
}

TEST(BankLookup, NormalisedNames) {
  struct Case {
    const char* name;
    const char* norm;
  };
  // Blanks, dashes, dots and parentheses vanish and letters are upper-cased. A comma survives only
  // when a blank follows it: "A, B" gives "A,B", but "A,B" gives "AB". Leading zeros go, so
  // "007732-18-5" becomes "7732185" and "00 0" becomes empty.
  const Case cases[] = {{"Carbon Dioxide", "CARBONDIOXIDE"},
                        {"n-butane", "NBUTANE"},
                        {" 0R290", "R290"},
                        {"A, B", "A,B"},
                        {"A,B", "AB"},
                        {"A,", "A"},
                        {"007732-18-5", "7732185"},
                        {"00 0", ""},
                        {"x(1)y", "X1Y"}};
  for (const Case& c : cases) {
    // The receiver starts as "garbage", which shows that NAMNRM overwrites it and blank-fills it;
    // "A" would otherwise read back as "Aarbage".
    FixedText<72> norm("garbage");
    NAMNRM(c.name, norm);
    EXPECT_EQ(norm.trimmed(), c.norm) << c.name;
  }
  // A long name fills the 72 characters and no more.
  FixedText<72> norm;
  NAMNRM(std::string(100, 'a'), norm);
  // view() returns all 72 places, so the cut name leaves no trailing blank.
  EXPECT_EQ(norm.view(), std::string(72, 'A'));
}

TEST(BankLookup, MatchingRules) {
  const FixedText<72> co2("CO2");
  const FixedText<72> r290("R290");
  const FixedText<72> dash("N-BUTANE");
  const FixedText<72> leading_zero("0R290");
  // With length 0 the match fails against every table entry.
  for (const BankName& e : kBankNameTable) EXPECT_FALSE(NAMMAT(e.name, 0, co2));
  // The dash in the bank name is skipped, so N-BUTANE matches the 7-character query NBUTANE.
  EXPECT_TRUE(NAMMAT(FixedText<72>("N-BUTANE"), 7, FixedText<72>("NBUTANE")));
  // The 3-character query BUT fails because the bank name goes on with letters after the match.
  EXPECT_FALSE(NAMMAT(FixedText<72>("BUTANE"), 3, FixedText<72>("BUT")));
  // A leading zero of the bank name may be skipped; after the first match a zero counts.
  EXPECT_TRUE(NAMMAT(leading_zero, 4, r290));
  // In R2090 the zero comes after the first matched character, so it counts and breaks the match.
  EXPECT_FALSE(NAMMAT(FixedText<72>("R2090"), 4, r290));
  // Punctuation after the match is allowed only when the name ends in blanks.
  EXPECT_TRUE(NAMMAT(FixedText<72>("CO2."), 3, co2));
  EXPECT_FALSE(NAMMAT(FixedText<72>(std::string(69, ' ') + "CO."), 3, co2));
  // Right-aligned, CO2 fills the last three of the 72 places, so a match may end exactly at the
  // end of the name.
  EXPECT_TRUE(NAMMAT(FixedText<72>(std::string(69, ' ') + "CO2"), 3, co2));
  // A further word after the blank breaks the match.
  EXPECT_FALSE(NAMMAT(FixedText<72>("CO2 X"), 3, co2));
}

TEST(BankLookup, NameTableEntries) {
  char name[16];
  int k = -1;
  int ierr = -1;
  // Entry 0 returns the table size, 21, in k.
  BNKNAM(0, name, 16, k, ierr);
  EXPECT_EQ(k, 21);
  EXPECT_EQ(ierr, 0);
  BNKNAM(3, name, 16, k, ierr);
  EXPECT_EQ(std::string(name, 16), "CARBON DIOXIDE  ");
  EXPECT_EQ(k, 2);
  // A receiver shorter than the name cuts it: entry 15, METHYL ALCOHOL, yields METHYL.
  BNKNAM(15, name, 6, k, ierr);
  EXPECT_EQ(std::string(name, 6), "METHYL");
  EXPECT_EQ(k, 8);
  k = 77;
  // Entry 22 lies past the end: ierr becomes 9999, k keeps 77 and the receiver is blank-filled.
  BNKNAM(22, name, 16, k, ierr);
  EXPECT_EQ(ierr, 9999);
  EXPECT_EQ(k, 77);
  EXPECT_EQ(std::string(name, 16), std::string(16, ' '));
}

TEST_F(BankLoading, ADuplicateCasNumberLoadsASecondTimeSilently) {
  EXPECT_EQ(add("HYDROGEN"), 1);
  // H2 is another name for record 1, so hydrogen is added a second time, into slot 2, and CMPADD
  // reports nothing.
  EXPECT_EQ(add("H2"), 2);
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_EQ(compound_slot(2).name.trimmed(), "HYDROGEN");
  // The load itself warns.
  int slot = 0;
  // Called directly for record 1 with no list, BNKLOD reports -13432 and still loads into slot 3.
  BNKLOD(kBank, 1, 0, nullptr, slot, err_);
  EXPECT_EQ(codes(err_), Codes{-13432});
  EXPECT_EQ(slot, 3);
}

TEST_F(BankLoading, ADuplicateNameIsReportedAndTheCompoundLoadedAllTheSame) {
  // Slot 5 gets kind 1 and the name WATER, which gives the duplicate-name check a candidate.
  testing::store_items(5, {{23, 1.0}});
  testing::store_text(5, -2, "WATER");
  const int slot = add("WATER", 3);
  // After the name code -13431, the positive codes 13562 and 10423 are reported, yet slot 3 still
  // receives water's full record.
  EXPECT_EQ(codes(err_), (Codes{-13431, 13562, 10423}));
  EXPECT_EQ(slot, 3);
  EXPECT_EQ(compound_slot(3).name.trimmed(), "WATER");
  EXPECT_EQ(compound_slot(3).cas.trimmed(), "007732-18-5");
}

TEST_F(BankLoading, DuplicatesAreSoughtAmongTheListOnly) {
  add("METHANE");
  add("ETHANE");
  ErrorBuffer<10> err;
  const int others[1] = {2};
  // The list names only slot 2, ethane, so methane's CAS number in slot 1 goes unfound.
  CMPDUP(1, others, 3, "000074-82-8", "X", err);
  EXPECT_EQ(err.count, 0);
  const int methane[2] = {2, 1};
  // With slot 1 now in the list, the same CAS number gives -13432.
  CMPDUP(2, methane, 3, "000074-82-8", "X", err);
  EXPECT_EQ(codes(err), Codes{-13432});
  CMPDUP(0, nullptr, 1, "000074-82-8", "METHANE", err);  // the slot itself is skipped
  EXPECT_EQ(err.count, 0);
  CMPDUP(0, nullptr, 3, "", "ETHANE", err);  // a blank CAS number is no duplicate
  // The name search needs no list: with n 0, ETHANE in slot 2 is still found and gives -13431.
  EXPECT_EQ(codes(err), Codes{-13431});
  CMPDUP(0, nullptr, 3, "", "ethane", err);  // names compare exactly
  EXPECT_EQ(err.count, 0);
  // A compound of kind 0 is not compared.
  testing::store_items(2, {{23, 0.0}});
  CMPDUP(0, nullptr, 3, "", "ETHANE", err);
  EXPECT_EQ(err.count, 0);
}

TEST_F(BankLoading, RecordItemsWrittenByTheLoader) {
  const int methane = add("METHANE");
  const int methanol = add("METHANOL");
  const int biphenyl = add("BIPHENYL");
  const int water = add("WATER");
  const CompoundSlot& m = compound_slot(methane);
  // The loader sets methane's items 69 to 71 to 1, 115 and 1, and marks item 69 as derived;
  // biphenyl gets 0 there and its origin stays unset.
  EXPECT_EQ(m.record.item(69), 1.0);
  EXPECT_EQ(m.record.item(70), 115.0);
  EXPECT_EQ(m.record.item(71), 1.0);
  EXPECT_EQ(m.item_origin[68], kOriginDerived);
  // Items 50 to 54 take the association parameters, which methanol has and methane lacks: missing
  // values, still marked derived.
  for (int k = 50; k <= 54; ++k) {
    EXPECT_TRUE(is_missing(m.record.item(k)));
    EXPECT_EQ(m.item_origin[static_cast<std::size_t>(k - 1)], kOriginDerived);
  }
  // Items 230 to 236 take the permittivity entry; methanol's entry begins with 2, which shows in
  // its item 230.
  for (int k = 230; k <= 236; ++k) EXPECT_TRUE(is_missing(m.record.item(k)));
  const CompoundSlot& b = compound_slot(biphenyl);
  EXPECT_EQ(b.record.item(69), 0.0);
  EXPECT_EQ(b.item_origin[68], kOriginUnset);
  const CompoundSlot& a = compound_slot(methanol);
  const double assoc[5] = {0.048398, 19994.0, 0.29115, 0.0, 1.0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(a.record.item(50 + k), assoc[k]);
  EXPECT_EQ(a.record.item(230), 2.0);
  const CompoundSlot& w = compound_slot(water);
  EXPECT_EQ(w.record.item(23), 1.0);
  // Water's items 46 to 49 are zero and derived, matching the zeros BNKP46 gives for water's CAS
  // number.
  for (int k = 46; k <= 49; ++k) {
    EXPECT_EQ(w.record.item(k), 0.0);
    EXPECT_EQ(w.item_origin[static_cast<std::size_t>(k - 1)], kOriginDerived);
  }
  // The ideal-gas constants cancel the correlation's enthalpy and entropy at 298.15 K.
  EXPECT_EQ(w.record.item(209), -1234.5);
  EXPECT_EQ(w.record.item(210), -6.75);
  // Item 38 is the product of 50000, the molecular weight in item 1 and a fixed factor; its origin
  // stays unset.
  EXPECT_EQ(w.record.item(38), 50000.0 * w.record.item(1) * 1.0009509033581905e-06);
  EXPECT_EQ(w.item_origin[37], kOriginUnset);
  // Four adds mean four ideal-gas calls, one for each loaded compound.
  EXPECT_EQ(load_standins().ighscp_calls, 4);
}

TEST_F(BankLoading, AnIdealGasFailureEndsTheLoad) {
  // The codes that the ideal-gas routine returns are scripted here; the positive 13241 ends the
  // load.
  load_standins().ighscp_codes = {-5, 13241};
  const int slot = add("WATER");
  // After the failure the slot is still defined, with items 208 and 209 at zero and item 38
  // missing.
  EXPECT_EQ(codes(err_), (Codes{-5, 13241, 13553, 13562, 10423}));
  EXPECT_EQ(slot, 1);
  const CompoundSlot& w = compound_slot(1);
  EXPECT_TRUE(w.defined());
  EXPECT_EQ(w.record.item(208), 0.0);
  EXPECT_EQ(w.item_origin[207], kOriginUnset);
  EXPECT_EQ(w.record.item(209), 0.0);
  EXPECT_TRUE(is_missing(w.record.item(38)));
  // Warnings of the ideal-gas correlation are not counted.
  load_standins().ighscp_codes = {-13241};
  // The negative code -13241 on its own leaves the error list empty.
  add("METHANE");
  EXPECT_EQ(codes(err_), Codes{});
}

TEST_F(BankLoading, ADuplicateCasNumberBesideAFatalCodeStaysAFailure) {
  add("HYDROGEN");
  load_standins().ighscp_codes = {13241};
  const int slot = add("H2");
  // The duplicate code -13432 stays first, and the fatal 13241 still brings the failure codes that
  // follow it.
  EXPECT_EQ(codes(err_), (Codes{-13432, 13241, 13553, 13562, 10423}));
  EXPECT_EQ(slot, 2);
}

TEST_F(BankLoading, ADensityFailureLeavesTheSpecificGravityMissingAndIsNotCounted) {
  // A failing density routine leaves item 38 missing and adds no code.
  load_standins().tdlden_codes = {13161};
  add("WATER");
  EXPECT_EQ(codes(err_), Codes{});
  EXPECT_TRUE(is_missing(compound_record(1).item(38)));
}

TEST_F(BankLoading, LoaderSlotChecks) {
  int slot = 13;
  // Slots 13 and -1 are both rejected with 13551, and no compound is defined.
  BNKLOD(kBank, 3, 0, nullptr, slot, err_);
  EXPECT_EQ(codes(err_), Codes{13551});
  slot = -1;
  BNKLOD(kBank, 3, 0, nullptr, slot, err_);
  EXPECT_EQ(codes(err_), Codes{13551});
  EXPECT_EQ(compound_count(), 0);
  slot = 0;
  // Record 12 lies past the bank's eleven records: 13552 is reported, yet slot 1 is defined with
  // every item missing.
  BNKLOD(kBank, 12, 0, nullptr, slot, err_);
  EXPECT_EQ(codes(err_), Codes{13552});
  EXPECT_EQ(slot, 1);
  EXPECT_TRUE(compound_slot(1).defined());
  for (double v : compound_record(1).items) EXPECT_TRUE(is_missing(v));
  // The second bank has no records either.
  const int second[1] = {17};
  slot = 0;
  // The failed load still defines slot 2 and records source 17 in it.
  BNKLOD(second, 1, 0, nullptr, slot, err_);
  EXPECT_EQ(codes(err_), Codes{13552});
  EXPECT_EQ(compound_slot(2).source[0], 17);
  // With every slot up to kMaxCompounds taken, an automatic pick fails with 13554 and slot 0.
  for (int s = 3; s <= kMaxCompounds; ++s) testing::define_compound();
  slot = 0;
  BNKLOD(kBank, 3, 0, nullptr, slot, err_);
  EXPECT_EQ(codes(err_), Codes{13554});
  EXPECT_EQ(slot, 0);
}

TEST(BankChecks, OnlyBankKindsAreAccepted) {
  ErrorBuffer<10> err;
  for (int kind : {10, 17}) {
    // BNKCHK reads the kind through a pointer: 10 and 17 pass, and 9 gives 13541.
    BNKCHK(&kind, err);
    EXPECT_EQ(err.count, 0);
  }
  const int other = 9;
  BNKCHK(&other, err);
  EXPECT_EQ(codes(err), Codes{13541});
  std::array<double, 4> special{1, 2, 3, 4};
  // BNKP46 overwrites all four places, here with zeros for water's CAS number.
  BNKP46("007732-18-5", special);
  EXPECT_EQ(special, (std::array<double, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace kelmar
