// Google Benchmark programs for the exports: the package set-up (PPINIT), ln phi with and
// without derivatives (PPCALCLNPHI), single-phase properties (PP1PHASEPROPS) and the two flashes
// (PPPTFLASH, PPPHFLASH). Each reports the time per call; the flashes also report the number of
// PHPROP calls per flash ("phprop"), counted through the engine's phase-property entry, which
// the program replaces by a counting wrapper around PHPROP (a seam of the static core library,
// not of the shared one).
//
// Repeated calls evaluate one state again and again: the models' temperature-dependent terms
// stay cached between calls, as for a host that works at one temperature.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "interface/interface_state.h"
#include "platform/kelmar.h"
#include "tests/support/counting_phprop.h"

namespace kelmar {
namespace {

using testing::counting_phprop;
using testing::phprop_calls;

void initialise_once() {
  static const bool ok = [] {
    char version[8];
    int32_t count = 0;
    const int32_t status = PPINIT(version, 8, &count);
    if (status != 0) {
      std::fprintf(stderr, "PPINIT returned %d\n", status);
      std::exit(1);
    }
    set_phase_property(&counting_phprop);
    return true;
  }();
  (void)ok;
}

// Interface compound indices.
enum : int32_t {
  kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen, kWater, kMethanol, kBenzene,
  kToluene, kBiphenyl, kC30Plus
};

struct Mixture {
  std::vector<int32_t> idx;
  std::vector<double> x;
};

// Gas-condensate mixtures of 2, 6 and 12 compounds.
Mixture mixture(int n) {
  switch (n) {
    case 2: return {{kMethane, kPropane}, {0.6, 0.4}};
    case 6:
      return {{kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kBenzene},
              {0.5, 0.15, 0.12, 0.08, 0.05, 0.10}};
    default:
      return {{kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen, kWater, kMethanol,
               kBenzene, kToluene, kBiphenyl, kC30Plus},
              std::vector<double>(12, 1.0 / 12.0)};
  }
}

// PPINIT's set-up, each time from a library state that claims no call was made yet.
void BM_PPINIT(benchmark::State& state) {
  initialise_once();
  char version[8];
  int32_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    InterfaceState& s = interface_state();
    s.InitCounter = 0;
    s.InitStatus = -1;
    s.InitialisedFlag = false;
    state.ResumeTiming();
    const int32_t status = PPINIT(version, 8, &count);
    if (status != 0) state.SkipWithError("PPINIT failed");
  }
}
BENCHMARK(BM_PPINIT)->Unit(benchmark::kMicrosecond);

// ln phi of a liquid at 250 K and 5e6 Pa; range(0) compounds, range(1) 1: all derivatives.
void BM_PPCALCLNPHI(benchmark::State& state) {
  initialise_once();
  const Mixture m = mixture(static_cast<int>(state.range(0)));
  const int32_t phase = 1, n = static_cast<int32_t>(m.idx.size()), yes = 1;
  const int32_t want = state.range(1) != 0 ? 1 : 0;
  const double t = 250.0, p = 5e6;
  std::array<double, 12> lnphi{}, dt{}, dp{};
  std::array<double, 144> dn{};
  for (auto _ : state) {
    const int32_t status = PPCALCLNPHI(&phase, &t, &p, &n, m.idx.data(), m.x.data(), &yes,
                                       lnphi.data(), &want, dt.data(), &want, dp.data(), &want,
                                       dn.data());
    if (status != 0) state.SkipWithError("PPCALCLNPHI failed");
    benchmark::DoNotOptimize(lnphi.data());
    benchmark::DoNotOptimize(dn.data());
  }
}
BENCHMARK(BM_PPCALCLNPHI)
    ->ArgNames({"compounds", "derivatives"})
    ->ArgsProduct({{2, 6, 12}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One single-phase property of the 12-compound mixture at 250 K and 5e6 Pa: range(0) is the
// property index (1 enthalpy, 17/18/19 the ln phi derivatives by T, P and mole numbers),
// range(1) the phase: 1 the liquid (a true liquid root), 0 the vapour, which has no vapour root
// there (a substitute volume, derivatives by finite differences).
void BM_PP1PHASEPROPS(benchmark::State& state) {
  initialise_once();
  const Mixture m = mixture(12);
  const int32_t phase = static_cast<int32_t>(state.range(1)), n = 12;
  const int32_t prop = static_cast<int32_t>(state.range(0));
  const double t = 250.0, p = 5e6;
  int32_t rows = 0, cols = 0;
  std::array<double, 144> result{};
  for (auto _ : state) {
    const int32_t status = PP1PHASEPROPS(&phase, &t, &p, &n, m.idx.data(), m.x.data(), &prop,
                                         &rows, &cols, result.data());
    if (status != 0) state.SkipWithError("PP1PHASEPROPS failed");
    benchmark::DoNotOptimize(result.data());
  }
}
BENCHMARK(BM_PP1PHASEPROPS)
    ->ArgNames({"property", "phase"})
    ->Args({1, 1})
    ->Args({17, 1})
    ->Args({18, 1})
    ->Args({19, 1})
    ->Args({19, 0})
    ->Unit(benchmark::kMicrosecond);

struct FlashCase {
  const char* name;
  std::vector<int32_t> idx;
  std::vector<double> z;
  double t, p;
  int32_t phases;  // present phases expected
};

const std::vector<FlashCase>& flash_cases() {
  static const std::vector<FlashCase> cases = {
      {"single-phase", {kMethane, kEthane, kPropane}, {0.85, 0.1, 0.05}, 300.0, 1e6, 1},
      {"two-phase", {kMethane, kPropane}, {0.5, 0.5}, 250.0, 3e6, 2},
      {"three-phase", {kWater, kBenzene, kMethane}, {0.4, 0.3, 0.3}, 300.0, 1e6, 3},
      {"twelve-compounds",
       {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen, kWater, kMethanol,
        kBenzene, kToluene, kBiphenyl, kC30Plus},
       std::vector<double>(12, 1.0 / 12.0), 350.0, 5e6, 3},
      // A gas condensate (amounts before normalising), vapour and hydrocarbon liquid.
      {"condensate",
       {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen, kWater, kMethanol,
        kBenzene, kToluene, kBiphenyl, kC30Plus},
       {0.70, 0.07, 0.05, 0.03, 0.03, 0.01, 0.003, 0.002, 0.02, 0.02, 0.012, 0.055}, 350.0, 5e6, 2},
      // The equimolar mixture at 500 K: two phases (three at 350 K).
      {"twelve-compounds-500K",
       {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kHydrogen, kWater, kMethanol,
        kBenzene, kToluene, kBiphenyl, kC30Plus},
       std::vector<double>(12, 1.0 / 12.0), 500.0, 5e6, 2},
      // States the candidates cannot hold: two liquids without water (one liquid candidate);
      // the flash answers one liquid with its warning.
      {"methanol-butane-two-liquids", {kMethanol, kButane}, {0.2, 0.8}, 250.0, 1e5, 1},
      {"methanol-c30-two-liquids", {kMethanol, kC30Plus}, {0.5, 0.5}, 300.0, 1e5, 1},
  };
  return cases;
}

struct FlashOut {
  int32_t np = 0;
  std::array<int32_t, 3> present{};
  std::array<double, 3> amounts{};
  std::array<double, 36> x{};
};

int32_t pt_flash(const FlashCase& c, FlashOut& o) {
  const std::array<int32_t, 3> phases{0, 1, 2};
  const int32_t nph = 3, n = static_cast<int32_t>(c.idx.size());
  return PPPTFLASH(&nph, phases.data(), &c.p, &c.t, &n, c.idx.data(), c.z.data(), &o.np,
                   o.present.data(), o.amounts.data(), o.x.data());
}

// Total molar enthalpy of a PT result from the exports: PP1PHASEPROPS's departure plus the
// ideal-gas enthalpies of PPGETTDEP.
double total_enthalpy(const FlashCase& c, const FlashOut& o) {
  const int32_t n = static_cast<int32_t>(c.idx.size()), prop = 1;
  const std::string name = "idealGasEnthalpy";
  double h = 0.0, amount = 0.0;
  for (int k = 0; k < o.np; ++k) {
    int32_t rows = 0, cols = 0;
    std::array<double, 144> r{};
    const int32_t phase = o.present[static_cast<std::size_t>(k)];
    const double* xk = o.x.data() + k * n;
    if (PP1PHASEPROPS(&phase, &c.t, &c.p, &n, c.idx.data(), xk, &prop, &rows, &cols, r.data()) != 0)
      return 0.0;
    double hk = r[0];
    for (int i = 0; i < n; ++i) {
      double hig = 0.0;
      PPGETTDEP(&c.idx[static_cast<std::size_t>(i)], name.data(),
                static_cast<int32_t>(name.size()), &c.t, &hig);
      hk += xk[i] * hig;
    }
    h += o.amounts[static_cast<std::size_t>(k)] * hk;
    amount += o.amounts[static_cast<std::size_t>(k)];
  }
  return h / amount;
}

void BM_PPPTFLASH(benchmark::State& state) {
  initialise_once();
  const FlashCase& c = flash_cases()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(c.name);
  FlashOut o;
  if (pt_flash(c, o) != 0 || o.np != c.phases) state.SkipWithError("unexpected PT result");
  const std::uint64_t before = phprop_calls;
  for (auto _ : state) {
    if (pt_flash(c, o) != 0) state.SkipWithError("PPPTFLASH failed");
    benchmark::DoNotOptimize(o.x.data());
  }
  state.counters["phprop"] = benchmark::Counter(static_cast<double>(phprop_calls - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PPPTFLASH)->ArgName("case")->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// The PH flash at the total enthalpy of the PT result of the single- and two-phase cases, the
// condensate, the twelve compounds at 500 K and the two states the candidates cannot hold.
void BM_PPPHFLASH(benchmark::State& state) {
  initialise_once();
  const FlashCase& c = flash_cases()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(c.name);
  FlashOut o;
  if (pt_flash(c, o) != 0) state.SkipWithError("PT flash failed");
  const double h = total_enthalpy(c, o);
  const std::array<int32_t, 3> phases{0, 1, 2};
  const int32_t nph = 3, n = static_cast<int32_t>(c.idx.size());
  double t = 300.0;
  const std::uint64_t before = phprop_calls;
  for (auto _ : state) {
    t = 300.0;
    if (PPPHFLASH(&nph, phases.data(), &c.p, &h, &n, c.idx.data(), c.z.data(), &t, &o.np,
                  o.present.data(), o.amounts.data(), o.x.data()) != 0)
      state.SkipWithError("PPPHFLASH failed");
    benchmark::DoNotOptimize(o.x.data());
  }
  state.counters["phprop"] = benchmark::Counter(static_cast<double>(phprop_calls - before),
                                                benchmark::Counter::kAvgIterations);
  if (t < c.t - 1e-3 || t > c.t + 1e-3) state.SkipWithError("PH temperature off");
}
BENCHMARK(BM_PPPHFLASH)
    ->ArgName("case")
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelmar

BENCHMARK_MAIN();
