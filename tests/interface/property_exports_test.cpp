// The property exports on the real package, judged through the exports alone: every
// derivative against a central difference of its value, the thermodynamic identities between
// the properties, the check order where the evaluator decides, and the independence of the
// results from the order of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "tests/support/package_support.h"
#include "tests/support/phprop_call.h"

namespace kelmar {
namespace {

using namespace testing;

// The gas constant in J/(mol K). The identities below compare the exports against it with relative
// tolerances down to 1e-9, so it has to be the same R that the evaluator uses.
constexpr double kR = 8.31441;
// Written into every output buffer before a call, so that a check can tell whether an export wrote
// an entry or left it alone.
constexpr double kSentinel = 42.0;

using State = MixtureState;

// Single-phase states shared by the tests: description, phase, T, P, zero-based compound indices
// and amounts. The table is built once on first use. In every state the amounts sum to 1, so
// totals and molar values coincide. The liquid entry for all twelve compounds lists them in
// reverse order.
const std::vector<State>& states() {
  static const std::vector<State> s = {
      {"natural gas, vapour", kVapourPhase, 280.0, 5.0e6, {0, 1, 2, 3, 4, 5},
       {0.85, 0.07, 0.03, 0.01, 0.02, 0.02}},
      {"methane-ethane, vapour", kVapourPhase, 300.0, 1.0e6, {0, 1}, {0.6, 0.4}},
      {"propane-butane, liquid", kLiquidPhase, 300.0, 2.0e6, {2, 3}, {0.7, 0.3}},
      {"aromatics, liquid", kLiquidPhase, 350.0, 1.0e5, {8, 9, 10}, {0.5, 0.3, 0.2}},
      {"methanol-water, aqueous liquid", kAqueousPhase, 320.0, 1.0e5, {7, 6}, {0.2, 0.8}},
      {"all twelve, vapour", kVapourPhase, 700.0, 1.0e5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       {0.40, 0.10, 0.08, 0.06, 0.08, 0.08, 0.06, 0.04, 0.04, 0.03, 0.02, 0.01}},
      {"all twelve, liquid", kLiquidPhase, 400.0, 5.0e6, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
       {0.20, 0.15, 0.15, 0.15, 0.05, 0.02, 0.01, 0.02, 0.07, 0.08, 0.05, 0.05}},
  };
  return s;
}

// Evaluates property `prop` through one_phase and keeps the first `rows` entries. A bad status is
// reported without stopping the caller. std::max(0, rows) keeps the iterator range from running
// backwards if the row count is negative.
std::vector<double> values(const State& s, double t, double p, const std::vector<double>& x,
                           int32_t prop) {
  const OnePhaseAnswer a = one_phase(s.phase, t, p, s.idx, x, prop);
  EXPECT_EQ(a.status, 0) << s.what << " property " << prop;
  return std::vector<double>(a.values.begin(), a.values.begin() + std::max(0, a.rows));
}
// Same as above, at the state's own T, P and amounts.
std::vector<double> values(const State& s, int32_t prop) { return values(s, s.t, s.p, s.x, prop); }
// The first entry only, for properties that have one row.
double value(const State& s, int32_t prop) { return values(s, prop)[0]; }

// Returns 0 for an empty vector, which expect_close then answers with its 1e-300 floor.
double largest_magnitude(const std::vector<double>& v) {
  double m = 0;
  for (double e : v) m = std::max(m, std::fabs(e));
  return m;
}

// |a - b| within `rel` of the larger magnitude of the vector a belongs to.
void expect_close(const std::vector<double>& a, const std::vector<double>& b, double rel,
                  const std::string& what) {
  // Entries are judged against the larger vector's largest magnitude, not their own. For example,
  // with a = {100, 1e-8}, b = {100, 2e-8} and rel 1e-6, the scale is 100 and the tolerance is
  // 1e-4, so the second entries pass. The 1e-300 keeps the tolerance positive when both vectors
  // are all zero.
  ASSERT_EQ(a.size(), b.size()) << what;
  const double scale = std::max(largest_magnitude(a), largest_magnitude(b));
  for (std::size_t k = 0; k < a.size(); ++k)
    EXPECT_NEAR(a[k], b[k], rel * scale + 1e-300) << what << " [" << k << "]";
}

// The state's phase is evaluated at a true volume root (not a substitute), so that the
// evaluator's derivatives are analytic.
void expect_true_root(const State& s) {
  PhpropOutputs o;
  PhpropRequest q;
  // PHPROP is addressed through the slot that the interface's phase table assigns to this phase.
  q.islot = interface_state().InterfacePhaseTable[static_cast<std::size_t>(s.phase)].slot;
  q.iopt = kRequestPhaseState;
  q.t = s.t;
  q.p = s.p;
  std::vector<int> list;
  // PHPROP takes one-based indices. `list` must outlive call_phprop because q.list points into its
  // storage, and q.x points into s.x in the same way.
  for (int32_t i : s.idx) list.push_back(i + 1);
  q.nc = static_cast<int>(list.size());
  q.list = list.data();
  q.x = s.x.data();
  q.lf = kValue;
  call_phprop(q, o);
  // Only states 1 and 2 are accepted as true roots; any other value fails the check.
  EXPECT_TRUE(o.istate == 1 || o.istate == 2) << s.what << ": state " << o.istate;
}

class PropertyExports : public ::testing::Test {
 protected:
  // An ASSERT in SetUp ends the test before its body runs, so no test starts on an uninitialised
  // package.
  void SetUp() override { ASSERT_EQ(call_ppinit(), 0); }
};

TEST_F(PropertyExports, TheTableOfStatesLiesOnTrueRoots) {
  for (const State& s : states()) expect_true_root(s);
}

// Central differences of the value exports.
std::vector<double> d_by_t(const State& s, int32_t prop) {
  // A relative step: at 300 K, h = 0.03 K and the difference spans 299.97 to 300.03 K. Central
  // differences have O(h^2) error, well inside the 1e-6 tolerance for smooth properties.
  const double h = 1e-4 * s.t;
  const auto up = values(s, s.t + h, s.p, s.x, prop), down = values(s, s.t - h, s.p, s.x, prop);
  std::vector<double> d(up.size());
  for (std::size_t k = 0; k < d.size(); ++k) d[k] = (up[k] - down[k]) / (2 * h);
  return d;
}
std::vector<double> d_by_p(const State& s, int32_t prop) {
  // At 5 MPa the step is 500 Pa on each side.
  const double h = 1e-4 * s.p;
  const auto up = values(s, s.t, s.p + h, s.x, prop), down = values(s, s.t, s.p - h, s.x, prop);
  std::vector<double> d(up.size());
  for (std::size_t k = 0; k < d.size(); ++k) d[k] = (up[k] - down[k]) / (2 * h);
  return d;
}
// Column j of the result: d(value)/dn_j, columns one after the other.
std::vector<double> d_by_n(const State& s, int32_t prop) {
  // An absolute step of 1e-6 mol on one amount at a time. The other amounts are not renormalised,
  // so this is the derivative by mole number. Entry k of column j lands at k + j*rows.
  const double h = 1e-6;
  std::vector<double> d;
  for (std::size_t j = 0; j < s.x.size(); ++j) {
    std::vector<double> xu = s.x, xd = s.x;
    xu[j] += h;
    xd[j] -= h;
    const auto up = values(s, s.t, s.p, xu, prop), down = values(s, s.t, s.p, xd, prop);
    for (std::size_t k = 0; k < up.size(); ++k) d.push_back((up[k] - down[k]) / (2 * h));
  }
  return d;
}

TEST_F(PropertyExports, EveryDerivativeIsTheDifferenceOfItsValue) {
  struct Pair {
    int32_t derivative, value;
    char by;
  };
  // Each derivative property is paired with the value property it differentiates. Both 11 and 4
  // are checked against d(property 1)/dT.
  const Pair pairs[] = {{11, 1, 'T'}, {4, 1, 'T'}, {14, 2, 'T'}, {17, 6, 'T'}, {20, 10, 'T'},
                        {12, 1, 'P'}, {15, 2, 'P'}, {18, 6, 'P'}, {21, 10, 'P'},
                        {13, 1, 'n'}, {16, 2, 'n'}, {19, 6, 'n'}, {22, 10, 'n'}};
  for (const State& s : states()) {
    for (const Pair& q : pairs) {
      const auto analytic = values(s, q.derivative);
      // Any `by` other than 'T' or 'P' means mole numbers.
      const auto difference =
          q.by == 'T' ? d_by_t(s, q.value) : q.by == 'P' ? d_by_p(s, q.value) : d_by_n(s, q.value);
      expect_close(analytic, difference, 1e-6,
                   std::string(s.what) + ": property " + std::to_string(q.derivative));
    }
  }
}

struct LnPhiAnswer {
  // -99 lets an unset status be told apart from the codes the tests expect, such as 0 and 6.
  int32_t status = -99;
  std::vector<double> lnphi, dt, dp, dn;
};

// Calls PPCALCLNPHI with every argument by pointer. The want flags choose which of ln phi, d/dT,
// d/dP and the N-by-N mole-number matrix are requested; the defaults ask for all four.
LnPhiAnswer lnphi_export(int32_t phase, double t, double p, const std::vector<int32_t>& idx,
                         const std::vector<double>& x, int32_t want_ln = 1, int32_t want_t = 1,
                         int32_t want_p = 1, int32_t want_n = 1) {
  LnPhiAnswer a;
  const int32_t n = static_cast<int32_t>(idx.size());
  // Every output array starts as sentinel, so the checks on untouched arrays work.
  a.lnphi.assign(idx.size(), kSentinel);
  a.dt.assign(idx.size(), kSentinel);
  a.dp.assign(idx.size(), kSentinel);
  a.dn.assign(idx.size() * idx.size(), kSentinel);
  a.status = PPCALCLNPHI(&phase, &t, &p, &n, idx.data(), x.data(), &want_ln, a.lnphi.data(),
                         &want_t, a.dt.data(), &want_p, a.dp.data(), &want_n, a.dn.data());
  return a;
}

TEST_F(PropertyExports, LnPhiExportDerivativesAreTheDifferencesOfItsValues) {
  for (const State& s : states()) {
    const LnPhiAnswer a = lnphi_export(s.phase, s.t, s.p, s.idx, s.x);
    ASSERT_EQ(a.status, 0) << s.what;
    const double ht = 1e-4 * s.t, hp = 1e-4 * s.p, hn = 1e-6;
    // These calls request values only (flags 1,0,0,0), so each difference uses nothing but the
    // value path.
    const auto tu = lnphi_export(s.phase, s.t + ht, s.p, s.idx, s.x, 1, 0, 0, 0).lnphi;
    const auto td = lnphi_export(s.phase, s.t - ht, s.p, s.idx, s.x, 1, 0, 0, 0).lnphi;
    const auto pu = lnphi_export(s.phase, s.t, s.p + hp, s.idx, s.x, 1, 0, 0, 0).lnphi;
    const auto pd = lnphi_export(s.phase, s.t, s.p - hp, s.idx, s.x, 1, 0, 0, 0).lnphi;
    std::vector<double> dt, dp, dn;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      dt.push_back((tu[i] - td[i]) / (2 * ht));
      dp.push_back((pu[i] - pd[i]) / (2 * hp));
    }
    // The matrix is built column by column, entry i + j*N, in the same order as d_by_n.
    for (std::size_t j = 0; j < s.x.size(); ++j) {
      std::vector<double> xu = s.x, xd = s.x;
      xu[j] += hn;
      xd[j] -= hn;
      const auto up = lnphi_export(s.phase, s.t, s.p, s.idx, xu, 1, 0, 0, 0).lnphi;
      const auto down = lnphi_export(s.phase, s.t, s.p, s.idx, xd, 1, 0, 0, 0).lnphi;
      for (std::size_t i = 0; i < s.x.size(); ++i) dn.push_back((up[i] - down[i]) / (2 * hn));
    }
    expect_close(a.dt, dt, 1e-6, std::string(s.what) + " dlnphi/dT");
    expect_close(a.dp, dp, 1e-6, std::string(s.what) + " dlnphi/dP");
    expect_close(a.dn, dn, 1e-6, std::string(s.what) + " dlnphi/dn");
    // The same numbers as the single-phase export's.
    EXPECT_EQ(a.lnphi, values(s, 6)) << s.what;
    EXPECT_EQ(a.dn, values(s, 19)) << s.what;
  }
}

TEST_F(PropertyExports, TwoPhaseDerivativesAreTheDifferencesOfTheirValues) {
  // Two compounds in two phases of different composition, at one T and P.
  const std::vector<int32_t> idx = {2, 3};
  const std::vector<double> xv = {0.8, 0.2}, xl = {0.4, 0.6};
  const double t = 300.0, p = 6.0e5;
  const State vapour{"vapour", kVapourPhase, t, p, idx, xv};
  const State liquid{"liquid", kLiquidPhase, t, p, idx, xl};
  // Both phases must sit on true roots so that the analytic derivatives have smooth values to
  // match.
  expect_true_root(vapour);
  expect_true_root(liquid);
  // A vapour is paired with a liquid: property 0 gives ln K and properties 1 and 2 give its T and
  // P derivatives. The result is always two rows by one column. tt and pp are taken by value so
  // their addresses can be passed.
  auto logk = [&](double tt, double pp, int32_t prop) {
    const int32_t a = kVapourPhase, b = kLiquidPhase, n = 2;
    int32_t rows = 0, cols = 0;
    std::vector<double> r(2, kSentinel);
    EXPECT_EQ(PP2PHASEPROPS(&a, &b, &tt, &pp, &n, idx.data(), xv.data(), xl.data(), &prop, &rows,
                            &cols, r.data()),
              0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 1);
    return r;
  };
  const auto k = logk(t, p, 0);
  // ln K_i = ln phi_i(B) - ln phi_i(A).
  const auto la = values(vapour, 6), lb = values(liquid, 6);
  // ln K must equal the difference of the single-phase ln phi values exactly.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(k[i], lb[i] - la[i]);
  const double ht = 1e-4 * t, hp = 1e-4 * p;
  const auto tu = logk(t + ht, p, 0), td = logk(t - ht, p, 0);
  const auto pu = logk(t, p + hp, 0), pd = logk(t, p - hp, 0);
  std::vector<double> dt = {(tu[0] - td[0]) / (2 * ht), (tu[1] - td[1]) / (2 * ht)};
  std::vector<double> dp = {(pu[0] - pd[0]) / (2 * hp), (pu[1] - pd[1]) / (2 * hp)};
  expect_close(logk(t, p, 1), dt, 1e-6, "dlnK/dT");
  expect_close(logk(t, p, 2), dp, 1e-6, "dlnK/dP");
}

TEST_F(PropertyExports, IdentitiesBetweenTheProperties) {
  for (const State& s : states()) {
    const std::string what = s.what;
    const double t = s.t, p = s.p;
    const double h = value(s, 1), st = value(s, 2), g = value(s, 3);
    // G = H - TS is checked to the bit.
    EXPECT_EQ(g, h - t * st) << what;
    // Departure Gibbs energy from the fugacity coefficients.
    const auto lnphi = values(s, 6);
    double sum = 0;
    for (std::size_t i = 0; i < s.x.size(); ++i) sum += s.x[i] * lnphi[i];
    // Because the amounts sum to 1, G_dep = RT sum x_i ln phi_i. The tolerance is scaled by
    // max(|g|, RT) so that a near-zero g is not judged on its own size.
    EXPECT_NEAR(g, kR * t * sum, 1e-9 * std::max(std::fabs(g), kR * t)) << what;
    // dH/dP = V - T dV/dT.
    const double v = value(s, 10), dvdt = value(s, 20), dvdp = value(s, 21);
    // Property 12 is checked as dH/dP = V - T dV/dT, with the tolerance scaled by the larger of
    // the two terms.
    EXPECT_NEAR(value(s, 12), v - t * dvdt, 1e-9 * std::max(std::fabs(v), t * std::fabs(dvdt)))
        << what;
    // Property 0 must be the reciprocal of property 10 within an absolute 1e-15.
    EXPECT_NEAR(value(s, 0) * v, 1.0, 1e-15) << what;
    // dS/dT = Cp / T; Cv from Cp and the volume derivatives; Cv below Cp.
    const double cp = value(s, 4);
    // dS/dT = Cp/T.
    EXPECT_NEAR(value(s, 14), cp / t, 1e-12 * std::fabs(cp / t) + 1e-15) << what;
    const double cv = value(s, 5);
    // The volume derivatives must give Cv exactly from Cp. On a stable root dV/dP is negative, so
    // Cv < Cp, which the next check confirms.
    EXPECT_EQ(cv, cp + t * dvdt * dvdt / dvdp) << what;
    EXPECT_LT(cv, cp) << what;
    // Partial molar quantities: d ln phi_i/dP = Vbar_i/RT - 1/P, dH/dn_i = -RT^2 d ln phi_i/dT,
    // and the Euler sums.
    const auto vbar = values(s, 22), dlpdp = values(s, 18), hbar = values(s, 13),
               dlpdt = values(s, 17), sbar = values(s, 16);
    // Alongside the two partial-molar identities, the Euler sums sum x_i Vbar_i = V, sum x_i
    // Hbar_i = H and sum x_i Sbar_i = S are built.
    std::vector<double> from_v, from_t;
    double sv = 0, sh = 0, ss = 0;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      from_v.push_back(vbar[i] / (kR * t) - 1.0 / p);
      from_t.push_back(-kR * t * t * dlpdt[i]);
      sv += s.x[i] * vbar[i];
      sh += s.x[i] * hbar[i];
      ss += s.x[i] * sbar[i];
    }
    expect_close(dlpdp, from_v, 1e-9, what + " dlnphi/dP");
    expect_close(hbar, from_t, 1e-9, what + " dH/dn");
    EXPECT_NEAR(sv, v, 1e-10 * std::fabs(v)) << what;
    // The H and S sums are judged against the largest partial molar value, since the terms can
    // cancel to a small total.
    EXPECT_NEAR(sh, h, 1e-9 * largest_magnitude(hbar)) << what;
    EXPECT_NEAR(ss, st, 1e-9 * largest_magnitude(sbar)) << what;
    // The mole-number matrix of ln phi: symmetric, and Gibbs-Duhem in every column.
    const auto m = values(s, 19);
    const std::size_t n = s.x.size();
    ASSERT_EQ(m.size(), n * n);
    const double scale = largest_magnitude(m);
    for (std::size_t j = 0; j < n; ++j) {
      double gd = 0;
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(m[i + j * n], m[j + i * n]) << what;
        gd += s.x[i] * m[i + j * n];
      }
      EXPECT_NEAR(gd, 0.0, 1e-10 * scale) << what << " column " << j;
    }
    // The molar mass of the mixture.
    double mw = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double mi = 0;
      const int32_t index = s.idx[i];
      // The name is passed with its length; "MOLECULARWEIGHT" has 15 characters.
      ASSERT_EQ(PPGETCONST(&index, "MOLECULARWEIGHT", 15, &mi), 0);
      mw += s.x[i] * mi;
    }
    // Property 7 must equal the mole-fraction-weighted molar mass of the compounds.
    EXPECT_NEAR(value(s, 7), mw, 1e-12 * mw) << what;
  }
}

