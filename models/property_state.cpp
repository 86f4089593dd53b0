// The counters, the property state and the ideal-gas cache.
//
// PRSTAT compares before it copies: an unchanged subset and temperature raise nothing, so every
// cache keeps its results across repeated evaluations at the same conditions.
#include "models/phprop.h"
#include "models/registry_state.h"

namespace kelmar {

namespace {

constinit PropertyState state{};
constinit IdealGasCache cache{};

// Recompute through the ideal-gas routine with the count -NC, so results land at the compounds'
// slot positions. A count below 1 computes nothing. The routine warns once per compound outside
// its range; it reports into a list of its own, whose fatal entries and first warnings are
// handed on.
void compute_ideal_gas(int nc, const int* list, double t, bool lcp, ErrorList& err) {
  err.reset();
  if (nc < 1) return;
  PerCompoundErrors own;
  detail::ideal_gas_routine(-nc, list, t, lcp, cache.HIG.data(), cache.SIG.data(),
                            cache.CPIG.data(), own);
  hand_on(own, err, kRoomAfterWarnings);
}

}  // namespace

namespace detail {
constinit IdealGasFn ideal_gas_routine = &IGHSCP;
}

const PropertyState& property_state() { return state; }
void set_ideal_gas_switch_key(int igsw) { state.IGSKEY = igsw; }
int current_count() { return state.NCCUR > 0 ? state.NCCUR : 0; }
const IdealGasCache& ideal_gas_cache() { return cache; }

void reset_property_state() {
  state.TLAST = -1.0;
  state.NCCUR = -1;
  state.LALL = false;
}

void PRSTAT(int nc, const int* list, double t, ErrorList& err) {
  err.reset();
  const int ncall = model_constants().NC;

  bool unchanged = true;
  if (state.LALL) {
    if (nc != 0) {
      unchanged = nc == ncall;
      for (int k = 0; unchanged && k < nc; ++k) unchanged = list[k] == k + 1;
    }
  } else {
    unchanged = nc == state.NCCUR;
    for (int k = 0; unchanged && k < nc; ++k) unchanged = list[k] == state.LSTCUR[k];
  }

  if (!unchanged) {
    if (nc == 0) {
      state.LALL = true;
      state.NCCUR = ncall;
      for (int k = 0; k < ncall; ++k) state.LSTCUR[k] = k + 1;
    } else {
      // Every entry in 1..NCALL and listed once; at the first violation nothing changes.
      // (At most NCALL <= 12 entries can pass, so LSTCUR is never overrun.)
      for (int k = 0; k < nc; ++k) {
        if (list[k] < 1 || list[k] > ncall) {
          err.append(10281);
          return;
        }
        for (int j = 0; j < k; ++j) {
          if (list[j] == list[k]) {
            err.append(10282);
            return;
          }
        }
      }
      // A negative count passes without any entry being looked at: the subset is empty.
      state.NCCUR = nc;
      for (int k = 0; k < nc; ++k) state.LSTCUR[k] = list[k];
      state.LALL = false;
    }
    raise_state_counter();
  }

  const double dt = t - state.TLAST;
  if (dt > machine().SMALL || dt < -machine().SMALL) {
    state.TLAST = t;
    raise_state_counter();
  }
}

void IGCACH(Counter sc, double t, bool lcp, int nc, const int* list, ErrorList& err) {
  err.reset();
  if (lcp && cache.KEYCP != sc) {
    cache.KEYCP = sc;
    cache.KEYHS = sc;
    compute_ideal_gas(nc, list, t, true, err);
  } else if (!lcp && cache.KEYHS != sc) {
    cache.KEYHS = sc;
    compute_ideal_gas(nc, list, t, false, err);
  }
}

void IGEVAL(int nc, const int* list, double t, bool lcp, ErrorList& err) {
  compute_ideal_gas(nc, list, t, lcp, err);
}

void ideal_gas_cache_at(int nc, const int* list, double t, ErrorList& err) {
  compute_ideal_gas(nc, list, t, false, err);
}

}  // namespace kelmar
