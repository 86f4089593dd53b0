// Fake evaluations for the path searches of the specified-property flash, installed through the
// engine's search evaluators in place of the equilibrium at one point (AXTPDR), the residual of a
// distribution (AXRESM), of the most stable single phase (AXRES1), at fixed compositions
// (AXTPBF) and of the PT flash (AXFLPT, failing unless the test gives it a function). Each fake
// answers from a function of the free variable given by the test, and every
// call is recorded so that tests can see where the searches evaluated.
//
// Ready-made paths: a smooth root, a jump of the residual where the phase changes, an extremum
// without a root, a fake pure compound (linear liquid enthalpy, constant heat of vaporisation,
// ln Theta linear in T - Tb) and a fake binary mixture boiling over a narrow band. For the tests
// of the searches: a fixture with the fakes installed over one compound, and the path state one
// search call takes and returns.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"

namespace kelmar::testing {

// What a fake evaluation returns.
struct FakePoint {
  bool ok = true;  // false: no residual (ISTAT -1, NORES true)
  double res = 0.0;
  int np = 1;
  std::array<int, 3> lbl{1, 0, 0};
  std::array<int, 3> state{1, 0, 0};
  std::array<double, 3> beta{1.0, 0.0, 0.0};
  std::array<std::array<double, 12>, 3> x{};  // an all-zero column becomes the feed
  std::vector<int> codes;                     // entries written to the list
};

struct FakeEvaluation {
  double x = 0.0;      // free variable
  int code = 0;        // spec code
  int phase = 0;       // spec phase
  double sval = 0.0;
  bool start = false;  // START as handed in
  int np_in = 0;
};

using FakePointFn = std::function<FakePoint(double x, const FlashSpec& spec, double sval)>;
using FakeDistributionFn = std::function<double(double x, int np, const int* lbl,
                                                const double* beta, const double* xcomp,
                                                const FlashSpec& spec, double sval, bool& ok)>;

struct FakeSearch {
  int ftype = 1;  // which of T, P, FMIX is the free variable the fakes read
  FakePointFn point;              // AXTPDR
  FakePointFn single_phase;       // AXRES1 (res, lbl[0], state[0], ok, codes)
  FakePointFn fixed_composition;  // AXTPBF (res, ok, codes)
  FakeDistributionFn distribution;  // AXRESM
  FakePointFn pt_flash;             // AXFLPT (lbl, state, beta, x, ok, codes; res unused)
  std::vector<FakeEvaluation> point_calls, single_calls, fixed_calls, distribution_calls,
      pt_calls;

