// Reduced Gibbs energy of a phase distribution at given T and P:
//   G = sum_k BETA(k) sum_i X(i,k) (ln X(i,k) + ln phi(i,k))   (RT per mole of feed),
// the inner sum over the components with X(i,k) > SMALL; pure-component reference terms are
// left out, so only differences between distributions of one feed mean anything.
//
// Compositions, ln phi and basis weights have 12 rows (by component position), one column per
// phase (at most 3); phases are named by their candidate labels POS(k).
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXTPGE: evaluate every phase (state request 2001 when STREQ and the problem's vapour and
// liquid share one ln-phi model, else 0) and form G. Codes 20121 (an evaluation failed) and
// 20122 (a label outside 1..NPH); G is BIG after any failure.
void AXTPGE(double t, double p, int np, const double* x, const double* beta, const int* pos,
            Logical streq, double* lphi, double* zph, double& g, int* istate, int* iaux,
            ErrorList& err);

// AXTPGF: the objective of the first-order minimisation. The phases come sorted by kind
// (AXPHCL): LDIR (kinds 1, 2, 4, 6) and LK3 are evaluated directly; kinds 5 and 3 take their
// ln phi from the free phases' mean state through AXCMP5. For a mass (SCODE -6) or volume (-7)
// fraction spec it returns the basis weights WGT (molar masses, partial molar
// volumes) and adds -ln(THETA) (BETA(KSPEC) W(KSPEC) - SVAL) to G. INDIR(k): 0 evaluated
// directly, 1 kind 5, else the failed evaluation's last code; INDPRS: an indirectly evaluated
// kind-3 phase is present. Codes 20111 to 20115.
void AXTPGF(int scode, double sval, double t, double p, int ndir, const int* ldir, int nk5,
            const int* lk5, int nk3, const int* lk3, const double* x, const double* beta,
            const int* pos, Logical streq, int kspec, double& theta, double* lphi, double* wgt,
            double* zph, double& g, int* istate, int* iaux, int* indir, Logical& indprs,
            ErrorList& err);

}  // namespace kelmar
