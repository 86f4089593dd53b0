// A small model family for tests of the property machinery: the gas truncated after the second
// virial coefficient, with analytic derivatives of every property class, and an ideal-gas
// routine with a linear heat capacity. With every B_ij zero it is the ideal gas.
//
//   B_ij(T) = b_ij - a_ij / T (m3/mol), n = sum x, y = x / n,
//   B = sum_ij y_i y_j B_ij, s_i = sum_j y_j B_ij (' marks d/dT)
//   V = n R T / P + n B
//   ln phi_i = P / (R T) (2 s_i - B)
//   d ln phi_i / d n_k = 2 P / (n R T) (B_ik - s_i - s_k + B)
//   H_dep = n P (B - T B'),  S_dep = -n P B'
//   H = sum x_i HIG_i + H_dep,  S = sum x_i (SIG_i - R ln(y_i P / 1e5)) + S_dep  (IGSW 0)
//
// The family keeps the cubic equation of state's protocol: its cache check follows the same
// rules; the temperature-dependent terms B_ij(T) are computed only when a set-up is given LTEMP
// true (so a caller that forgets to ask for them gets stale values); the evaluations read only
// the state the last set-up prepared. It counts and records every call.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "models/phprop.h"
#include "tests/support/model_seams.h"

namespace kelmar::testing {

struct SetupCall {
  bool ltemp = false;
  int lt = 0;
  int ln = 0;
  int ireq = 0;
  double t = 0.0;
  double p = 0.0;
  int nc = 0;
  std::array<int, 12> list{};
  std::array<double, 12> x{};
  std::array<int, kModelOptions> opts{};
};

struct VirialFamily {
  static constexpr double R = 8.31441;
  // B_ij(T) = b_ij - a_ij / T, by compound number (1-based; row and column 0 unused).
  double b[13][13] = {};
  double a[13][13] = {};

  // Behaviour.
  std::array<int, 10> found_for_request = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // IFOUND by IREQ
  std::vector<int> found_sequence;  // when given: IFOUND of the first set-ups, in call order
  int iaux = 0;
  std::function<int(const SetupCall&)> setup_error;  // code the set-up reports (0: none)
  int define_error = 0;
  int nstore = 3;
  int nkind = 2;
  std::array<int, 2> kinds = {1, 2};

  // Records.
  int define_calls = 0;
  int check_calls = 0;
  int temperature_terms = 0;
  int lnphi_calls = 0;
  int volume_calls = 0;
  int hs_calls = 0;
  std::vector<int> define_nopt;
  std::vector<std::array<int, kModelOptions>> define_options;
  std::vector<bool> define_lflag;
  std::vector<SetupCall> setups;
  std::vector<std::pair<bool, bool>> checks;  // (LSETUP, LTEMP) returned
  std::vector<bool> mode_switches;

  // Cache keys of the check.
  Counter last_call = kNoKey;
  Counter last_state = kNoKey;
  int last_slot = -1;
  int last_lt = -1;
  int last_ln = -1;

  // Temperature-dependent terms (by compound number) and the temperature they were made at.
  double t_terms = std::numeric_limits<double>::quiet_NaN();
  double Bt[13][13] = {};
  double dBt[13][13] = {};
  double d2Bt[13][13] = {};

  // Prepared mixture state.
  double T = 0.0, P = 0.0, n = 0.0;
  int nc = 0;
  std::array<int, 12> list{};
  std::array<double, 12> x{};
  double B = 0.0, dB = 0.0, d2B = 0.0;
  std::array<double, 12> s{}, ds{};

