// TEMPORARY: routines of other subsystems that the data sources, the bank loader, the binary
// parameter registry and the library reset call, declared here with their agreed signatures
// until the real ones are on the main line. Their stubs are in compounds/pending.cpp. Delete
// each declaration (and its stub) when its real routine arrives.
#pragma once

#include "interface/error_list.h"

namespace kelmar {

// IGHSCP: ideal-gas enthalpy H (J/mol), entropy S (J/(mol K)) and, when LCP, heat capacity CP
// of the compounds N, LIST at T (K), from correlation block 208.
void IGHSCP(int n, const int* list, double t, bool lcp, double* h, double* s, double* cp,
            ErrorList& err);

// TDLDEN: saturated liquid molar density RHO (mol/m3) of the compounds N, LIST at T (K), with
// its first (NDERIV >= 1) and second (NDERIV == 2) temperature derivatives.
void TDLDEN(int n, const int* list, double t, int nderiv, double* rho, double* drho,
            double* d2rho, ErrorList& err);

// Raise the StateCounter that keys every model cache.
void raise_state_counter();

// SPTINI: free every slot of the scalar-parameter table.
void SPTINI();

}  // namespace kelmar
