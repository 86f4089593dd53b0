// Properties of wide mixtures at conditions where most of their compounds lie outside the range
// of a pure-compound correlation. Each compound then warns; the warnings are usable results and
// must not add up to a failure of the call (the interface's list holds ten entries). The
// viscosity families and the ideal-gas refresh hand on the warnings that fit; the values are
// those of the mixing rules over the pure-compound values the exports give one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "tests/support/ph_flash_support.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

std::vector<int32_t> first_compounds(int n) {
  std::vector<int32_t> idx(static_cast<std::size_t>(n));
  std::iota(idx.begin(), idx.end(), 0);
  return idx;
}
std::vector<double> equimolar(int n) {
  return std::vector<double>(static_cast<std::size_t>(n), 1.0 / n);
}

// The interface's list after a call whose warnings were handed on: not fatal and not overflowed.
void expect_warnings_only(const char* what) {
  const ErrorList& err = interface_state().errors;
  EXPECT_FALSE(ERRFAT(err)) << what;
  EXPECT_LE(err.count, err.capacity) << what;
}

double pure(int32_t index, const char* name, double t) {
  double v = 0.0;
  EXPECT_EQ(PPGETTDEP(&index, name, static_cast<int32_t>(std::strlen(name)), &t, &v), 0)
      << name << " of " << index << " at " << t;
  return v;
}

// The liquid rule ln eta = sum x_i ln eta_i / sum x_i and the gas rule
// eta = sum x_i sqrt(M_i) mu_i / sum x_j sqrt(M_j), over the pure values of PPGETTDEP.
double mixture_viscosity(int32_t phase, double t, const std::vector<int32_t>& idx,
                         const std::vector<double>& x) {
  double num = 0.0, den = 0.0;
  for (std::size_t i = 0; i < idx.size(); ++i) {
    if (phase == kVapourPhase) {
      double m = 0.0;
      EXPECT_EQ(PPGETCONST(&idx[i], "MOLECULARWEIGHT", 15, &m), 0);
      num += x[i] * std::sqrt(m) * pure(idx[i], "viscosityOfVapour", t);
      den += x[i] * std::sqrt(m);
    } else {
      num += x[i] * std::log(std::max(pure(idx[i], "viscosityOfLiquid", t), 1e-35));
      den += x[i];
    }
  }
  return phase == kVapourPhase ? num / den : std::exp(num / den);
}

class WideMixtures : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(call_ppinit(), 0); }
};

TEST_F(WideMixtures, ViscosityIsTheMixingRuleWhateverTheRangeWarnings) {
  struct Case {
    const char* what;
    int32_t phase;
    double t, p;
    int n;
  };
  const Case cases[] = {
      {"twelve compounds, aqueous liquid", kAqueousPhase, 250.0, 5.0e6, 12},
      {"ten compounds, cold liquid", kLiquidPhase, 160.0, 5.0e6, 10},
      {"ten compounds, hot liquid", kLiquidPhase, 700.0, 5.0e6, 10},
      {"twelve compounds, hot gas", kVapourPhase, 1500.0, 1.0e5, 12},
      {"twelve compounds, hotter gas", kVapourPhase, 3000.0, 1.0e5, 12},
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> idx = first_compounds(c.n);
    const std::vector<double> x = equimolar(c.n);
    // Twice: the first call recomputes the pure values (and warns), the second takes them from
    // the cache; both answer alike.
    for (int call = 0; call < 2; ++call) {
      const OnePhaseAnswer a = one_phase(c.phase, c.t, c.p, idx, x, 9);
      ASSERT_EQ(a.status, 0) << c.what << ", call " << call;
      expect_warnings_only(c.what);
      if (call == 0) {
        EXPECT_GT(interface_state().errors.count, 0) << c.what;
      }
      EXPECT_GT(a.values[0], 0.0) << c.what;
      const double expected = mixture_viscosity(c.phase, c.t, idx, x);
      EXPECT_NEAR(a.values[0], expected, 1e-12 * expected) << c.what;
    }
  }
}

// The speed of sound takes the total heat capacity, so the ideal-gas parts of every compound
// are refreshed, each outside its range at 19000 K.
TEST_F(WideMixtures, SpeedOfSoundOfAGasFarAboveTheIdealGasRanges) {
  const std::vector<int32_t> idx = first_compounds(12);
  const std::vector<double> x = equimolar(12);
  const double t = 19000.0, p = 1.0e5;
  auto value = [&](int32_t prop) {
    const OnePhaseAnswer a = one_phase(kVapourPhase, t, p, idx, x, prop);
    EXPECT_EQ(a.status, 0) << prop;
    return a.values[0];
  };
  const double w = value(8);
  expect_warnings_only("speed of sound");
  double cp_ideal = 0.0;
  for (std::size_t i = 0; i < idx.size(); ++i)
    cp_ideal += x[i] * pure(idx[i], "idealGasHeatCapacity", t);
  const double v = value(10), dvdt = value(20), dvdp = value(21);
  const double cp = value(4) + cp_ideal;
  const double cv = cp + t * dvdt * dvdt / dvdp;
  const double expected = std::sqrt(v * v * cp / (-cv * value(7) * 1e-3 * dvdp));
  EXPECT_GT(w, 0.0);
  EXPECT_NEAR(w, expected, 1e-9 * expected);
}

// A liquid asked of a hot gas is a substitute state: its heat capacity comes from differences,
// whose temperature step moves the ideal-gas parts of every compound, each warning.
TEST_F(WideMixtures, HeatCapacityOfASubstituteLiquidFarAboveTheIdealGasRanges) {
  const std::vector<int32_t> idx = first_compounds(12);
  const std::vector<double> x = equimolar(12);
  const double t = 10000.0, p = 1.0e5, h = 0.5;
  const OnePhaseAnswer cp = one_phase(kLiquidPhase, t, p, idx, x, 4);
  ASSERT_EQ(cp.status, 0);
  expect_warnings_only("heat capacity");
  const OnePhaseAnswer up = one_phase(kLiquidPhase, t + h, p, idx, x, 1);
  const OnePhaseAnswer down = one_phase(kLiquidPhase, t - h, p, idx, x, 1);
  ASSERT_EQ(up.status, 0);
  ASSERT_EQ(down.status, 0);
  const double central = (up.values[0] - down.values[0]) / (2.0 * h);
  EXPECT_NEAR(cp.values[0], central, 1e-3 * std::fabs(central));
}

// The enthalpy flash of a wide gas to about 15000 K: the search evaluates the phases with their
// ideal-gas parts at temperatures where every compound warns. The temperature found gives the
// enthalpy back.
TEST_F(WideMixtures, EnthalpyFlashOfAGasFarAboveTheIdealGasRanges) {
  const std::vector<int32_t> all = first_compounds(12);
  const std::vector<int> idx(all.begin(), all.end());
  const std::vector<double> z = equimolar(12);
  const double p = 1.0e5, h = 5.0e6;
  const PhResult r = ph_flash(idx, z, p, h);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.np, 1);
  EXPECT_EQ(r.present[0], kVapourPhase);
  EXPECT_GT(r.t, 10000.0);
  double back = 0.0;
  ASSERT_TRUE(export_phase_enthalpy(kVapourPhase, r.t, p, idx, r.x.data(), back));
  EXPECT_NEAR(back, h, 1e-6 * h);
}

}  // namespace
}  // namespace kelmar
