// Trial phases for the stability test: which phase groups receive trials, and up to 46
// unnormalised trial compositions of five kinds (unit vectors, Wilson K-value estimates, the
// reference potentials, the mean of the present phases, and a blend of the feed with the least
// dense present phase), each tagged with the candidate phase it is evaluated as. Also the Wilson
// K-values of the problem's components, cached per temperature and pressure.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXWILK: Wilson K-values K(i) = (Pc/P) exp(5.373 (1 + omega)(1 - Tc/T)) of the problem's
// components, by position, floored at SMALL (SMALL when a constant is missing); KDER 1 also
// gives dK/dT, 2 dK/dP, in DK.
void AXWILK(double t, double p, int kder, double* k, double* dk);

// AXSTPC: trial phases for a stability test of the NPRES present phases (LABELS, compositions X
// (12, NPRES), single-root flags SROOT, compressibility factors ZF) against the reference
// potentials U (by position). COMPLETE (in/out): every group that takes trials is served, not
// only those with room for a phase that is not present. Out: W (12, 46), NTRIAL, the phase
// descriptor PD (a phase-table slot) and the keyed flag KEYED of each trial. Code 20481 when
// more than 46 trials would be needed.
void AXSTPC(double t, double p, int npres, const int* labels, const double* x, const Logical* sroot,
            const double* u, const double* zf, Logical& complete, double* w, int& ntrial, int* pd,
            Logical* keyed, int print_level, ErrorList& err);

// The trial kinds that a value of the trial-kind setting admits, as bit k-1 for kind k, with
// kKeyedUnitVectorsOnly when the unit vectors go to keyed components only: 0 or negative all
// five; 1 kinds 1-4; 2 kinds 1-3; 3 kinds 1-2; 4 kind 1; 5 kind 2; 6 kind 1 for keyed
// components only and kind 2; 7 and above kinds 1-2. The engine's setting is 0.
inline constexpr int kKeyedUnitVectorsOnly = 1 << 5;
int admitted_trial_kinds(int setting);

}  // namespace kelmar
