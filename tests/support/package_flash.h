// Flashes of the package itself for tests of the equilibrium engine: the package set up by
// PPINIT, a feed over a few of its compounds, the specified-property flash through its engine
// entry, and the total enthalpy of a phase set from PHPROP (ideal-gas parts included).
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "equilibrium/flash.h"
#include "platform/kelmar.h"
#include "tests/support/phprop_call.h"

namespace kelmar::testing {

// Compound numbers and phase slots of the package after PPINIT.
enum PackageCompound : int {
  kMethane = 1, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen, kWater, kMethanol,
  kBenzene, kToluene, kBiphenyl, kC30Plus
};
inline constexpr int kVapourSlot = 1;
inline constexpr int kLiquidSlot = 2;
inline constexpr int kAqueousSlot = 3;

inline bool init_package() {
  char version[8];
  int32_t count = 0;
  return PPINIT(version, 8, &count) == 0;
}

// A feed: compound numbers with amounts (mol).
struct Feed {
  std::vector<int> compounds;
  std::vector<double> amounts;
  Feed(std::initializer_list<int> c, std::initializer_list<double> a) : compounds(c), amounts(a) {}
  int n() const { return static_cast<int>(compounds.size()); }
  double total() const {
    double s = 0.0;
    for (double a : amounts) s += a;
    return s;
  }
};

// One mole of water; an equimolar methane-water feed of one mole.
inline Feed water() { return Feed{{kWater}, {1.0}}; }
inline Feed methane_water() { return Feed{{kMethane, kWater}, {0.5, 0.5}}; }

// The phases a flash returned: phase-table slots, amounts (mol), compositions (list order).
struct FlashResult {
  int np = 0;
  std::array<int, 3> ids{};
  std::array<double, 3> amounts{};
  std::vector<double> x;  // N by 3, column by column
  std::array<double, 3> zph{};
  std::array<int, 3> kinds{};
  int indicator = 0;
  double t = 0.0;
  std::vector<int> codes;
  int count = 0;

  double amount_of(int slot) const {
    for (int k = 0; k < np; ++k)
      if (ids[static_cast<std::size_t>(k)] == slot) return amounts[static_cast<std::size_t>(k)];
    return 0.0;
  }
  bool has(int slot) const {
    for (int k = 0; k < np; ++k)
      if (ids[static_cast<std::size_t>(k)] == slot) return true;
    return false;
  }
};

// Reserve a system over the feed's compounds and the three phases, run F, release the slot.
template <class F>
void with_system(const Feed& feed, F&& f) {
  int slot = 0;
  ErrorBuffer<10> err;
  const std::array<int, 3> phases{kVapourSlot, kLiquidSlot, kAqueousSlot};
  FLDDEF(feed.n(), feed.compounds.data(), 3, phases.data(), slot, err);
  f(slot, err.count);
  ErrorBuffer<1> rel;
  FLDREL(slot, rel);
}

// Set the problem up for the feed (one feed, or two with SECOND) over the three phases with the
// spec SPEC, leaving the system slot reserved. Returns the set-up's count.
inline int setup_problem(const Feed& feed, const FlashSpec& spec = FlashSpec{},
                         const std::vector<double>& second = {},
                         const std::vector<int>& phases = {kVapourSlot, kLiquidSlot, kAqueousSlot},
                         int maxph = 3) {
  int slot = 0;
  ErrorBuffer<10> err;
  FLDDEF(feed.n(), feed.compounds.data(), static_cast<int>(phases.size()), phases.data(), slot,
         err);
  if (err.count != 0) return err.count;
  std::vector<double> feeds = feed.amounts;
  feeds.insert(feeds.end(), second.begin(), second.end());
  AXSYST(slot, feed.n(), second.empty() ? 1 : 2, feeds.data(), maxph, spec, FlashSpec{}, err);
  return err.count;
}

// Label of phase-table slot S in the current problem.
inline int label_of(int s) { return problem().LABEL[PhaseSlot{s}]; }

// PH flash through AXFL02 as PPPHFLASH calls it: flash type 1, (-1, 0, -2), H J/mol of feed.
inline FlashResult ph_flash(const Feed& feed, double p, double h, double t_in = 1.0,
                            int print_level = -1) {
  FlashResult r;
  r.x.assign(static_cast<std::size_t>(feed.n()) * 3, 0.0);
  with_system(feed, [&](int slot, int) {
    double t = t_in, fmix = 0.0;
    ErrorBuffer<10> err;
    AXFL02(slot, 1, t, p, fmix, feed.n(), feed.amounts.data(), 3, FlashSpec{-1, 0, -2},
           h * feed.total(), kFalse, kFalse, 1, r.np, r.ids.data(), r.x.data(), r.amounts.data(),
           r.zph.data(), r.kinds.data(), r.indicator, print_level, err);
    r.t = t;
    r.count = err.count;
    r.codes.assign(err.codes, err.codes + err.stored());
  });
  return r;
}

// Total molar enthalpy (J/mol, ideal-gas parts included) of slot ISLOT at T, P and composition
// X (by list position of the feed).
inline double phase_enthalpy(const Feed& feed, int islot, double t, double p, const double* x,
                             bool* ok = nullptr) {
  PhpropOutputs o;
  call_phprop({.islot = islot, .t = t, .p = p, .nc = feed.n(), .list = feed.compounds.data(),
               .x = x, .lh = kValue},
              o);
  if (ok != nullptr) *ok = o.err.count == 0;
  return o.h;
}

// Total enthalpy per mole of feed of a flash result at T, P.
inline double total_enthalpy(const Feed& feed, const FlashResult& r, double t, double p,
                             bool* ok = nullptr) {
  double h = 0.0;
  bool all = true;
  for (int k = 0; k < r.np; ++k) {
    bool one = true;
    h += r.amounts[static_cast<std::size_t>(k)] *
         phase_enthalpy(feed, r.ids[static_cast<std::size_t>(k)], t, p,
                        r.x.data() + static_cast<std::size_t>(k) * feed.compounds.size(), &one);
    all = all && one;
  }
  if (ok != nullptr) *ok = all;
  return h / feed.total();
}

}  // namespace kelmar::testing
