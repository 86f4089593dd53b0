// Phase identification and labelling. A computed phase carries a label, its position in the
// candidate list of the current problem; phases of one ln-phi model must be told apart again
// after every change of the phase set:
//   AXLABL  matches each phase's found state to the phase kind of a free label of its model
//           group, ordering single-root phases by compressibility factor per unit mass;
//   AXKEYL  moves the labels inside each model group by key-compound enrichment;
//   AXIDPH  picks the computed phase that is the specified phase of a phase-fraction flash.
// Compositions have 12 rows (AXKEYL takes a leading dimension), one column per phase.
#pragma once

#include "equilibrium/engine_basics.h"

namespace kelmar {

// AXLABL: relabel the NP phases (LABS in/out) from their found STATES, single-root flags AUX,
// compressibility factors ZF and compositions X; JS the position of a phase with a specified
// fraction (0: none). STATUS 0 labelled, 1 a phase with a definite root found no free label of
// its kind, 2 a single-root phase found no free label.
void AXLABL(int np, int* labs, const int* states, const int* aux, const double* zf,
            const double* x, int js, int& status);

// AXKEYL: relabel the NP phases (LABS in/out, compositions X with leading dimension LD) by
// key-compound enrichment inside each model group with keyed members; JS as for AXLABL.
void AXKEYL(int np, int ld, const double* x, int* labs, int js);

// AXIDPH: identify the phase that is the specified phase JSPEC (a label, 1 to 3) among the NP
// phases: the single-root phase of JSPEC's model of largest (vapour) or smallest (otherwise)
// compressibility factor per unit mass gets label JSPEC and its state (LABS, STATES in/out).
// When a label then differs from OLDLABS the fractions BETA are rescaled so that phase JS holds
// SVAL. JS is 0 when no phase is identified; ISTAT is always 0.
void AXIDPH(int jspec, const int* oldlabs, int np, int* labs, int* states, const int* aux,
            const double* zf, const double* x, double sval, double* beta, int& js,
            Logical& changed, int& istat);

// Compressibility factor per unit mass Z / max(sqrt(SMALL), M) of a phase of composition X
// (by position) and compressibility factor ZF; the larger, the less dense.
double compressibility_per_mass(double zf, const double* x);

}  // namespace kelmar
