// TEMPORARY: readers of the compound table that the engine calls and that are not in the tree
// yet. Declared here with the signatures the compound table will offer; their stand-ins in
// equilibrium/pending.cpp answer as an empty table. Delete this header (and the stand-ins) when
// the compound table's own declarations arrive.
#pragma once

#include "interface/error_list.h"

namespace kelmar {

// NCOMPS: the number of compound slots in use (the highest slot in use).
void NCOMPS(int& nc);

// CMPCON: numeric CompoundRecord item ITEM (1..236) of a compound list (N = 0: every slot).
void CMPCON(int n, const int* list, int item, double* values, ErrorList& err);

// CMPSTR: text item ITEM (-5..-1) of a compound list, each copied into LEN characters.
void CMPSTR(int n, const int* list, int item, char* text, int len, ErrorList& err);

// CMPSTS: the slot status of a compound list (0 free, nonzero defined).
void CMPSTS(int n, const int* list, int* status, ErrorList& err);

}  // namespace kelmar
