// Entries of the data-source kinds that have no working code in this library. They keep the
// data-source registry's dispatch complete: every operation of such a kind answers at once,
// either doing nothing or setting the caller's list to the single entry of the kind's code.
//
//   kinds 1, 2, 18        SK1*: definition refused (12950); every other operation 12950
//   kinds 3, 4, 20        SK3*: accepted and empty; find 0; further operations 13030
//   kinds 5, 19           SK5*: accepted and empty; first two further operations do nothing,
//                         the third to fifth are SK1OP3..SK1OP5 (12950)
//   kinds 11, 12, 16, 21  SKX*: definition refused (13070); binary parameter tables 13080
//   kind 17               BK2REC, BK2FND: a second compound bank that holds nothing (9999)
//
// WORDS is the address of the source entry's parameter words in the registry. The further
// operations receive their further arguments as addresses whose meaning would belong to the
// kind's server; none of these entries reads them.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "compounds/compound_record.h"
#include "base/error_list.h"

namespace kelmar {

// Further arguments of the registry operations SRCOPA to SRCOPE (4, 3, 6, 6 and 8 of them).
using SourceArguments = std::span<void* const>;

inline constexpr int kSourceKind1Absent = 12950;    // kinds 1, 2, 18 (and 5, 19 from OP3 on)
inline constexpr int kSourceKind3Absent = 13030;    // further operations of kinds 3, 4, 20
inline constexpr int kSourceKindXAbsent = 13070;    // definition of kinds 11, 12, 16, 21
inline constexpr int kSourceKindXNoTables = 13080;  // binary parameters of kinds 11, 12, 16, 21
inline constexpr int kSecondBankStatus = 9999;      // every read of the second bank

// Kinds 1, 2, 18.
void SK1DEF(int* words, int ncode, const int* code, std::string_view par1, std::string_view par2,
            ErrorList& err);
void SK1REL(int* words);
int SK1FND(int* words, std::string_view name, ErrorList& err);
void SK1ADD(int* words, std::string_view name, char* cas, int cas_len, int n, const int* list,
            int& slot, ErrorList& err);
void SK1OP1(int* words, SourceArguments further, ErrorList& err);
void SK1OP2(int* words, SourceArguments further, ErrorList& err);
void SK1OP3(int* words, SourceArguments further, ErrorList& err);
void SK1OP4(int* words, SourceArguments further, ErrorList& err);
void SK1OP5(int* words, SourceArguments further, ErrorList& err);

// Kinds 3, 4, 20.
void SK3DEF(int* words, int ncode, const int* code, std::string_view par1, std::string_view par2,
            std::string_view par3, ErrorList& err);
void SK3REL(int* words);
int SK3FND(int* words, std::string_view name, ErrorList& err);
void SK3ADD(int* words, std::string_view name, char* cas, int cas_len, int n, const int* list,
            int& slot, ErrorList& err);
void SK3OP1(int* words, SourceArguments further, ErrorList& err);
void SK3OP2(int* words, SourceArguments further, ErrorList& err);
void SK3OP3(int* words, SourceArguments further, ErrorList& err);
void SK3OP4(int* words, SourceArguments further, ErrorList& err);
void SK3OP5(int* words, SourceArguments further, ErrorList& err);

// Kinds 5, 19.
void SK5DEF(int* words, int ncode, const int* code, std::string_view par1, std::string_view par2,
            ErrorList& err);
void SK5REL(int* words);
int SK5FND(int* words, std::string_view name, ErrorList& err);
void SK5ADD(int* words, std::string_view name, char* cas, int cas_len, int n, const int* list,
            int& slot, ErrorList& err);
void SK5OP1(int* words, SourceArguments further, ErrorList& err);
void SK5OP2(int* words, SourceArguments further, ErrorList& err);

// Kinds 11, 12, 16, 21 (binary-parameter sources).
void SKXDEF(int* words, int ncode, const int* code, std::string_view par1, ErrorList& err);
void SKXREL(int* words);
void SKXKIJ(int* words, int n, const int* list, bool lover, int nopt, const int* options, int isub,
            int tag, int& instance, ErrorList& err);

// Kind 17, the second compound bank: the record reader and the name-table reader take the
// arguments of BNKREC and BNKNAM and only set IERR to 9999.
void BK2REC(int k, char* cas, int cas_len, char* name, int name_len, char* formula, int formula_len,
            char* family, int family_len, char* group, int group_len, CompoundRecord& rec,
            int& ierr);
void BK2FND(int j, char* name, int name_len, int& k, int& ierr);

// BNKP46: the four special parameters of a bank compound (items 46 to 49) by CAS number; this
// library has none, so all four are 0.0.
void BNKP46(std::string_view cas, std::array<double, 4>& values);

}  // namespace kelmar