TEST_F(PropertyExports, ResultShapes) {
  // Two compounds: per-compound properties give 2 rows, property 19 gives 2*2 = 4 rows, and every
  // other property gives 1.
  const State& s = states()[4];  // two compounds
  for (int32_t prop = 0; prop < 23; ++prop) {
    const OnePhaseAnswer a = one_phase(s.phase, s.t, s.p, s.idx, s.x, prop);
    ASSERT_EQ(a.status, 0) << prop;
    const bool per_compound = prop == 6 || prop == 13 || prop == 16 || prop == 17 ||
                              prop == 18 || prop == 22;
    EXPECT_EQ(a.rows, prop == 19 ? 4 : per_compound ? 2 : 1) << prop;
    EXPECT_EQ(a.cols, 1) << prop;
  }
  const std::vector<int32_t> idx = {0, 1, 2};
  const std::vector<double> x = {0.5, 0.3, 0.2};
  // With three compounds, property 19 gives 9 rows in a symmetric 3-by-3 layout.
  const OnePhaseAnswer a = one_phase(kVapourPhase, 300.0, 1e6, idx, x, 19);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.rows, 9);
  EXPECT_EQ(a.cols, 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(a.values[i + 3 * j], a.values[j + 3 * i]);
  // The tenth entry, just past the 3-by-3 matrix, reads 0.0.
  EXPECT_EQ(a.values[9], 0.0);  // nothing beyond N times N
}

