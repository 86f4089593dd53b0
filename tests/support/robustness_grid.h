// A reproducible grid of flash problems over the whole package for robustness checks: points of
// temperature (150-900 K, uniform), pressure (1e4-3e7 Pa, uniform in log P) and feeds of one to
// twelve of the package's compounds (amounts uniform in log over 1e-3..1 mol), drawn from a
// 64-bit Mersenne twister with a fixed seed (its output sequence is fixed by the language
// standard, so the grid is the same with every compiler). Each point is judged by the checks of
// an equilibrium through the exports: the PT flash's status and warnings, its material balance,
// equal fugacities x_i phi_i across its phases, the independent stability check of its answer
// (tests/support/tangent_plane_check.h), the check that every phase lies on the lowest root of
// its composition (tests/support/lowest_root_check.h), and the PH flash at its total enthalpy
// with both checks of that answer too.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/lowest_root_check.h"
#include "tests/support/ph_flash_support.h"
#include "tests/support/tangent_plane_check.h"

namespace kelmar::testing {

struct GridPoint {
  double t = 0.0;
  double p = 0.0;
  std::vector<int> idx;
  std::vector<double> z;
};

// Uniform in [0, 1) from the top 53 bits of one draw.
inline double unit_draw(std::mt19937_64& g) {
  return static_cast<double>(g() >> 11) * 0x1.0p-53;
}

// Seeds of the grid: the robustness test's (drawn once from the system's random source), and the
// earlier one that the flash digest keeps, so that its reference file stays valid.
inline constexpr std::uint64_t kGridSeed = 1794700417u;
inline constexpr std::uint64_t kDigestGridSeed = 20240616u;

// COUNT grid points from SEED.
inline std::vector<GridPoint> robustness_grid(int count, std::uint64_t seed = kGridSeed) {
  std::mt19937_64 g(seed);
  std::vector<GridPoint> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    GridPoint pt;
    pt.t = 150.0 + 750.0 * unit_draw(g);
    pt.p = 1e4 * std::pow(3e7 / 1e4, unit_draw(g));
    const int m = 1 + std::min(11, static_cast<int>(12.0 * unit_draw(g)));
    std::array<int, 12> all{};
    for (int i = 0; i < 12; ++i) all[static_cast<std::size_t>(i)] = i;
    for (int i = 0; i < m; ++i) {  // partial Fisher-Yates shuffle: the first m are the feed
      const int j = i + std::min(11 - i, static_cast<int>((12 - i) * unit_draw(g)));
      std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(j)]);
      pt.idx.push_back(all[static_cast<std::size_t>(i)]);
      pt.z.push_back(std::pow(10.0, -3.0 * unit_draw(g)));
    }
    points.push_back(std::move(pt));
  }
  return points;
}

// What the checks found at one point.
struct PointVerdict {
  int pt_status = -99;
  bool documented_warning = false;   // the PT list holds one of -20001..-20004
  std::vector<int> pt_codes;
  int np = 0;
  double balance = 0.0;              // max_i |sum_k A_k x_ik - z_i| / sum z
  double fugacity = 0.0;             // max over i and phase pairs of |x_iA phi_iA - x_iB phi_iB|
  double ln_fugacity = 0.0;          // the same in ln(x phi), over x phi > 1e-6 (information)
  double ln_fugacity_all = 0.0;      // |ln(x phi)_A - ln(x phi)_B| over every component with x > 0
                                     // in both phases, traces included
  double dropped = 0.0;              // largest x* = (x phi)_B / phi_A of a fraction returned as 0
  bool lnphi_ok = true;              // every PPCALCLNPHI of the result answered 0
  bool enthalpy_ok = true;           // the total enthalpy of the result could be formed
  StabilityVerdict pt_check;         // the stability check of a status-0 PT answer
  bool ph_run = false;
  int ph_status = -99;
  std::vector<int> ph_codes;
  double ph_t = 0.0;
  double ph_error = 0.0;             // |T_PH - T|
  double ph_enthalpy_error = 0.0;    // |H of the PH answer - H of the PT answer| (J/mol of feed)
  StabilityVerdict ph_check;         // the stability check of a status-0 PH answer
  LowestRootVerdict pt_roots;        // the lowest-root check of a status-0 PT answer
  LowestRootVerdict ph_roots;        // the same of a status-0 PH answer
};

