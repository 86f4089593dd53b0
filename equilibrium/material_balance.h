// Multiphase material balance (the multiphase Rachford-Rice problem): given ln K of every
// component in every phase, find the phase fractions BETA and normalised compositions X with
// z = sum_k BETA_k X_k. Optionally the fraction of one phase KSPEC is specified; its K-values
// are then scaled by a multiplier Theta that replaces its fraction as a variable (ln Theta is
// the residual of a phase-fraction spec).
//
// Arrays of compositions, ln K, K and basis weights have 12 rows (leading dimension 12) and one
// column per phase, by component position; at most 3 phases.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXMBL1: the material balance. SCODE/SVAL the flash spec (-6, -7 with KSPEC: mass or
// volume fraction SVAL through AXMBSF); XIN the incoming compositions (X may be the same array);
// LNK ln K; WGT basis weights (AXMBSF only); BETAIN, THETAIN the start; TOL the residual
// tolerance (1e-20). Out: BETA, X, THETA, HHT (squared residual norm), VANISHED (some phase other
// than the reference and the specified one ended below 1e-20). The list holds what the last
// solver call stored (20451, 20452, 20453, -20451, 20521).
void AXMBL1(int scode, double sval, int np, int kspec, const double* xin, const double* lnk,
            const double* wgt, const double* betain, double thetain, double tol, double* beta,
            double* x, double& theta, double& hht, Logical& vanished, int print_level,
            ErrorList& err);

// AXMBRR: the Newton solver of one cycle against the reference phase IREF, with the fractions
// of the phases LIST(1..NVAR) and, with a spec phase, Theta as variables (NSYS = NP-1).
// FINISHED false: the reference phase was lost and a new cycle is needed. With SENS, DBETA and
// DTHETA receive the derivatives of the solution with respect to BSPEC at fixed K.
void AXMBRR(int& iter, Logical& finished, double bspec, double tol, double& theta, int np,
            double* beta, double* x, const double* k, int nvar, int nsys, int kspec, int iref,
            const int* list, int* nbound, int nfreeze, const double* bmax, double& hht,
            Logical& vanished, Logical sens, double* dbeta, double& dtheta, int print_level,
            ErrorList& err);

// AXMBSF: the balance at a specified mass or volume fraction SVAL of phase KSPEC: a safeguarded
// parabolic root search on its mole fraction, one AXMBRR solution with sensitivities per pass
// (at most 15 passes, else 20521). WGT(i,k): basis quantity per mole of component i in phase k.
void AXMBSF(int& iter, Logical& finished, double sval, double tol, double& theta, int np,
            double* beta, double* x, const double* wgt, const double* k, int nvar, int nsys,
            int kspec, int iref, const int* list, int* nbound, int nfreeze, const double* bmax,
            double& hht, Logical& vanished, int print_level, ErrorList& err);

}  // namespace kelmar