// Pure compounds and one mixture on the cubic equation of state, departures at the same T and P,
// against values worked out independently from the equation.
TEST_F(PropertyExports, ReferenceValuesOfTheEquationOfState) {
  struct Case {
    // Fields: compound, phase, T, P, compressibility factor Z, ln phi, and the departure enthalpy
    // and entropy.
    int32_t compound, phase;
    double t, p, z, lnphi, h, s;
  };
  const Case cases[] = {
      {kMethane, kVapourPhase, 300.0, 5.0e6, 0.92376523, -0.0800781, -831.468, -2.105758},
      {kPropane, kLiquidPhase, 300.0, 2.0e6, 0.07803659, -0.8082429, -16164.159, -47.160467},
      {kHydrogen, kVapourPhase, 300.0, 1.0e7, 1.05575078, 0.0538864, 62.486, -0.239747},
  };
  for (const Case& c : cases) {
    const State st{"pure", c.phase, c.t, c.p, {c.compound}, {1.0}};
    // Z = PV/(RT), with V taken from property 10.
    EXPECT_NEAR(c.p * value(st, 10) / (kR * c.t), c.z, 2e-8) << c.compound;
    EXPECT_NEAR(value(st, 6), c.lnphi, 2e-7) << c.compound;
    EXPECT_NEAR(value(st, 1), c.h, 2e-3) << c.compound;
    EXPECT_NEAR(value(st, 2), c.s, 2e-6) << c.compound;
  }
  // Methane and carbon dioxide with the package's default binary parameter.
  const State mix{"CH4-CO2", kVapourPhase, 250.0, 5.0e6, {kMethane, kCarbonDioxide}, {0.5, 0.5}};
  EXPECT_NEAR(5.0e6 * value(mix, 10) / (kR * 250.0), 0.66293007, 2e-8);
  const auto lnphi = values(mix, 6);
  EXPECT_NEAR(lnphi[0], -0.1038373, 2e-7);
  EXPECT_NEAR(lnphi[1], -0.4836585, 2e-7);
  EXPECT_NEAR(value(mix, 1), -2364.430, 2e-3);
  EXPECT_NEAR(value(mix, 2), -7.015381, 2e-6);
}

