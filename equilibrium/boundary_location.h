// Location of the root of a spec residual along a path (temperature, pressure, feed
// ratio or an angle on an ellipse in the T-P plane), each point judged by a full equilibrium,
// and detection of a phase boundary at which the residual jumps instead of crossing zero.
#pragma once

#include "equilibrium/engine_basics.h"
#include "equilibrium/phase_lists.h"
#include "base/error_list.h"

namespace kelmar {

// The ellipse of flash type 4: centre (T0, P0) and the ends (T1, P1), (T2, P2) of two
// conjugate semi-diameters. Nothing in the library sets it; it stays 0.
struct EllipseDefinition {
  double T0 = 0.0;
  double P0 = 0.0;
  double T1 = 0.0;
  double P1 = 0.0;
  double T2 = 0.0;
  double P2 = 0.0;
};

namespace detail {
extern constinit EllipseDefinition ellipse_definition;
}

// AXELLP: FORWRD true maps ANGLE (rad) to the point T, P of the ellipse; false maps T, P back to
// its angle, in (-3pi/2, 3pi/2).
void AXELLP(Logical forwrd, double& angle, double& t, double& p);

// AXBNDS: from the evaluated path points 1 and 2 (XX, FPT, NERPT and the distributions of PATH)
// find the root of the residual of SPEC, SVAL along the free variable of FTYPE (1 T, 2 P, 3
// FMIX, 4 ellipse angle) within XMIN..XMAX: extrapolation from two and then three points until
// the root is bracketed, a safeguarded search while the bracket ends hold different phase sets,
// an inverse continued-fraction interpolation once they hold the same. With JMPTST, a bracket
// whose ends differ by one exchanged phase and across which the residual jumps (a bracket slope
// 50 times, for a volume 5e5 times, the outer slope) ends with 20333: IPNEAR, IPFAR the slots of
// the ends of smaller and larger |residual|, PHNEAR, PHFAR the phase present only at each, both
// ends aligned to hold both phases. On return the free variable, RES and the current
// distribution (NP0, POS0, STATE0, X0(12,3), BETA0) hold the last point. Codes 20331, 20332,
// 20333, 20334, -20331; the entries of the last evaluation stand before a failure code.
void AXBNDS(Logical jmptst, double& t, double& p, double& fmix, int ftype, double sval,
            const FlashSpec& spec, double& res, int& np0, int* pos0, int* state0, double* x0,
            double* beta0, double xmax, double xmin, PathPoints& path, double* fpt, int* nerpt,
            double* zph, Logical restst, double rtol, Logical stptst, double xtol, int& ipnear,
            int& ipfar, int& phfar, int& phnear, Logical& complete, int& indicator,
            int print_level, ErrorList& err);

}  // namespace kelmar
