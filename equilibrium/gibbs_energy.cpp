// Gibbs energy of a phase distribution: the plain form (every phase evaluated) and the objective
// of the first-order minimisation, which also evaluates solid-like phases from the free phases'
// chemical potentials and carries the Lagrange term of a mass or volume fraction spec.
//
// A failed callee leaves its entries at the free tail of the list; when its last entry is fatal
// the routine counts them, appends its own code and returns; warnings are counted and kept.
#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/phase_evaluation.h"

namespace kelmar {

namespace {

constexpr int kTpgePropertyFailed = 20121;
constexpr int kTpgeBadPosition = 20122;
constexpr int kTpgfPropertyFailed = 20111;
constexpr int kTpgfNoFreeAmount = 20112;
constexpr int kTpgfSolidFailed = 20113;
constexpr int kTpgfBadPosition = 20114;
constexpr int kTpgfMolarMassFailed = 20115;

constexpr int kOwnKind = 0;          // state request: the state of the phase's own kind
constexpr double kPresentFraction = 1e-20;  // an indirect kind-3 phase above it is present

// Volume request mask of AXTPGF: [value, d/dT, d/dP, d/dn]; the first and fourth words are
// rewritten at every call.
constinit RequestMask tpgf_volume_mask{};

// BETA(k) sum_i X(i,k) (ln X(i,k) + LPHI(i,k)) over X(i,k) > SMALL.
double contribution(const double* x, const double* beta, const double* lphi, int k) {
  const double small = machine().SMALL;
  const int nc = problem().NC;
  double s = 0.0;
  for (int i = 1; i <= nc; ++i) {
    const double xi = at12(x, i, k);
    if (xi > small) s += xi * (std::log(xi) + at12(lphi, i, k));
  }
  return beta[k - 1] * s;
}

// The state request of both routines.
int state_request(Logical streq) {
  return (is_true(problem().BOTH) && is_true(streq)) ? chosen_root_request() : kOwnKind;
}

// A callee's list SUB ended with a fatal entry.
bool last_is_fatal(const ErrorList& sub) {
  return sub.count != 0 && last_code(sub) > kLastWarningCode;
}

}  // namespace

void AXTPGE(double t, double pr, int np, const double* x, const double* beta, const int* pos,
            Logical streq, double* lphi, double* zph, double& g, int* istate, int* iaux,
            ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();

  // 1.
  g = mc.BIG;
  const int iopt = state_request(streq);

  // 2.
  for (int k = 1; k <= np; ++k) {
    if (pos[k - 1] < 1 || pos[k - 1] > p.NPH) {
      err.append(kTpgeBadPosition);
      return;
    }
    double v = 0.0;
    ErrorList sub = err.tail();
    evaluate_phase(slot_of_label(pos[k - 1]), iopt, t, pr, x + col12(k), PhaseRequest{},
                   lphi + col12(k), nullptr, v, nullptr, istate[k - 1], iaux[k - 1], zph[k - 1],
                   sub);
    err.absorb(sub);
    if (last_is_fatal(sub)) {
      err.append(kTpgePropertyFailed);
      return;
    }
  }

  // 3.
  g = 0.0;
  for (int k = 1; k <= np; ++k) g += contribution(x, beta, lphi, k);
}

void AXTPGF(int scode, double sval, double t, double pr, int ndir, const int* ldir, int nk5,
            const int* lk5, int nk3, const int* lk3, const double* x, const double* beta,
            const int* pos, Logical streq, int kspec, double& theta, double* lphi, double* wgt,
            double* zph, double& g, int* istate, int* iaux, int* indir, Logical& indprs,
            ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;
  const int iopt = state_request(streq);

  // 1.
  const bool mass = scode == -6;
  const bool vol = scode == -7;
  tpgf_volume_mask.value = vol;
  tpgf_volume_mask.dN = vol;
  const RequestMask lnphi_mask{true, false, false, false};
  const RequestMask no_lnphi{};

  // A phase index of a list must name a column of the distribution.
  auto valid_phase = [](int k) { return k >= 1 && k <= kMaxCoexisting; };
  auto valid_position = [&](int k) { return pos[k - 1] >= 1 && pos[k - 1] <= p.NPH; };
  auto kind_of = [&](int k) { return p.KINDPH[PhaseSlot{slot_of_label(pos[k - 1])}]; };

  // 2.
  std::array<int, 2 * kMaxCoexisting> free_list{};
  int nfree = 0;
  for (int j = 0; j < ndir && nfree < 2 * kMaxCoexisting; ++j) free_list[nfree++] = ldir[j];
  for (int j = 0; j < nk3 && nfree < 2 * kMaxCoexisting; ++j) free_list[nfree++] = lk3[j];
  if (nfree == 0)
    for (int j = 0; j < nk5 && nfree < 2 * kMaxCoexisting; ++j) free_list[nfree++] = lk5[j];
  for (int j = 0; j < nk5; ++j)
    if (valid_phase(lk5[j])) indir[lk5[j] - 1] = 1;
  indprs = kFalse;
  g = 0.0;
  std::array<double, kMaxCoexisting> w{};

  // The molar masses of phase k (mixture into W(k), pure ones into WGT(.,k)); false after an
  // entry of MWMIX, with 20115 appended.
  auto molar_masses = [&](int k) {
    ErrorList sub = err.tail();
    MWMIX(p.NCSEL, p.ICL.ptr(), x + col12(k), kTrue, w[static_cast<std::size_t>(k - 1)],
          wgt + col12(k), sub);
    if (sub.count == 0) return true;
    err.absorb(sub);
    err.append(kTpgfMolarMassFailed);
    return false;
  };

  // 3. Free evaluations.
  for (int j = 0; j < nfree; ++j) {
    const int k = free_list[static_cast<std::size_t>(j)];
    if (!valid_phase(k)) {
      err.append(kTpgfBadPosition);
      return;
    }
    indir[k - 1] = 0;
    if (!valid_position(k)) {
      err.append(kTpgfBadPosition);
      return;
    }
    ErrorList sub = err.tail();
    evaluate_phase(slot_of_label(pos[k - 1]), iopt, t, pr, x + col12(k), tpgf_volume_mask,
                   lnphi_mask, lphi + col12(k), nullptr, w[static_cast<std::size_t>(k - 1)],
                   wgt + col12(k), istate[k - 1], iaux[k - 1], zph[k - 1], sub);
    if (last_is_fatal(sub)) {
      if (kind_of(k) == 3) {
        indir[k - 1] = last_code(sub);
        continue;
      }
      err.absorb(sub);
      err.append(kTpgfPropertyFailed);
      return;
    }
    err.absorb(sub);
    if (mass && !molar_masses(k)) return;
    g += contribution(x, beta, lphi, k);
  }

  // 4. Mean state of the free phases (those of LDIR).
  bool ok = false;
  std::array<double, kMaxComponents> zf{}, lf{};
  if (nk5 > 0 || nk3 > 0) {
    double s = 0.0;
    for (int j = 0; j < ndir; ++j)
      if (valid_phase(ldir[j])) s += beta[ldir[j] - 1];
    ok = s >= mc.SMALL;
    for (int i = 1; i <= nc; ++i) {
      const auto u = static_cast<std::size_t>(i - 1);
      double zi = 0.0;
      int m = 0;
      for (int j = 0; j < ndir; ++j) {
        const int k = ldir[j];
        if (!valid_phase(k)) continue;
        zi += beta[k - 1] * at12(x, i, k);
        if (m == 0 || at12(lphi, i, k) < at12(lphi, i, m)) m = k;
      }
      zf[u] = zi / std::max(mc.SMALL, s);
      if (m == 0) continue;  // no free phase: the mean state is not used (OK is false)
      double e = 0.0;
      for (int j = 0; j < ndir; ++j) {
        const int k = ldir[j];
        if (!valid_phase(k)) continue;
        const double arg =
            std::clamp(at12(lphi, i, m) - at12(lphi, i, k), -mc.EXPMAX, mc.EXPMAX);
        double term = beta[k - 1] * std::exp(arg);
        if (k == kspec) term *= theta;
        e += term;
      }
      lf[u] = std::log(std::max(mc.SMALL, s / std::max(mc.SMALL, e))) + at12(lphi, i, m);
    }
  }

  // The composition and ln phi of solid-like phase k from the free phases' mean state: AXCMP5
  // at the targets LF (shifted by ln THETA for the spec phase, whose THETA comes from
  // the scaling problem when it is not yet set). False after a fatal list, with 20113 appended.
  auto solid_phase = [&](int k) {
    std::array<double, kMaxComponents> u = lf;
    const int islot = slot_of_label(pos[k - 1]);
    if (k == kspec) {
      if (theta < mc.SMALL) {
        std::array<double, kMaxComponents> y{}, lnphi_trial{};
        double thetas = 0.0, one_minus = 0.0;
        ErrorList scratch = err.tail();
        AXSCAL(t, pr, zf.data(), lf.data(), islot, thetas, one_minus, y.data(), istate[k - 1],
               iaux[k - 1], lnphi_trial.data(), zph[k - 1], scratch);
        theta = 1.0 / std::max(mc.SMALL, thetas);
      }
      const double lth = std::log(std::max(mc.SMALL, theta));
      for (int i = 1; i <= nc; ++i)
        if (!is_true(p.LTRACE[ComponentPos{i}])) u[static_cast<std::size_t>(i - 1)] += lth;
    }
    std::array<double, kMaxComponents> composition{};
    ErrorList sub = err.tail();
    AXCMP5(islot, istate[k - 1], zph[k - 1], t, pr, zf.data(), u.data(), composition.data(),
           lphi + col12(k), sub);
    err.absorb(sub);
    if (last_is_fatal(sub)) {
      err.append(kTpgfSolidFailed);
      return false;
    }
    return true;
  };

  // 5. Kind 5.
  for (int j = 0; j < nk5; ++j) {
    const int k = lk5[j];
    if (!ok) {
      err.append(kTpgfNoFreeAmount);
      return;
    }
    if (!valid_phase(k) || !valid_position(k)) {
      err.append(kTpgfBadPosition);
      return;
    }
    iaux[k - 1] = 0;
    if (!solid_phase(k)) return;
    g += contribution(x, beta, lphi, k);
  }

  // 6. Kind 3.
  for (int j = 0; j < nk3; ++j) {
    const int k = lk3[j];
    if (!valid_phase(k) || !valid_position(k)) {
      err.append(kTpgfBadPosition);
      return;
    }
    if (!ok) {
      if (indir[k - 1] != 0) {
        err.append(kTpgfNoFreeAmount);
        return;
      }
      continue;
    }
    iaux[k - 1] = 0;
    if (!solid_phase(k)) return;
    if (indir[k - 1] == 0) continue;
    if (k == kspec || beta[k - 1] > kPresentFraction) indprs = kTrue;
    g += contribution(x, beta, lphi, k);
    if (vol) {
      double v = 0.0;
      ErrorList sub = err.tail();
      evaluate_phase(slot_of_label(pos[k - 1]), iopt, t, pr, x + col12(k), tpgf_volume_mask,
                     no_lnphi, nullptr, nullptr, v, wgt + col12(k), istate[k - 1], iaux[k - 1],
                     zph[k - 1], sub);
      w[static_cast<std::size_t>(k - 1)] = v;
      if (last_is_fatal(sub) && kind_of(k) != 3) {
        err.absorb(sub);
        err.append(kTpgfPropertyFailed);
        return;
      }
      if (sub.count != 0) indir[k - 1] = last_code(sub);
    } else if (mass) {
      if (!molar_masses(k)) return;
    }
  }

  // 7. Lagrange term of a mass or volume fraction spec.
  if ((mass || vol) && kspec > 0 && kspec <= kMaxCoexisting)
    g -= std::log(std::max(mc.SMALL, theta)) *
         (beta[kspec - 1] * w[static_cast<std::size_t>(kspec - 1)] - sval);
}

}  // namespace kelmar
