// The phase-definition table: 16 phase slots, each with a phase kind, a key-compound code and
// the model slot that serves each property class 1 to 8. PHDDEF, PHDGET and PHDLST are declared
// in models/phprop.h.
#pragma once

#include "base/error_list.h"

namespace kelmar {

inline constexpr int kPhaseSlots = 16;
inline constexpr int kPropertyClasses = 8;

// PHDINI: mark every phase slot free.
void PHDINI();

// PHDREL: mark one phase slot free.
void PHDREL(int slot, ErrorList& err);

}  // namespace kelmar
