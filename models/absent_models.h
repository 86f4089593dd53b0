// Entries of models that this library leaves out: the composition, stability and incipient-phase
// models of solid-like phases (kinds 3 to 5), which the equilibrium engine calls, and the
// activity model that the excess-Gibbs-energy mixing rules of the cubic equation of state call.
// Each answers at once as its comment says.
#pragma once

#include "base/error_list.h"

namespace kelmar {

// AXSTBX: stability test of candidate phases of kinds 3, 4 and 5. Appends 20490 and changes
// nothing else. Arrays of the trials have 46 entries (mole numbers 12 by 46, column by column).
void AXSTBX(double t, double p, int npres, const int* labels, const double* xmean,
            const double* lnphimean, int ntrial, const double* trial_moles, const int* pd,
            const int* states, const double* z, const int* single_root, const double* gstar,
            const double* gstfr, int jgmin, const int* indic, int print_level, ErrorList& err);

// AXCMPM: composition of a solid-like phase from fugacity targets. Sets the list to the single
// entry 10260 and writes nothing else.
void AXCMPM(int islot, int& istate, double& z, double t, double p, int nc, const int* list,
            const double* zref, const double* targets, double* x, double* lnphi, ErrorList& err);

// AXINCR: residual of an incipient phase of an absent model type. Changes nothing, not even the
// error count.
void AXINCR(double t, double p, int nc, const int* list, int np, const int* slots,
            const double* x, const double* lnphi, int descriptor, const double* trial_moles,
            double& res, ErrorList& err);

// GEACTM: activity-model evaluation for the excess-Gibbs-energy mixing rules: gE/RT of the
// amounts X (GEX0), its amount derivatives (GEX, by compound number), their first and second
// temperature derivatives and the packed second amount derivatives (GEXN, 78 entries). No
// model is available: nothing is written.
void GEACTM(int iset, int lt, int ln, double t, int nc, const int* list, const double* x,
            double& gex0, double& gext0, double* gex, double& gextt0, double* gext, double* gexn,
            ErrorList& err);

}  // namespace kelmar
