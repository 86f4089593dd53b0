// The flash at given temperature and pressure: which of the candidate phases of an equilibrium
// system coexist, with their amounts and compositions. Starting from the most stable single
// phase, each pass tests the present phases for stability, adds the unstable trial phase and
// minimises the Gibbs energy of the enlarged set (first order, second order as fallback), until
// the set is stable, no phase may be added or the pass limit is reached. A caller may instead
// start from its own estimate of the phase split, which AXFEMB checks and rebalances.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXFLPT: flash of FEED (NCOMP amounts by component position, mol) of equilibrium-system slot
// SLOT at T (K) and P (Pa), with at most MAXPH coexisting phases.
//   USEEST: NP, IDS (phase-table slots), X (NCOMP, 3) and AMOUNTS hold an estimate to start
//     from (checked by AXFEMB; the flash proceeds without it when it is refused).
//   STABSW: run the stability test also with a single candidate phase, go on testing once
//     every candidate is present, and repeat a restricted test that found the set stable over
//     every phase group.
// Out: NP phases with their phase-table slots IDS (0 for a label outside the candidates),
// compositions X (rows 1..NC of columns 1..NP, leading dimension NCOMP), AMOUNTS (the feed
// total times each phase fraction), compressibility factors ZF, found states STATES, and the
// StabilityIndicator of the last test (0 when none ran). Codes 20001 (T or P below SMALL or not
// a number) to 20007 are errors, -20001 to -20004 warnings with an accepted result.
void AXFLPT(int slot, double t, double p, int ncomp, const double* feed, int maxph, Logical useest,
            Logical stabsw, int& np, int* ids, double* x, double* amounts, double* zf, int* states,
            int& indicator, int print_level, ErrorList& err);

// AXFEMB: check and rebalance a caller's estimate of NPEST phases (2..NPH of the current
// problem, at most 3): phase-table slots PHASES, AMOUNTS, compositions XEST (LD rows, by
// component position). Entries below 6e-18 are dropped, ln phi of every phase is evaluated
// once, and the material balance is solved on the K-values of those ln phi; a failed balance
// merges two phases of equal K-values, and a phase whose fraction falls below 1e-20 is removed.
// Accepted: XEST holds the balanced compositions, NPEST and NP the phases left, X (12, 3) the
// compositions, A and B the fractions, LABELS and LABELS2 the candidate labels, GSTAR -1.0, and
// the list is empty. Refused: the warning -20461 (after 20461 for a phase that is not a
// candidate), and no output beyond NPEST.
void AXFEMB(double t, double p, const double* amounts, const int* phases, int& npest, int ld,
            double* xest, double* a, int& np, double* x, double* b, int* labels, int* labels2,
            double& gstar, int print_level, ErrorList& err);

}  // namespace kelmar
