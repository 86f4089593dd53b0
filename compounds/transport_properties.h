// Pure-compound transport properties from their correlation blocks: liquid viscosity (block
// 126), vapour viscosity at low pressure (block 192), liquid thermal conductivity (block 134) and
// vapour thermal conductivity at low pressure (block 200).
//
// Each routine takes a compound list N, LIST, one temperature T (K) and the flag LDERIV, and
// returns per result position the property in SI units (Pa s, W/(m K)) and, when LDERIV, its
// exact temperature derivative. Outside a correlation's range it warns once per compound and
// continues the correlation from the nearer limit; a compound without usable data gets -BIG.
// Every code is followed by the compound's result position in the error list.
#pragma once

#include "compounds/correlation_blocks.h"
#include "base/error_list.h"

namespace kelmar {

// VISLIQ: liquid viscosity, Pa s (no data 10101, form 3 without a usable range 10102, range
// warning -10101).
void VISLIQ(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err);

// VISVAP: low-pressure vapour viscosity, Pa s (no data 10111, form 2 without Tc 10112, form 3
// without molar mass 10113, range warning -10111).
void VISVAP(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err);

// TCLIQ: liquid thermal conductivity, W/(m K) (no data 10121, form 1 without Tc 10122, range
// warning -10121).
void TCLIQ(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
           ErrorList& err);

// TCVAP: low-pressure vapour thermal conductivity, W/(m K) (no data 10131, form 2 without Tc
// 10132, form 3 without molar mass 10133, range warning -10131; form 3 also passes on the codes
// of VISVAP, whose position entry is 1).
void TCVAP(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
           ErrorList& err);

// The Neufeld collision integral of the Chapman-Enskog viscosity at the reduced temperature
// T* = T k/eps, with the polar term 0.2 delta^2 / T*, and its derivative dOmega/dT*.
ValueSlope neufeld_collision_integral(double tstar, double delta);

}  // namespace kelmar
