// The start of the one-dimensional search of the specified-property flash: the first two
// evaluated points of the path in a PathPoints record, from which the search across a phase-set
// change continues.
#pragma once

#include "equilibrium/engine_basics.h"
#include "equilibrium/phase_lists.h"
#include "base/error_list.h"

namespace kelmar {

// AXFSPP: start of the search for a property spec (codes -1 to -4). Without a start
// value (STGIVN false) a cheap search on the single-phase residual (AXBRK1) picks the pair of
// abscissae (from the start value instead, as for a given start, when that search failed, or
// when the full equilibrium has no residual at one of its points); points 1 and 2 are then
// evaluated in full (XX, FPT, NERPT and the distributions of PATH). DONE when point 1 already meets 0.001 RTOL; the free variable is left at XX(1) then,
// at XX(2) otherwise. COMPLETE and INDICATOR are those of the evaluation of point 1. Codes
// 20281 (XMAX < XMIN with a start value) and 20282 (no residual at point 2).
void AXFSPP(Logical stgivn, double& t, double& p, double& fmix, double step0, int ftype,
            Logical start, double sval, const FlashSpec& spec, int np0, const int* pos0,
            const double* x0, const double* beta0, double xmax, double xmin, PathPoints& path,
            double* fpt, int* nerpt, double* zph, double dstep, double rtol, double xtol,
            Logical restst, Logical stptst, Logical& done, Logical& complete, int& indicator,
            int print_level, ErrorList& err);

// AXFSPF: start of the search for a phase-fraction spec (codes -5 to -8): moves the
// start value until the specified phase can be evaluated and the residual moves the way the
// initial estimate expects (IDIR, the FlashSpec's hint), with growth factor 1 + DSTEP/2. START
// (in/out) is cleared when the evaluation cannot use the start distribution. Codes 20291 to
// 20295.
void AXFSPF(Logical stgivn, double& t, double& p, double& fmix, double step0, int ftype,
            Logical& start, double sval, const FlashSpec& spec, int np0, const int* pos0,
            const double* x0, const double* beta0, double xmax, double xmin, PathPoints& path,
            double* fpt, int* nerpt, double* zph, double dstep, double rtol, double xtol,
            Logical restst, Logical stptst, Logical& done, Logical& complete, int& indicator,
            int idir, int print_level, ErrorList& err);

// AXBRK1: from the free variable's value, a safeguarded root search on the simplified residual
// (AXRES1 for codes -1 to -4, AXTPBF with the start distribution for -5 to -8): it converges on
// a root or stops at a pair across which the most stable phase changes. XX(3) and FPT(3) are its
// working store; on return XX(1), XX(2) are the pair and the free variable is XX(1). A step
// that a bound of the free variable shortened does not pass the step test. DSTEP is not read.
// Codes 20271 to 20273, -20271, 20280.
void AXBRK1(double& t, double& p, double& fmix, double step0, int ftype, double sval,
            const FlashSpec& spec, int np0, const int* pos0, const double* x0,
            const double* beta0, double xmax, double xmin, double* xx, double* fpt, double dstep,
            double rtol, double xtol, Logical restst, Logical stptst, int print_level,
            ErrorList& err);

namespace detail {
// The ranking of AXBRK1's three points by |F|: L largest, M middle, S smallest.
void rank_three(double f1, double f2, double f3, int& l, int& m, int& s);
}  // namespace detail

}  // namespace kelmar
