// The static state of the model registry, for the routines of this folder that work on the
// pool directly (definition, release, option and parameter access, the reset) and for tests.
// Nothing outside models/ and tests/ includes this header.
#pragma once

#include <array>

#include "models/model_registry.h"
#include "models/phase_table.h"

namespace kelmar::detail {

// A record occupies NSTORE + NKIND + 3 consecutive pool words: [slot, NSTORE, options 1..NSTORE,
// NKIND, kinds 1..NKIND]. A slot's pointer is the 1-based pool position of its option 1, 0 while
// the slot is free.
struct ModelRegistry {
  std::array<int, kModelSlots> pointer{};     // pointer of slot s at index s - 1
  std::array<int, kModelPoolWords> pool{};    // pool word at 1-based position p at index p - 1
  int used = 0;                               // pool words in use
};

// One phase definition. Marking a slot free leaves its other fields as they were.
struct PhaseSlot {
  int kind = 0;
  int key = 0;
  std::array<int, kPropertyClasses> models{};
  bool free = true;
};

extern constinit ModelRegistry model_registry;
extern constinit std::array<PhaseSlot, kPhaseSlots> phase_table;
extern constinit ModelConstants model_constants;

// The pool word at 1-based position P, or 0 outside the used part of the pool.
inline int pool_word(int p) {
  return (p >= 1 && p <= model_registry.used) ? model_registry.pool[p - 1] : 0;
}

// The record of slot S when S is in 1..20, defined, and its record lies inside the used part of
// the pool: its pointer, NSTORE and NKIND. False otherwise.
bool model_record(int s, int& pointer, int& nstore, int& nkind);

}  // namespace kelmar::detail
