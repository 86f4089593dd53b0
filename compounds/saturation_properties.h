// Saturation properties of pure compounds from their correlation blocks: vapour pressure
// (block 90), saturated liquid density (block 118) and heat of vaporisation (block 100). Each
// returns one value per result position of the compound list N, LIST at the temperature T (K),
// warns outside the correlation's range and continues it there.
#pragma once

#include "base/error_list.h"

namespace kelmar {

// TDVAPP: vapour pressure P (Pa) and, when LDERIV, dP/dT (Pa/K).
void TDVAPP(int n, const int* list, double t, bool lderiv, double* p, double* dpdt,
            ErrorList& err);

// TDLDEN: saturated liquid molar density RHO (mol/m3); NDERIV 1 or more also dRHO/dT, exactly 2
// also d2RHO/dT2.
void TDLDEN(int n, const int* list, double t, int nderiv, double* rho, double* drho,
            double* d2rho, ErrorList& err);

// TDHVAP: heat of vaporisation DHV (J/mol) and, when LDERIV, dDHV/dT (J/(mol K)).
void TDHVAP(int n, const int* list, double t, bool lderiv, double* dhv, double* ddhv,
            ErrorList& err);

}  // namespace kelmar
