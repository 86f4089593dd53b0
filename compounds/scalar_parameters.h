// The scalar-parameter table: 10 slots, each holding one double parameter (item 1) with its
// origin flag (0 not set, 4 given) and a status (0 free, 4 defined). The library reset frees it.
#pragma once

#include "base/error_list.h"

namespace kelmar {

// SPTINI: free every slot.
void SPTINI();
// SPTGET: value of item ITEM of slot SLOT (warning -14021 when it is missing).
void SPTGET(int slot, int item, double& value, ErrorList& err);
// SPTORG: origin flag of item ITEM of slot SLOT.
void SPTORG(int slot, int item, int& origin, ErrorList& err);
// SPTSET: store values; SLOT 0 asks for the lowest free slot. LOVER false keeps set values.
void SPTSET(int& slot, bool lover, int nitem, const int* items, const double* values,
            ErrorList& err);
// SPTCLR: set items back to missing.
void SPTCLR(int& slot, int nitem, const int* items, ErrorList& err);
// SPTFLG: set origin flags.
void SPTFLG(int& slot, int nitem, const int* items, const int* origins, ErrorList& err);
// SPTREL: free one slot.
void SPTREL(int slot, ErrorList& err);

}  // namespace kelmar
