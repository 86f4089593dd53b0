// Readers of the compound table that the model side uses, declared here until the compound
// table's own header declares them; models/pending.cpp holds stand-ins that answer as an empty
// table. Remove this header and those stand-ins when the compound table is in.
#pragma once

#include "interface/error_list.h"

namespace kelmar {

// NCOMPS: the number of compound slots in use.
void NCOMPS(int& nc);

// CMPCON: the numeric item ITEM (1..236) of each listed compound (N = 0: all compounds in slot
// order; a missing item or free slot gives -BIG and the warning -13251).
void CMPCON(int n, const int* list, int item, double* values, ErrorList& err);

// CMPSTR: the text item ITEM (-5..-1) of each listed compound, element length LEN.
void CMPSTR(int n, const int* list, int item, char* text, int len, ErrorList& err);

}  // namespace kelmar
