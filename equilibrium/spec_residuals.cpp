// Residuals of the spec of the flash with a specified property.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/phase_evaluation.h"

namespace kelmar {

namespace {

constexpr int kNotPropertySpec = 20391;   // AXRESM: not a property spec
constexpr int kPhaseNotCandidate = 20261;  // AXTPBF: the spec phase is no candidate
constexpr int kNegativeState = 20262;      // AXTPBF: T or P negative
constexpr int kClassificationFailed = 20263;
constexpr int kEvaluationFailed = 20264;
constexpr int kBalanceFailed = 20265;
constexpr double kBalanceTolerance = 1.0e-20;  // residual tolerance of the material balance
constexpr double kBalanceResidualLimit = 1.0;  // a larger balance residual counts as failure

// The value of one phase that the residual of CODE sums: h, s, v, h - P v, or for -9 and -10
// sum_i XSPEC(i) d ln phi_i/dP (or /dT). The phase is evaluated with state request 0 and IGSW 0;
// the list holds the evaluation's entries. Returns false for a code with no phase value.
bool phase_value(int code, int islot, double t, double pr, const double* x, const double* xspec,
                 double& value, ErrorList& err) {
  const EquilibriumProblem& p = problem();
  RequestMask lv{}, lf{}, lh{};
  switch (code) {
    case -1:
    case -2: lh.value = true; break;
    case -3: lv.value = true; break;
    case -4: lv.value = lh.value = true; break;
    case -9: lf.value = lf.dP = true; break;
    case -10: lf.value = lf.dT = true; break;
    default: return false;
  }
  std::array<double, kMaxComponents> dvdn{}, lnphi{}, dlpdt{}, dlpdp{}, dhdn{}, dsdn{};
  std::array<double, kMaxComponents * (kMaxComponents + 1) / 2> dlpdn{};
  double v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0, z = 0;
  int state = 0, aux = 0;
  phase_property()(islot, 0, state, aux, z, t, pr, p.NCSEL, p.ICL.ptr(), x, lv, v, dvdt, dvdp,
                   dvdn.data(), lf, lnphi.data(), dlpdt.data(), dlpdp.data(), dlpdn.data(), 0, lh,
                   h, dhdt, dhdp, dhdn.data(), s, dsdt, dsdp, dsdn.data(), err);
  switch (code) {
    case -1: value = h; break;
    case -2: value = s; break;
    case -3: value = v; break;
    case -4: value = h - pr * v; break;
    default: {
      const double* d = code == -9 ? dlpdp.data() : dlpdt.data();
      value = 0.0;
      for (int i = 0; i < p.NC; ++i) value += xspec[i] * d[i];
      break;
    }
  }
  return true;
}

// The residual from the summed phase values S of a property spec.
double residual_from_sum(int code, double sum, double sval) {
  const MachineConstants& mc = machine();
  const double total = problem().TOTAL;
  if (code == -3) return std::log(std::max(mc.SMALL, total * sum) / std::max(mc.SMALL, sval));
  return total * sum - sval;
}

}  // namespace

void mix_feed_at_ratio(double fmix) {
  EquilibriumProblem& p = problem();
  if (fmix == p.FMIX) return;
  const MachineConstants& mc = machine();
  p.TOTAL = 0.0;
  p.FMIX = fmix;
  for (ComponentPos i{1}; i.v <= p.NC; ++i) {
    p.Z[i] = fmix * p.F2[i] + (1.0 - fmix) * p.F1[i];
    p.TOTAL += p.Z[i];
  }
  p.TOTAL = std::max(mc.SMALL, p.TOTAL);
  const double rtotal = 1.0 / p.TOTAL;
  for (ComponentPos i{1}; i.v <= p.NC; ++i) {
    p.Z[i] *= rtotal;
    p.Z2[i] = p.Z[i] > mc.SQRSML ? p.Z[i] * p.Z[i] : 0.0;
    p.LTRACE[i] = to_logical(p.Z[i] < 6e-18);
  }
}

void AXRESM(double t, double p, int np, const int* lbl, const double* beta, const double* x,
            const FlashSpec& spec, double sval, double& res, int ispec, ErrorList& err) {
  // 1.
  err.reset();
  res = 0.0;
  if (spec.code >= 0) {
    err.append(kNotPropertySpec);
    return;
  }
  const int n = std::clamp(np, 0, kMaxCoexisting);

  // 2. Weights: for -9 and -10 the spec phase J counts -1, the others their share of
  // the rest of the feed.
  std::array<double, kMaxCoexisting> w{};
  const bool derivative = spec.code == -9 || spec.code == -10;
  const int j = std::clamp(ispec, 1, std::max(1, n));
  for (int k = 1; k <= n; ++k) w[static_cast<std::size_t>(k - 1)] = beta[k - 1];
  if (derivative) {
    double rest = 0.0;
    for (int k = 1; k <= n; ++k)
      if (k != j) rest += beta[k - 1];
    for (int k = 1; k <= n; ++k) {
      double& wk = w[static_cast<std::size_t>(k - 1)];
      if (k == j)
        wk = -1.0;
      else
        wk = rest < machine().SMALL ? 1.0 / std::max(1, n - 1) : beta[k - 1] / rest;
    }
  }

  // 3. The phases' contributions. A fatal evaluation leaves no residual; warnings (a pure-
  // compound correlation continued beyond its range) leave a usable value and are passed on.
  for (int k = 1; k <= n; ++k) {
    double c = 0.0;
    ErrorList sub = err.tail();
    const bool known = phase_value(spec.code, slot_of_label(lbl[k - 1]), t, p, x + col12(k),
                                   x + col12(j), c, sub);
    err.absorb(sub);
    if (!known) {
      err.append(kNotPropertySpec);
      return;
    }
    if (ERRFAT(err)) return;
    res += w[static_cast<std::size_t>(k - 1)] * c;
  }

  // 4.
  res = residual_from_sum(spec.code, res, sval);
}

void AXRES1(double t, double p, double fmix, const FlashSpec& spec, double sval, int /*dmode*/,
            int& lbl1, int& state1, double& res, double& dres, Logical& nores, double& zph1,
            int print_level, ErrorList& err) {
  // 1.
  err.reset();
  res = 0.0;
  dres = 0.0;
  nores = kTrue;

  // 2.
  mix_feed_at_ratio(fmix);

  // 3. The most stable single phase at the feed.
  std::array<double, kMaxComponents> lnphi{};
  int aux = 0;
  AXMSSP(t, p, lbl1, state1, aux, lnphi.data(), zph1, print_level, err);
  if (err.count != 0) return;

  // 4. Its residual, for the property specs only.
  if (spec.code >= -4 && spec.code <= -1) {
    double c = 0.0;
    const double* z = problem().Z.ptr();
    phase_value(spec.code, slot_of_label(lbl1), t, p, z, z, c, err);
    if (ERRFAT(err)) return;  // warnings leave a usable value
    res = residual_from_sum(spec.code, c, sval);
  }

  // 5.
  nores = kFalse;
}

void AXTPBF(double t, double p, double fmix, const FlashSpec& spec, double sval, int np,
            const int* lbl, const double* x, const double* beta, double& res, Logical& nores,
            double* zph, int print_level, ErrorList& err) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();

