// Initial estimates of the flash with a specified property: the start value of the free
// variable, the step factor DSTEP and the expected direction IDIR of the residual (+1 rising,
// -1 falling, 0 none); for phase-fraction specs a bubble or dew point from Wilson
// K-values, or a melting point of a solid solution, by Newton's method on the Rachford-Rice
// function.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXSPIE: start value (T, P or FMIX by FTYPE 1, 2, 3, unless STGIVN: the caller's value is the
// start), DSTEP and IDIR for SPEC, SVAL. Codes -1, -2, -4: 300 K, 1e5 Pa or 1e-6; -3 from the
// ideal-gas law; -5 to -10 from AXSATE or AXSTEP. Passes on 20371.
void AXSPIE(const FlashSpec& spec, double sval, int ftype, double& t, double& p, double& fmix,
            Logical stgivn, double& dstep, int& idir, ErrorList& err);

// AXSATE: temperature (FTYPE 1) or pressure (otherwise) at which the spec phase reaches
// the fraction S, with DSTEP and IDIR. 20371: a critical constant entering a Kay mean is missing.
void AXSATE(const FlashSpec& spec, double s, int ftype, double& t, double& p, double& dstep,
            int& idir, ErrorList& err);

// AXSTEP: DSTEP and IDIR alone, for a given start value, at pressure P.
void AXSTEP(const FlashSpec& spec, double s, double p, double& dstep, int& idir);

// AXVINI: side of the spec (the kind of its phase), the vapour-fraction value V of the
// Rachford-Rice function for the fraction S (1 - S with COMPL; on mass basis V^0.69, on volume
// basis V^e with e = 1 at reduced pressure PRED >= 1, else 5 - 4 PRED) and the direction.
void AXVINI(const FlashSpec& spec, double pred, double s, Logical compl_, int& side, double& v,
            int& idir);

// AXVPHC: the same against a phase kind KIN for the phase-table slot PHID.
void AXVPHC(int phid, double s, Logical compl_, int& side, double& v, int& idir, int kin);

// AXSOLK: pure solid/liquid fugacity ratios KS (by component position) at T, P; MODE 1 also
// dKS/dT, 2 dKS/dP in DKS.
void AXSOLK(double t, double p, int mode, double* ks, double* dks);

}  // namespace kelmar
