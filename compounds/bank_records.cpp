// Unpacking the built-in bank's records, its name table, and the association and permittivity
// tables keyed by CAS number. The records themselves are generated (bank_records_data.cpp).
#include "compounds/bank_records.h"

#include <cstddef>

#include "compounds/correlation_blocks.h"

namespace kelmar {

using namespace std::string_view_literals;

// Names and synonyms, each with the record it denotes.
constinit const std::array<BankName, kBankNames> kBankNameTable = {{
    {"HYDROGEN"sv, 1},       {"H2"sv, 1},           {"CARBON DIOXIDE"sv, 2}, {"CO2"sv, 2},
    {"WATER"sv, 3},          {"H2O"sv, 3},          {"METHANE"sv, 4},        {"CH4"sv, 4},
    {"ETHANE"sv, 5},         {"PROPANE"sv, 6},      {"R290"sv, 6},           {"BUTANE"sv, 7},
    {"N-BUTANE"sv, 7},       {"METHANOL"sv, 8},     {"METHYL ALCOHOL"sv, 8}, {"BENZENE"sv, 9},
    {"TOLUENE"sv, 10},       {"METHYLBENZENE"sv, 10}, {"BIPHENYL"sv, 11},    {"DIPHENYL"sv, 11},
    {"PHENYLBENZENE"sv, 11}}};

namespace {

// Where the principal constants and other items of a record stand: position p (1..33) fills
// item kConstantItem[p-1].
constexpr std::array<int, 33> kConstantItem = {
    24, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11,                   // positions 1-11
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22,               // positions 12-21
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};      // positions 22-33

// The correlation blocks of a record in unpacking order: position of the form word and the
// block's first item.
struct PackedBlock {
  int form_position;
  int first_item;
};
constexpr int kIdealGasBlock = 208;
constexpr PackedBlock kIdealGasPacked{36, kIdealGasBlock};
constexpr std::array<PackedBlock, 12> kPackedBlocks = {{
    {46, 90}, {56, 100}, {65, 118}, {74, 126}, {83, 192}, {92, 134},
    {101, 200}, {110, 142}, {119, 182}, {129, 110}, {138, 150}, {147, 222}}};

// Form of a packed block: 0 for a form word at or below the threshold or a form the block does
// not have, else the nearest integer of the word; N receives its coefficient count.
int packed_form(float word, float threshold, int first_item, int& n) {
  n = 0;
  if (word <= threshold) return 0;
  int form = nearest_integer(static_cast<double>(word));
  int ierr = 0;
  CORNCF(first_item, form, n, ierr);
  return form;
}

// Copy COUNT values from position FROM on into items ITEM on; positions past the end of the
// record are not read.
void copy_values(const std::array<float, kBankValues>& values, int from, int count, int item,
                 CompoundRecord& rec) {
  for (int k = 0; k < count && from + k <= kBankValues; ++k)
    rec.item(item + k) = static_cast<double>(values[static_cast<std::size_t>(from + k - 1)]);
}

// The association parameters (items 50 to 54) of water, methanol and ethylene glycol.
struct AssociationEntry {
  FixedText<12> cas;
  std::array<double, 5> value;
};
constexpr std::array<AssociationEntry, 3> kAssociation = {{
    {"007732-18-5"sv, {0.0076586, 21465.0, 0.36193, 0.0034928, 2.0}},  // water
    {"000067-56-1"sv, {0.048398, 19994.0, 0.29115, 0.0, 1.0}},         // methanol
    {"000107-21-1"sv, {0.052366, 15981.0, 0.65449, 0.0, 2.0}}}};       // ethylene glycol

// Relative-permittivity blocks (items 230 to 236) of the same three compounds.
struct PermittivityEntry {
  FixedText<12> cas;
  std::array<double, 7> value;
};
constexpr std::array<PermittivityEntry, 3> kPermittivity = {{
    {"007732-18-5"sv, {1.0, 327.1317, -1.503414, 0.002901629, -2.19912e-06, 273.15, 373.15}},
    {"000067-56-1"sv, {2.0, 5.297634, -0.006078825, 0.0, 0.0, 278.15, 328.15}},
    {"000107-21-1"sv, {2.0, 5.167455, -0.005157791, 0.0, 0.0, 293.15, 373.15}}}};

}  // namespace

void BNKREC(int k, char* cas, int cas_len, char* name, int name_len, char* formula,
            int formula_len, char* family, int family_len, char* group, int group_len,
            CompoundRecord& rec, int& ierr) {
  if (k < 1 || k > kBankRecords) {
    ierr = kBankBadRecord;
    return;
  }
  ierr = 0;
  const BankRecord& b = kBankRecordTable[static_cast<std::size_t>(k - 1)];
  text_assign(cas, cas_len, b.cas.view());
  text_assign(name, name_len, b.name.view());
  text_assign(formula, formula_len, b.formula.view());
  text_assign(family, family_len, b.family.view());
  text_assign(group, group_len, b.group.view());
  BNKUNP(b.values, kBankThreshold, rec);
}

void BNKUNP(const std::array<float, kBankValues>& values, float threshold, CompoundRecord& rec) {
  for (std::size_t p = 0; p < kConstantItem.size(); ++p)
    if (values[p] > threshold) rec.item(kConstantItem[p]) = static_cast<double>(values[p]);

  int n = 0;
  const int p208 = kIdealGasPacked.form_position;
  const int form208 =
      packed_form(values[static_cast<std::size_t>(p208 - 1)], threshold, kIdealGasBlock, n);
  rec.item(kIdealGasBlock) = form208;
  if (form208 != 0) {
    rec.item(kIdealGasBlock + 1) = 0.0;
    rec.item(kIdealGasBlock + 2) = 0.0;
    copy_values(values, p208 + 1, n, kIdealGasBlock + 3, rec);
  }

  for (const PackedBlock& b : kPackedBlocks) {
    const int form = packed_form(values[static_cast<std::size_t>(b.form_position - 1)], threshold,
                                 b.first_item, n);
    rec.item(b.first_item) = form;
    copy_values(values, b.form_position + 1, n + 2, b.first_item + 1, rec);
  }
}

void ASSPAR(std::string_view cas, std::array<double, 5>& out) {
  for (const AssociationEntry& e : kAssociation)
    if (text_equal(cas, e.cas.view())) {
      out = e.value;
      return;
    }
  out.fill(kMissing);
}

void DIELEC(std::string_view cas, std::array<double, 7>& out) {
  for (const PermittivityEntry& e : kPermittivity)
    if (text_equal(cas, e.cas.view())) {
      out = e.value;
      return;
    }
  out.fill(kMissing);
}

}  // namespace kelmar
