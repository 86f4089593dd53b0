// The two equilibrium-system slots: the compounds and candidate phases that one flash may use.
// A flash export reserves a slot with FLDDEF, the set-up reads it with FLDGET, and the export
// gives it back with FLDREL.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// EquilibriumSystem: one slot. Counts are stored as the caller gave them (-1: everything
// defined); at most 12 compounds and 16 phases are kept.
struct EquilibriumSystem {
  Logical FREE = kTrue;
  int NCOMP = 0;
  std::array<int, kMaxComponents> COMPS{};
  int NPH = 0;
  std::array<int, kMaxCandidates> PHASES{};
};

inline constexpr int kSystemSlots = 2;

// The stored slot 1 or 2, for inspection.
const EquilibriumSystem& equilibrium_system(int slot);

// FLDINI: mark both slots free.
void FLDINI();

// FLDDEF: check the compound and phase lists, take slot SLOT (1 or 2; anything else: the first
// free one) and store both lists; SLOT returns the slot taken, 0 when none was free.
void FLDDEF(int ncomp, const int* comps, int nph, const int* phases, int& slot, ErrorList& err);

// FLDREL: free slot 1 or 2.
void FLDREL(int slot, ErrorList& err);

// FLDGET: the lists of a slot in use; SLOT 0 gives every defined compound and phase.
void FLDGET(int slot, int& ncomp, int* comps /* 12 */, int& nph, int* phases /* 16 */,
            ErrorList& err);

}  // namespace kelmar
