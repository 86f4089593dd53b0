// Structural groups of the UNIFAC kind: at most ten (group id, count) pairs in the group block of
// a CompoundRecord (item 69 the number of groups G, item 68+2g the id and item 69+2g the count of
// group g). The bank writes a compound's groups as a code string of group symbols with optional
// counts: a capital alone stands for ids 1 ("A") to 26 ("Z"), a capital followed by a small
// letter for 26 (capital - "A") + (small - "a") + 1, and a two-letter value above 364 for 364
// minus that value ("Ek" is 115 "CH4"; "Fq2Fp" is "L-CH3" twice and "L+C2H6" once).
#pragma once

#include <array>
#include <string_view>

#include "base/error_list.h"
#include "base/fixed_text.h"

namespace kelmar {

inline constexpr int kGroupCodeLength = 20;
inline constexpr int kMaxGroups = 10;
inline constexpr int kGroupNameLength = 9;
inline constexpr int kGroupNames = 147;

using GroupName = FixedText<kGroupNameLength>;

// GroupNameTable entry: a 9-character upper-case name and its id 1..147.
struct GroupNameEntry {
  GroupName name;
  int id;
};
// The table in ascending order of its names (by character code).
const std::array<GroupNameEntry, kGroupNames>& group_name_table();

// GRPPRS: the groups of the first 20 characters of CODE in order of first appearance: G, IDS
// and COUNTS (10 places each). G is 0 for an empty or invalid string (a place that neither
// starts a group nor a count, or an eleventh different group).
void GRPPRS(std::string_view code, int& g, int* ids, double* counts);

// GRPBLD: the code string of G groups (ids and integer counts); a count up to 1 is not written.
// A count above 99 or a string longer than 20 characters leaves CODE blank.
void GRPBLD(int g, const int* ids, const int* counts, FixedText<kGroupCodeLength>& code);

// GRPBLN: GRPBLD for groups given by name, with counts up to 999; a name that is not in the
// table leaves CODE blank.
void GRPBLN(int g, const GroupName* names, const int* counts, FixedText<kGroupCodeLength>& code);

// GRPCNV: TONAME false: NAME (NAME_LEN characters, blank-filled) := the name of ID, blank when
// no entry has ID. TONAME true: ID := the id of the first 9 characters of NAME, upper-cased; 0
// when no entry has that name.
void GRPCNV(bool toname, char* name, int name_len, int& id);

// GRPGET: the groups of each listed compound at its result position (IDS and COUNTS hold 10
// places per position): G the integer part of item 69 (0 when it is missing), and for g = 1..G
// the id (nearest integer of item 68+2g in 0..2^30) and the count (item 69+2g). A present item
// 69 of 0 warns -13201.
void GRPGET(int n, const int* list, int* g, int* ids, double* counts, ErrorList& err);

// GRPNAM: GRPGET with the group names in place of the ids (10 names per position).
void GRPNAM(int n, const int* list, int* g, GroupName* names, double* counts, ErrorList& err);

// GRPSET: store G groups (0..10) given by name into SLOT through CMPSET in overwrite mode; a
// name not in the table is stored as id 0. Any code of the store is followed by 13212.
void GRPSET(int& slot, int g, const GroupName* names, const double* counts, ErrorList& err);

}  // namespace kelmar