  double free_of(double t, double p, double fmix) const {
    return ftype == 2 ? p : ftype == 3 ? fmix : t;
  }
};

inline FakeSearch& fake_search() {
  static FakeSearch s;
  return s;
}

inline void write_codes(const std::vector<int>& codes, ErrorList& err) {
  for (int c : codes) err.append(c);
}

// The composition of phase K of fake answer R into COLUMN (NC fractions): its own, or the
// feed's where the test left it all zero.
inline void put_composition(const FakePoint& r, std::size_t k, double* column) {
  const int nc = problem().NC;
  double sum = 0.0;
  for (int i = 0; i < nc; ++i) sum += r.x[k][static_cast<std::size_t>(i)];
  for (int i = 0; i < nc; ++i)
    column[i] = sum > 0.0 ? r.x[k][static_cast<std::size_t>(i)] : problem().Z[ComponentPos{i + 1}];
}

inline void fake_axtpdr(double t, double p, double fmix, Logical& start, const FlashSpec& spec,
                        double sval, int& np, int* lbl, int* state, double* x, double* beta,
                        double& res, int& istat, double* zph, Logical& complete, int& indicator,
                        int, ErrorList& err) {
  FakeSearch& f = fake_search();
  err.reset();
  const double v = f.free_of(t, p, fmix);
  f.point_calls.push_back({v, spec.code, spec.phase, sval, is_true(start), np});
  complete = kFalse;
  indicator = 0;
  const FakePoint r = f.point(v, spec, sval);
  write_codes(r.codes, err);
  istat = r.ok ? 0 : -1;
  res = r.res;
  np = r.np;
  for (int k = 0; k < r.np; ++k) {
    const std::size_t kk = static_cast<std::size_t>(k);
    lbl[k] = r.lbl[kk];
    state[k] = r.state[kk];
    beta[k] = r.beta[kk];
    zph[k] = r.state[kk] == 1 ? 0.9 : 0.01;
    put_composition(r, kk, x + col12(k + 1));
  }
}

inline void fake_axresm(double t, double, int np, const int* lbl, const double* beta,
                        const double* x, const FlashSpec& spec, double sval, double& res, int,
                        ErrorList& err) {
  FakeSearch& f = fake_search();
  err.reset();
  f.distribution_calls.push_back({t, spec.code, spec.phase, sval, false, np});
  bool ok = true;
  res = f.distribution(t, np, lbl, beta, x, spec, sval, ok);
  if (!ok) err.append(20391);
}

inline void fake_axres1(double t, double p, double fmix, const FlashSpec& spec, double sval, int,
                        int& lbl1, int& state1, double& res, double& dres, Logical& nores,
                        double& zph1, int, ErrorList& err) {
  FakeSearch& f = fake_search();
  err.reset();
  const double v = f.free_of(t, p, fmix);
  f.single_calls.push_back({v, spec.code, spec.phase, sval, false, 0});
  const FakePoint r = f.single_phase(v, spec, sval);
  write_codes(r.codes, err);
  lbl1 = r.lbl[0];
  state1 = r.state[0];
  res = r.res;
  dres = 0.0;
  nores = to_logical(!r.ok);
  zph1 = 1.0;
}

inline void fake_axtpbf(double t, double p, double fmix, const FlashSpec& spec, double sval,
                        int np, const int*, const double*, const double*, double& res,
                        Logical& nores, double*, int, ErrorList& err) {
  FakeSearch& f = fake_search();
  err.reset();
  const double v = f.free_of(t, p, fmix);
  f.fixed_calls.push_back({v, spec.code, spec.phase, sval, false, np});
  const FakePoint r = f.fixed_composition(v, spec, sval);
  write_codes(r.codes, err);
  res = r.res;
  nores = to_logical(!r.ok);
}

// The PT flash answers with the phases of the fake point (their labels are the candidates'
// slots), amounts on the feed's scale; without a function, or where the fake has no answer, it
// fails as a minimisation that broke down.
inline void fake_axflpt(int, double t, double p, int ncomp, const double*, int, Logical, Logical,
                        int& np, int* ids, double* x, double* amounts, double* zf, int* states,
                        int& indicator, int, ErrorList& err) {
  FakeSearch& f = fake_search();
  err.reset();
  const double v = f.free_of(t, p, 0.0);
  f.pt_calls.push_back({v, 0, 0, 0.0, false, 0});
  np = 0;
  indicator = 0;
  FakePoint r;
  if (f.pt_flash) {
    r = f.pt_flash(v, FlashSpec{}, 0.0);
  } else {
    r.ok = false;
    r.codes = {20006};
  }
  write_codes(r.codes, err);
  if (!r.ok) return;
  np = r.np;
  for (int k = 0; k < r.np; ++k) {
    const std::size_t kk = static_cast<std::size_t>(k);
    ids[k] = r.lbl[kk];
    states[k] = r.state[kk];
    zf[k] = r.state[kk] == 1 ? 0.9 : 0.01;
    amounts[k] = problem().TOTAL * r.beta[kk];
    put_composition(r, kk, x + k * ncomp);
  }
}

// Installs the fakes for the life of the object; the fake functions start empty.
struct FakeEvaluators {
  SearchEvaluators old;
  FakeEvaluators() {
    fake_search() = FakeSearch{};
    old = set_search_evaluators(
        {&fake_axtpdr, &fake_axresm, &fake_axres1, &fake_axtpbf, &fake_axflpt});
  }
  ~FakeEvaluators() { set_search_evaluators(old); }
  FakeEvaluators(const FakeEvaluators&) = delete;
  FakeEvaluators& operator=(const FakeEvaluators&) = delete;
};

// One phase of label LBL and state STATE at the feed with residual RES.
inline FakePoint single(double res, int lbl = 1, int state = 1) {
  FakePoint r;
  r.res = res;
  r.lbl = {lbl, 0, 0};
  r.state = {state, 0, 0};
  return r;
}

inline FakePoint no_residual(std::vector<int> codes = {20327}) {
  FakePoint r;
  r.ok = false;
  r.codes = std::move(codes);
  return r;
}

// Put an evaluated point into path slot K: abscissa X, the fake's answer R.
inline void seed_point(PathPoints& pp, double* fpt, int* nerpt, int k, double x, const FakePoint& r) {
  const std::size_t s = static_cast<std::size_t>(k - 1);
  pp.XX[s] = x;
  fpt[s] = r.res;
  nerpt[s] = 0;
  pp.NPPT[s] = r.np;
  for (int j = 0; j < r.np; ++j) {
    const std::size_t jj = static_cast<std::size_t>(j);
    pp.IDPT[s * 3 + jj] = r.lbl[jj];
    pp.STPT[s * 3 + jj] = r.state[jj];
    pp.BETAPT[s * 3 + jj] = r.beta[jj];
    put_composition(r, jj, pp.XPT.data() + s * 36 + jj * 12);
  }
}

// The candidate phases of the fake fluids: VAPOUR label 1 (slot 1, kind 1), LIQUID label 2
// (slot 2, kind 2), one ln-phi model each.
inline constexpr int kVapour = 1;
inline constexpr int kLiquid = 2;
inline void set_vapour_liquid_candidates() {
  set_groups({{kVapour, 1, 1}, {kLiquid, 2, 2}}, false);
}

// The fakes installed over a feed of one compound with the vapour and liquid candidates, for the
// tests of the path searches.
class FakeSearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    set_feed({1.0});
    set_vapour_liquid_candidates();
  }
  FakeEvaluators fakes;
};

