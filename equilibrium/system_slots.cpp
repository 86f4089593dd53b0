// The two equilibrium-system slots and their lists.
#include "equilibrium/flash.h"

namespace kelmar {

namespace {

// Value-initialisation applies the member defaults, so both slots start with FREE true and empty
// lists even before FLDINI runs.
constinit std::array<EquilibriumSystem, kSystemSlots> systems{};

constexpr int kTooManyCompounds = 20421;
constexpr int kBadCompound = 20422;
constexpr int kRepeatedCompound = 20423;
constexpr int kTooManyPhases = 20424;
constexpr int kUndefinedPhase = 20425;
constexpr int kRepeatedPhase = 20426;
constexpr int kNoFreeSlot = 20427;
constexpr int kBadReleaseSlot = 20431;
constexpr int kBadGetSlot = 20441;

// SLOT must be 1 or 2 and maps to index SLOT - 1; there is no range check here, so callers must
// filter the slot first.
EquilibriumSystem& system_at(int slot) { return systems[static_cast<std::size_t>(slot - 1)]; }

// Every defined compound, in slot order.
void defined_compounds(int& ncomp, int* comps) {
  int nc = 0;
  NCOMPS(nc);
  ncomp = 0;
  // Compound numbers are walked in order and collection stops once 12 are kept, so any later
  // defined compounds are dropped.
  for (int k = 1; k <= nc && ncomp < kMaxComponents; ++k) {
    int status = 0;
    ErrorBuffer<1> local;
    // A nonzero status counts compound k as defined; the local buffer keeps CMPSTS's entries out
    // of the caller's list.
    CMPSTS(1, &k, &status, local);
    if (status != 0) comps[ncomp++] = k;
  }
}

}  // namespace

const EquilibriumSystem& equilibrium_system(int slot) { return system_at(slot); }

void FLDINI() {
  for (EquilibriumSystem& s : systems) s.FREE = kTrue;
}

void FLDDEF(int ncomp, const int* comps, int nph, const int* phases, int& slot, ErrorList& err) {
  // Each check appends its code and the checks carry on, so one call reports every bad entry:
  // comps {3, 3, 3} yields kRepeatedCompound three times (once at i = 1, twice at i = 2).
  err.reset();

  int nc = 0;
  NCOMPS(nc);
  if (ncomp > nc) {
    err.append(kTooManyCompounds);
  } else {
    for (int i = 0; i < ncomp; ++i) {
      if (comps[i] < 1 || comps[i] > nc) err.append(kBadCompound);
      for (int j = 0; j < i; ++j)
        if (comps[j] == comps[i]) err.append(kRepeatedCompound);
    }
  }

  int ndef = 0;
  std::array<int, kMaxCandidates> defined{};
  PHDLST(ndef, defined.data());
  if (nph > ndef) {
    err.append(kTooManyPhases);
  } else {
    for (int i = 0; i < nph; ++i) {
      bool found = false;
      // A phase counts as defined only if it is among the first 16 listed by PHDLST.
      for (int k = 0; k < ndef && k < kMaxCandidates; ++k) found = found || defined[static_cast<std::size_t>(k)] == phases[i];
      if (!found) err.append(kUndefinedPhase);
      for (int j = 0; j < i; ++j)
        if (phases[j] == phases[i]) err.append(kRepeatedPhase);
    }
  }

  // A slot outside 0..2 is treated as 0, so the first free slot is searched for; a requested 1 or
  // 2 is used as given.
  if (slot < 0 || slot > kSystemSlots) slot = 0;
  if (slot == 0) {
    for (int s = 1; s <= kSystemSlots && slot == 0; ++s)
      if (is_true(system_at(s).FREE)) slot = s;
    if (slot == 0) {
      // No slot is reserved and the lists are not stored; SLOT stays 0.
      err.append(kNoFreeSlot);
      return;
    }
  }

  // A slot holds at most 12 compounds and 16 phases; a longer list keeps its count and its
  // leading entries.
  EquilibriumSystem& s = system_at(slot);
  s.FREE = kFalse;
  s.NCOMP = ncomp;
  for (int i = 0; i < ncomp && i < kMaxComponents; ++i) s.COMPS[static_cast<std::size_t>(i)] = comps[i];
  s.NPH = nph;
  for (int i = 0; i < nph && i < kMaxCandidates; ++i) s.PHASES[static_cast<std::size_t>(i)] = phases[i];
}

void FLDREL(int slot, ErrorList& err) {
  err.reset();
  // Freeing a slot that is already free is accepted without an entry.
  if (slot == 1 || slot == 2) {
    system_at(slot).FREE = kTrue;
  } else {
    err.append(kBadReleaseSlot);
  }
}

void FLDGET(int slot, int& ncomp, int* comps, int& nph, int* phases, ErrorList& err) {
  err.reset();
  if (slot == 0) {
    defined_compounds(ncomp, comps);
    PHDLST(nph, phases);
    return;
  }
  if ((slot != 1 && slot != 2) || is_true(system_at(slot).FREE)) {
    err.append(kBadGetSlot);
    return;
  }
  const EquilibriumSystem& s = system_at(slot);
  // A stored count of -1 rebuilds the full defined list on every call, so it reflects compounds
  // defined after FLDDEF.
  if (s.NCOMP == -1) {
    defined_compounds(ncomp, comps);
  } else {
    ncomp = s.NCOMP;
    for (int i = 0; i < s.NCOMP && i < kMaxComponents; ++i) comps[i] = s.COMPS[static_cast<std::size_t>(i)];
  }
  if (s.NPH == -1) {
    PHDLST(nph, phases);
  } else {
    nph = s.NPH;
    for (int i = 0; i < s.NPH && i < kMaxCandidates; ++i) phases[i] = s.PHASES[static_cast<std::size_t>(i)];
  }
}

}  // namespace kelmar