TEST_F(PropertyExports, DeparturesVanishTowardsZeroPressure) {
  const std::vector<int32_t> idx = {kMethane, kEthane};
  const std::vector<double> x = {0.7, 0.3};
  const State s{"low pressure", kVapourPhase, 300.0, 1.0, idx, x};
  // At 1 Pa the departures almost vanish and V approaches RT/P; at 300 K that is 8.31441*300/1 =
  // 2494.323.
  EXPECT_LT(std::fabs(value(s, 1)), 1e-3);
  for (double l : values(s, 6)) EXPECT_LT(std::fabs(l), 1e-6);
  EXPECT_NEAR(value(s, 10), kR * 300.0, 1e-3);
}

TEST_F(PropertyExports, SpeedOfSoundUsesTheTotalHeatCapacities) {
  const std::vector<int32_t> methane = {kMethane};
  const std::vector<double> one = {1.0};
  const double w = one_phase_value(kVapourPhase, 300.0, 1e5, methane, one, 8);
  // Methane vapour at 300 K and 1 bar must fall within 2% of 450 m/s.
  EXPECT_NEAR(w, 450.0, 9.0);

  const std::vector<int32_t> propane = {kPropane};
  const double wl = one_phase_value(kLiquidPhase, 300.0, 2e6, propane, one, 8);
  EXPECT_TRUE(std::isfinite(wl));
  EXPECT_GT(wl, 0.0);

  // w^2 = V^2 Cp / (-Cv M dV/dP) with the departure Cp of the export plus the ideal-gas Cp.
  for (const State& s : states()) {
    double cp_ideal = 0;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      double cpi = 0;
      const int32_t index = s.idx[i];
      const double t = s.t;
      // "idealGasHeatCapacity" has 20 characters. The ideal-gas Cp is added to the departure Cp of
      // property 4 to give the total.
      ASSERT_EQ(PPGETTDEP(&index, "idealGasHeatCapacity", 20, &t, &cpi), 0);
      cp_ideal += s.x[i] * cpi;
    }
    const double v = value(s, 10), dvdt = value(s, 20), dvdp = value(s, 21);
    const double cp = value(s, 4) + cp_ideal;
    const double cv = cp + s.t * dvdt * dvdt / dvdp;
    // Property 7 is scaled by 1e-3, so that with V in m^3/mol and Cp in J/(mol K) the speed comes
    // out in m/s.
    const double mw = value(s, 7) * 1e-3;
    // Because dV/dP and Cv have opposite signs on a stable root, the radicand is positive.
    const double expected = std::sqrt(v * v * cp / (-cv * mw * dvdp));
    EXPECT_NEAR(value(s, 8), expected, 1e-9 * expected) << s.what;
  }
}

