// Candidate phase tables of the current problem: labels, kinds, ln-phi models and mapped key
// codes of the candidate phases, their phase groups (same kind and ln-phi model, the vapour's
// group first and the liquid group of the vapour's model second), model groups (same ln-phi
// model) with keyed and unkeyed members, and the keyed-phase table.
//
// AXSYST builds them at every flash set-up with its own candidate selection (phases rich in an
// absent or trace compound are dropped); AXPHTB rebuilds them from an explicit list.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr int kNoKeyCompound = 1003;     // key compound that is not an active component
constexpr int kLightestCode = 1000;
constexpr int kHeaviestCode = 1001;
constexpr int kAsphalteneCode = 1002;
constexpr int kLnPhiClass = 1;           // property class of the ln-phi model
constexpr int kExtraPhaseClass = 7;      // a model for this class makes an extra phase
constexpr int kIncipientSpec = -8;

constexpr int kAmbiguousSpecPhase = -20131;

// The codes of one builder.
struct BuildCodes {
  int bad_slot, unreadable, bad_key, two_vapours, no_phase;
};
constexpr BuildCodes kSetupCodes{20137, 20138, 20139, 20141, 20142};
constexpr BuildCodes kRebuildCodes{20172, 20173, 20174, 20176, 20175};
constexpr int kBadSpecPhase = 20140;
constexpr int kRebuildCount = 20171;

int sign_of(int k) { return k < 0 ? -1 : 1; }

bool is_solid_like(int kind) { return kind == 3 || kind == 4 || kind == 5; }
bool is_fluid_group_kind(int kind) { return kind == 2 || kind == 5 || kind == 6; }

bool lists_slot(int nlist, const int* list, int slot) {
  for (int k = 0; k < nlist; ++k)
    if (list[k] == slot) return true;
  return false;
}

}  // namespace

