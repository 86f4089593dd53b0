// HSCPSO: enthalpy, entropy and (when LCP) heat capacity of the pure solid of the compounds N,
// LIST at T, relative to the solid at 298.15 K; MODE 1 the solid up to its melting point, 2 up
// to its normal boiling point.
#pragma once

#include "base/error_list.h"

namespace kelmar {

void HSCPSO(int n, const int* list, int mode, double t, bool lcp, double* h, double* s, double* cp,
            ErrorList& err);

}  // namespace kelmar
