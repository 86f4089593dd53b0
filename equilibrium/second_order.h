// Second-order Gibbs energy minimisation at given T and P: Newton's method in yield fractions
// with the exact Hessian, factored by the modified Cholesky method; the step is bounded so that
// no yield fraction leaves [0, 1] and is reduced when the objective rises; the factor is reused
// while the gradient falls fast; the variables are re-selected and vanishing phases removed at
// every new Hessian. A specified phase fraction (mole, mass or volume basis) is held through
// the multiplier ln THETA. AXPH2B adds the two limits of a specified fraction, 0 (an incipient
// phase from the Newton stability test) and 1 (the phase alone at the feed).
//
// Compositions, ln phi and basis quantities have 12 rows (by component position), one column
// per phase (at most 3); phases are named by their candidate labels.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXPHS2: minimise G of the distribution (NP, LABELS, X, BETA; in/out) from at least two phases;
// SPEC.code is the flash spec code, SVAL the specified fraction of phase ISPEC (0:
// none), THETA its multiplier (in/out; 1 without ISPEC), DG1 the decrease AXPHS1 obtained.
// Out: ISTATE, IAUX, LNPHI, ZC of the last evaluation; Q is work. Codes 20181 (fewer than two
// phases), 20183 (evaluation at the start or a rebuild failed), 20184 (no decrease after 7
// reductions), 20185 and the warning -20181 (iteration limit).
void AXPHS2(const FlashSpec& spec, double sval, double t, double p, int& ispec, int& np,
            int* labels, double* x, double* beta, int* istate, int* iaux, double* lnphi,
            double* zc, double* q, double& theta, double dg1, int print_level, ErrorList& err);

// AXPH2B: AXPHS2 for a specified fraction strictly between 0 and 1 (or without ISPEC); at 0 the
// specified phase becomes an incipient phase (fraction 0, appended last, ISPEC = NP) beside the
// equilibrated others; at 1 it holds the feed alone (slot 1, ISPEC = 1) and the most unstable
// non-trivial other candidate is kept as an incipient phase in slot 2. Codes 20241 to 20244.
void AXPH2B(const FlashSpec& spec, double sval, double t, double p, int& ispec, int& np,
            int* labels, double* x, double* beta, int* istate, int* iaux, double* lnphi,
            double* zc, double* q, double& theta, double dg1, int print_level, ErrorList& err);

}  // namespace kelmar
