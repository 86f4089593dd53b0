// The phase-definition table. A definition names, for each property class, the model slot that
// serves it; PHDDEF checks each named model against the phase kind and the class before it
// stores anything, so that PHPROP and VISDSP can dispatch a class without checking again.
#include <array>
#include <cstdlib>

#include "models/phprop.h"
#include "models/registry_state.h"

namespace kelmar {

namespace detail {
constinit std::array<PhaseSlot, kPhaseSlots> phase_table{};
}

namespace {

using detail::phase_table;
using detail::PhaseSlot;

// Key codes that stand for a compound chosen by the flash, not a compound number.
bool is_symbolic_key(long long a) { return a >= 1000 && a <= 1003; }

void zero_definition(int& kind, int& key, int* models) {
  kind = 0;
  key = 0;
  for (int c = 0; c < kPropertyClasses; ++c) models[c] = 0;
}

}  // namespace

void PHDINI() {
  for (PhaseSlot& s : phase_table) s.free = true;
}

void PHDDEF(int kind, int key, const int* models, int& slot, ErrorList& err) {
  err.reset();
  for (int c = 1; c <= kPropertyClasses; ++c) {
    const int m = models[c - 1];
    if (m <= 0) continue;
    MDLPHK(kind, m, err);
    if (err.count > 0) return;
    MDLCLS(c, m, err);
    if (err.count > 0) return;
  }

  const long long a = std::llabs(static_cast<long long>(key));
  if (!is_symbolic_key(a)) {
    int nc = 0;
    NCOMPS(nc);
    if (a > nc) err.append(10291);
  }

  int s = (slot >= 1 && slot <= kPhaseSlots) ? slot : 0;
  if (s == 0) {
    for (int k = 1; k <= kPhaseSlots; ++k) {
      if (phase_table[k - 1].free) {
        s = k;
        break;
      }
    }
    if (s == 0) {
      err.append(10292);
      return;
    }
    slot = s;
  }

  PhaseSlot& p = phase_table[s - 1];
  p.free = false;
  p.kind = kind;
  p.key = key;
  for (int c = 0; c < kPropertyClasses; ++c) p.models[c] = models[c];
}

void PHDGET(int slot, int& kind, int& key, int* models, ErrorList& err) {
  err.reset();
  if (slot < 1 || slot > kPhaseSlots) {
    err.append(10311);
    zero_definition(kind, key, models);
    return;
  }
  const PhaseSlot& p = phase_table[slot - 1];
  if (p.free) {
    zero_definition(kind, key, models);
    return;
  }
  kind = p.kind;
  key = p.key;
  for (int c = 0; c < kPropertyClasses; ++c) models[c] = p.models[c];
}

void PHDLST(int& ndef, int* list) {
  ndef = 0;
  for (int k = 1; k <= kPhaseSlots; ++k)
    if (!phase_table[k - 1].free) list[ndef++] = k;
}

void PHDREL(int slot, ErrorList& err) {
  err.reset();
  if (slot < 1 || slot > kPhaseSlots) {
    err.append(10301);
    return;
  }
  phase_table[slot - 1].free = true;
}

}  // namespace kelmar
