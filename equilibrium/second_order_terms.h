// The view of a phase distribution that the second-order Gibbs energy minimisation works in:
// yield fractions Y(i,k) = BETA(k) X(i,k) / z(i), the share of component i's feed in phase k.
// For each component one reference phase (the one holding most of it) takes the remainder
// 1 - sum of the others; the independent variables are the pairs (component, non-reference
// phase), NTOT = (NP - 1) NC of them (at most 24), the active ones (NVAR) first and the pairs of
// small mole fraction last.
//
// Compositions, ln phi, yield fractions and basis quantities have 12 rows (by component
// position), one column per phase (at most 3). The Hessian is packed as the lower triangle by
// columns of the NVAR active variables (packed_offset).
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// Largest number of second-order variables: 2 non-reference phases of 12 components.
inline constexpr int kMaxSecondOrderVariables = (kMaxCoexisting - 1) * kMaxComponents;
inline constexpr int kMaxSecondOrderPacked =
    kMaxSecondOrderVariables * (kMaxSecondOrderVariables + 1) / 2;

// AXIVAR: yield fractions Y, reference phases IREF and the variable list (IVC component, IVP
// phase of each slot): a pair is active when X(i,k) > THRESH or k = ISPEC; the others fill the
// list from the back. NPACK = NVAR (NVAR + 1) / 2.
void AXIVAR(int np, int ispec, const double* x, const double* beta, double thresh, int& nvar,
            int& ntot, int& npack, int* ivc, int* ivp, int* iref, double* y, int print_level);

// AXFGH2: evaluate the phases and return the objective G = sum_k BETA(k) sum_i X(i,k)
// (ln X(i,k) + ln phi(i,k)) - (BETA(s) - BS) LNTH, with WANTG its gradient GRAD (NTOT) and
// squared norm GN2, with WANTH the packed Hessian H of the active variables; for a specified
// phase s = ISPEC the constraint C1 = BS - BETA(s) with gradient -A, and (code -6 or -7) the
// basis constraint C2 with the vector B. Per phase: ISTATE, IAUX, LNPHI, ZC and Q (molar masses
// for code -6, partial molar volumes for -7). A failed evaluation leaves G = BIG and the
// evaluation's entries; no code of its own.
void AXFGH2(int scode, double t, double p, int np, const int* labels, const double* x,
            const double* beta, int nvar, int ntot, int npack, const int* ivc, const int* ivp,
            const int* iref, int ispec, double bs, double sval, double lnth, Logical wantg,
            Logical wanth, double& g, double* grad, double& c1, double& c2, double* h, double* a,
            double* b, double& gn2, int* istate, int* iaux, double* lnphi, double* zc, double* q,
            int print_level, ErrorList& err);

// AXYFMF: trial phase fractions BETAT and compositions (in YT, which holds the trial yield
// fractions of the variables on entry) from the trial yield fractions; the small variables
// take the yields of equal fugacities at the current phase fractions (their STEP entries are
// written at the first trial, NCUT = 0, and followed at reduced steps).
void AXYFMF(int np, int nvar, int ntot, const int* ivc, const int* ivp, const int* iref, int ncut,
            const double* y, const double* beta, const double* lnphi, double alpha, double* yt,
            double* betat, double* step, int print_level);

}  // namespace kelmar