  // 1. The spec phase's label.
  err.reset();
  nores = kFalse;
  int jspec = 0;
  if (spec.code >= -8 && spec.code <= -5) {
    for (int l = 1; l <= std::min(pr.NPH, kMaxCandidates) && jspec == 0; ++l)
      if (pr.IPHL[CandidateLabel{l}] == spec.phase) jspec = l;
    if (jspec == 0) {
      err.append(kPhaseNotCandidate);
      nores = kTrue;
      return;
    }
  }

  // 2.
  int ispec = 0;
  res = 0.0;
  if (t < 0.0 || p < 0.0) {
    err.append(kNegativeState);
    nores = kTrue;
    return;
  }

  // 3.
  mix_feed_at_ratio(fmix);
  const int n = std::clamp(np, 0, kMaxCoexisting);
  const int nc = pr.NC;

  // 4. Working fractions with the spec phase at SVAL.
  std::array<double, kMaxCoexisting> betaw{};
  for (int k = 1; k <= n; ++k) {
    betaw[static_cast<std::size_t>(k - 1)] = beta[k - 1];
    if (lbl[k - 1] == jspec) {
      betaw[static_cast<std::size_t>(k - 1)] = sval;
      ispec = k;
    }
  }

  // 5. The phases by kind.
  std::array<int, kMaxCoexisting> fluid{}, kind5{}, kind3{}, keyp{}, kinds{};
  int nfluid = 0, nk5 = 0, nk3 = 0, badknd = 0;
  AXPHCL(n, lbl, nfluid, fluid.data(), nk5, kind5.data(), nk3, kind3.data(), keyp.data(),
         kinds.data(), badknd);
  if (badknd != 0) {
    err.append(kClassificationFailed);
    nores = kTrue;
    return;
  }

