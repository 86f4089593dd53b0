// Small services of the Gibbs energy minimisations: removing a vanishing phase from a phase
// distribution, telling whether a phase of specified fraction has become a copy of another
// phase (a trivial solution), and sorting the phases of a distribution by phase kind.
//
// A distribution holds NP phases (at most 3), each named by its candidate label POS(k), with
// fraction BETA(k), composition X(.,k), ln phi LPHI(.,k) (12 rows each, by component position),
// compressibility factor ZPH(k), found state ISTATE(k) and single-root flag IAUX(k).
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXPHRM: remove one vanishing phase. A phase (other than KSPEC) below 1e-20 is dropped at
// once; otherwise the smallest phase below BMIN is merged into the phase its material suits
// best when that lowers G by at least 1e-10 (two phases merge into one phase at the feed).
// With a spec phase at least two phases stay. KSPEC is lowered when a phase before it
// goes. The list holds the entries of a failed evaluation of the merged phase (nothing removed).
void AXPHRM(double t, double p, int& kspec, double* lphi, double bmin, int& np, int* pos,
            double* x, double* beta, int* istate, int* iaux, double* zph, Logical& removed,
            int print_level, ErrorList& err);

// AXTRIV: is phase KSPEC (fraction specified, K-values scaled by THETA) a copy of another phase
// of the same ln-phi model? TRIV and KTRIV (the other phase, 0 if none) report the first such
// pair. Nothing is done for KSPEC outside 1..NP.
void AXTRIV(int kspec, int np, const int* pos, const double* x, const double* beta,
            const double* lphi, const double* zph, double theta, Logical& triv, int& ktriv,
            int print_level);

// AXPHCL: sort the phases by kind: LDIR kinds 1, 2, 4 and 6 (evaluated directly), LK5 kind 5,
// LK3 kind 3, each in increasing k; KEYP(k) the key-compound position of a solid-like candidate,
// KINDS(k) the kind; BADKND 1 when some phase has another kind (or names no candidate).
void AXPHCL(int np, const int* pos, int& ndir, int* ldir, int& nk5, int* lk5, int& nk3, int* lk3,
            int* keyp, int* kinds, int& badknd);

}  // namespace kelmar