// The state one path search takes and returns, along the temperature at 1e5 Pa with the
// enthalpy spec: the free variables, the current distribution, the bounds of the
// path, its points with their residuals, entry counts and compressibility factors, and the list.
struct PathCall {
  double t = 0.0, p = 1.0e5, fmix = 0.0;
  int ftype = 1;
  double sval = 0.0;
  FlashSpec spec{-1, 0, -2};
  double res = 0.0;
  int np0 = 0;
  std::array<int, 3> pos0{}, state0{};
  std::array<double, 36> x0{};
  std::array<double, 3> beta0{};
  double xmax = 20000.0, xmin = 1.0;
  PathPoints pp{};
  std::array<double, 3> fpt{};
  std::array<int, 3> nerpt{};
  std::array<double, 3> zph{};
  Logical complete = kFalse;
  int indicator = 0;
  ErrorBuffer<10> err;

  // Path slot K holds the fake point evaluation at X.
  void seed(int k, double x) {
    seed_point(pp, fpt.data(), nerpt.data(), k, x, fake_search().point(x, spec, sval));
  }
};

// Installs a fake fluid at fixed pressure: its answer at T (FLUID.at) for the point and the
// single-phase evaluations, and for a distribution the enthalpy residual
// TOTAL sum_k beta_k h(label_k, T) - SVAL of its molar enthalpies FLUID.h.
template <class Fluid>
void install_fake_fluid(const Fluid& c) {
  FakeSearch& f = fake_search();
  f.point = [c](double t, const FlashSpec& s, double v) { return c.at(t, s, v); };
  f.single_phase = [c](double t, const FlashSpec& s, double v) { return c.at(t, s, v); };
  f.distribution = [c](double t, int np, const int* lbl, const double* beta, const double*,
                       const FlashSpec&, double v, bool& ok) {
    ok = true;
    double sum = 0.0;
    for (int k2 = 0; k2 < np; ++k2) sum += beta[k2] * c.h(lbl[k2], t);
    return problem().TOTAL * sum - v;
  };
}

