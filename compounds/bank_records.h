// The built-in compound bank: eleven packed records of single-precision values with their
// texts, the table of names and synonyms under which they are found, and the two CAS-keyed
// tables of association parameters and relative permittivity. BNKREC and BNKUNP unpack a record
// into a CompoundRecord; ASSPAR and DIELEC look up the two small tables.
//
// Layout of the 155 values of a record (position: CompoundRecord items):
//   1: 24; 2-6: 1-5; 7-11: 7-11; 12-21: 13-22; 22-33: 25-36; 34, 35: not read;
//   then thirteen correlation blocks, each a form word followed by its places:
//   36 block 208 (9 places), 46 block 90 (9), 56 block 100 (8), 65 block 118 (8),
//   74 block 126 (8), 83 block 192 (8), 92 block 134 (8), 101 block 200 (8), 110 block 142 (8),
//   119 block 182 (9), 129 block 110 (8), 138 block 150 (8), 147 block 222 (8).
// Behind a form word stand the form's n coefficients, Tmin and Tmax; block 208 has no places for
// its first two coefficients (the enthalpy and entropy constants, which the loader computes), so
// its places hold coefficients 3 to n, Tmin and Tmax.
#pragma once

#include <array>
#include <string_view>

#include "compounds/compound_record.h"
#include "base/fixed_text.h"

namespace kelmar {

inline constexpr int kBankRecords = 11;
inline constexpr int kBankValues = 155;
inline constexpr int kBankNames = 21;
inline constexpr int kBankBadRecord = 9999;

// The single-precision missing marker of the bank (the float nearest -1.0e35), and the
// threshold at or below which a bank value is missing: -(BIG4 x 0.1) in single precision,
// held as a constant so that it does not depend on MCONST having run.
inline constexpr float kBankMissing = -1.0e35f;
inline constexpr float kBankThreshold = -(static_cast<float>(1.0e35) * 0.1f);

struct BankRecord {
  FixedText<12> cas;      // CAS number with leading zeros, or the marker "IONIC" or "SALTCOMP"
  FixedText<72> name;
  FixedText<20> formula;
  FixedText<20> family;
  FixedText<20> group;    // structural-group code string, blank when the compound has none
  std::array<float, kBankValues> values;
};

// The eleven records, in increasing order of their identification number (item 24).
extern const std::array<BankRecord, kBankRecords> kBankRecordTable;

// Name table entry: a name or synonym and the record it denotes.
struct BankName {
  FixedText<72> name;
  int record;
};
extern const std::array<BankName, kBankNames> kBankNameTable;

// BNKREC: copy record K's CAS number, name, formula, family code and group code into the five
// receivers (each cut to its length or blank-filled) and unpack its values into REC with the
// bank's missing threshold; IERR 0. K outside 1..11: IERR 9999 and nothing is written.
void BNKREC(int k, char* cas, int cas_len, char* name, int name_len, char* formula,
            int formula_len, char* family, int family_len, char* group, int group_len,
            CompoundRecord& rec, int& ierr);

// BNKUNP: write the items that VALUES supply into REC and leave the others. A value of positions
// 1 to 33 above THRESHOLD is stored as a double; a form word at or below THRESHOLD, or one the
// block does not have, gives form 0. Block 208: item 208 := form and, for a form other than 0,
// items 209, 210 := 0 and items 211.. := its n places. Every other block: item k := form and
// items k+1 .. k+n+2 := its n + 2 places (two for form 0). Values behind a form word are copied
// as they are, without the threshold test.
void BNKUNP(const std::array<float, kBankValues>& values, float threshold, CompoundRecord& rec);

// ASSPAR: the five association parameters of CAS (items 50 to 54), or -BIG five times.
void ASSPAR(std::string_view cas, std::array<double, 5>& out);

// DIELEC: the relative-permittivity block of CAS (items 230 to 236: form, four coefficients,
// Tmin, Tmax), or -BIG seven times. Form 1: eps = a + b T + c T^2 + d T^3; form 2:
// ln eps = a + b T.
void DIELEC(std::string_view cas, std::array<double, 7>& out);

}  // namespace kelmar
