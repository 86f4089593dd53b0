// Thermodynamic models: the phase-definition table, the model registry, the single-phase
// property evaluator PHPROP and the model families. Chief header of the folder.
#pragma once

#include "compounds/compound_table.h"
#include "models/absent_models.h"
#include "models/capability_tables.h"
#include "models/finite_differences.h"
#include "models/model_family.h"
#include "models/model_registry.h"
#include "models/model_types.h"
#include "models/phase_table.h"
#include "models/polynomial_fit.h"
#include "models/property_state.h"
#include "models/srk.h"
#include "models/viscosity.h"

namespace kelmar {

// MDLINI: reset the model registry, the property state, the model constants and the phase
// table, and take over the constants of the compounds now in the table.
void MDLINI(ErrorList& err);

// MDLDEF: define one model instance from the option list (OPTIONS[0] is the model type);
// SLOT receives its model slot.
void MDLDEF(int nopt, const int* options, bool lflag, int& slot, ErrorList& err);

// PHDDEF: validate and store one phase definition; SLOT 0 asks for the lowest free slot and
// returns the slot used.
void PHDDEF(int kind, int key, const int* models, int& slot, ErrorList& err);

// PHDLST: the number of phase slots in use and their slot numbers in ascending order.
void PHDLST(int& ndef, int* list /* 16 */);

// PHDGET: kind, key compound code and the model slot of each property class 1 to 8 of a phase
// definition; a free slot gives zeros, a slot outside 1..16 the code 10311.
void PHDGET(int slot, int& kind, int& key, int* models /* 8 */, ErrorList& err);

// PHPROP: evaluate one phase at T, P and composition X through the models of its property
// classes: ln fugacity coefficients (LF), volume (LV), enthalpy and entropy (LH), each with the
// derivatives its mask asks for. NC 0 means all compounds in slot order. DLPDN is packed as the
// upper triangle by columns (a symmetric matrix at a root; at a substitute state, differences
// d ln phi(i) / d n(j) for j <= i only). Every requested output of a failed class holds -BIG.
void PHPROP(int islot, int iopt, int& istate, int& iaux, double& zout, double t, double p, int nc,
            const int* list, const double* x, const RequestMask& lv, double& v, double& dvdt,
            double& dvdp, double* dvdn, const RequestMask& lf, double* lnphi, double* dlpdt,
            double* dlpdp, double* dlpdn, int igsw, const RequestMask& lh, double& h,
            double& dhdt, double& dhdp, double* dhdn, double& s, double& dsdt, double& dsdp,
            double* dsdn, ErrorList& err);

// PHPROP with one more output, DLPDN_MATRIX (NCUR by NCUR, column by column; null for none):
// when LF asks for d/dn, entry (i, j) receives d ln phi(i) / d n(j). At a root this is the packed
// symmetric matrix unfolded; at a substitute state whose derivatives are differences, where the
// packed triangle holds only the entries j <= i, every entry is the difference of ln phi(i) in
// n(j). A class that failed gives -BIG in every entry; a class without a model writes none.
void phprop_with_lnphi_matrix(int islot, int iopt, int& istate, int& iaux, double& zout, double t,
                              double p, int nc, const int* list, const double* x,
                              const RequestMask& lv, double& v, double& dvdt, double& dvdp,
                              double* dvdn, const RequestMask& lf, double* lnphi, double* dlpdt,
                              double* dlpdp, double* dlpdn, double* dlpdn_matrix, int igsw,
                              const RequestMask& lh, double& h, double& dhdt, double& dhdp,
                              double* dhdn, double& s, double& dsdt, double& dsdp, double* dsdn,
                              ErrorList& err);

// The shape of PHPROP, for callers that reach it through a pointer (the equilibrium engine).
using PhasePropertyFn = decltype(&PHPROP);

}  // namespace kelmar
