// Equilibrium at given temperature, pressure and feed ratio with a spec: one point of
// the searches of the specified-property flash. From the most stable single phase (or from the
// previous point's distribution, straight into the minimisation) it alternates stability tests,
// phase additions and Gibbs energy minimisations like the PT flash, but it holds the fraction of
// a spec phase (phase-fraction codes) through the material-balance multiplier Theta,
// tracks that phase across relabellings, and returns the residual of the spec: ln Theta
// for the phase-fraction codes, the property residual (AXRESM) for the others.
//
// A distribution holds at most 3 phases: labels LBL(3), found states STATE(3), compositions
// X(12, 3), fractions BETA(3), compressibility factors ZPH(3), single-root flags SROOT(3) and
// ln phi LPHI(12, 3).
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXTPDR: equilibrium at given T (K), P (Pa) and feed ratio FMIX with the spec SPEC,
// SVAL. START (in/out) says that NP, LBL, X, BETA hold a start distribution; on return they hold
// the distribution found, with the found StateCode of each phase in STATE and its
// compressibility factor in ZPH. RES is the residual of the spec, ISTAT -1 when no
// residual could be formed, 0 when it was. COMPLETE and INDICATOR are those of the last
// stability test. Code -8 (incipient phase) adds that phase's test around AXTPFF; codes 20471
// to 20474. The list is restarted (count 0 on entry).
void AXTPDR(double t, double p, double fmix, Logical& start, const FlashSpec& spec, double sval,
            int& np, int* lbl, int* state, double* x, double* beta, double& res, int& istat,
            double* zph, Logical& complete, int& indicator, int print_level, ErrorList& err);

// AXTPFF: the equilibrium of AXTPDR without the incipient-phase test, also returning the
// single-root flags SROOT and ln phi LPHI of the phases. Codes 20321 to 20329 and the warnings
// -20321 (no room for another phase), -20322 (warnings only), -20323 (the spec
// phase's fraction was missed). The list is restarted.
void AXTPFF(double t, double p, double fmix, Logical& start, const FlashSpec& spec, double sval,
            int& np, int* lbl, int* state, double* x, double* beta, double& res, int& istat,
            double* zph, int* sroot, double* lphi, Logical& complete, int& indicator,
            int print_level, ErrorList& err);

}  // namespace kelmar