// Total enthalpy per mole of feed (J/mol, IGSW 0: ideal-gas parts included) of a PT result, by
// PHPROP with the state of each phase's kind. A range warning of a pure-compound correlation
// (the ideal-gas heat capacity continued beyond its range) is no failure; a fatal list is.
inline bool grid_total_enthalpy(const PtResult& r, double& h) {
  double sum = 0.0, amount = 0.0;
  std::vector<int> list;
  for (int i : r.idx) list.push_back(i + 1);
  for (int k = 0; k < r.np; ++k) {
    const int slot =
        interface_state().InterfacePhaseTable[static_cast<std::size_t>(r.present[static_cast<std::size_t>(k)])].slot;
    const RequestMask none{};
    const RequestMask value{true, false, false, false};
    int state = 0, aux = 0;
    double zf = 0.0, v = 0, dvdt = 0, dvdp = 0, hk = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
    std::array<double, 12> dvdn{}, lnphi{}, dlpdt{}, dlpdp{}, dhdn{}, dsdn{};
    std::array<double, 78> dlpdn{};
    ErrorBuffer<10> err;
    PHPROP(slot, 0, state, aux, zf, r.t, r.p, r.n(), list.data(),
           r.x.data() + static_cast<std::size_t>(k) * r.idx.size(), none, v, dvdt, dvdp,
           dvdn.data(), none, lnphi.data(), dlpdt.data(), dlpdp.data(), dlpdn.data(), 0, value, hk,
           dhdt, dhdp, dhdn.data(), s, dsdt, dsdp, dsdn.data(), err);
    if (ERRFAT(err)) return false;
    sum += r.amounts[static_cast<std::size_t>(k)] * hk;
    amount += r.amounts[static_cast<std::size_t>(k)];
  }
  h = sum / amount;
  return true;
}

inline bool is_documented_pt_warning(int code) { return code <= -20001 && code >= -20004; }

// The PH flash's warning that its final stability test found its answer unstable, and the PT
// warnings of its inner equilibria.
inline bool is_documented_ph_warning(int code) {
  return code == -20021 || is_documented_pt_warning(code);
}
inline bool has_documented_warning(const std::vector<int>& codes, bool (*documented)(int)) {
  for (int c : codes)
    if (documented(c)) return true;
  return false;
}

// The checks of an equilibrium of the phases of result R (its feed R.z): the phase count, the
// material balance, equal fugacities x_i phi_i through PPCALCLNPHI, and the fraction a dropped
// component would have.
inline void judge_equilibrium(const PtResult& r, PointVerdict& v) {
  v.np = r.np;
  const int n = r.n();
  double total = 0.0;
  for (double zi : r.z) total += zi;
  for (int i = 0; i < n; ++i) {
    double m = 0.0;
    for (int k = 0; k < r.np; ++k) m += r.amounts[static_cast<std::size_t>(k)] * r.X(i, k);
    v.balance = std::max(v.balance, std::fabs(m - r.z[static_cast<std::size_t>(i)]) / total);
  }
  std::vector<std::vector<double>> f(static_cast<std::size_t>(r.np));
  std::vector<std::vector<double>> phi(static_cast<std::size_t>(r.np));
  for (int k = 0; k < r.np; ++k) {
    std::vector<double> lnphi;
    if (!export_lnphi(r.present[static_cast<std::size_t>(k)], r.t, r.p, r.idx,
                      r.x.data() + k * n, lnphi)) {
      v.lnphi_ok = false;
      continue;
    }
    for (int i = 0; i < n; ++i) {
      phi[static_cast<std::size_t>(k)].push_back(std::exp(lnphi[static_cast<std::size_t>(i)]));
      f[static_cast<std::size_t>(k)].push_back(r.X(i, k) * phi[static_cast<std::size_t>(k)].back());
    }
  }
  for (int a = 0; v.lnphi_ok && a < r.np; ++a)
    for (int b = 0; b < r.np; ++b)
      for (int i = 0; i < n; ++i) {
        if (a == b) continue;
        const double fa = f[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)];
        const double fb = f[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)];
        if (r.X(i, a) == 0.0) {
          v.dropped = std::max(v.dropped, fb / phi[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)]);
          continue;
        }
        if (r.X(i, b) == 0.0 || b < a) continue;
        const double d = std::fabs(fa - fb);
        v.fugacity = std::isnan(d) ? INFINITY : std::max(v.fugacity, d);
        const double dl = std::fabs(std::log(fa) - std::log(fb));
        v.ln_fugacity_all = std::isnan(dl) ? INFINITY : std::max(v.ln_fugacity_all, dl);
        if (fa > 1e-6 && fb > 1e-6) v.ln_fugacity = std::max(v.ln_fugacity, dl);
      }
}

// The answer of PH flash PH of the feed IDX, Z at P in the record of a PT result.
inline PtResult result_of(const PhResult& ph, const std::vector<int>& idx,
                          const std::vector<double>& z, double p) {
  PtResult r;
  r.status = ph.status;
  r.idx = idx;
  r.z = z;
  r.t = ph.t;
  r.p = p;
  r.np = ph.np;
  r.present = ph.present;
  r.amounts = ph.amounts;
  r.x = ph.x;
  return r;
}

