// Finite-difference derivatives of one property class at a substitute phase state, where a
// model has no analytic derivatives: re-solve the state at a perturbed T, P or amount through
// the family's setupState, evaluate there, form forward differences and restore the base state.
#pragma once

#include "models/model_family.h"

namespace kelmar {

// NDSCAL: volume and its derivatives (class 2).
void NDSCAL(SetupStateFn setup, EvalVolumeFn eval, int lt, int ln, const int* opts, int ireq,
            int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double& v, double& dvdt, double& dvdp, double* dvdn, ErrorList& err);

// NDVECT: ln fugacity coefficients and their derivatives (class 1); DLPDN packed as the upper
// triangle by columns, position i(i-1)/2 + j holding d ln phi(i) / d X(j) for j <= i. The
// differences are not symmetric, so the triangle is not the whole matrix.
void NDVECT(SetupStateFn setup, EvalLnPhiFn eval, int lt, int ln, const int* opts, int ireq,
            int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn, ErrorList& err);

// NDVECT that also fills MATRIX (NC by NC, column by column, null for none) with every entry
// (i, j) = d ln phi(i) / d X(j), column j from the rerun of compound j (-BIG when it failed).
void NDVECT(SetupStateFn setup, EvalLnPhiFn eval, int lt, int ln, const int* opts, int ireq,
            int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn, double* matrix,
            ErrorList& err);

// NDIGAS: enthalpy and entropy and their derivatives (class 3); the temperature step also moves
// the ideal-gas cache and puts it back.
void NDIGAS(SetupStateFn setup, EvalEnthalpyEntropyFn eval, int lt, int ln, const int* opts,
            int ireq, int nc, const int* list, const double* x, double t, double p, int igsw,
            const DerivFlags& d, double& h, double& dhdt, double& dhdp, double* dhdn, double& s,
            double& dsdt, double& dsdp, double* dsdn, ErrorList& err);

}  // namespace kelmar
