// Lookup of bank compounds by name and loading of a bank record into a compound slot (see
// bank_loading.h).
#include "compounds/bank_loading.h"

#include <array>
#include <cstddef>

#include "compounds/absent_sources.h"
#include "compounds/bank_records.h"
#include "compounds/ideal_gas.h"
#include "compounds/saturation_properties.h"
#include "compounds/structural_groups.h"
#include "base/machine_constants.h"

namespace kelmar {

namespace detail {
// BNKLOD reaches the ideal-gas H, S and Cp routine and the liquid density routine only through
// bank_load_services().
constinit BankLoadServices bank_load_services{&IGHSCP, &TDLDEN};
}

namespace {

constexpr int kBankKindRefused = 13541;
constexpr int kLoadBadSlot = 13551;
constexpr int kLoadUnreadable = 13552;
constexpr int kLoadNoIdealGas = 13553;
constexpr int kLoadNoFreeSlot = 13554;
constexpr int kAddLoadFailed = 13562;
constexpr int kAddNotVerified = 13563;
constexpr int kAddNotInBank = 13564;
constexpr int kBankNoOperation = 13570;
// Negative codes are warnings, so neither duplicate code alone makes ERRFAT true.
constexpr int kDuplicateName = -13431;
constexpr int kDuplicateCas = -13432;

constexpr double kReferenceTemperature = 298.15;        // K: ideal-gas H and S are 0 here
// 60 F is (60 - 32) / 1.8 + 273.15 = 15.5556 + 273.15 K.
constexpr double kSixtyFahrenheit = 288.7055555555555;  // K
// 1 / (density of water at 60 F in g/m3): specific gravity = rho (mol/m3) M (g/mol) / 999050.
constexpr double kPerWaterAtSixtyF = 1.0009509033581905e-06;

constexpr int kItemSpecificGravity = 38;
constexpr int kItemSpecial = 46;        // 46..49
constexpr int kItemAssociation = 50;    // 50..54
constexpr int kItemPermittivity = 230;  // 230..236
// Items 209 and 210 follow this item and receive the reference offsets.
constexpr int kItemIdealGasForm = 208;

constexpr int kKindOrdinary = 1;
constexpr int kKindIon = 3;
constexpr int kKindSalt = 16;

// NAMNRM's distance from a small to a capital letter, set by its first call.
constinit int case_shift = 0;

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_small(char c) { return c >= 'a' && c <= 'z'; }

// Store VALUE with ORIGIN as item K of slot S.
void put(CompoundSlot& s, int k, double value, int origin) {
  s.record.item(k) = value;
  // Items are numbered from 1 and item_origin is indexed from 0, hence k - 1.
  s.item_origin[static_cast<std::size_t>(k - 1)] = origin;
}

}  // namespace

// Accepts only a source whose first word names the built-in or the second bank; any other kind, or
// a null CODE, leaves 13541 as the single entry.
void BNKCHK(const int* code, ErrorList& err) {
  err.reset();
  const int kind = code != nullptr ? code[0] : 0;
  if (kind != kBuiltInBankKind && kind != kSecondBankKind) err.append(kBankKindRefused);
}

// Leading zeros and blanks are skipped; digits and capitals are kept, small letters are
// capitalised, a comma is kept only before a blank, and every other character is dropped. Example:
// "n-Butane, 2" becomes "NBUTANE,2". The output stops at the buffer length and the rest stays
// blank.
void NAMNRM(std::string_view name, FixedText<kBankNameLength>& norm) {
  if (case_shift == 0) case_shift = 'A' - 'a';
  norm.blank();
  std::size_t i = 0;
  while (i < name.size() && (name[i] == '0' || name[i] == ' ')) ++i;
  std::size_t out = 0;
  for (; i < name.size() && out < norm.size(); ++i) {
    const char c = name[i];
    if (is_digit(c) || is_capital(c)) {
      norm.c[out++] = c;
    } else if (is_small(c)) {
      norm.c[out++] = static_cast<char>(c + case_shift);
    } else if (c == ',' && i + 1 < name.size() && name[i + 1] == ' ') {
      norm.c[out++] = c;
    }
  }
}

bool NAMMAT(const FixedText<kBankNameLength>& bankname, int l,
            const FixedText<kBankNameLength>& norm) {
  const int len = static_cast<int>(bankname.size());
  if (l > len) l = len;
  // Until the first matched character a '0' in the bank name counts as insignificant; afterwards
  // every digit must match. Example: bank "0ETHANE" matches "ETHANE", while bank "ET0HANE" does
  // not.
  char lowest_significant_digit = '1';  // a leading zero of the bank name may be skipped
  int i = 1;
  int j = 1;
  while (j <= l) {
    if (i > len) return false;
    const char b = bankname.c[static_cast<std::size_t>(i - 1)];
    if (b == norm.c[static_cast<std::size_t>(j - 1)]) {
      ++i;
      ++j;
      lowest_significant_digit = '0';
    } else if (is_capital(b) || (b >= lowest_significant_digit && b <= '9')) {
      return false;
    } else {
      ++i;
    }
  }
  // The rest of the bank name: nothing significant, and ending in blanks.
  for (int k = i; k <= len; ++k) {
    const char b = bankname.c[static_cast<std::size_t>(k - 1)];
    if (is_capital(b) || is_digit(b)) return false;
  }
  // Unless the whole bank name was consumed, its last position must be blank.
  return i > len || bankname.c[static_cast<std::size_t>(len - 1)] == ' ';
}

// J of 0 or less returns the number of table entries in K; J in 1..kBankNames returns that entry's
// name and record number; a larger J sets IERR and leaves NAME blank.
void BNKNAM(int j, char* name, int name_len, int& k, int& ierr) {
  ierr = 0;
  text_assign(name, name_len, std::string_view());
  if (j <= 0) {
    k = kBankNames;
  } else if (j > kBankNames) {
    ierr = kBankBadRecord;
  } else {
    const BankName& e = kBankNameTable[static_cast<std::size_t>(j - 1)];
    k = e.record;
    text_assign(name, name_len, e.name.view());
  }
}

// Returns the record of the first table entry that NAMMAT matches, or 0 when none matches, the
// kind has no name reader or a read fails; ERR is only reset, never appended to.
int BNKFND(const int* source, std::string_view name, ErrorList& err) {
  err.reset();
  const int kind = source != nullptr ? source[0] : 0;
  using NameReader = void (*)(int, char*, int, int&, int&);
  NameReader reader = nullptr;
  if (kind == kBuiltInBankKind) reader = &BNKNAM;
  if (kind == kSecondBankKind) reader = &BK2FND;
  if (reader == nullptr) return 0;

  FixedText<kBankNameLength> norm;
  NAMNRM(name, norm);
  // NAMMAT needs the normalised length without padding to know where the significant part ends.
  const int l = text_trimmed_length(norm.view());
  int entries = 0;
  int ierr = 0;
  FixedText<kBankNameLength> entry;
  reader(0, entry.data(), kBankNameLength, entries, ierr);
  if (ierr != 0) return 0;
  for (int j = 1; j <= entries; ++j) {
    int record = 0;
    reader(j, entry.data(), kBankNameLength, record, ierr);
    if (ierr != 0) return 0;
    if (NAMMAT(entry, l, norm)) return record;
  }
  return 0;
}

void CMPDUP(int n, const int* list, int slot, std::string_view cas, std::string_view name,
            ErrorList& err) {
  err.reset();
  const int nc = compound_count();
  // With abs(N) in 1..number of compounds and a LIST, only the listed slots are checked; otherwise
  // every slot from 1 up is.
  const int m = n < 0 ? -n : n;
  const bool listed = m >= 1 && m <= nc && list != nullptr;
  const int count = listed ? m : nc;
  // An all-blank CAS is never compared, so two compounds without a CAS clash only by name.
  const bool cas_given = text_trimmed_length(cas) > 0;
  for (int e = 1; e <= count; ++e) {
    const int i = listed ? list[e - 1] : e;
    if (i < 1 || i > nc || i == slot) continue;
    const CompoundSlot& other = compound_slot(i);
    if (!other.defined() || other.record.item(kItemCompoundKind) == 0.0) continue;
    // The CAS is tried before the name, only its first 12 characters are compared, and the first
    // clash ends the search with a single warning.
    if (cas_given && text_equal(cas.substr(0, 12), other.cas.view())) {
      err.append(kDuplicateCas);
      return;
    }
    if (text_equal(name, other.name.view())) {
      err.append(kDuplicateName);
      return;
    }
  }
}

// Slot 0 asks for the lowest free slot. The slot is claimed, marked defined and filled with
// missing items before the record is read, so a failed read returns with the slot taken and every
// item missing.
void BNKLOD(const int* source, int k, int n, const int* list, int& slot, ErrorList& err) {
  err.reset();
  if (slot == 0) {
    slot = lowest_free_slot();
    if (slot == 0) {
      err.append(kLoadNoFreeSlot);
      return;
    }
  } else if (!is_slot_number(slot)) {
    err.append(kLoadBadSlot);
    return;
  }
  const int kind = source != nullptr ? source[0] : 0;
  note_slot_taken(slot);
  CompoundSlot& s = compound_slot(slot);
  s.source = {kind, 0};
  s.status = kSlotDefined;
  s.item_origin.fill(kOriginUnset);
  s.record.items.fill(kMissing);

  FixedText<12> cas;
  FixedText<kBankNameLength> name;
  FixedText<kGroupCodeLength> group;
  int ierr = kBankBadRecord;
  if (kind == kBuiltInBankKind || kind == kSecondBankKind) {
    auto reader = kind == kBuiltInBankKind ? &BNKREC : &BK2REC;
    reader(k, cas.data(), 12, name.data(), kBankNameLength, s.formula.data(),
           static_cast<int>(s.formula.size()), s.family.data(), static_cast<int>(s.family.size()),
           group.data(), kGroupCodeLength, s.record, ierr);
  }
  if (ierr != 0) {
    err.append(kLoadUnreadable);
    return;
  }

  // CMPDUP resets ERR and may leave one duplicate warning; loading goes on, and later codes follow
  // that warning.
  CMPDUP(n, list, slot, cas.view(), name.view(), err);

  // The compound kind from the markers in the CAS field.
  int compound_kind_code = kKindOrdinary;
  // These markers are not CAS numbers: they select kind 16 or 3 and leave a blank CAS in the slot.
  if (cas == FixedText<12>("SALTCOMP")) compound_kind_code = kKindSalt;
  if (cas == FixedText<12>("IONIC")) compound_kind_code = kKindIon;
  if (compound_kind_code != kKindOrdinary) cas.blank();
  put(s, kItemCompoundKind, compound_kind_code, kOriginDerived);

  s.cas = cas;
  s.name = name;

  if (text_trimmed_length(group.view()) > 0) {
    int g = 0;
    std::array<int, kMaxGroups> ids{};
    std::array<double, kMaxGroups> counts{};
    GRPPRS(group.view(), g, ids.data(), counts.data());
    put(s, kItemGroupCount, g, kOriginDerived);
    for (int m = 1; m <= g && m <= kMaxGroups; ++m) {
      // Group m goes into items 68+2m (identifier) and 69+2m (count): group 1 into 70 and 71,
      // group 2 into 72 and 73.
      put(s, 68 + 2 * m, ids[static_cast<std::size_t>(m - 1)], kOriginDerived);
      put(s, 69 + 2 * m, counts[static_cast<std::size_t>(m - 1)], kOriginDerived);
    }
  } else {
    put(s, kItemGroupCount, 0.0, kOriginUnset);
  }

  std::array<double, 4> special{};
  // These lookups use the CAS after marker blanking, so salts and ions are looked up with a blank
  // CAS.
  BNKP46(cas.view(), special);
  for (int m = 0; m < 4; ++m)
    put(s, kItemSpecial + m, special[static_cast<std::size_t>(m)], kOriginDerived);
  std::array<double, 5> association{};
  ASSPAR(cas.view(), association);
  for (int m = 0; m < 5; ++m)
    put(s, kItemAssociation + m, association[static_cast<std::size_t>(m)], kOriginDerived);
  std::array<double, 7> permittivity{};
  DIELEC(cas.view(), permittivity);
  for (int m = 0; m < 7; ++m)
    put(s, kItemPermittivity + m, permittivity[static_cast<std::size_t>(m)], kOriginDerived);

  const int one[1] = {slot};
  const BankLoadServices& call = bank_load_services();
  // Only when item 208, truncated to an integer, is nonzero is the ideal-gas routine called, for
  // this one slot at 298.15 K on the free tail of ERR.
  if (truncated_integer(s.record.item(kItemIdealGasForm)) != 0) {
    double h[1] = {0.0};
    double entropy[1] = {0.0};
    double cp[1] = {0.0};
    ErrorList sub = err.tail();
    call.ighscp(1, one, kReferenceTemperature, false, h, entropy, cp, sub);
    int stored = 0;
    int last = 0;
    bool fatal = false;
    ERRLST(sub, stored, last, fatal);
    // Only the last stored code of the callee decides. When it is not fatal, sub is not absorbed:
    // its warnings lie in ERR's free tail, uncounted, where later appends overwrite them.
    if (sub.count != 0 && fatal) {
      put(s, kItemIdealGasForm, 0.0, kOriginUnset);
      err.absorb(sub);
      err.append(kLoadNoIdealGas);
      return;
    }
    // Items 209 and 210 receive the negated H and S that the routine returned at 298.15 K.
    s.record.item(kItemIdealGasForm + 1) = -h[0];
    s.record.item(kItemIdealGasForm + 2) = -entropy[0];
  }

  {
    double rho[1] = {kMissing};
    double drho[1] = {0.0};
    double d2rho[1] = {0.0};
    ErrorList sub = err.tail();
    call.tdlden(1, one, kSixtyFahrenheit, 0, rho, drho, d2rho, sub);
    const double m = s.record.item(kItemMolecularWeight);
    // Example: rho 10000 mol/m3 and M 58.12 g/mol give 581200 / 999050 = 0.5817. A fatal density
    // or a missing molecular weight leaves item 38 unchanged, and no density code reaches ERR.
    if (!ERRFAT(sub) && !is_missing(m))
      put(s, kItemSpecificGravity, rho[0] * m * kPerWaterAtSixtyF, kOriginUnset);
  }
}

void BNKADD(const int* source, std::string_view name, char* cas, int cas_len, int n,
            const int* list, int& slot, ErrorList& err) {
  // BNKFND resets ERR, so a name that is not in the bank leaves 13564 as the single entry.
  const int k = BNKFND(source, name, err);
  if (k == 0) {
    err.append(kAddNotInBank);
    return;
  }
  BNKLOD(source, k, n, list, slot, err);
  // A lone duplicate-CAS warning lets the load stand; beside a fatal code it does not.
  if (err.count != 0 && (ERRFAT(err) || !ERRHAS(err, kDuplicateCas))) {
    err.append(kAddLoadFailed);
    return;
  }
  const CompoundSlot& s = compound_slot(slot);
  // Looking the loaded name up again resets ERR, so any duplicate-CAS warning is dropped and ERR
  // ends empty or holding 13563 alone.
  const int again = BNKFND(source, s.name.view(), err);
  if (again != k) err.append(kAddNotVerified);
  // For salts and ions this copies a blank CAS, since BNKLOD blanked the marker.
  text_assign(cas, cas_len, s.cas.view());
}

// Every further operation on a bank source answers 13570 as the single entry.
void BNKNOP(const int*, SourceArguments, ErrorList& err) {
  err.reset();
  err.append(kBankNoOperation);
}

}  // namespace kelmar
