// Mean molecular weight of a mixture.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// MWMIX: MMIX = sum x_i M_i / sum x_i over a compound list (N > 0: LIST(1..N) with X and MPURE
// by list position; N < 0: LIST(1..|N|) with X and MPURE by compound number; N = 0 or |N| above
// the number of compounds: every compound, by compound number), M_i the molecular weight of the
// compound table (g/mol). With LPURE the pure molecular weights go to MPURE. Entries:
// (10091, compound) missing weight, MMIX = -BIG; (10092, index) negative x, left out;
// 10093 sum of x below SMALL, MMIX left undivided.
void MWMIX(int n, const int* list, const double* x, Logical lpure, double& mmix, double* mpure,
           ErrorList& err);

}  // namespace kelmar
