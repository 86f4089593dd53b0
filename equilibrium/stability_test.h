// Stability test of a set of present phases by the tangent-plane criterion: the tangent-plane
// distance g* of many trial phases is minimised at once by successive substitution on their
// mole numbers, accelerated every third iteration, with per-trial step control and detection of
// trivial and duplicate solutions; the lowest g* found gives the verdict.
//
// Compositions and ln phi of the present phases have 12 rows, one column per phase (at most 3);
// trial arrays hold 46 trials (mole numbers 12 by 46, column by column).
#pragma once

#include "equilibrium/engine_basics.h"
#include "interface/error_list.h"

namespace kelmar {

// Largest number of trial phases of one stability test.
inline constexpr int kMaxTrials = 46;

// The StabilityIndicator of a tangent-plane distance: -2 below -1e-5, -1 from -1e-5 to -1e-10,
// 0 above -1e-10 up to 1e-10, 1 up to 1e-5, 2 above 1e-5. Negative values mean unstable.
int stability_indicator(double gstar);

// AXSTRF: reference chemical potentials. U(i,1) (column 1 of U, 12 by 2) is the lowest
// ln x + ln phi of component i over the present phases holding it (SPSHIFT subtracted for phase
// ISPEC), -EXPMAX for a trace component or one no phase holds; IREF(i) is the phase that gave
// it (1 when none). With ISPEC > 0, U(i,2) is phase ISPEC's own ln x + ln phi. An ISPEC outside
// 1..NPRES counts as none.
void AXSTRF(int npres, int ispec, const double* x, const double* lnphi, double spshift, double* u,
            int* iref);

}  // namespace kelmar
