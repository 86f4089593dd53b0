// TEMPORARY: a routine of the correlations that the bank loader calls, declared here with its
// agreed signature until the real one is on the main line. Its stub is in compounds/pending.cpp.
// Delete this header (and the stub) when the real routine arrives.
#pragma once

#include "interface/error_list.h"

namespace kelmar {

// TDLDEN: saturated liquid molar density RHO (mol/m3) of the compounds N, LIST at T (K), with
// its first (NDERIV >= 1) and second (NDERIV == 2) temperature derivatives.
void TDLDEN(int n, const int* list, double t, int nderiv, double* rho, double* drho, double* d2rho,
            ErrorList& err);

}  // namespace kelmar
