/*
 * Checks BNKREC, which copies one record of the built-in bank into text receivers and a
 * CompoundRecord. Its output is compared with a golden listing, and the tests also cover the name
 * table, bad record numbers, short receivers and how BNKUNP unpacks the single-precision value
 * array. Bank values are floats widened to double. A missing bank value reads back as missing,
 * except in the two places behind a form-0 word, which keep the raw kBankMissing. ASSPAR and
 * DIELEC look up association and permittivity entries by CAS number. The last tests cross-check
 * the data through FMLPRS, GRPPRS and the vapour-pressure formulas.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/bank_golden.h"

namespace kelmar {
namespace {

using testing::golden_bank_records;

CompoundRecord all_missing() {
  CompoundRecord r;
  // Every item starts missing, so a test can tell the items BNKREC writes from those it leaves.
  r.items.fill(kMissing);
  return r;
}

struct ReadRecord {
  // ierr starts at -1 so that the test shows BNKREC sets it.
  int ierr = -1;
  FixedText<12> cas;
  FixedText<72> name;
  FixedText<20> formula;
  FixedText<20> family;
  FixedText<20> group;
  CompoundRecord rec = all_missing();
};

ReadRecord read_record(int k) {
  ReadRecord r;
  // Each text goes with its receiver length; BNKREC blank-fills the receiver or cuts the text to
  // fit.
  BNKREC(k, r.cas.data(), 12, r.name.data(), 72, r.formula.data(), 20, r.family.data(), 20,
         r.group.data(), 20, r.rec, r.ierr);
  return r;
}

// Every printed text and number of every record, as double(float).
TEST(BankRecords, GoldenTextsConstantsAndBlocks) {
  const auto& golden = golden_bank_records();
  ASSERT_EQ(golden.size(), 11u);
  for (int k = 1; k <= 11; ++k) {
    const auto& g = golden[static_cast<std::size_t>(k - 1)];
    const ReadRecord r = read_record(k);
    SCOPED_TRACE(std::string(g.name));
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.cas.trimmed(), g.cas);
    EXPECT_EQ(r.name.trimmed(), g.name);
    EXPECT_EQ(r.formula.trimmed(), g.formula);
    EXPECT_EQ(r.family.trimmed(), g.family);
    EXPECT_EQ(r.group.trimmed(), g.group);
    std::set<int> written;
    // written gathers every item the record should set, so the final loop can demand that all the
    // others stay missing.
    for (const auto& item : g.items) {
      written.insert(item.item);
      if (item.value) {
        // The widened float must match exactly, with no rounding allowance.
        EXPECT_EQ(r.rec.item(item.item), static_cast<double>(*item.value)) << "item " << item.item;
      } else {
        EXPECT_TRUE(is_missing(r.rec.item(item.item))) << "item " << item.item;
      }
    }
    EXPECT_EQ(g.items.size(), 33u);
    EXPECT_EQ(g.blocks.size(), 13u);
    for (const auto& b : g.blocks) {
      EXPECT_EQ(r.rec.item(b.item), static_cast<double>(b.form)) << "block " << b.item;
      int form = b.form;
      int n = 0;
      int ierr = 0;
      // CORNCF returns in n the number of coefficients of the block's form; the range limits then
      // sit at item+n+1 and item+n+2.
      CORNCF(b.item, form, n, ierr);
      written.insert(b.item);
      if (b.form == 0) {
        // Form 0 still copies the two places behind its form word (the marker, not -BIG).
        for (int i = b.item + 1; i <= b.item + 2; ++i) {
          EXPECT_EQ(r.rec.item(i), static_cast<double>(kBankMissing));
          EXPECT_FALSE(is_missing(r.rec.item(i)));
          written.insert(i);
        }
        continue;
      }
      EXPECT_EQ(form, b.form);
      EXPECT_EQ(r.rec.item(b.item + n + 1), static_cast<double>(b.tmin)) << "block " << b.item;
      EXPECT_EQ(r.rec.item(b.item + n + 2), static_cast<double>(b.tmax)) << "block " << b.item;
      for (int i = b.item + 1; i <= b.item + n + 2; ++i) {
        written.insert(i);
        // No missing marker inside a form's coefficients and range.
        EXPECT_GT(r.rec.item(i), -1.0e34) << "item " << i;
      }
    }
    // Nothing else is written.
    for (int i = 1; i <= 236; ++i) {
      // Any item outside the forms, their ranges and the golden constants must still hold the
      // kMissing it started with.
      if (!written.count(i)) {
        EXPECT_TRUE(is_missing(r.rec.item(i))) << "item " << i;
      }
    }
  }
}

TEST(BankRecords, NameTable) {
  const std::pair<const char*, int> names[] = {
      {"HYDROGEN", 1}, {"H2", 1}, {"CARBON DIOXIDE", 2}, {"CO2", 2}, {"WATER", 3}, {"H2O", 3},
      {"METHANE", 4}, {"CH4", 4}, {"ETHANE", 5}, {"PROPANE", 6}, {"R290", 6}, {"BUTANE", 7},
      {"N-BUTANE", 7}, {"METHANOL", 8}, {"METHYL ALCOHOL", 8}, {"BENZENE", 9}, {"TOLUENE", 10},
      {"METHYLBENZENE", 10}, {"BIPHENYL", 11}, {"DIPHENYL", 11}, {"PHENYLBENZENE", 11}};
  ASSERT_EQ(kBankNameTable.size(), 21u);
  for (std::size_t j = 0; j < kBankNameTable.size(); ++j) {
    EXPECT_EQ(kBankNameTable[j].name.trimmed(), names[j].first);
    EXPECT_EQ(kBankNameTable[j].record, names[j].second);
  }
  // Each record's own name is among its entries.
  for (int k = 1; k <= 11; ++k) {
    bool found = false;
    for (const BankName& e : kBankNameTable)
      found = found || (e.record == k && e.name == kBankRecordTable[static_cast<std::size_t>(k - 1)].name);
    EXPECT_TRUE(found) << k;
  }
}

TEST(BankRecords, BadRecordNumberWritesNothing) {
  // The values 0, 12 and -1 fall on each side of records 1 to 11.
  for (int k : {0, 12, -1}) {
    char cas[12];
    char name[72];
    char formula[20];
    char family[20];
    char group[20];
    // The receivers are filled with '#' and the record with 3.0, which proves that BNKREC writes
    // nothing when it returns 9999.
    std::fill(std::begin(cas), std::end(cas), '#');
    std::fill(std::begin(name), std::end(name), '#');
    std::fill(std::begin(formula), std::end(formula), '#');
    std::fill(std::begin(family), std::end(family), '#');
    std::fill(std::begin(group), std::end(group), '#');
    CompoundRecord rec;
    rec.items.fill(3.0);
    int ierr = 0;
    BNKREC(k, cas, 12, name, 72, formula, 20, family, 20, group, 20, rec, ierr);
    EXPECT_EQ(ierr, 9999);
    EXPECT_EQ(std::string(cas, 12), std::string(12, '#'));
    EXPECT_EQ(std::string(name, 72), std::string(72, '#'));
    EXPECT_EQ(std::string(group, 20), std::string(20, '#'));
    for (double v : rec.items) EXPECT_EQ(v, 3.0);
  }
}

TEST(BankRecords, ReceiversAreCutOrFilled) {
  char name[20];
  char cas[5];
  char formula[20];
  char family[2];
  char group[20];
  CompoundRecord rec = all_missing();
  int ierr = -1;
  // The 5-place CAS receiver cuts 001333-74-0 to 00133, the 2-place family keeps two characters,
  // and the 20-place name is blank-padded.
  BNKREC(1, cas, 5, name, 20, formula, 20, family, 2, group, 20, rec, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::string(name, 20), "HYDROGEN            ");
  EXPECT_EQ(std::string(cas, 5), "00133");
  EXPECT_EQ(std::string(family, 2), "LX");
  BNKREC(11, cas, 5, name, 20, formula, 20, family, 2, group, 20, rec, ierr);
  EXPECT_EQ(std::string(group, 20), std::string(20, ' '));  // biphenyl has no groups
}

TEST(BankRecords, HydrogenIdealGasAndSolidDensityBlocks) {
  const ReadRecord r = read_record(1);
  // Hydrogen has no item 14, and its solid-density block 110 is form 0.
  EXPECT_TRUE(is_missing(r.rec.item(14)));
  EXPECT_EQ(r.rec.item(110), 0.0);
  // Its ideal-gas block is form 1 with items 209 and 210 at zero, and items 211 to 219 take the
  // values from values[36] onward, ending at 10000.
  EXPECT_EQ(r.rec.item(208), 1.0);
  EXPECT_EQ(r.rec.item(209), 0.0);
  EXPECT_EQ(r.rec.item(210), 0.0);
  const auto& values = kBankRecordTable[0].values;
  for (int i = 211; i <= 219; ++i)
    EXPECT_EQ(r.rec.item(i), static_cast<double>(values[static_cast<std::size_t>(i - 211 + 36)]))
        << i;
  EXPECT_EQ(r.rec.item(219), 10000.0);
}

TEST(BankRecords, BiphenylIdealGasBlockLeavesItsLastItems) {
  ReadRecord r;
  r.rec.items.fill(5.0);
  BNKREC(11, r.cas.data(), 12, r.name.data(), 72, r.formula.data(), 20, r.family.data(), 20,
         r.group.data(), 20, r.rec, r.ierr);
  // Biphenyl's form 2 fills only items 211 to 217, which end in the range 200 to 1500; items 218
  // and 219 keep the 5.0 they held before.
  EXPECT_EQ(r.rec.item(208), 2.0);
  const auto& values = kBankRecordTable[10].values;
  for (int i = 211; i <= 217; ++i)
    EXPECT_EQ(r.rec.item(i), static_cast<double>(values[static_cast<std::size_t>(i - 211 + 36)]));
  EXPECT_EQ(r.rec.item(216), 200.0);
  EXPECT_EQ(r.rec.item(217), 1500.0);
  EXPECT_EQ(r.rec.item(218), 5.0);
  EXPECT_EQ(r.rec.item(219), 5.0);
  // Biphenyl's flash point and others stand; its item 22 is missing, so it keeps the 5.
  EXPECT_EQ(r.rec.item(22), 5.0);
  EXPECT_EQ(r.rec.item(6), 5.0);  // items no record supplies
  EXPECT_EQ(r.rec.item(23), 5.0);
}

TEST(BankRecords, UnpackReadsFormWordsByTheirNearestInteger) {
  std::array<float, 155> values;
  values.fill(kBankMissing);
  values[45] = 2.5f;   // block 90: form 3, four coefficients, Tmin, Tmax
  for (int p = 47; p <= 52; ++p) values[static_cast<std::size_t>(p - 1)] = static_cast<float>(p);
  values[55] = 6.0f;   // block 100: form 6 is not one of its forms
  // A value at or below kBankThreshold counts as missing, whether it is a form word or a constant.
  values[35] = kBankThreshold;  // block 208 at the threshold: form 0, nothing more
  values[1] = kBankThreshold;   // a constant at the threshold is missing
  values[2] = std::nextafter(kBankThreshold, 0.0f);  // just above it is a value
  CompoundRecord rec;
  rec.items.fill(7.0);
  BNKUNP(values, kBankThreshold, rec);
  // The form word 2.5 becomes form 3, whose block 90 takes six items, 91 to 96; item 97 is left
  // alone.
  EXPECT_EQ(rec.item(90), 3.0);
  for (int i = 91; i <= 96; ++i) EXPECT_EQ(rec.item(i), static_cast<double>(i - 90 + 46)) << i;
  EXPECT_EQ(rec.item(97), 7.0);
  // A form the block lacks turns into 0, but the two places after it still receive the raw values,
  // here kBankMissing, and item 103 is untouched.
  EXPECT_EQ(rec.item(100), 0.0);
  EXPECT_EQ(rec.item(101), static_cast<double>(kBankMissing));
  EXPECT_EQ(rec.item(102), static_cast<double>(kBankMissing));
  EXPECT_EQ(rec.item(103), 7.0);
  // The form word at the threshold gives form 0, while item 209 keeps its 7.0.
  EXPECT_EQ(rec.item(208), 0.0);
  EXPECT_EQ(rec.item(209), 7.0);
  // Item 1, whose value sits at the threshold, keeps 7.0, whereas item 2, one float step above it,
  // is written.
  EXPECT_EQ(rec.item(1), 7.0);
  EXPECT_EQ(rec.item(2), static_cast<double>(std::nextafter(kBankThreshold, 0.0f)));
  // -(BIG4 x 0.1) in single precision: one step of a float away from the literal -1.0e34f.
  volatile float big4 = 1.0e35f;
  EXPECT_EQ(kBankThreshold, -(big4 * 0.1f));
  EXPECT_NEAR(kBankThreshold / -1.0e34f, 1.0f, 2e-7f);
}

TEST(BankRecords, AssociationAndPermittivityTables) {
  std::array<double, 5> assoc{};
  // The lookup needs the full CAS text with its leading zeros; 7732-18-5 finds nothing and all
  // five places are filled with missing.
  ASSPAR("7732-18-5", assoc);
  for (double v : assoc) EXPECT_TRUE(is_missing(v));
  ASSPAR("007732-18-5", assoc);
  EXPECT_EQ(assoc, (std::array<double, 5>{0.0076586, 21465.0, 0.36193, 0.0034928, 2.0}));
  ASSPAR("000067-56-1   ", assoc);  // blank-padded equality
  EXPECT_EQ(assoc, (std::array<double, 5>{0.048398, 19994.0, 0.29115, 0.0, 1.0}));
  ASSPAR("000107-21-1", assoc);
  EXPECT_EQ(assoc, (std::array<double, 5>{0.052366, 15981.0, 0.65449, 0.0, 2.0}));
  std::array<double, 7> eps{};
  DIELEC("000067-56-1", eps);
  EXPECT_EQ(eps, (std::array<double, 7>{2.0, 5.297634, -0.006078825, 0.0, 0.0, 278.15, 328.15}));
  DIELEC("007732-18-5", eps);
  EXPECT_EQ(eps, (std::array<double, 7>{1.0, 327.1317, -1.503414, 0.002901629, -2.19912e-06,
                                        273.15, 373.15}));
  // Water's permittivity at 298.15 K from the cubic is about 78.
  const double t = 298.15;
  EXPECT_NEAR(eps[1] + eps[2] * t + eps[3] * t * t + eps[4] * t * t * t, 78.4, 0.5);
  DIELEC("000107-21-1", eps);
  EXPECT_EQ(eps[1], 5.167455);
  DIELEC("000074-82-8", eps);
  // Methane has no permittivity entry, so all seven places are missing.
  for (double v : eps) EXPECT_TRUE(is_missing(v));
}

// Cross-checks of the data against itself.

double formula_weight(std::string_view formula) {
  // FMLPRS splits the formula into element numbers and counts; nelem tells how many pairs are
  // filled.
  int nelem = 0;
  std::array<int, 10> elem{};
  std::array<int, 10> count{};
  FMLPRS(formula, nelem, elem.data(), count.data());
  double m = 0.0;
  for (int k = 0; k < nelem; ++k) {
    const int z = elem[static_cast<std::size_t>(k)];
    // Only atomic numbers 1, 6 and 8 (H, C, O) have weights here; any other element fails
    // EXPECT_GT and adds nothing to the weight.
    const double w = z == 1 ? 1.00794 : z == 6 ? 12.0107 : z == 8 ? 15.9994 : 0.0;
    EXPECT_GT(w, 0.0) << formula;
    m += w * count[static_cast<std::size_t>(k)];
  }
  return m;
}

TEST(BankData, MolecularWeightFromTheFormula) {
  for (int k = 1; k <= 11; ++k) {
    const ReadRecord r = read_record(k);
    const double m = formula_weight(r.formula.view());
    // Item 1 must agree with the formula weight to within 0.02 %.
    EXPECT_NEAR(r.rec.item(1) / m, 1.0, 2e-4) << r.name.trimmed();
  }
}

TEST(BankData, FreezingBelowBoilingBelowCritical) {
  for (int k = 1; k <= 11; ++k) {
    const ReadRecord r = read_record(k);
    SCOPED_TRACE(std::string(r.name.trimmed()));
    EXPECT_LT(r.rec.item(10), r.rec.item(7));
    EXPECT_LT(r.rec.item(7), r.rec.item(2));
    EXPECT_LT(r.rec.item(26), r.rec.item(2));
    // Zc against Pc Vc / (R Tc).
    const double zc = r.rec.item(3) * r.rec.item(4) / (8.31441 * r.rec.item(2));
    EXPECT_NEAR(r.rec.item(31) / zc, 1.0, 0.025);
    // Identification numbers rise from record to record.
    if (k > 1) {
      const ReadRecord before = read_record(k - 1);
      // Item 24 must rise strictly from one record to the next.
      EXPECT_GT(r.rec.item(24), before.rec.item(24));
    }
  }
}

TEST(BankData, GroupCodesAndFormulasParse) {
  // These are the expected group ids for each record; the empty list at the end is biphenyl's.
  const std::vector<std::vector<int>> ids = {{118}, {114}, {16}, {115}, {147, 146}, {1, 2},
                                             {1, 2}, {15}, {9}, {9, 11}, {}};
  for (int k = 1; k <= 11; ++k) {
    const BankRecord& b = kBankRecordTable[static_cast<std::size_t>(k - 1)];
    int g = -1;
    std::array<int, 10> gid{};
    std::array<double, 10> gcount{};
    // GRPPRS returns the number of groups in g and their ids in gid.
    GRPPRS(b.group.view(), g, gid.data(), gcount.data());
    EXPECT_EQ(std::vector<int>(gid.begin(), gid.begin() + g), ids[static_cast<std::size_t>(k - 1)])
        << k;
    int nelem = 0;
    std::array<int, 10> elem{};
    std::array<int, 10> count{};
    FMLPRS(b.formula.view(), nelem, elem.data(), count.data());
    EXPECT_GT(nelem, 0) << k;
  }
}

// The vapour-pressure blocks give one atmosphere at the normal boiling point (carbon dioxide,
// whose item 7 is no boiling point, excepted): a check of the transcribed coefficients.
TEST(BankData, VapourPressureAtTheNormalBoilingPoint) {
  for (int k = 1; k <= 11; ++k) {
    if (k == 2) continue;
    const ReadRecord r = read_record(k);
    const CompoundRecord& c = r.rec;
    const double t = c.item(7);
    double lnp = 0.0;
    // Form 3 is ln P = ln Pc + (a tau + b tau^1.5 + c tau^3 + d tau^6) / (T/Tc) with tau = 1 -
    // T/Tc. Form 2 is ln P = A + B/(T+C) + D T^F + E ln T + G/T^2, with F in item 96.
    if (c.item(90) == 3.0) {
      const double tc = c.item(2);
      const double tau = 1.0 - t / tc;
      lnp = std::log(c.item(3)) + (c.item(91) * tau + c.item(92) * std::pow(tau, 1.5) +
                                   c.item(93) * std::pow(tau, 3) + c.item(94) * std::pow(tau, 6)) /
                                      (t / tc);
    } else {
      ASSERT_EQ(c.item(90), 2.0);
      lnp = c.item(91) + c.item(92) / (t + c.item(93)) + c.item(94) * std::pow(t, c.item(96)) +
            c.item(95) * std::log(t) + c.item(97) / (t * t);
    }
    // Pressure is in Pa, so each record must give one atmosphere, 101325 Pa, to within 1.2 %.
    EXPECT_NEAR(std::exp(lnp) / 101325.0, 1.0, 0.012) << r.name.trimmed();
  }
}

}  // namespace
}  // namespace kelmar
