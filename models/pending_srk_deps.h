// Routines of other parts of the library that the cubic equation of state calls but that are
// not yet part of the library. Each is declared with the argument list it will have;
// models/pending_srk.cpp holds stand-ins that report a fatal code. When the real routine
// arrives, delete its declaration here and its stand-in there.
#pragma once

#include "compounds/compound_table.h"
#include "compounds/pending_source_deps.h"
#include "interface/error_list.h"

namespace kelmar {

// TDVAPP: vapour pressure (Pa) of the listed compounds at T, with dP/dT when LDERIV.
void TDVAPP(int n, const int* list, double t, bool lderiv, double* p, double* dpdt,
            ErrorList& err);

}  // namespace kelmar
