// Composition of a solid-like phase (hydrate, pure solid, solid solution: kinds 3 to 5). Such a
// phase has no composition model that could be evaluated at a given composition; its
// composition follows from the fugacities the coexisting fluid imposes on it. The phase's own
// composition model is asked first; when it reports the solid-solution state 5, the amounts of
// the phase are found by a bounded Newton method on the K-values between fluid and phase.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXCMP5: composition X and ln phi LNPHI (in/out) of phase ISLOT, in state ISTATE (the model
// routine may set it; ZC is written by it only), at T (K) and P (Pa), from the mean fluid
// composition ZREF and the target ln fugacity coefficients U, all by component position. The
// list holds the model routine's entries (10260 while its model is absent), then 20501 (singular
// Newton matrix, after the factorisation's own code in the first entry) or 20502 (20 Newton
// iterations without convergence).
void AXCMP5(int islot, int& istate, double& zc, double t, double p, const double* zref,
            const double* u, double* x, double* lnphi, ErrorList& err);

}  // namespace kelmar
