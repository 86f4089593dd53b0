// IGHSCP: ideal-gas enthalpy, entropy and (when LCP) heat capacity of the compounds N, LIST at T.
#pragma once

#include "base/error_list.h"

namespace kelmar {

void IGHSCP(int n, const int* list, double t, bool lcp, double* h, double* s, double* cp,
            ErrorList& err);

}  // namespace kelmar
