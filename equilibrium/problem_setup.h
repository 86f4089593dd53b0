// Set-up of the EquilibriumProblem of a flash: components, normalised feed, trace flags, the
// largest number of coexisting phases, special components, and the candidate phase tables with
// their phase groups, model groups and keyed phases.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXSYST: build the problem from equilibrium-system slot SLOT (0: every defined compound and
// phase) and NFEED (1 or 2) feeds, FEEDS(LDF, NFEED) by component position, mol; MAXPH outside
// 1..3 gives 3. SPEC1 and SPEC2 are the flash's specs. Every error ends the set-up.
void AXSYST(int slot, int ldf, int nfeed, const double* feeds, int maxph, const FlashSpec& spec1,
            const FlashSpec& spec2, ErrorList& err);

// AXSPCC: the special components of the current problem: the lightest and heaviest eligible
// components by acentric factor and the asphaltene-like one (compound numbers, 0: none).
void AXSPCC(int nc, const int* icl, int& light, int& heavy, int& asph, ErrorList& err);

// AXPHTB: rebuild the candidate phase tables of the current problem from the phase-table slots
// LIST(1..NPH), in label order; IERR 0 on success, else the code of the first failure.
void AXPHTB(int nph, const int* list, int& ierr);

// The table build shared by AXSYST (full set-up: candidate selection, extra phases, checks of
// the specs, codes 20137-20142 and the warning -20131 appended to ERR) and AXPHTB
// (every listed phase kept, codes 20172-20176). Returns 0 or the code that ended the build.
int build_candidate_tables(bool full_setup, int nlist, const int* list, const FlashSpec& spec1,
                           const FlashSpec& spec2, ErrorList& err);

}  // namespace kelmar
