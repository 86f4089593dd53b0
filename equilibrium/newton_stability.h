// Newton stability test of one trial phase: the tangent-plane distance g* of the trial against
// a set of present phases is minimised over ln K_i = ln(Y_i / x_ref,i) by a damped Newton method
// whose Hessian is made positive definite by a modified Cholesky factorisation. A trial phase of
// a solid-like kind (3 to 5) instead solves a one-variable scaling problem.
//
// Compositions and ln phi of the present phases have 12 rows, one column per phase (at most 3);
// vectors of the trial have 12 entries, by component position. The Hessian is held in the
// engine's packed lower-triangular layout (packed_offset).
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXSTB2: minimise g* of trial phase TRIAL_SLOT (a phase-table slot) from the mole numbers Y
// (in/out) against the NPRES present phases X, LNPHI (BETA and STATES are read only for a trial
// of kind 3 to 5). Out: RSUM = 1 / max(SMALL, sum Y) at the final point; the trial's found
// STATE, single-root flag AUX, ln phi LNPHI_TRIAL and compressibility factor Z; GSTAR and its
// stability INDICATOR. Codes 20211 (start sums to zero or less), 20212 (scaling path failed),
// 20213 (start evaluation failed), 20215 (no acceptable step after 7 cuts), 20216 and the
// warning -20211 (20 iterations without convergence).
void AXSTB2(double t, double p, int npres, const double* x, const double* beta,
            const double* lnphi, const int* states, int trial_slot, double* y, double& rsum,
            int& state, int& aux, double* lnphi_trial, double& z, double& gstar, int& indicator,
            int print_level, ErrorList& err);

// AXST2F: one evaluation of the trial at LNK: Y_i = exp(ln K_i) x(i, IREF(i)); SUMY (sum of the
// Y_i above sqrt(SMALL)); the trial's found STATE, AUX, LNPHI_TRIAL and Z; GSTAR; its gradient
// GRAD (NC) and packed Hessian HESS (NC(NC+1)/2) with respect to ln K; GGT, the sum of the
// squared gradient entries above sqrt(SMALL). Any entry of the evaluation gives count 1 with
// 20221 and GSTAR = GGT = BIG (Y is written, SUMY is not).
void AXST2F(double t, double p, int trial_slot, const double* x, const double* lnphi,
            const int* iref, const double* lnk, double* y, double& sumy, int& state, int& aux,
            double* lnphi_trial, double& z, double& gstar, double* grad, double* hess, double& ggt,
            int print_level, ErrorList& err);

// AXSCAL: the scaling problem of a solid-like trial phase against the mean fluid XM, LNPHIM:
// theta such that the composition AXCMP5 gives at the targets LNPHIM - ln theta sums to one
// (at most 10 rounds, |1 - sigma| < 1e-8). Out: THETA, ONE_MINUS_THETA, the trial's amounts Y,
// STATE, AUX (0), LNPHI_TRIAL (in/out, handed to AXCMP5) and Z. An entry of AXCMP5 ends it.
void AXSCAL(double t, double p, const double* xm, const double* lnphim, int trial_slot,
            double& theta, double& one_minus_theta, double* y, int& state, int& aux,
            double* lnphi_trial, double& z, ErrorList& err);

}  // namespace kelmar