TEST_F(PropertyExports, ViscosityOfTheMixtureFromThePureCompoundViscosities) {
  const std::vector<int32_t> idx = {kMethane, kEthane, kCarbonDioxide};
  const std::vector<double> x = {0.8, 0.15, 0.05};
  const double t = 320.0;
  double num = 0, den = 0;
  for (std::size_t i = 0; i < idx.size(); ++i) {
    double mu = 0, m = 0;
    // "viscosityOfVapour" and "viscosityOfLiquid" both have 17 characters.
    ASSERT_EQ(PPGETTDEP(&idx[i], "viscosityOfVapour", 17, &t, &mu), 0);
    ASSERT_EQ(PPGETCONST(&idx[i], "MOLECULARWEIGHT", 15, &m), 0);
    num += x[i] * std::sqrt(m) * mu;
    den += x[i] * std::sqrt(m);
  }
  const double low = one_phase_value(kVapourPhase, t, 1e5, idx, x, 9);
  // At low pressure the vapour viscosity must match the sqrt(M)-weighted mean of the pure
  // viscosities.
  EXPECT_NEAR(low, num / den, 1e-12 * low);
  // At 10 MPa the result must be identical, so the vapour rule has no pressure term.
  EXPECT_EQ(one_phase_value(kVapourPhase, t, 1e7, idx, x, 9), low);

  const std::vector<int32_t> liq = {kBenzene, kToluene};
  const std::vector<double> xl = {0.4, 0.6};
  double lnmix = 0;
  for (std::size_t i = 0; i < liq.size(); ++i) {
    double mu = 0;
    ASSERT_EQ(PPGETTDEP(&liq[i], "viscosityOfLiquid", 17, &t, &mu), 0);
    lnmix += xl[i] * std::log(mu);
  }
  const double eta = one_phase_value(kLiquidPhase, t, 1e5, liq, xl, 9);
  // The liquid viscosity is exp(sum x_i ln mu_i).
  EXPECT_NEAR(eta, std::exp(lnmix), 1e-12 * eta);
}