// Judge point PT: the PT flash, its checks, and the PH flash at its total enthalpy (PHPROP with
// IGSW 0). With STABILITY the PH flash runs warned or not and the stability check judges both
// answers; without it the PH flash runs only after an answer without a documented warning. The
// lowest-root check judges every status-0 answer of either flash, warned or not.
inline PointVerdict judge_point(const GridPoint& pt, bool stability = true) {
  PointVerdict v;
  const PtResult r = pt_flash(pt.idx, pt.z, pt.t, pt.p);
  v.pt_status = r.status;
  v.pt_codes = interface_codes();
  for (int c : v.pt_codes) v.documented_warning = v.documented_warning || is_documented_pt_warning(c);
  if (r.status != 0) return v;
  judge_equilibrium(r, v);
  v.pt_roots = check_lowest_roots(answer_of(r));
  if (stability) v.pt_check = check_stability(answer_of(r));
  if (!stability && v.documented_warning) return v;
  double h = 0.0;
  if (!grid_total_enthalpy(r, h)) {
    v.enthalpy_ok = false;
    return v;
  }
  v.ph_run = true;
  const PhResult ph = ph_flash(pt.idx, pt.z, pt.p, h);
  v.ph_status = ph.status;
  v.ph_codes = ph.codes;
  v.ph_t = ph.t;
  v.ph_error = std::fabs(ph.t - pt.t);
  if (std::isnan(v.ph_error)) v.ph_error = INFINITY;
  if (ph.status == 0) {
    double h_ph = 0.0;
    v.ph_enthalpy_error =
        grid_total_enthalpy(result_of(ph, pt.idx, pt.z, pt.p), h_ph) ? std::fabs(h_ph - h) : INFINITY;
    if (std::isnan(v.ph_enthalpy_error)) v.ph_enthalpy_error = INFINITY;
  }
  if (ph.status == 0) v.ph_roots = check_lowest_roots(answer_of(ph, pt.idx, pt.z, pt.p));
  if (stability && ph.status == 0) v.ph_check = check_stability(answer_of(ph, pt.idx, pt.z, pt.p));
  return v;
}

// The tolerances of the grid.
inline constexpr double kBalanceTolerance = 1e-10;
inline constexpr double kFugacityTolerance = 1e-7;
inline constexpr double kTemperatureTolerance = 1e-3;
inline constexpr double kEnthalpyTolerance = 1e-3;  // J/mol of feed: the PH flash's own

// The PT answer is an equilibrium of its phases and, unless it carries a documented warning, the
// PH flash at its enthalpy returns its temperature.
inline bool passes(const PointVerdict& v) {
  if (v.pt_status != 0 || !v.lnphi_ok) return false;
  if (v.balance > kBalanceTolerance || v.fugacity > kFugacityTolerance) return false;
  if (v.documented_warning) return true;
  return v.enthalpy_ok && v.ph_run && v.ph_status == 0 && v.ph_error <= kTemperatureTolerance;
}

// The PT answer is an equilibrium of its phases: status 0, every phase evaluated, material
// balance and equal fugacities x_i phi_i.
inline bool pt_equilibrium(const PointVerdict& v) {
  return v.pt_status == 0 && v.lnphi_ok && v.balance <= kBalanceTolerance &&
         v.fugacity <= kFugacityTolerance;
}

// A stability failure of an answer with status 0: the check found it unstable without a
// documented warning, or found a lower equilibrium that a free candidate of it could hold.
inline bool stability_failure(const StabilityVerdict& c, bool documented) {
  return (c.unstable() && !documented) || c.missed_holdable();
}

// The PH round trip of a point whose PT answer has status 0.
enum class RoundTrip {
  kNotRun,            // no total enthalpy could be formed
  kSameTemperature,   // the PH answer lies within the temperature tolerance of T
  kElsewhere,         // the PT answer is unstable and the PH answer a stable one of another T
                      // with the same enthalpy: legitimate
  kOtherTemperature,  // any other PH answer at another T
  kFailed,            // the PH flash did not answer 0
};

inline RoundTrip round_trip(const PointVerdict& v) {
  if (!v.ph_run) return RoundTrip::kNotRun;
  if (v.ph_status != 0) return RoundTrip::kFailed;
  if (v.ph_error <= kTemperatureTolerance) return RoundTrip::kSameTemperature;
  if (v.pt_check.unstable() && v.ph_check.evaluated && !v.ph_check.unstable())
    return RoundTrip::kElsewhere;
  return RoundTrip::kOtherTemperature;
}

}  // namespace kelmar::testing