// A fake pure compound at fixed pressure: liquid below TB, vapour above; molar enthalpies
// h_L = CP (T - TB) and h_V = h_L + DH (J/mol); with the fraction of the vapour (liquid)
// specified, ln Theta = -K (T - TB) (+K (T - TB)) whatever the fraction.
struct FakePureCompound {
  double tb = 373.15;
  double cp = 10.0;
  double dh = 30000.0;
  double k = 0.05;

  double h(int label, double t) const { return cp * (t - tb) + (label == kVapour ? dh : 0.0); }

  FakePoint at(double t, const FlashSpec& spec, double sval) const {
    const double total = problem().TOTAL;
    if (spec.code == -5) {
      FakePoint r;
      r.np = 2;
      const bool vapour_spec = spec.phase == kVapour;
      r.lbl = vapour_spec ? std::array<int, 3>{kLiquid, kVapour, 0}
                          : std::array<int, 3>{kVapour, kLiquid, 0};
      r.state = vapour_spec ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{1, 2, 0};
      r.beta = {1.0 - sval, sval, 0.0};
      r.res = (vapour_spec ? -k : k) * (t - tb);
      return r;
    }
    const int lbl = t <= tb ? kLiquid : kVapour;
    return single(total * h(lbl, t) - sval, lbl, lbl == kVapour ? 1 : 2);
  }

  void install() const { install_fake_fluid(*this); }
};

// A fake binary mixture boiling between TBUB and TDEW: liquid below, vapour above, between them
// both with the vapour fraction linear in T; h_L = CP (T - TBUB), h_V = h_L + DH. With the
// fraction s of the vapour (liquid) specified, ln Theta = -K (T - T_V(s)) (+K (T - T_L(s))),
// T_V(s) = TBUB + s (TDEW - TBUB) and T_L(s) = TDEW - s (TDEW - TBUB). The liquid has the
// composition XL, the vapour XV.
struct FakeNarrowMixture {
  double tbub = 350.0;
  double tdew = 350.0005;
  double cp = 10.0;
  double dh = 30000.0;
  double k = 0.05;
  std::array<double, 12> xl{0.6, 0.4};
  std::array<double, 12> xv{0.4, 0.6};

  double h(int label, double t) const { return cp * (t - tbub) + (label == kVapour ? dh : 0.0); }

  FakePoint two_phase(double beta_v) const {
    FakePoint r;
    r.np = 2;
    r.lbl = {kLiquid, kVapour, 0};
    r.state = {2, 1, 0};
    r.beta = {1.0 - beta_v, beta_v, 0.0};
    r.x[0] = xl;
    r.x[1] = xv;
    return r;
  }

  FakePoint at(double t, const FlashSpec& spec, double sval) const {
    const double total = problem().TOTAL;
    const double w = tdew - tbub;
    if (spec.code == -5) {
      const bool vapour_spec = spec.phase == kVapour;
      FakePoint r = two_phase(vapour_spec ? sval : 1.0 - sval);
      r.res = vapour_spec ? -k * (t - (tbub + sval * w)) : k * (t - (tdew - sval * w));
      return r;
    }
    if (t <= tbub) {
      FakePoint r = single(total * h(kLiquid, t) - sval, kLiquid, 2);
      r.x[0] = xl;
      return r;
    }
    if (t >= tdew) {
      FakePoint r = single(total * h(kVapour, t) - sval, kVapour, 1);
      r.x[0] = xv;
      return r;
    }
    const double bv = (t - tbub) / w;
    FakePoint r = two_phase(bv);
    r.res = total * ((1.0 - bv) * h(kLiquid, t) + bv * h(kVapour, t)) - sval;
    return r;
  }

  void install() const { install_fake_fluid(*this); }
};

}  // namespace kelmar::testing
