// The search of the specified-property flash across a change of the phase set: it continues the
// search from the two points of its start and, where the residual jumps at a phase boundary,
// locates the boundary from both sides and builds the solution there or restarts on the right
// side of it.
#pragma once

#include "equilibrium/engine_basics.h"
#include "equilibrium/phase_lists.h"
#include "base/error_list.h"

namespace kelmar {

// AXFLSI: finish the search for SPEC, SVAL along the free variable of FTYPE from path points 1
// and 2 (XX, FPT, NERPT and the distributions of PATH; slot 4 is its own store). When the
// boundary location reports a jump (20333) it locates the boundary at the near end (the phase
// of the far end just incipient) and, unless the root lies before it, at an invariant boundary
// interpolates the phase amounts (no new equilibrium), or else locates the far boundary and
// blends the two boundary distributions when they lie within the closeness tolerance (0.001 K
// for T). On return the free variable, RES, the current distribution (NP0, POS0, STATE0,
// X0(12,3), BETA0) and ISPEC (the position of the phase whose amount the spec fixes,
// 0 for none) are the solution when the list is empty. Codes 20341, 20342 and those of the
// boundary location.
void AXFLSI(double& t, double& p, double& fmix, int ftype, double sval, const FlashSpec& spec,
            double& res, int& np0, int* pos0, int* state0, double* x0, double* beta0, double xmax,
            double xmin, PathPoints& path, double* fpt, int* nerpt, double* zph, Logical restst,
            double rtol, Logical stptst, double xtol, int& ispec, Logical& complete,
            int& indicator, int print_level, ErrorList& err);

}  // namespace kelmar
