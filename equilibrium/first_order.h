// First-order Gibbs energy minimisation at given T and P over a fixed set of phases: successive
// substitution on ln K(i,k) = ln(x(i,k)/x(i,r)) against a reference phase r per component, with
// one multiphase material balance per iteration, dominant-eigenvalue acceleration of the step
// length in alternate stages, and step cutting when the Gibbs energy does not fall. Vanishing
// phases are removed on the way; a phase of specified fraction is watched for becoming a copy
// of another phase.
//
// Compositions, ln phi and basis weights have 12 rows (by component position), one column per
// phase (at most 3); phases are named by their candidate labels POS(k).
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXPHS1: minimise G of the distribution (NP, POS, X, BETA; in/out) at T and P, optionally with
// the fraction SVAL of phase KSPEC specified (SCODE -5 mole, -6 mass, -7 volume basis). GSTAR is
// the g* of the phase just added (negative), or a caller's choice: positive selects the loose
// start of a start from estimates. Out: ISTATE, IAUX, LPHI, ZPH, WGT of the last evaluation;
// GNORM, the weighted squared gradient norm sum_ik w_ik g_ik^2 with w_ik the larger of z_i^2 and
// x_ik^2 (a component rich in a phase counts as a major one there); THETA (1 without KSPEC);
// DG, the decrease of G since the (re)start. Converged: GNORM below 1e-16 and every |g_ik| of a
// component present in a phase below 1e-8, so that a component scarce in the feed or in traces
// in a phase has equal fugacities as a major one has; at the iteration limit GNORM alone
// decides. Codes 20091 to 20099 and the warning -20091.
void AXPHS1(int scode, double sval, double t, double p, int& kspec, int& np, int* pos, double* x,
            double* beta, int* istate, int* iaux, double* lphi, double* zph, double* wgt,
            double gstar, double& gnorm, double& theta, double& dg, int print_level,
            ErrorList& err);

// AXPHLS: shorten the rejected step of AXPHS1 (V = V0 - LAMBDA D, the accepted point's
// variables V0), or at the first cut correct the K-values of kind-3 phases instead; NCUT is
// raised by one.
void AXPHLS(int np, int nk3, const int* lk3, const double* beta, const double* x, const double* xn,
            Logical evfail, Logical mbfail, Logical weighted, int& ncut, double& lambda, double* v,
            double* d);

// AXPFWT: the mole fraction of phase KSPEC at which its share of the mass (or volume) of the
// distribution is SVAL, the other phases keeping their ratios; WGT(i,k) the basis weights.
void AXPFWT(double sval, int np, int kspec, const double* x, const double* wgt, double* beta);

}  // namespace kelmar
