// The cubic equation of state of the Soave-Redlich-Kwong family (model types 3 and 17):
//     P = nRT/(V - B) - A(T)/(V (V + B)),   V translated by C(T) = sum x_i c_i(T) when asked.
// A model is defined by SRKSET (type 17) or SRKST3 (type 3, rewritten into a type-17 record);
// a phase state is prepared by SRKPHS in a fixed order: pure-compound terms a_i(T) (SRKATD),
// binary parameters at T (SRKKIJ, SRKKL3), the mixture terms of the mixing rule (SRKMR0,
// SRKMR1, SRKGEM, SRKMR3), the volume root of the requested state with substitute volumes
// where the equation has none (SRKROO) and the mixture translation (SRKVTM). SRKVOL, SRKLNF
// and SRKHS then read that state and return volume, ln phi, enthalpy and entropy with their
// analytic T, P and amount derivatives.
//
// The family as the model registry sees it is kCubicEosFamily.
#pragma once

#include <array>

#include "base/error_list.h"
#include "models/model_family.h"
#include "models/polynomial_fit.h"
#include "models/srk_data.h"

namespace kelmar {

// The operations of model types 3 and 17.
extern const ModelFamily kCubicEosFamily;

// ----- Model definition -------------------------------------------------------------------------

// SRKSET: definition of a type-17 model: option 2 alpha type (0..3), option 3 translation
// (0..1), option 4 mixing rule (0..7), options 5 to 7 the parameter sets. Fills the
// per-compound data; returns NSTORE 7 and the kinds [1, 2]. LFLAG is not read.
void SRKSET(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
            int& nkind, std::array<int, 2>& kinds, ErrorList& err);

// SRKST3: definition of a type-3 model [3, alpha 0..2, k_ij instance]; the option list becomes
// the type-17 list [17, alpha, 0, 0, instance].
void SRKST3(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
            int& nkind, std::array<int, 2>& kinds, ErrorList& err);

// SRKALF: the alpha-function parameters of compound I for alpha type ALPHA (IERR 0 success).
void SRKALF(int i, int alpha, int& ierr);

// SRKFTA: refit AMIX(0) of the one-compound state so that the equation's saturation pressure at
// T is P (IERR 0 success, 1 no convergence, 2 a root missing).
void SRKFTA(double t, double p, int& ierr);

// SRKPSA: saturation pressure P of the equation for the one-compound state at T (P in: the
// starting estimate).
void SRKPSA(double t, double& p, int& ierr);

// ----- Temperature-dependent terms ---------------------------------------------------------------

// SRKATD: a_i(T) and its derivatives up to order LEVEL, a_i/b_i where the mixing rule needs it,
// and c_i(T), for the listed compounds. OPTS are the model's options from option 2 on.
void SRKATD(const int* opts, int level, double t, int nc, const int* list, ErrorList& err);

// SRKKIJ: k_ij(T) of parameter set ISET for the list's pairs, with LT temperature derivatives,
// and with them the pair attractions of mixing rule 0 from the a_i of SRKATD (see A2MAT).
void SRKKIJ(int iset, int lt, double t, int nc, const int* list);

// SRKKL3: cross energies and local-composition weights of mixing rule 3 from the parameter
// sets of options 5 (above the diagonal), 6 (below) and 7 (the l_ij).
void SRKKL3(int iset1, int iset2, int iset3, int lt, double t, int nc, const int* list);

// ----- Mixing rules ------------------------------------------------------------------------------

// SRKMR0: one-fluid rule, a_ij = (1 - k_ij) sqrt(a_i a_j).
void SRKMR0(int lt, int ln, double t, double p, int nc, const int* list, const double* x,
            ErrorList& err);
// SRKMR3: local-composition rule on the cross energies of SRKKL3.
void SRKMR3(int lt, int ln, double t, double p, int nc, const int* list, const double* x,
            ErrorList& err);
// SRKMR1: excess-energy rule 1 on the activity model of slot ISET.
void SRKMR1(int iset, int lt, int ln, double t, double p, int nc, const int* list,
            const double* x, ErrorList& err);
// SRKGEM: excess-energy rules 2, 4, 5, 6, 7 (VARIANT 1 to 5) on the activity model of slot ISET.
void SRKGEM(int iset, int variant, int lt, int ln, double t, double p, int nc, const int* list,
            const double* x, ErrorList& err);

// ----- Roots and translation ---------------------------------------------------------------------

// SRKROO: volume VROOT (and PROOT) of the requested state IREQ at T and P from the mixture
// terms; IFOUND the state found (0 none), IAUX -1 above the pseudo-critical temperature.
void SRKROO(int ireq, int& ifound, int& iaux, double t, double p);

// SRKVTM: mixture volume translation CMIX and (LT > 0) CMIXT.
void SRKVTM(int lt, int nc, const int* list, const double* x, ErrorList& err);

// ----- Cache and phase state (checkCache, setupState) --------------------------------------------

// SRKCHG: must the state be prepared (LSETUP) and the temperature terms recomputed (LTEMP).
void SRKCHG(Counter call_counter, Counter state_counter, int lt, int ln, int islot, bool& lsetup,
            bool& ltemp);

// SRKPHS: prepare the phase state at T, P and X for the requested state IREQ.
void SRKPHS(bool ltemp, int lt, int ln, const int* opts, int ireq, int& ifound, int& iaux,
            double t, double p, int nc, const int* list, const double* x, ErrorList& err);

// ----- Evaluations -------------------------------------------------------------------------------

// SRKVOL: volume of the prepared state with dV/dT, dV/dP, dV/dn.
void SRKVOL(int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double& v, double& dvdt, double& dvdp, double* dvdn);

// SRKLNF: compressibility factor and ln phi of the prepared state with their derivatives.
void SRKLNF(int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double& zout, double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn);

// SRKHS: enthalpy and entropy of the prepared state (IGSW 0 total, else departures) with their
// derivatives.
void SRKHS(int nc, const int* list, const double* x, double t, double p, int igsw,
           const DerivFlags& d, double& h, double& dhdt, double& dhdp, double* dhdn, double& s,
           double& dsdt, double& dsdp, double* dsdn);

}  // namespace kelmar