int build_candidate_tables(bool full_setup, int nlist, const int* list, const FlashSpec& spec1,
                           const FlashSpec& spec2, ErrorList& err) {
  EquilibriumProblem& p = problem();
  SolverSettings& settings = solver_settings();
  const BuildCodes& codes = full_setup ? kSetupCodes : kRebuildCodes;
  auto fail = [&](int code) {
    if (full_setup) err.append(code);
    return code;
  };

  // 1. Reset.
  settings.KEYED.fill(0);
  p.SOLID = kFalse;
  p.NGRP = 0;
  p.VAPID = 0;
  p.LIQSAME = 0;
  p.NMG = 0;
  p.NKEYED = 0;
  p.GCNT.fill(0);
  p.KCNT.fill(0);
  p.MGCNT.fill(0);
  p.GRPOF.fill(0);
  p.LABEL.fill(0);
  if (full_setup) {
    p.NPH = 0;
    p.NPX = 0;
  } else {
    p.NPH = nlist;
  }

  // 2. Candidate selection.
  bool special_needed = false;
  int nkind2 = 0;
  int nkind6 = 0;
  for (int k = 1; k <= nlist; ++k) {
    const int slot = list[k - 1];
    if (!full_setup) p.IPHL[CandidateLabel{k}] = slot;
    if (slot < 1 || slot > kMaxCandidates) return fail(codes.bad_slot);
    const PhaseSlot s{slot};

    int kind = 0;
    int key = 0;
    std::array<int, 8> models{};
    ErrorBuffer<1> local;
    PHDGET(slot, kind, key, models.data(), local);
    if (local.count > 0) return fail(codes.unreadable);
    p.KINDPH[s] = kind;

    const int extra_model = models[kExtraPhaseClass - 1];
    if (full_setup && (spec1.code == kIncipientSpec || spec2.code == kIncipientSpec) &&
        extra_model >= 1 && extra_model <= kModelSlots) {  // outside 1..20: no model
      ++p.NPX;
      p.IPHL[CandidateLabel{nlist - p.NPX + 1}] = slot;
      continue;
    }

    const int defined_key = key;
    const int c = std::abs(key);
    if (c == kLightestCode || c == kHeaviestCode || c == kAsphalteneCode) {
      special_needed = true;
    } else if (c >= 1 && c <= kMaxComponents) {
      const ComponentPos pos = p.position(c);
      if (pos.v == 0) {
        key = kNoKeyCompound;
      } else if (is_true(p.LTRACE[pos])) {
        key = 0;
      }
    }
    if (full_setup) {
      if (defined_key > 0 && (key == kNoKeyCompound || key == 0)) continue;
      if (defined_key == kNoKeyCompound) continue;
    }

    const int label = full_setup ? ++p.NPH : k;
    p.IPHL[CandidateLabel{label}] = slot;
    p.LABEL[s] = label;
    p.LNPHI[s] = models[kLnPhiClass - 1];
    p.KEY[s] = key;
    if (kind == 2) ++nkind2;
    if (kind == 6) ++nkind6;
  }

  // 3. A phase named by a phase-fraction or incipient-phase spec must be listed.
  if (full_setup) {
    for (const FlashSpec* spec : {&spec1, &spec2})
      if (spec->code >= -8 && spec->code <= -5 && !lists_slot(nlist, list, spec->phase))
        return fail(kBadSpecPhase);
  }

  // 4. Special components and the mapping of their key codes.
  if (full_setup) {
    p.LIGHT = 0;
    p.HEAVY = 0;
    p.ASPH = 0;
  }
  int light = 0;
  int heavy = 0;
  int asph = 0;
  if (special_needed) {
    ErrorBuffer<4> local;  // only the compound-table reads report here; not passed on
    AXSPCC(p.NC, p.ICL.ptr(), light, heavy, asph, local);
  }
  if (!full_setup) {
    p.LIGHT = 0;
    p.HEAVY = 0;
    p.ASPH = 0;
  }
  for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
    const PhaseSlot s = p.slot(l);
    const int key = p.KEY[s];
    const int c = std::abs(key);
    if (c == kLightestCode) {
      p.KEY[s] = sign_of(key) * light;
      p.LIGHT = light;
    } else if (c == kHeaviestCode) {
      p.KEY[s] = sign_of(key) * heavy;
      p.HEAVY = heavy;
    } else if (c == kAsphalteneCode) {
      p.KEY[s] = sign_of(key) * asph;
      p.ASPH = asph;
    }
  }

  // 5. Key range and model groups.
  for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
    const PhaseSlot s = p.slot(l);
    const int key = p.KEY[s];
    const int c = std::abs(key);
    if (c > kMaxComponents && c != kNoKeyCompound) return fail(codes.bad_key);

    int mg = 0;
    for (int g = 1; g <= p.NMG && mg == 0; ++g)
      if (p.MGSLOT[g] == p.LNPHI[s]) mg = g;
    if (mg == 0) {
      mg = ++p.NMG;
      p.MGSLOT[mg] = p.LNPHI[s];
      p.MGCNT[mg] = 0;
      p.KCNT[mg] = 0;
      p.NVCNT[mg] = 0;
    }
    EquilibriumProblem::at(p.MGMEM, mg, ++p.MGCNT[mg]) = l.v;
    if (c == kNoKeyCompound || p.KINDPH[s] == 1) continue;
    const ComponentPos pos = p.position(c);
    if (key != 0 && pos.v != 0) {
      const int n = ++p.KCNT[mg];
      EquilibriumProblem::at(p.KEYPOS, mg, n) = sign_of(key) * pos.v;
      EquilibriumProblem::at(p.KLAB, mg, n) = l.v;
      ++p.NKEYED;
    } else {
      EquilibriumProblem::at(p.NVLAB, mg, ++p.NVCNT[mg]) = l.v;
    }
  }

  // 6. Phase groups.
  int vapour_group = 0;
  for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
    const PhaseSlot s = p.slot(l);
    const int kind = p.KINDPH[s];
    const int key = p.KEY[s];
    if (full_setup && (key == 0 || std::abs(key) == kNoKeyCompound)) {
      const bool specified = s.v == spec1.phase || s.v == spec2.phase;
      if (specified && ((kind == 2 && nkind2 > 1) || (kind == 6 && nkind6 > 1)))
        err.append(kAmbiguousSpecPhase);
    }
    if (kind == 1 && p.VAPID != 0) return fail(codes.two_vapours);
    if (is_solid_like(kind)) p.SOLID = kTrue;

    bool grouped = false;
    for (int g = 1; g <= p.NGRP && !grouped; ++g) {
      const PhaseSlot rep{p.GRPID[g]};
      grouped = p.KINDPH[rep] == kind && p.LNPHI[rep] == p.LNPHI[s];
    }
    if (!grouped) {
      p.GRPID[++p.NGRP] = s.v;
      if (kind == 1) {
        p.VAPID = s.v;
        vapour_group = p.NGRP;
      }
    }
  }

  // 7. At least one candidate.
  if (p.NGRP == 0) return fail(codes.no_phase);

  // 8. The vapour's group first, the liquid group of the vapour's model second.
  auto swap_groups = [&](int a, int b) { std::swap(p.GRPID[a], p.GRPID[b]); };
  if (p.VAPID != 0) {
    const int vapour_model = p.LNPHI[PhaseSlot{p.VAPID}];
    for (int g = 1; g <= p.NGRP && p.LIQSAME == 0; ++g) {
      const PhaseSlot rep{p.GRPID[g]};
      if (p.KINDPH[rep] == 2 && p.LNPHI[rep] == vapour_model) p.LIQSAME = rep.v;
    }
    if (vapour_group != 1) swap_groups(1, vapour_group);
    if (p.LIQSAME != 0) {
      int liquid_group = 0;
      for (int g = 1; g <= p.NGRP; ++g)
        if (p.GRPID[g] == p.LIQSAME) liquid_group = g;
      if (liquid_group != 2) swap_groups(2, liquid_group);
    }
  }
  p.BOTH = to_logical(p.VAPID != 0 && p.LIQSAME != 0);

  // 9. Groups that receive trial phases: with solid-like candidates, the fluid groups are moved
  // before the others.
  if (!is_true(p.SOLID)) {
    p.NFLUID = p.NGRP;
  } else {
    const int first = p.VAPID != 0 ? 2 : 1;
    int nfluid = p.VAPID != 0 ? 1 : 0;
    auto fluid = [&](int g) { return is_fluid_group_kind(p.KINDPH[PhaseSlot{p.GRPID[g]}]); };
    for (int q = first; q <= p.NGRP - 1; ++q) {
      if (!fluid(q)) {
        int r = 0;
        for (int g = q + 1; g <= p.NGRP && r == 0; ++g)
          if (fluid(g)) r = g;
        if (r == 0) break;
        swap_groups(q, r);
      }
      nfluid = q;
    }
    p.NFLUID = nfluid;
  }

  // 10. Group sizes and the group of each candidate.
  for (int g = 1; g <= p.NGRP; ++g) {
    const PhaseSlot rep{p.GRPID[g]};
    int n = 0;
    for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
      const PhaseSlot s = p.slot(l);
      if (p.KINDPH[s] == p.KINDPH[rep] && p.LNPHI[s] == p.LNPHI[rep]) ++n;
    }
    p.GCNT[g] = n;
  }
  for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
    const PhaseSlot s = p.slot(l);
    for (int g = 1; g <= p.NGRP && p.GRPOF[s] == 0; ++g) {
      const PhaseSlot rep{p.GRPID[g]};
      if (p.KINDPH[s] == p.KINDPH[rep] && p.LNPHI[s] == p.LNPHI[rep]) p.GRPOF[s] = g;
    }
  }

  // 11. Keyed-phase table (phase-table slots by position) and the keys of solid-like phases.
  for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
    const PhaseSlot s = p.slot(l);
    const int kind = p.KINDPH[s];
    const int key = p.KEY[s];
    if ((kind == 2 || kind == 6) && key >= 1 && key <= kMaxComponents) {
      const ComponentPos pos = p.position(key);
      if (pos.v != 0) settings.KEYED[pos] = s.v;
    }
  }
  for (int l = 1; l <= std::max(1, p.NPH); ++l) p.SOLKEY[CandidateLabel{l}] = 0;
  if (is_true(p.SOLID)) {
    for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
      const PhaseSlot s = p.slot(l);
      const int key = p.KEY[s];
      if (is_solid_like(p.KINDPH[s]) && key >= 1 && key <= kMaxComponents)
        p.SOLKEY[l] = p.position(key).v;
    }
  }
  return 0;
}

void AXPHTB(int nph, const int* list, int& ierr) {
  ierr = 0;
  if (nph < 1 || nph > kMaxCandidates) {
    ierr = kRebuildCount;
    return;
  }
  ErrorBuffer<1> unused;
  ierr = build_candidate_tables(false, nph, list, FlashSpec{}, FlashSpec{}, unused);
}

}  // namespace kelmar
