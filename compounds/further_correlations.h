// Further pure-compound correlations from their correlation blocks: surface tension (block 142),
// liquid heat capacity (block 182), solid molar density (block 110), second virial coefficient
// (block 222), and the solid heat capacity taken from the solid caloric routine.
//
// Each routine returns one SI value per result position of the compound list N, LIST at the
// temperature T (K): N/m, J/(mol K), mol/m3, m3/mol; those with LDERIV also the exact
// temperature derivative. Outside a correlation's range each warns once per compound and
// continues the correlation in its own way; a compound without usable data gets -BIG. Every code
// but those of CPSOL is followed by the compound's result position in the error list.
#pragma once

#include "base/error_list.h"

namespace kelmar {

// SURTEN: surface tension, N/m (no data 10141, forms 1 and 2 without Tc 10142, range warning
// -10141).
void SURTEN(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err);

// CPLIQ: liquid heat capacity, J/(mol K), without derivative (no data 10151, form 1 without Tc
// 10152, range warning -10151).
void CPLIQ(int n, const int* list, double t, double* cp, ErrorList& err);

// DENSOL: solid molar density, mol/m3 (no data 10151, range warning -10181); outside its range
// the value at the nearer limit with a zero derivative.
void DENSOL(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err);

// VIRIAL: second virial coefficient, m3/mol (no data 10191, form 1 without Tc 10192, range
// warning -10191).
void VIRIAL(int n, const int* list, double t, bool lderiv, double* value, double* dvalue,
            ErrorList& err);

// CPSOL: heat capacity of the solid up to its normal boiling point, J/(mol K), from HSCPSO
// (MODE 2), whose codes it returns (each alone).
void CPSOL(int n, const int* list, double t, double* cp, ErrorList& err);

}  // namespace kelmar
