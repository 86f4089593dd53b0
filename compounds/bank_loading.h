// Finding a compound of the built-in bank by name and loading it into a compound slot.
//
// A name is normalised (NAMNRM: leading zeros and blanks dropped, letters capitalised, only
// letters, digits and a comma before a blank kept) and compared with each entry of the bank's
// name table (NAMMAT): bank characters that are not significant (blanks, punctuation, a
// leading zero) may be skipped, significant ones must match, and what is left of the bank
// name after the match must hold nothing significant. BNKLOD writes the whole record of the
// compound: the bank's values and texts, the compound kind, the structural groups, the special,
// association and permittivity items, the ideal-gas constants that put H and S to 0 at
// 298.15 K and the specific gravity at 60 F.
//
// SOURCE is the bank's data-source kind word: 10 the built-in bank, 17 the second bank, which
// holds nothing.
#pragma once

#include <string_view>

#include "compounds/absent_sources.h"
#include "compounds/compound_record.h"
#include "base/error_list.h"
#include "base/fixed_text.h"

namespace kelmar {

inline constexpr int kBuiltInBankKind = 10;
inline constexpr int kSecondBankKind = 17;
inline constexpr int kBankNameLength = 72;

// BNKCHK: accept a bank source of kind CODE[0] 10 or 17 (else 13541).
void BNKCHK(const int* code, ErrorList& err);

// BNKADD: find, load and verify compound NAME; CAS receives its CAS number, SLOT its slot.
void BNKADD(const int* source, std::string_view name, char* cas, int cas_len, int n,
            const int* list, int& slot, ErrorList& err);

// BNKFND: the bank record that NAME denotes, 0 when none; sets the count to 0 and reports
// nothing.
int BNKFND(const int* source, std::string_view name, ErrorList& err);

// BNKLOD: load bank record K into SLOT (0: the lowest free slot, returned); duplicates are
// sought among the compounds N, LIST.
void BNKLOD(const int* source, int k, int n, const int* list, int& slot, ErrorList& err);

// CMPDUP: warn -13432 when CAS (not blank) is the CAS number of another compound of the list,
// else -13431 when NAME is its name (exactly).
void CMPDUP(int n, const int* list, int slot, std::string_view cas, std::string_view name,
            ErrorList& err);

// BNKNAM: entry J of the bank's name table (NAME cut or blank-filled to NAME_LEN) and the
// record K it denotes; J <= 0 gives the number of entries in K; J above it IERR 9999.
void BNKNAM(int j, char* name, int name_len, int& k, int& ierr);

// NAMNRM: the normalised 72-character form of NAME.
void NAMNRM(std::string_view name, FixedText<kBankNameLength>& norm);

// NAMMAT: true when the first L characters of NORM denote BANKNAME.
bool NAMMAT(const FixedText<kBankNameLength>& bankname, int l,
            const FixedText<kBankNameLength>& norm);

// BNKNOP: every further registry operation on a bank source reports 13570.
void BNKNOP(const int* source, SourceArguments further, ErrorList& err);

// The two correlations the loader evaluates, reached through this table so that tests can stand
// in for them; the library never changes it.
struct BankLoadServices {
  void (*ighscp)(int n, const int* list, double t, bool lcp, double* h, double* s, double* cp,
                 ErrorList& err);
  void (*tdlden)(int n, const int* list, double t, int nderiv, double* rho, double* drho,
                 double* d2rho, ErrorList& err);
};
namespace detail {
extern constinit BankLoadServices bank_load_services;
}
inline BankLoadServices& bank_load_services() { return detail::bank_load_services; }

}  // namespace kelmar
