// Engine routines that the path searches of the specified-property flash call but that are not
// yet part of the library. Each is declared here with its final interface; equilibrium/pending.cpp
// holds a stand-in of the same name. When a routine is built, its own header declares it, the
// declaration here and the stand-in in pending.cpp are deleted.
#pragma once

#include "equilibrium/engine_basics.h"
#include "interface/error_list.h"

namespace kelmar {

// AXTPDR: equilibrium at given T (K), P (Pa) and feed ratio FMIX with the specification SPEC,
// SVAL. START (in/out) says that NP, LBL, X, BETA hold a start distribution; on return they hold
// the distribution found, with the found StateCode of each phase in STATE and its
// compressibility factor in ZPH. RES is the residual of the specification, ISTAT -1 when no
// residual could be formed, 0 when it was. COMPLETE and INDICATOR are those of the last
// stability test. The list is restarted (count 0 on entry).
void AXTPDR(double t, double p, double fmix, Logical& start, const FlashSpec& spec, double sval,
            int& np, int* lbl, int* state, double* x, double* beta, double& res, int& istat,
            double* zph, Logical& complete, int& indicator, int print_level, ErrorList& err);

// AXRESM: residual of a property specification (codes -1 to -4, -9, -10) for the distribution
// NP, LBL, BETA, X(12, NP) at T, P without a new equilibrium; ISPEC the index of the
// specification phase among the phases (0: none). The list is restarted.
void AXRESM(double t, double p, int np, const int* lbl, const double* beta, const double* x,
            const FlashSpec& spec, double sval, double& res, int ispec, ErrorList& err);

// AXRES1: residual of a property specification for the most stable single phase at the feed:
// its label LBL1, found StateCode STATE1, the residual RES, DRES (0.0: no derivative is
// formed; every caller passes DMODE 0), NORES true when no residual was formed, and the
// phase's compressibility factor ZPH1. The list is restarted.
void AXRES1(double t, double p, double fmix, const FlashSpec& spec, double sval, int dmode,
            int& lbl1, int& state1, double& res, double& dres, Logical& nores, double& zph1,
            int print_level, ErrorList& err);

// AXTPBF: residual of a phase-fraction specification (codes -5 to -8) at the fixed phase
// compositions of NP, LBL, X(12, NP), BETA: ln max(SMALL, Theta) of the material balance with
// the specification phase's fraction held at SVAL. NORES true when no residual was formed; ZPH
// the phases' compressibility factors. The list is restarted.
void AXTPBF(double t, double p, double fmix, const FlashSpec& spec, double sval, int np,
            const int* lbl, const double* x, const double* beta, double& res, Logical& nores,
            double* zph, int print_level, ErrorList& err);

}  // namespace kelmar
