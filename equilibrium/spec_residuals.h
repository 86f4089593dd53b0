// Residuals of the spec of the flash with a specified property, which its searches
// drive to zero, in three settings: for a whole phase distribution (AXRESM), for the most stable
// single phase at the feed as a cheap stand-in before any equilibrium is known (AXRES1), and for
// a phase-fraction spec at fixed phase compositions (AXTPBF). Property values include
// the ideal-gas parts (IGSW 0), so an enthalpy spec compares total enthalpies.
//
// Residuals, SVAL the specified value, TOTAL the feed amount (mol), phases k with fractions
// BETA(k) and molar h (J/mol), s (J/(mol K)), v (m3/mol):
//   -1  TOTAL sum BETA h - SVAL            -2  TOTAL sum BETA s - SVAL
//   -3  ln(max(SMALL, TOTAL sum BETA v) / max(SMALL, SVAL))
//   -4  TOTAL sum BETA (h - P v) - SVAL
//   -9, -10  TOTAL sum w_k sum_i x_iJ d ln phi_ik/dP (or /dT) - SVAL, w_J = -1 for the
//       spec phase J, the other phases weighted by their share of the rest
//   -5 to -8 (AXTPBF)  ln max(SMALL, Theta) of the material balance with the fraction fixed.
// Compositions have 12 rows (by component position), one column per phase. A phase evaluation
// whose list holds warnings only (a pure-compound correlation continued beyond its range) gives
// a usable value: the residual is formed and the warnings are passed on; a fatal evaluation
// leaves no residual.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXRESM: residual of a property spec (codes -1 to -4, -9, -10) for the distribution
// NP, LBL, BETA, X(12, NP) at T, P without a new equilibrium; ISPEC the index of the
// spec phase among the phases (0: none). Code 20391 for a code that is no property
// spec. The list is restarted.
void AXRESM(double t, double p, int np, const int* lbl, const double* beta, const double* x,
            const FlashSpec& spec, double sval, double& res, int ispec, ErrorList& err);

// AXRES1: residual of a property spec for the most stable single phase at the feed
// (mixed again at FMIX when that differs from the problem's ratio): its label LBL1, found
// StateCode STATE1, the residual RES, DRES (0.0: no derivative is formed; every caller passes
// DMODE 0), NORES true when no residual was formed, and the phase's compressibility factor
// ZPH1. Codes other than -1 to -4 evaluate nothing and give RES 0. The list is restarted.
void AXRES1(double t, double p, double fmix, const FlashSpec& spec, double sval, int dmode,
            int& lbl1, int& state1, double& res, double& dres, Logical& nores, double& zph1,
            int print_level, ErrorList& err);

// AXTPBF: residual of a phase-fraction spec (codes -5 to -8) at the fixed phase
// compositions of NP, LBL, X(12, NP), BETA: ln max(SMALL, Theta) of the material balance with
// the spec phase's fraction held at SVAL. NORES true when no residual was formed; ZPH
// the phases' compressibility factors. Codes 20261 to 20265. The list is restarted.
void AXTPBF(double t, double p, double fmix, const FlashSpec& spec, double sval, int np,
            const int* lbl, const double* x, const double* beta, double& res, Logical& nores,
            double* zph, int print_level, ErrorList& err);

// Mix the problem's feed again at ratio FMIX (Z = FMIX F2 + (1 - FMIX) F1, normalised, with its
// squares, trace flags and total) when FMIX differs from the ratio it was last mixed at. The
// count of non-trace components is kept.
void mix_feed_at_ratio(double fmix);

}  // namespace kelmar
