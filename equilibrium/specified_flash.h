// The flash with a specified property: one of temperature, pressure or feed ratio is free and
// one property of the equilibrium is given instead (for example the total enthalpy at given
// pressure). After the set-up and an initial estimate, a one-dimensional search drives the
// residual of the spec to zero, every point being a full equilibrium at given
// temperature and pressure (AXTPDR); where the phase set changes inside the bracket, the
// boundaries are located and the solution is built there. A final stability test checks the
// result; an unstable one gives way to a stable answer with the spec where one can be found. A
// search that failed gives way to a stable answer too, or else to an answer of the PT flash with
// the spec (the temperature sought), so that the flash fails only where it finds no answer of
// its candidates with the spec at all.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXFL02: flash of type FTYPE (1 T sought at given P, 2 P sought at given T, 3 the ratio FMIX of
// two feeds sought at given T and P, 5 one evaluation at T, P) on equilibrium-system slot SLOT,
// feeds FEEDS(N, NFEED) by component position (mol; two feeds for type 3), at most MAXPH
// coexisting phases, with the spec SPEC and its value SVAL. START: NP, IDS (phase-table
// slots), X(N, NP) and AMOUNTS hold a start distribution; STGIVN: the caller's value of the free
// variable is the start; FINALTEST (low bit): test the result for stability. On return T, P or
// FMIX holds the solution (type 5: FMIX the residual), NP, IDS, X(N, NP), AMOUNTS (mol) and
// PHKIND (phase kinds) the phases found, ZPH their compressibility factors and INDICATOR the
// verdict of the last stability test. The residual tolerances of the total enthalpy, entropy and
// internal energy are per mole of feed. Codes 20021 to 20033 and the warnings -20021 to -20023;
// when nothing follows the set-up, its warnings are dropped.
void AXFL02(int slot, int ftype, double& t, double& p, double& fmix, int n, const double* feeds,
            int maxph, const FlashSpec& spec, double sval, Logical start, Logical stgivn,
            int finaltest, int& np, int* ids, double* x, double* amounts, double* zph,
            int* phkind, int& indicator, int print_level, ErrorList& err);

}  // namespace kelmar
