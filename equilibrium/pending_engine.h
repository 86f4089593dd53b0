// Engine routines that the Gibbs energy routines call but that are not yet part of the library:
// the Newton stability test of one trial phase with its scaling problem for solid-like trials,
// and the composition of a solid-like phase. Their stand-ins are in equilibrium/pending.cpp.
// When a routine is built, its own header takes its declaration and both go from here.
#pragma once

#include "equilibrium/engine_basics.h"
#include "interface/error_list.h"

namespace kelmar {

// AXSTB2: minimise the tangent-plane distance g* of trial phase TRIAL_SLOT (a phase-table slot)
// from the mole numbers Y (in/out) against the NPRES present phases X, LNPHI (BETA and STATES are
// read only for a trial of kind 3 to 5). Out: RSUM = 1 / max(SMALL, sum Y) at the final point;
// the trial's found STATE, single-root flag AUX, ln phi LNPHI_TRIAL and compressibility factor Z;
// GSTAR and its stability INDICATOR.
void AXSTB2(double t, double p, int npres, const double* x, const double* beta,
            const double* lnphi, const int* states, int trial_slot, double* y, double& rsum,
            int& state, int& aux, double* lnphi_trial, double& z, double& gstar, int& indicator,
            int print_level, ErrorList& err);

// AXSCAL: the scaling problem of a solid-like trial phase against the mean fluid XM, LNPHIM:
// THETA, ONE_MINUS_THETA, the trial's amounts Y, STATE, AUX, LNPHI_TRIAL and Z.
void AXSCAL(double t, double p, const double* xm, const double* lnphim, int trial_slot,
            double& theta, double& one_minus_theta, double* y, int& state, int& aux,
            double* lnphi_trial, double& z, ErrorList& err);

// AXCMP5: composition X and ln phi LNPHI (in/out) of the solid-like phase ISLOT in state ISTATE
// (ZC written by the model routine only) at T and P, from the mean fluid composition ZREF and
// the target ln fugacity coefficients U, all by component position.
void AXCMP5(int islot, int& istate, double& zc, double t, double p, const double* zref,
            const double* u, double* x, double* lnphi, ErrorList& err);

}  // namespace kelmar
