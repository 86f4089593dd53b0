// State of the equilibrium engine that outlives one routine: the engine's copy of the pure-
// compound constants (loaded once by AXINIT), the EquilibriumProblem of the current flash
// (built by AXSYST and AXPHTB, read by every engine routine), the settings AXSYST writes per
// flash, and the phase-property entry the engine evaluates phases through.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"
#include "models/phprop.h"

namespace kelmar {

// EngineCompoundConstants: the constants the engine reads many times per flash, by compound
// number. Entries beyond the number of compounds stay 0.
struct EngineCompoundConstants {
  ByCompound<double> TC{};     // critical temperature, K (missing stays -BIG)
  ByCompound<double> PC{};     // critical pressure, Pa (missing stays -BIG)
  ByCompound<double> OMEGA{};  // acentric factor (missing stays -BIG)
  ByCompound<double> TMELT{};  // normal melting temperature, K (missing stays -BIG)
  ByCompound<double> MW{};     // molecular weight, g/mol (negative or missing stored as 0)
  ByCompound<double> DHFUS{};  // enthalpy of fusion, J/mol (missing stays -BIG)
  ByCompound<double> DVFUS{};  // volume change of fusion, m3/mol (missing stays -BIG)
  ByCompound<int> CTYPE{};     // compound type code, nearest integer (missing gives 0)
};

// EquilibriumProblem: the components and feed of the current flash, and its candidate phases
// with their groups. Per-component arrays are by position, compound constants by compound
// number, candidate arrays by label or by phase-table slot, as their types say.
struct EquilibriumProblem {
  // Components and feed.
  int NCSEL = 0;                 // count of the system's compound list; 0: every compound slot
  int NC = 0;                    // number of components
  ByPosition<int> ICL{};         // compound number at each position
  ByCompound<int> POSOF{};       // position of each compound, 0 when it is not a component
  ByPosition<double> F1{};       // feed 1 amounts, mol
  ByPosition<double> F2{};       // feed 2 amounts, mol (two feeds only)
  double TOTAL = 0;              // sum of feed 1, mol
  double FMIX = 0;               // feed ratio at which Z was formed; 0 after set-up
  ByPosition<double> Z{};        // normalised feed
  ByPosition<double> Z2{};       // Z squared where Z > sqrt(SMALL), else 0
  ByPosition<Logical> LTRACE{};  // trace component (share below 6e-18)
  int NTR = 0;                   // number of components that are not trace in feed 1
  int MAXPH = 0;                 // largest number of coexisting phases, 1..3
  int LIGHT = 0;                 // compound number of the lightest component, 0: none
  int HEAVY = 0;                 // compound number of the heaviest component, 0: none
  int ASPH = 0;                  // compound number of the asphaltene-like component, 0: none

  // Candidate phases.
  int NPH = 0;                   // number of candidate phases
  ByLabel<int> IPHL{};           // phase-table slot of each label (extra phases at the end)
  int NPX = 0;                   // number of extra phases
  BySlot<int> LABEL{};           // label of each candidate, 0 for a slot that is not one
  BySlot<int> KINDPH{};          // phase kind of each listed phase
  BySlot<int> LNPHI{};           // ln-phi model slot (model of property class 1)
  BySlot<int> KEY{};             // mapped key code: 0, +c, -c, or 1003

  // Phase groups: candidates of equal kind and ln-phi model.
  int NGRP = 0;
  IndexedArray<int, int, kMaxCandidates> GRPID{};  // representative phase-table slot of a group
  IndexedArray<int, int, kMaxCandidates> GCNT{};   // candidates in each group
  BySlot<int> GRPOF{};           // group index of each candidate
  int VAPID = 0;                 // phase-table slot of the kind-1 candidate, 0: none
  int LIQSAME = 0;               // representative slot of the kind-2 group with the vapour's model
  Logical BOTH = kFalse;         // VAPID and LIQSAME both set
  int NFLUID = 0;                // leading groups that receive trial phases