TEST_F(PropertyExports, TheSamePhaseTwiceGivesZeroKValues) {
  for (const State& s : states()) {
    const int32_t n = static_cast<int32_t>(s.idx.size());
    // With the same phase and composition on both sides, ln K and both of its derivatives must be
    // exactly zero in all N rows.
    for (int32_t prop = 0; prop < 3; ++prop) {
      std::vector<double> r(s.idx.size(), kSentinel);
      int32_t rows = 0, cols = 0;
      ASSERT_EQ(PP2PHASEPROPS(&s.phase, &s.phase, &s.t, &s.p, &n, s.idx.data(), s.x.data(),
                              s.x.data(), &prop, &rows, &cols, r.data()),
                0);
      EXPECT_EQ(rows, n);
      for (double v : r) EXPECT_EQ(v, 0.0) << s.what;
    }
  }
}

TEST_F(PropertyExports, ChecksWhereTheEvaluatorDecides) {
  const State& s = states()[1];
  const int32_t n = 2;
  // PROP 23 is refused before anything is evaluated.
  OnePhaseAnswer a = one_phase(s.phase, s.t, s.p, s.idx, s.x, 23);
  // A refused property number leaves the shape at 0 by 0.
  EXPECT_EQ(a.status, 6);
  EXPECT_EQ(a.rows, 0);
  EXPECT_EQ(a.cols, 0);
  // Index 12 lies beyond the twelve compounds 0 to 11, and the call gives status 4.
  a = one_phase(s.phase, s.t, s.p, {0, 12}, s.x, 1);
  EXPECT_EQ(a.status, 4);
  // No ln phi asked for: the evaluator evaluates nothing, which is fatal; the derivative
  // arrays stay untouched.
  LnPhiAnswer l = lnphi_export(s.phase, s.t, s.p, s.idx, s.x, 0, 1, 1, 1);
  // The error list must hold 10257, and the requested derivative arrays stay sentinel.
  EXPECT_EQ(l.status, 6);
  EXPECT_TRUE(ERRHAS(interface_state().errors, 10257));
  for (double v : l.dn) EXPECT_EQ(v, kSentinel);
  // ln phi alone leaves the derivative arrays untouched.
  l = lnphi_export(s.phase, s.t, s.p, s.idx, s.x, 1, 0, 0, 0);
  EXPECT_EQ(l.status, 0);
  // With ln phi alone, each derivative array stays sentinel while every ln phi entry is written.
  for (const auto* arr : {&l.dt, &l.dp, &l.dn})
    for (double v : *arr) EXPECT_EQ(v, kSentinel);
  for (double v : l.lnphi) EXPECT_NE(v, kSentinel);

  // A compound listed twice passes the interface's checks; the evaluator refuses it.
  const std::vector<int32_t> twice = {0, 0};
  EXPECT_EQ(lnphi_export(s.phase, s.t, s.p, twice, s.x).status, 6);
  EXPECT_TRUE(ERRHAS(interface_state().errors, 10282));
  // With the duplicated compound, only property 7 still returns 0; every other property returns 7
  // with a 0-by-0 shape.
  for (int32_t prop = 0; prop < 23; ++prop) {
    a = one_phase(s.phase, s.t, s.p, twice, s.x, prop);
    EXPECT_EQ(a.status, prop == 7 ? 0 : 7) << prop;
    if (prop != 7) {
      EXPECT_EQ(a.rows, 0);
      EXPECT_EQ(a.cols, 0);
    }
  }
  std::vector<double> r(2, kSentinel);
  int32_t rows = 0, cols = 0;
  const int32_t zero = 0;
  EXPECT_EQ(PP2PHASEPROPS(&s.phase, &s.phase, &s.t, &s.p, &n, twice.data(), s.x.data(),
                          s.x.data(), &zero, &rows, &cols, r.data()),
            7);
  // The refused two-phase call leaves its result buffer at the sentinel.
  EXPECT_EQ(r[0], kSentinel);
}

