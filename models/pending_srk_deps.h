// Routines of other parts of the library that the cubic equation of state calls but that are
// not yet part of the library. Each is declared with the argument list it will have;
// models/pending_srk.cpp holds stand-ins (the routines with an error list report a fatal code,
// the registry readers answer as an empty registry). When the real routine arrives, delete its
// declaration here and its stand-in there.
#pragma once

#include "interface/error_list.h"

namespace kelmar {

// ----- Pure-compound correlations ----------------------------------------------------------------

// TDVAPP: vapour pressure (Pa) of the listed compounds at T, with dP/dT when LDERIV.
void TDVAPP(int n, const int* list, double t, bool lderiv, double* p, double* dpdt,
            ErrorList& err);

// TDLDEN: saturated liquid molar density (mol/m3) of the listed compounds at T, with its first
// (NDERIV >= 1) and second (NDERIV = 2) temperature derivatives.
void TDLDEN(int n, const int* list, double t, int nderiv, double* rho, double* drho,
            double* d2rho, ErrorList& err);

// ----- Binary interaction parameter registry ---------------------------------------------------

// Table count of KijRegistry instance INSTANCE: 1, 2 or 3 for an instance with tables, 0 for a
// free instance or a number outside 1..10.
int kij_table_count(int instance);

// Kind word of KijRegistry instance INSTANCE (0 outside 1..10).
int kij_kind_word(int instance);

// Stored single-precision value of the pair (I, J), I > J compound numbers, in table TABLE
// (1..3) of KijRegistry instance INSTANCE; 0 for an instance or table that does not exist.
float kij_pair_value(int instance, int table, int i, int j);

}  // namespace kelmar
