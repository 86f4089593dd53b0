// The counters that key every model cache, the property state of the current evaluation (its
// compound subset and temperature) and the cache of pure-compound ideal-gas enthalpy, entropy
// and heat capacity.
//
// Cache convention: a cache remembers the StateCounter (and where it matters the CallCounter,
// the model slot and derivative orders) for which it holds results and recomputes when the
// current value differs; equality is the only test. Whatever may change a cached input raises
// the StateCounter, and a computation that fails raises it again so that a half-filled cache is
// not trusted next time. Keys start at kNoKey, a value no counter reaches.
#pragma once

#include <array>

#include "models/model_family.h"

namespace kelmar {

// The StateCounter and CallCounter are in compounds/cache_counters.h.

// The list of its own of a routine that calls a pure-compound correlation for every compound of
// a mixture (the ideal-gas refresh, the pure-compound viscosities), each of which may warn: room
// for four entries per compound. Its entries are handed on (hand_on) so that warnings alone never
// overflow the caller's list into a failure, leaving kRoomAfterWarnings entries of the caller's
// list free for the failure codes of the steps after it.
using PerCompoundErrors = ErrorBuffer<4 * 12>;
inline constexpr int kRoomAfterWarnings = 2;

// The compound subset and temperature of the current evaluation.
struct PropertyState {
  int NCCUR = 0;                     // compounds in the current subset (see current_count)
  std::array<int, 12> LSTCUR{};      // their compound numbers, in the caller's order
  bool LALL = false;                 // the subset is all compounds in slot order
  double TLAST = 0.0;                // temperature of the last call, K
  int IGSKEY = -1;                   // IGSW of the last PHPROP call
};

const PropertyState& property_state();

// Records the IGSW of the current PHPROP call (IGSKEY).
void set_ideal_gas_switch_key(int igsw);

// Number of compounds of the current subset as the families receive it: NCCUR, never negative.
int current_count();

// Ideal-gas enthalpy (J/mol), entropy (J/(mol K)) and heat capacity (J/(mol K)) of each compound
// at the temperature of the current evaluation, at index compound number - 1.
struct IdealGasCache {
  std::array<double, 12> HIG{};
  std::array<double, 12> SIG{};
  std::array<double, 12> CPIG{};
  Counter KEYHS = kNoKey;  // StateCounter at which HIG and SIG were computed
  Counter KEYCP = kNoKey;  // StateCounter at which CPIG was computed
};

const IdealGasCache& ideal_gas_cache();

// PRSTAT: make NC, LIST and T the current property state (NC 0: all compounds in slot order).
void PRSTAT(int nc, const int* list, double t, ErrorList& err);

// IGCACH: bring the ideal-gas cache up to date for the compounds of LIST at T, with heat
// capacities when LCP is true.
void IGCACH(Counter state_counter, double t, bool lcp, int nc, const int* list, ErrorList& err);

// IGEVAL: recompute the ideal-gas cache values of LIST at T, leaving the keys alone.
void IGEVAL(int nc, const int* list, double t, bool lcp, ErrorList& err);

// Fills the ideal-gas cache at T + dT for NDIGAS's temperature rerun: enthalpies and entropies
// only, keys alone.
void ideal_gas_cache_at(int nc, const int* list, double t, ErrorList& err);

// Resets the subset and temperature so that the next evaluation counts as a change (MDLINI).
void reset_property_state();

// The ideal-gas property routine the cache computes through (IGHSCP's argument list).
using IdealGasFn = void (*)(int n, const int* list, double t, bool lcp, double* h, double* s,
                            double* cp, ErrorList& err);

namespace detail {
// The routine IGCACH, IGEVAL and NDIGAS call: IGHSCP. Only tests put another routine here.
extern constinit IdealGasFn ideal_gas_routine;
}  // namespace detail

}  // namespace kelmar