// PP1PHASEPROPS evaluates on the departure basis, the other exports with totals; switching
// between them makes the models recompute, and every answer is the same bit for bit.
TEST_F(PropertyExports, AlternatingTheBasisBetweenExportsChangesNoResult) {
  // The calls interleave PP1PHASEPROPS and PPCALCLNPHI. Every repeated answer must match its first
  // evaluation bit for bit, and ln phi must match across the two exports.
  const State& s = states()[0];
  const double h1 = value(s, 1);
  const auto ln1 = values(s, 6);
  const LnPhiAnswer l1 = lnphi_export(s.phase, s.t, s.p, s.idx, s.x);
  const double w1 = value(s, 8);
  const double h2 = value(s, 1);
  const LnPhiAnswer l2 = lnphi_export(s.phase, s.t, s.p, s.idx, s.x);
  const auto ln2 = values(s, 6);
  const double cp = value(s, 4);
  const double w2 = value(s, 8);
  const double cp2 = value(s, 4);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(cp, cp2);
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(ln1, ln2);
  EXPECT_EQ(l1.lnphi, l2.lnphi);
  EXPECT_EQ(l1.dn, l2.dn);
  EXPECT_EQ(l1.lnphi, ln1);
}

TEST_F(PropertyExports, ARefusedEvaluationWritesNoResult) {
  const State& s = states()[1];
  std::vector<double> r(4, kSentinel);
  const int32_t n = 2, prop = 10;
  const std::vector<int32_t> twice = {1, 1};
  int32_t rows = 0, cols = 0;
  // Calls the export directly with the same compound listed twice. Status 7 must leave all four
  // entries of the buffer as sentinel.
  EXPECT_EQ(PP1PHASEPROPS(&s.phase, &s.t, &s.p, &n, twice.data(), s.x.data(), &prop, &rows, &cols,
                          r.data()),
            7);
  for (double v : r) EXPECT_EQ(v, kSentinel);
}

}  // namespace
}  // namespace kelmar