  // Symmetric parameters of a compound pair.
  void set_pair(int i, int j, double bij, double aij) {
    b[i][j] = b[j][i] = bij;
    a[i][j] = a[j][i] = aij;
  }
};

inline VirialFamily& virial() {
  static VirialFamily f;
  return f;
}

namespace virial_ops {

inline void define(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
                   int& nkind, std::array<int, 2>& kinds, ErrorList& err) {
  VirialFamily& f = virial();
  ++f.define_calls;
  f.define_nopt.push_back(nopt);
  f.define_options.push_back(options);
  f.define_lflag.push_back(lflag);
  err.reset();
  if (f.define_error != 0) {
    err.append(f.define_error);
    return;
  }
  nstore = f.nstore;
  nkind = f.nkind;
  kinds = f.kinds;
}

// The cubic equation of state's cache rule.
inline void check(Counter c, Counter s, int lt, int ln, int islot, bool& lsetup, bool& ltemp) {
  VirialFamily& f = virial();
  ++f.check_calls;
  if (c != f.last_call) {
    lsetup = true;
    f.last_ln = ln;
    if (s == f.last_state && lt > f.last_lt) {
      ltemp = true;
      f.last_lt = lt;
    } else if (s == f.last_state && islot == f.last_slot) {
      ltemp = false;
    } else {
      ltemp = true;
      f.last_lt = lt;
    }
  } else if (islot != f.last_slot) {
    lsetup = ltemp = true;
    f.last_ln = ln;
    f.last_lt = lt;
  } else if (lt > f.last_lt) {
    lsetup = ltemp = true;
    f.last_ln = ln;
    f.last_lt = lt;
  } else if (ln > f.last_ln) {
    lsetup = true;
    ltemp = false;
    f.last_ln = ln;
  } else {
    lsetup = ltemp = false;
  }
  f.last_call = c;
  f.last_state = s;
  f.last_slot = islot;
  f.checks.emplace_back(lsetup, ltemp);
}

inline void setup(bool ltemp, int lt, int ln, const int* opts, int ireq, int& ifound, int& iaux,
                  double t, double p, int nc, const int* list, const double* x, ErrorList& err) {
  VirialFamily& f = virial();
  err.reset();
  SetupCall call;
  call.ltemp = ltemp;
  call.lt = lt;
  call.ln = ln;
  call.ireq = ireq;
  call.t = t;
  call.p = p;
  call.nc = nc;
  for (int k = 0; k < nc; ++k) {
    call.list[k] = list[k];
    call.x[k] = x[k];
  }
  for (int k = 0; k < kModelOptions; ++k) call.opts[k] = opts[k];
  f.setups.push_back(call);
  if (f.setup_error) {
    if (const int code = f.setup_error(call)) {
      err.append(code);
      return;
    }
  }
  if (ltemp) {
    ++f.temperature_terms;
    f.t_terms = t;
    for (int i = 1; i <= 12; ++i) {
      for (int j = 1; j <= 12; ++j) {
        f.Bt[i][j] = f.b[i][j] - f.a[i][j] / t;
        f.dBt[i][j] = f.a[i][j] / (t * t);
        f.d2Bt[i][j] = -2.0 * f.a[i][j] / (t * t * t);
      }
    }
  }
  f.T = t;
  f.P = p;
  f.nc = nc;
  f.n = 0.0;
  for (int k = 0; k < nc; ++k) {
    f.list[k] = list[k];
    f.x[k] = x[k];
    f.n += x[k];
  }
  f.B = f.dB = f.d2B = 0.0;
  for (int i = 0; i < nc; ++i) {
    f.s[i] = f.ds[i] = 0.0;
    for (int j = 0; j < nc; ++j) {
      const double yj = x[j] / f.n;
      f.s[i] += yj * f.Bt[list[i]][list[j]];
      f.ds[i] += yj * f.dBt[list[i]][list[j]];
      f.d2B += x[i] / f.n * yj * f.d2Bt[list[i]][list[j]];
    }
    f.B += x[i] / f.n * f.s[i];
    f.dB += x[i] / f.n * f.ds[i];
  }
  ifound = (ireq >= 0 && ireq <= 9) ? f.found_for_request[ireq] : 0;
  const size_t k = f.setups.size() - 1;
  if (k < f.found_sequence.size()) ifound = f.found_sequence[k];
  iaux = f.iaux;
}

inline void mode_switch(bool on) { virial().mode_switches.push_back(on); }

inline void lnphi(int, const int*, const double*, double, double, const DerivFlags& d,
                  double& zout, double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn) {
  VirialFamily& f = virial();
  ++f.lnphi_calls;
  const double rt = VirialFamily::R * f.T;
  zout = 1.0 + f.B * f.P / rt;
  for (int i = 0; i < f.nc; ++i) {
    const double g = 2.0 * f.s[i] - f.B;
    lnphi[i] = f.P / rt * g;
    if (d.dT) dlpdt[i] = f.P / VirialFamily::R * ((2.0 * f.ds[i] - f.dB) / f.T - g / (f.T * f.T));
    if (d.dP) dlpdp[i] = g / rt;
  }
  if (d.dN) {
    for (int k = 1; k <= f.nc; ++k) {
      for (int i = 1; i <= k; ++i) {
        const double bik = f.Bt[f.list[i - 1]][f.list[k - 1]];
        dlpdn[k * (k - 1) / 2 + i - 1] =
            2.0 * f.P / (f.n * rt) * (bik - f.s[i - 1] - f.s[k - 1] + f.B);
      }
    }
  }
}

inline void volume(int, const int*, const double*, double, double, const DerivFlags& d,
                   double& v, double& dvdt, double& dvdp, double* dvdn) {
  VirialFamily& f = virial();
  ++f.volume_calls;
  const double r = VirialFamily::R;
  v = f.n * r * f.T / f.P + f.n * f.B;
  if (d.dT) dvdt = f.n * r / f.P + f.n * f.dB;
  if (d.dP) dvdp = -f.n * r * f.T / (f.P * f.P);
  if (d.dN)
    for (int k = 0; k < f.nc; ++k) dvdn[k] = r * f.T / f.P + 2.0 * f.s[k] - f.B;
}

inline void enthalpy_entropy(int, const int*, const double*, double, double, int igsw,
                             const DerivFlags& d, double& h, double& dhdt, double& dhdp,
                             double* dhdn, double& s, double& dsdt, double& dsdp, double* dsdn) {
  VirialFamily& f = virial();
  ++f.hs_calls;
  const double r = VirialFamily::R;
  const double n = f.n;
  const double P = f.P;
  const double T = f.T;
  h = n * P * (f.B - T * f.dB);
  s = -n * P * f.dB;
  if (d.dT) {
    dhdt = -n * P * T * f.d2B;
    dsdt = -n * P * f.d2B;
  }
  if (d.dP) {
    dhdp = n * (f.B - T * f.dB);
    dsdp = -n * f.dB;
  }
  if (d.dN) {
    for (int k = 0; k < f.nc; ++k) {
      dhdn[k] = P * ((2.0 * f.s[k] - f.B) - T * (2.0 * f.ds[k] - f.dB));
      dsdn[k] = -P * (2.0 * f.ds[k] - f.dB);
    }
  }
  if (igsw != 0) return;
  const IdealGasCache& ig = ideal_gas_cache();
  for (int k = 0; k < f.nc; ++k) {
    const int c = f.list[k] - 1;
    const double mix = r * std::log(f.x[k] / n * P / 1.0e5);
    h += f.x[k] * ig.HIG[c];
    s += f.x[k] * (ig.SIG[c] - mix);
    if (d.dT) {
      dhdt += f.x[k] * ig.CPIG[c];
      dsdt += f.x[k] * ig.CPIG[c] / T;
    }
    if (d.dN) {
      dhdn[k] += ig.HIG[c];
      dsdn[k] += ig.SIG[c] - mix;
    }
  }
  if (d.dP) dsdp += -n * r / P;
}

}  // namespace virial_ops

inline constexpr ModelFamily kVirialFamily{
    .defineModel = &virial_ops::define,
    .checkCache = &virial_ops::check,
    .setupState = &virial_ops::setup,
    .modeSwitch = &virial_ops::mode_switch,
    .evalLnPhi = &virial_ops::lnphi,
    .evalVolume = &virial_ops::volume,
    .evalEnthalpyEntropy = &virial_ops::enthalpy_entropy,
};

// An ideal-gas routine with Cp_i = A_i + B_i T, H_i = 0 and S_i = S0_i at 298.15 K; counts its
// calls and can be told to fail.
struct LinearIdealGas {
  std::array<double, 12> A{};
  std::array<double, 12> Bc{};
  std::array<double, 12> S0{};
  int fail_code = 0;
  int calls = 0;
  std::vector<bool> lcp;
  std::vector<double> t;
  std::vector<int> n;
};

inline LinearIdealGas& linear_ideal_gas() {
  static LinearIdealGas g;
  return g;
}

inline void linear_ideal_gas_routine(int n, const int* list, double t, bool lcp, double* h,
                                     double* s, double* cp, ErrorList& err) {
  LinearIdealGas& g = linear_ideal_gas();
  ++g.calls;
  g.lcp.push_back(lcp);
  g.t.push_back(t);
  g.n.push_back(n);
  err.reset();
  if (g.fail_code != 0) {
    err.append(g.fail_code);
    return;
  }
  constexpr double t0 = 298.15;
  const int m = n < 0 ? -n : n;
  for (int j = 0; j < m; ++j) {
    const int c = list[j] - 1;
    const int pos = n < 0 ? c : j;
    h[pos] = g.A[c] * (t - t0) + 0.5 * g.Bc[c] * (t * t - t0 * t0);
    s[pos] = g.S0[c] + g.A[c] * std::log(t / t0) + g.Bc[c] * (t - t0);
    if (lcp) cp[pos] = g.A[c] + g.Bc[c] * t;
  }
}

// The three-compound mixture of the property tests: virial parameters of every pair, and the
// ideal-gas heat capacities and entropies of compounds 1 to 3.
inline void set_three_compound_mixture() {
  VirialFamily& f = virial();
  f.set_pair(1, 1, 4.0e-5, 0.025);
  f.set_pair(2, 2, 6.0e-5, 0.045);
  f.set_pair(3, 3, 9.0e-5, 0.070);
  f.set_pair(1, 2, 5.0e-5, 0.032);
  f.set_pair(1, 3, 6.5e-5, 0.041);
  f.set_pair(2, 3, 7.5e-5, 0.056);
  LinearIdealGas& g = linear_ideal_gas();
  g.A = {20.0, 30.0, 45.0};
  g.Bc = {0.05, 0.04, 0.08};
  g.S0 = {186.0, 229.0, 270.0};
}

// Model constants for three compounds, the test family in place of type 17 and the linear
// ideal gas in the cache, with the parameters of the three-compound mixture.
inline void use_three_compound_virial_mixture() {
  reset_models(3);
  install_family(17, &kVirialFamily);
  install_ideal_gas_routine(&linear_ideal_gas_routine);
  set_three_compound_mixture();
}

}  // namespace kelmar::testing
