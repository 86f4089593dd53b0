// Test-only helpers around PPPTFLASH on the real package (its compounds and phases named in
// package_support.h): one call with its results in a
// record, the ln phi of a returned phase through PPCALCLNPHI (or PHPROP with another state
// request), the reduced Gibbs energy of a result and of single phases, an independent stability
// test of a result, and bubble and dew pressures found by successive substitution on the
// fugacity coefficients.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "tests/support/package_support.h"
#include "tests/support/phprop_call.h"

namespace kelmar::testing {

inline bool initialise_package() { return call_ppinit() == 0; }

struct PtResult {
  int32_t status = -99;
  int32_t np = -1;
  std::array<int32_t, 3> present{-1, -1, -1};
  std::array<double, 3> amounts{};
  std::vector<double> x;  // N by 3, column by column
  std::vector<int> idx;
  std::vector<double> z;
  double t = 0.0, p = 0.0;

  int n() const { return static_cast<int>(idx.size()); }
  double X(int i, int k) const { return x[static_cast<std::size_t>(k * n() + i)]; }  // 0-based
  // Index among the present phases of interface phase PHASE, -1 when absent.
  int find(int phase) const {
    for (int k = 0; k < np; ++k)
      if (present[static_cast<std::size_t>(k)] == phase) return k;
    return -1;
  }
};

// A named PT flash state of a test table: compounds (interface indices), feed amounts, T (K) and
// P (Pa); and the same with the interface phases expected present, in any order.
struct FlashState {
  const char* name = "";
  std::vector<int> idx;
  std::vector<double> z;
  double t = 0.0, p = 0.0;
};
struct FlashCase : FlashState {
  std::vector<int> phases;
};
// A table case prints as its name (GoogleTest would otherwise print its bytes).
inline void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

inline PtResult pt_flash(const std::vector<int>& idx, const std::vector<double>& z, double t,
                         double p, std::vector<int> phases = {0, 1, 2}) {
  PtResult r;
  r.idx = idx;
  r.z = z;
  r.t = t;
  r.p = p;
  r.x.assign(idx.size() * 3, 0.0);
  const int32_t nph = static_cast<int32_t>(phases.size());
  const int32_t n = static_cast<int32_t>(idx.size());
  r.status = PPPTFLASH(&nph, phases.data(), &p, &t, &n, idx.data(), z.data(), &r.np,
                       r.present.data(), r.amounts.data(), r.x.data());
  return r;
}

// The interface phases present in R, sorted.
inline std::vector<int> sorted_present(const PtResult& r) {
  std::vector<int> got(r.present.begin(), r.present.begin() + std::max(0, std::min(3, r.np)));
  std::sort(got.begin(), got.end());
  return got;
}

// The codes the interface's list holds after the last export.
inline std::vector<int> interface_codes() {
  const ErrorList& e = interface_state().errors;
  return std::vector<int>(e.codes, e.codes + e.stored());
}

// ln phi (by list position) of interface phase PHASE at composition X of the compounds IDX,
// through PPCALCLNPHI. Returns false when the export did not answer 0.
inline bool export_lnphi(int phase, double t, double p, const std::vector<int>& idx,
                         const double* x, std::vector<double>& lnphi) {
  const int32_t ph = phase, n = static_cast<int32_t>(idx.size()), yes = 1, no = 0;
  lnphi.assign(idx.size(), 0.0);
  std::array<double, 144> scratch{};
  return PPCALCLNPHI(&ph, &t, &p, &n, idx.data(), x, &yes, lnphi.data(), &no, scratch.data(),
                     &no, scratch.data(), &no, scratch.data()) == 0;
}

// ln phi (by list position) of interface phase PHASE at composition X of the compounds IDX:
// with state request 2002 as the property exports evaluate it (through PPCALCLNPHI), with any
// other request through PHPROP directly, also returning the found state, the single-root flag
// and the compressibility factor. Returns false when the evaluation reported an error.
inline bool phase_lnphi(int phase, double t, double p, const std::vector<int>& idx,
                        const double* x, std::vector<double>& lnphi, int request = 2002,
                        int* found_state = nullptr, int* aux_out = nullptr,
                        double* z_out = nullptr) {
  if (request == 2002 && found_state == nullptr && aux_out == nullptr && z_out == nullptr)
    return export_lnphi(phase, t, p, idx, x, lnphi);
  const int slot = interface_state().InterfacePhaseTable[static_cast<std::size_t>(phase)].slot;
  std::vector<int> list;
  for (int i : idx) list.push_back(i + 1);
  const int n = static_cast<int>(idx.size());
  PhpropOutputs o;
  call_phprop({.islot = slot, .iopt = request, .t = t, .p = p, .nc = n, .list = list.data(),
               .x = x, .lf = kValue},
              o);
  lnphi.assign(o.lnphi.begin(), o.lnphi.begin() + n);
  if (found_state != nullptr) *found_state = o.istate;
  if (aux_out != nullptr) *aux_out = o.iaux;
  if (z_out != nullptr) *z_out = o.zout;
  return !ERRFAT(o.err);
}

// sum_i x_i (ln x_i + ln phi_i) of one phase, over x_i > 0.
inline double phase_g(const double* x, const std::vector<double>& lnphi) {
  double g = 0.0;
  for (std::size_t i = 0; i < lnphi.size(); ++i)
    if (x[i] > 0.0) g += x[i] * (std::log(x[i]) + lnphi[i]);
  return g;
}

// Reduced Gibbs energy per mole of feed of a result (ln phi of each phase as the exports give,
// or with state request REQUEST as phase_lnphi takes it).
inline double result_g(const PtResult& r, int request = 2002) {
  double total = 0.0;
  for (int k = 0; k < r.np; ++k) total += r.amounts[static_cast<std::size_t>(k)];
  double g = 0.0;
  for (int k = 0; k < r.np; ++k) {
    std::vector<double> lnphi;
    if (!phase_lnphi(r.present[static_cast<std::size_t>(k)], r.t, r.p, r.idx,
                     r.x.data() + k * r.n(), lnphi, request))
      return NAN;
    g += r.amounts[static_cast<std::size_t>(k)] / total * phase_g(r.x.data() + k * r.n(), lnphi);
  }
  return g;
}

// The stability test of the engine run again on a returned result, over every phase group of
// the problem the flash set up; the present phases are evaluated as the engine does (state
// request 0). Returns the StabilityIndicator, or 99 when the test reported.
inline int retest_stability(const PtResult& r) {
  const EquilibriumProblem& pr = problem();
  const int n = r.n();
  std::array<int, 3> labels{}, states{};
  std::array<Logical, 3> sroot{};
  std::array<double, 3> beta{}, zf{};
  std::array<double, 36> x{}, lnphi{};
  double total = 0.0;
  for (int k = 0; k < r.np; ++k) total += r.amounts[static_cast<std::size_t>(k)];
  for (int k = 0; k < r.np; ++k) {
    const int phase = r.present[static_cast<std::size_t>(k)];
    const int slot = interface_state().InterfacePhaseTable[static_cast<std::size_t>(phase)].slot;
    labels[static_cast<std::size_t>(k)] = pr.LABEL[PhaseSlot{slot}];
    beta[static_cast<std::size_t>(k)] = r.amounts[static_cast<std::size_t>(k)] / total;
    std::vector<double> lp;
    phase_lnphi(phase, r.t, r.p, r.idx, r.x.data() + k * n, lp, 0,
                &states[static_cast<std::size_t>(k)], &sroot[static_cast<std::size_t>(k)],
                &zf[static_cast<std::size_t>(k)]);
    for (int i = 0; i < n; ++i) {
      x[static_cast<std::size_t>(k * 12 + i)] = r.X(i, k);
      lnphi[static_cast<std::size_t>(k * 12 + i)] = lp[static_cast<std::size_t>(i)];
    }
  }
  Logical complete = kTrue;
  int indicator = 0, nret = 0;
  std::array<int, kMaxTrials> pd{}, stret{}, srret{};
  std::array<double, 12 * kMaxTrials> w{};
  std::array<double, kMaxTrials> zret{}, gret{};
  ErrorBuffer<10> err;
  AXSTAB(r.t, r.p, r.np, labels.data(), 0, 0.0, x.data(), beta.data(), states.data(),
         lnphi.data(), zf.data(), sroot.data(), 0, 1, kFalse, complete, indicator, nret, pd.data(),
         w.data(), zret.data(), stret.data(), srret.data(), gret.data(), -1, err);
  return err.count == 0 ? indicator : 99;
}

// Saturation pressure at T of feed Z as the incipient-phase limit of the vapour (0) and the
// liquid (1) phase of the package: at the bubble point the liquid has the feed composition and
// sum_i z_i phi_i^L / phi_i^V(y) = 1; at the dew point the vapour has it and
// sum_i z_i phi_i^V / phi_i^L(x) = 1. Successive substitution on the incipient composition with
// a secant step on ln P from the start P0. Returns NAN when it does not converge.
inline double saturation_pressure(bool bubble, const std::vector<int>& idx,
                                  const std::vector<double>& z, double t, double p0) {
  const int n = static_cast<int>(idx.size());
  const int feed_phase = bubble ? kLiquidPhase : kVapourPhase;
  const int new_phase = bubble ? kVapourPhase : kLiquidPhase;
  std::vector<double> w = z;  // incipient composition
  auto residual = [&](double p, std::vector<double>& wnew) -> double {
    std::vector<double> lf, ln;
    for (int it = 0; it < 200; ++it) {
      if (!phase_lnphi(feed_phase, t, p, idx, z.data(), lf, 2002) ||
          !phase_lnphi(new_phase, t, p, idx, w.data(), ln, 2002))
        return NAN;
      double s = 0.0;
      wnew.assign(static_cast<std::size_t>(n), 0.0);
      for (int i = 0; i < n; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i);
        wnew[ii] = z[ii] * std::exp(lf[ii] - ln[ii]);
        s += wnew[ii];
      }
      double change = 0.0;
      for (int i = 0; i < n; ++i) {
        const std::size_t ii = static_cast<std::size_t>(i);
        change = std::fmax(change, std::fabs(wnew[ii] / s - w[ii]));
        w[ii] = wnew[ii] / s;
      }
      if (change < 1e-14) return std::log(s);
    }
    return NAN;
  };
  std::vector<double> scratch;
  double p1 = p0, p2 = p0 * 1.01;
  double f1 = residual(p1, scratch), f2 = residual(p2, scratch);
  for (int it = 0; it < 100; ++it) {
    if (std::isnan(f1) || std::isnan(f2)) return NAN;
    if (std::fabs(f2) < 1e-13) return p2;
    const double l1 = std::log(p1), l2 = std::log(p2);
    double l3 = l2 - f2 * (l2 - l1) / (f2 - f1);
    l3 = std::fmax(l2 - 0.5, std::fmin(l2 + 0.5, l3));
    p1 = p2;
    f1 = f2;
    p2 = std::exp(l3);
    f2 = residual(p2, scratch);
  }
  return NAN;
}

}  // namespace kelmar::testing