  // 6. No-preference state requests unless a lone fluid phase is the spec phase.
  const bool streq = ispec == 0 || (nfluid == 1 && fluid[0] != ispec);

  // 7. Reference phase of each component.
  std::array<int, kMaxComponents> ref{};
  auto at = [&](int i, int k) { return x[col12(k) + i - 1]; };
  auto pick = [&](const std::array<int, kMaxCoexisting>& list, int count, int i, bool weighted) {
    int best = 0;
    double top = 0.0;
    for (int m = 0; m < count; ++m) {
      const int k = list[static_cast<std::size_t>(m)];
      const double v = weighted ? betaw[static_cast<std::size_t>(k - 1)] * at(i, k) : at(i, k);
      if (v > top) {
        top = v;
        best = k;
      }
    }
    return best;
  };
  for (int i = 1; i <= nc; ++i) {
    int r = pick(fluid, nfluid, i, true);
    if (r == 0) r = pick(fluid, nfluid, i, false);
    if (r == 0) r = pick(kind3, nk3, i, true);
    if (r == 0) r = pick(kind3, nk3, i, false);
    if (r == 0) r = pick(kind5, nk5, i, true);
    if (r == 0) r = pick(kind5, nk5, i, false);
    ref[static_cast<std::size_t>(i - 1)] = r == 0 ? 1 : r;
  }

  // 8. ln phi of every phase.
  std::array<double, kMaxComponents * kMaxCoexisting> lnphiw{}, wd{}, lnk{}, xout{};
  std::array<int, kMaxCoexisting> istate{}, iaux{}, indir{};
  double theta = 1.0, g = 0.0;
  Logical indprs = kFalse;
  {
    ErrorList sub = err.tail();
    AXTPGF(spec.code, sval, t, p, nfluid, fluid.data(), nk5, kind5.data(), nk3, kind3.data(), x,
           betaw.data(), lbl, to_logical(streq), ispec, theta, lnphiw.data(), wd.data(), zph, g,
           istate.data(), iaux.data(), indir.data(), indprs, sub);
    if (sub.count != 0) {
      err.absorb(sub);
      err.append(kEvaluationFailed);
      nores = kTrue;
      return;
    }
  }

  // 9. ln K against the reference phases.
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= nc; ++i)
      lnk[static_cast<std::size_t>(col12(k) + i - 1)] =
          lnphiw[static_cast<std::size_t>(col12(ref[static_cast<std::size_t>(i - 1)]) + i - 1)] -
          lnphiw[static_cast<std::size_t>(col12(k) + i - 1)];

  // 10. The material balance with the spec phase's fraction fixed.
  std::array<double, kMaxCoexisting> bout{};
  double thetab = 1.0, hht = 0.0;
  Logical vanished = kFalse;
  ErrorList sub = err.tail();
  AXMBL1(spec.code, sval, n, ispec, x, lnk.data(), wd.data(), betaw.data(), 1.0,
         kBalanceTolerance, bout.data(), xout.data(), thetab, hht, vanished, print_level, sub);
  if (ERRFAT(sub) || hht > kBalanceResidualLimit) {
    err.absorb(sub);
    err.append(kBalanceFailed);
    nores = kTrue;
    return;
  }
  res = std::log(std::max(mc.SMALL, thetab));
}

}  // namespace kelmar