  // Model groups: candidates of equal ln-phi model.
  int NMG = 0;
  IndexedArray<int, int, kMaxCandidates> MGSLOT{};   // ln-phi model slot of each model group
  IndexedArray<int, int, kMaxCandidates> MGCNT{};    // members of each model group
  std::array<std::array<int, kMaxCandidates>, kMaxCandidates> MGMEM{};   // [group][k] labels
  IndexedArray<int, int, kMaxCandidates> KCNT{};     // keyed members of kind other than 1
  std::array<std::array<int, kMaxCandidates>, kMaxCandidates> KEYPOS{};  // signed key positions
  std::array<std::array<int, kMaxCandidates>, kMaxCandidates> KLAB{};    // keyed labels
  IndexedArray<int, int, kMaxCandidates> NVCNT{};    // unkeyed members of kind other than 1
  std::array<std::array<int, kMaxCandidates>, kMaxCandidates> NVLAB{};   // unkeyed labels
  int NKEYED = 0;                // keyed members over all model groups

  // Other tables.
  Logical SOLID = kFalse;        // some candidate of kind 3, 4 or 5
  ByLabel<int> SOLKEY{};         // key compound position of a kind 3-5 candidate, else 0

  // Named access across the index spaces.
  constexpr CompoundNo compound(ComponentPos i) const { return CompoundNo{ICL[i]}; }
  // Position of compound c (1..12), ComponentPos{0} when c is not a component or out of range.
  constexpr ComponentPos position(int c) const {
    return ComponentPos{c >= 1 && c <= kMaxComponents ? POSOF[CompoundNo{c}] : 0};
  }
  constexpr PhaseSlot slot(CandidateLabel l) const { return PhaseSlot{IPHL[l]}; }
  constexpr CandidateLabel label(PhaseSlot s) const { return CandidateLabel{LABEL[s]}; }
  constexpr int kind(CandidateLabel l) const { return KINDPH[slot(l)]; }
  // Entry (group g, member k) of the model-group tables, both 1-based.
  static constexpr int& at(std::array<std::array<int, kMaxCandidates>, kMaxCandidates>& t, int g,
                           int k) {
    return t[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(k - 1)];
  }
  static constexpr int at(const std::array<std::array<int, kMaxCandidates>, kMaxCandidates>& t,
                          int g, int k) {
    return t[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(k - 1)];
  }
};

// The settings that the problem set-up writes for every flash.
struct SolverSettings {
  int phs2_iteration_limit = 30;     // iteration limit of the second-order minimisation
  double wilson_key_t = -1.0;        // temperature key of the Wilson K-value cache
  double wilson_key_p = -1.0;        // pressure key of the Wilson K-value cache
  ByPosition<int> KEYED{};           // keyed-phase table: phase-table slot keyed to a position
  // The minimisers evaluate every phase in the state of its own label's kind instead of letting
  // a shared vapour-liquid model choose the root (set only while the PT flash searches for a
  // phase set its candidates can hold).
  bool hold_phase_states = false;
};

namespace detail {
extern constinit EngineCompoundConstants engine_constants_data;
extern constinit int engine_diagnostic_unit;
extern constinit EquilibriumProblem equilibrium_problem;
extern constinit SolverSettings solver_settings_data;
extern constinit PhasePropertyFn phase_property;
}  // namespace detail

inline const EngineCompoundConstants& engine_constants() { return detail::engine_constants_data; }
inline EquilibriumProblem& problem() { return detail::equilibrium_problem; }
inline SolverSettings& solver_settings() { return detail::solver_settings_data; }

// The one entry through which the engine evaluates a phase: PHPROP unless replaced.
inline PhasePropertyFn phase_property() { return detail::phase_property; }
// Replace it (nullptr restores PHPROP); returns the entry in force before.
PhasePropertyFn set_phase_property(PhasePropertyFn fn);

// AXINIT: initialise the engine for the compounds now in the table (AXLDPC), then free both
// equilibrium-system slots (FLDINI), whatever the load reported.
void AXINIT(ErrorList& err);

// AXLDPC: set the diagnostic unit to 6 and load the EngineCompoundConstants of every compound
// of the table; a severe read of the type codes or critical constants appends 20071.
void AXLDPC(ErrorList& err);

// AXSETU: replace the diagnostic unit.
void AXSETU(int iunit);

}  // namespace kelmar
