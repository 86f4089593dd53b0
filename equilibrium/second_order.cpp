// Second-order Gibbs energy minimisation in yield fractions, and its entry for a specified phase
// fraction at the limits 0 and 1.
//
// Each Newton iteration solves H U = grad with the modified Cholesky factor of the exact Hessian
// (for a specified phase with the constraint's multiplier eliminated) and tries Y - ALPHA U,
// ALPHA bounded so that no yield leaves [0, 1] and no yield moves by more than 1/max(2, NP);
// a rise of the objective reduces ALPHA by 0.3 up to seven times. While the squared gradient
// norm falls to 2 % of its value per step the factor is reused (a chord method); otherwise the
// variables are re-selected, vanishing phases removed and the Hessian evaluated anew.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "equilibrium/distribution_trace.h"
#include "equilibrium/flash.h"
#include "equilibrium/phase_evaluation.h"

namespace kelmar {

namespace {

// Settings of the minimisation.
constexpr double kStepFactor = 0.3;          // step reduction factor
constexpr double kRiseTolerance = 1e-10;     // largest accepted rise of G per step (mole basis)
constexpr double kGradientTolerance = 1e-16;  // converged when GN2 is below it
constexpr double kReuseRatio = 0.02;         // reuse the factor while GN2 falls to this fraction
constexpr double kRemovalFraction = 0.1;     // BMIN passed to AXPHRM
constexpr double kSelectionThreshold = 1e-6;  // THRESH of AXIVAR after a success and at the start
constexpr int kMaxReductions = 6;            // a rejection after more reductions ends the run
constexpr int kMaxHessianAge = 10;           // accepted steps on one factor at most

// Fixed constants.
constexpr double kFractionFloor = 1e-20;     // floor of the phase fractions on entry
constexpr double kSmallThreshold = 6e-18;    // THRESH after a rejection; compositions below are 0
constexpr double kBasisStartFactor = 10000;  // start tolerance factor on mass or volume basis
constexpr double kBasisAcceptance = 0.2;     // acceptance on mass or volume basis
constexpr double kBalanceRounding = 100.0;   // yields sum to one within this many EPS
constexpr double kVanishedFraction = 1e-20;  // AXPHRM drops a phase below it without evaluation

constexpr int kTooFewPhases = 20181;
constexpr int kEvaluationFailed = 20183;
constexpr int kNoDecrease = 20184;
constexpr int kIterationLimit = 20185;
constexpr int kLooseConvergence = -20181;
constexpr int kRemainingFailed = 20241;
constexpr int kIncipientTestFailed = 20242;
constexpr int kIncipientTrivial = 20243;
constexpr int kSinglePhaseFailed = 20244;

// The packed Hessian of the second-order variables: written by AXFGH2 when the Hessian is
// wanted, factored in place by MCHFAC, read by MCHSLV. A gradient-only evaluation leaves it
// untouched, so the factor survives the trial points.
constinit std::array<double, kMaxSecondOrderPacked> second_order_hessian{};

// A denominator of magnitude below SMALL becomes SMALL with its sign.
double guarded(double d) {
  const double small = machine().SMALL;
  if (std::fabs(d) >= small) return d;
  return d < 0.0 ? -small : small;
}

double dot(const double* a, const double* b, int n) {
  double s = 0.0;
  for (int v = 0; v < n; ++v) s += a[v] * b[v];
  return s;
}

}  // namespace

void AXPHS2(const FlashSpec& spec, double sval, double t, double pr, int& ispec, int& np,
            int* labels, double* x, double* beta, int* istate, int* iaux, double* lnphi,
            double* zc, double* q, double& theta, double dg1, int print_level, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;
  const int scode = spec.code;
  const int maxit = solver_settings().phs2_iteration_limit;
  double* hess = second_order_hessian.data();

  // 1. Spec mode; a specified phase outside the distribution counts as none.
  double thresh = kSelectionThreshold;
  int s = (ispec >= 1 && ispec <= np) ? ispec : 0;
  const bool specified = s != 0;
  const bool basis = s != 0 && (scode == -6 || scode == -7);
  double lnth = 0.0;
  double bs = 0.0;
  if (s == 0) {
    theta = 1.0;
  } else {
    lnth = theta > mc.SQRSML ? std::log(theta) : 0.0;
    bs = basis ? beta[s - 1] : sval;
  }
  if (np < 2) {
    err.append(kTooFewPhases);
    return;
  }
  if (np > kMaxCoexisting) {
    err.append(kEvaluationFailed);
    return;
  }

  // 2.
  for (int k = 0; k < np; ++k) beta[k] = std::max(beta[k], kFractionFloor);

  int nvar = 0, ntot = 0, npack = 0;
  std::array<int, kMaxSecondOrderVariables> ivc{}, ivp{};
  std::array<int, kMaxComponents> iref{};
  std::array<double, kMaxComponents * kMaxCoexisting> y{}, yt{};
  std::array<double, kMaxSecondOrderVariables> grad{}, gradt{}, a{}, b{}, u{}, w{}, step{}, e{};
  std::array<double, kMaxCoexisting> betat{};
  double g = 0.0, gt = 0.0, gn2 = 0.0, gn2t = 0.0, c1 = 0.0, c2 = 0.0, c1t = 0.0, c2t = 0.0;
  double gref = 0.0;
  int nit = 0, nfun = 0, nhess = 0, nage = 0, ncut = 0;
  bool limit = false;

  // AXIVAR and AXFGH2 with gradient and Hessian at the current point; false after a failure.
  auto evaluate_with_hessian = [&]() {
    AXIVAR(np, s, x, beta, thresh, nvar, ntot, npack, ivc.data(), ivp.data(), iref.data(),
           y.data(), print_level);
    AXFGH2(scode, t, pr, np, labels, x, beta, nvar, ntot, npack, ivc.data(), ivp.data(),
           iref.data(), s, bs, sval, lnth, kTrue, kTrue, g, grad.data(), c1, c2, hess, a.data(),
           b.data(), gn2, istate, iaux, lnphi, zc, q, print_level, err);
    ++nfun;
    ++nhess;
    nage = 0;
    return err.count == 0;
  };

  enum class Next { kLoopHead, kReuse, kRebuild, kEvaluationFailure, kFinish };
  auto evaluation_failure = [&]() {
    const int code = last_code(err);
    err.append(kEvaluationFailed);
    diagnostic_line(print_level, 1, " AXPHS2. Fatal error evaluating thermodynamic properties."
                    " Iteration:%4d Error code:%6d", nit, code);
  };

  // The start on the material balance of its yield fractions. Every trial point is formed from
  // yields whose reference remainders make each component's yields sum to one, so its objective
  // is that of a balanced point; a start whose balance is off by more than rounding (a
  // first-order result is balanced only to its solver's tolerance) would hold an objective that
  // no trial can reach, however short the step. Such a start is replaced by the point its own
  // yields give with the reference remainders: the trial point of a zero step.
  auto balance_start = [&]() {
    AXIVAR(np, s, x, beta, thresh, nvar, ntot, npack, ivc.data(), ivp.data(), iref.data(),
           y.data(), print_level);
    bool off = false;
    for (int i = 1; i <= nc && !off; ++i) {
      if (!(p.Z[ComponentPos{i}] > kSmallThreshold)) continue;
      double sum = 0.0;
      for (int k = 1; k <= np; ++k) sum += at12(y.data(), i, k);
      off = std::fabs(sum - 1.0) > kBalanceRounding * mc.EPS;
    }
    if (!off) return;
    yt = y;
    AXYFMF(np, ntot, ntot, ivc.data(), ivp.data(), iref.data(), 1, y.data(), beta, lnphi, 0.0,
           yt.data(), betat.data(), step.data(), print_level);
    for (int k = 1; k <= np; ++k) {
      beta[k - 1] = std::max(betat[static_cast<std::size_t>(k - 1)], kFractionFloor);
      for (int i = 1; i <= nc; ++i) {
        const double xt = at12(yt.data(), i, k);
        at12(x, i, k) = xt < kSmallThreshold ? 0.0 : xt;
      }
    }
  };

  // A phase (other than the specified one) below the removal threshold that has become a copy
  // of another present phase (the triviality test, with the phase in the place of a specified
  // one) is merged into that phase: the removal's test of a merge, a decrease of the objective
  // of at least 1e-10, can never pass for a copy, whose material gives the same objective in
  // its twin, yet nothing brings such a phase to convergence: with the objective flat along
  // the transfer of its material, its fraction drifts from step to step, and its scarce
  // components, which take the yields of equal fugacities at the previous fraction, lag behind
  // it, so the gradient norm stays far above its limit. The merged phase is left with fraction
  // zero, for the phase removal to drop; false when there is no such phase, when another phase
  // has vanished already (that one goes first), or when no phase may go.
  auto merge_copy = [&]() {
    if (np < 2 || (s != 0 && np < 3)) return false;
    for (int k = 1; k <= np; ++k)
      if (k != s && beta[k - 1] < kVanishedFraction) return false;
    for (int k = 1; k <= np; ++k) {
      if (k == s || !(beta[k - 1] < kRemovalFraction)) continue;
      Logical trivial = kFalse;
      int twin = 0;
      AXTRIV(k, np, labels, x, beta, lnphi, zc, 1.0, trivial, twin, print_level);
      if (!is_true(trivial) || twin < 1 || twin > np || twin == s) continue;
      const double bm = beta[k - 1] + beta[twin - 1];
      for (int i = 1; i <= nc; ++i)
        at12(x, i, twin) =
            (beta[twin - 1] * at12(x, i, twin) + beta[k - 1] * at12(x, i, k)) / bm;
      beta[twin - 1] = bm;
      beta[k - 1] = 0.0;
      return true;
    }
    return false;
  };

  balance_start();

  // 3.
  Next next = evaluate_with_hessian() ? Next::kLoopHead : Next::kEvaluationFailure;

  for (;;) {
    if (next == Next::kRebuild) {
      // 9.
      next = evaluate_with_hessian() ? Next::kLoopHead : Next::kEvaluationFailure;
      continue;
    }
    if (next == Next::kEvaluationFailure) {
      // 10.
      evaluation_failure();
      next = Next::kFinish;
    }
    if (next == Next::kFinish) break;

    if (next == Next::kLoopHead) {
      // 4.
      if (nit == 0) {
        const double tol0 = std::max(std::min(std::sqrt(kRiseTolerance), 0.1 * std::fabs(dg1)),
                                     100.0 * mc.EPS * std::fabs(g));
        g += basis ? kBasisStartFactor * tol0 : tol0;
        gref = g;
        if (print_level >= 3) {
          diagnostic_line(print_level, 3, " AXPHS2. initial phase distribution at%10.3f K  "
                          "%12.6g Pa", t, pr);
          diagnostic_line(print_level, 3, " Gibbs energy: %.14E Gradient norm: %.3E Lambda:%.8E",
                          g, gn2, lnth);
          composition_table(print_level, x, beta, zc, np, nc);
        }
      }
      // 5.
      if (gn2 < kGradientTolerance) break;
      // 6.
      if (nit > 0 && nvar > 0) {
        merge_copy();
        Logical removed = kFalse;
        ErrorList sub = err.tail();
        AXPHRM(t, pr, s, lnphi, kRemovalFraction, np, labels, x, beta, istate, iaux, zc, removed,
               print_level, sub);
        if (is_true(removed)) {
          if (specified) ispec = s;  // the specified phase keeps its index
          if (np < 2) break;
          next = Next::kRebuild;
          continue;
        }
      }
      // 7.1
      bool modified = false;
      MCHFAC(nvar, hess, modified, e.data(), mc.SMALL);
      if (modified) diagnostic_line(print_level, 3, " AXPHS2. Indefinite Hessian.");
    }

    // 7.2 Newton step (also the entry of a reuse of the factor).
    ++nit;
    ncut = 0;
    for (int v = 0; v < nvar; ++v) u[static_cast<std::size_t>(v)] = grad[static_cast<std::size_t>(v)];
    MCHSLV(nvar, hess, u.data(), mc.SMALL);
    // 7.3
    double dln = 0.0, dbs = 0.0;
    if (s != 0) {
      for (int v = 0; v < nvar; ++v) w[static_cast<std::size_t>(v)] = a[static_cast<std::size_t>(v)];
      MCHSLV(nvar, hess, w.data(), mc.SMALL);
      if (!basis) {
        const double dlam = -(c1 - dot(a.data(), u.data(), nvar)) / guarded(dot(a.data(), w.data(), nvar));
        for (int v = 0; v < nvar; ++v) u[static_cast<std::size_t>(v)] -= dlam * w[static_cast<std::size_t>(v)];
        dln = -dlam;
      } else {
        const double dmu = -(c2 - dot(b.data(), u.data(), nvar)) / guarded(dot(b.data(), w.data(), nvar));
        for (int v = 0; v < nvar; ++v) u[static_cast<std::size_t>(v)] -= dmu * w[static_cast<std::size_t>(v)];
        const double c1p = c1 - dot(a.data(), u.data(), nvar);
        dln = -dmu;
        dbs = -c1p;
      }
    }
    // 7.4-7.5
    double smax = 0.0;
    double alpha = 1.0;
    for (int v = 1; v <= nvar; ++v) {
      const double sv = -u[static_cast<std::size_t>(v - 1)];
      step[static_cast<std::size_t>(v - 1)] = sv;
      smax = std::max(smax, std::fabs(sv));
      if (std::fabs(sv) > mc.SMALL) {
        const double yv = at12(y.data(), ivc[static_cast<std::size_t>(v - 1)],
                               ivp[static_cast<std::size_t>(v - 1)]);
        alpha = std::min(alpha, std::max(-yv / sv, (1.0 - yv) / sv));
      }
    }
    alpha = std::min(alpha, (1.0 / std::max(2, np)) / (smax + mc.SMALL));

    // 8. Trial points.
    for (;;) {
      diagnostic_line(print_level, 3, " Alpha : %.6E", alpha);
      double lnth_t = lnth;
      if (s != 0) {
        lnth_t = lnth + alpha * dln;
        if (basis) bs = std::min(1.0, std::max(0.0, bs + alpha * dbs));
      }
      const int nupd = ncut == 0 ? nvar : ntot;
      for (int v = 1; v <= nupd; ++v) {
        const int i = ivc[static_cast<std::size_t>(v - 1)];
        const int k = ivp[static_cast<std::size_t>(v - 1)];
        at12(yt.data(), i, k) = at12(y.data(), i, k) + alpha * step[static_cast<std::size_t>(v - 1)];
      }
      AXYFMF(np, nvar, ntot, ivc.data(), ivp.data(), iref.data(), ncut, y.data(), beta, lnphi,
             alpha, yt.data(), betat.data(), step.data(), print_level);
      AXFGH2(scode, t, pr, np, labels, yt.data(), betat.data(), nvar, ntot, npack, ivc.data(),
             ivp.data(), iref.data(), s, bs, sval, lnth_t, kTrue, kFalse, gt, gradt.data(), c1t,
             c2t, hess, a.data(), b.data(), gn2t, istate, iaux, lnphi, zc, q, print_level, err);
      ++nfun;
      const bool failed = err.count != 0;
      if (print_level >= 3) {
        if (!failed)
          diagnostic_line(print_level, 3, " AXPHS2. Current GE: %.14E New GE: %.14E", g, gt);
        else
          diagnostic_line(print_level, 3, " AXPHS2. Fatal error evaluating thermodynamic "
                          "properties. Iteration:%4d Error code:%6d", nit, last_code(err));
      }
      bool accept = false;
      if (!failed) {
        if (!basis)
          accept = gt - g <= kRiseTolerance && gt <= gref;
        else
          accept = gt - g <= -kBasisAcceptance * g;
      }
      if (!accept) {
        if (!failed)
          diagnostic_line(print_level, 3, " AXPHS2. Increase in Gibbs energy - step rejected.");
        if (nage > 0 || (thresh > kSmallThreshold && nvar != ntot)) {
          thresh = kSmallThreshold;
          next = Next::kRebuild;
          break;
        }
        if (ncut > kMaxReductions) {
          err.append(kNoDecrease);
          diagnostic_line(print_level, 1, " AXPHS2. Cannot find decrease in Gibbs energy - "
                          "calculation abandoned.");
          next = Next::kFinish;
          break;
        }
        ++ncut;
        alpha *= kStepFactor;
        continue;
      }

      // 8.9 Accepted.
      g = gt;
      thresh = kSelectionThreshold;
      lnth = lnth_t;
      ++nage;
      const double ratio = gn2t / std::max(mc.SMALL, gn2);
      gn2 = gn2t;
      grad = gradt;
      c1 = c1t;
      c2 = c2t;
      for (int k = 1; k <= np; ++k) {
        beta[k - 1] = betat[static_cast<std::size_t>(k - 1)];
        for (int i = 1; i <= nc; ++i) {
          const double xt = at12(yt.data(), i, k);
          const bool keep = !(xt < kSmallThreshold);
          at12(x, i, k) = keep ? xt : 0.0;
          at12(y.data(), i, k) =
              keep ? xt * beta[k - 1] / std::max(mc.SMALL, p.Z[ComponentPos{i}]) : 0.0;
        }
      }
      if (print_level >= 3) {
        diagnostic_line(print_level, 3, " AXPHS2. iteration %4d Lambda: %.8E", nit, lnth);
        composition_table(print_level, x, beta, zc, np, nc);
        diagnostic_line(print_level, 3, " Gradient norm = %.3E", gn2);
      }
      if (gn2 < kGradientTolerance) {
        next = Next::kFinish;
      } else if (nit >= maxit) {
        limit = true;
        next = Next::kFinish;
      } else if (ratio <= kReuseRatio && nage <= kMaxHessianAge) {
        next = Next::kReuse;
      } else {
        next = Next::kRebuild;
      }
      break;
    }
  }

  // 11. Finish.
  if (limit) {
    err.append(gn2 < std::sqrt(kGradientTolerance) ? kLooseConvergence : kIterationLimit);
    diagnostic_line(print_level, 1, " AXPHS2. Maximum number of iterations reached.");
  }
  if (s != 0) theta = std::exp(std::min(mc.EXPMAX, std::max(-mc.EXPMAX, lnth)));
  if (print_level >= 2) {
    diagnostic_line(print_level, 2, " AXPHS2. Exit after %4d iterations (%4d functions ,%4d "
                    "Hessians).", nit, nfun, nhess);
    diagnostic_line(print_level, 2, " g* = %.14E gnorm = %.3E Error code:%6d", g, gn2,
                    err.count > 0 ? err.at(err.stored()) : 0);
  }
}

void AXPH2B(const FlashSpec& spec, double sval, double t, double pr, int& ispec, int& np,
            int* labels, double* x, double* beta, int* istate, int* iaux, double* lnphi,
            double* zc, double* q, double& theta, double dg1, int print_level, ErrorList& err) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;
  const int s = ispec;

  // 1. Mode; a specified phase outside the distribution goes to AXPHS2 as none.
  int mode = 0;
  if (s != 0 && s >= 1 && s <= np && np <= kMaxCoexisting) {
    if (sval < mc.SMALL)
      mode = 1;
    else if (sval >= 1.0 - mc.EPS)
      mode = 2;
  }

  // 2.
  if (mode == 0) {
    AXPHS2(spec, sval, t, pr, ispec, np, labels, x, beta, istate, iaux, lnphi, zc, q, theta, dg1,
           print_level, err);
    return;
  }

  auto copy_phase = [&](int from, int to) {
    if (from == to) return;
    labels[to - 1] = labels[from - 1];
    istate[to - 1] = istate[from - 1];
    iaux[to - 1] = iaux[from - 1];
    zc[to - 1] = zc[from - 1];
    for (int i = 1; i <= nc; ++i) {
      at12(lnphi, i, to) = at12(lnphi, i, from);
      at12(x, i, to) = at12(x, i, from);
    }
  };
  auto swap_phase = [&](int m, int n) {
    if (m == n) return;
    std::swap(labels[m - 1], labels[n - 1]);
    std::swap(istate[m - 1], istate[n - 1]);
    std::swap(iaux[m - 1], iaux[n - 1]);
    std::swap(zc[m - 1], zc[n - 1]);
    for (int i = 1; i <= nc; ++i) {
      std::swap(at12(lnphi, i, m), at12(lnphi, i, n));
      std::swap(at12(x, i, m), at12(x, i, n));
    }
  };
  // Phase 1 alone at the feed: ln phi with state request 0; false (with 20244) after a fatal list.
  auto single_phase_at_feed = [&]() {
    beta[0] = 1.0;
    for (int i = 1; i <= nc; ++i) at12(x, i, 1) = p.Z[ComponentPos{i}];
    double v = 0.0;
    evaluate_phase(slot_of_label(labels[0]), 0, t, pr, x, PhaseRequest{}, lnphi, nullptr, v,
                   nullptr, istate[0], iaux[0], zc[0], err);
    if (ERRFAT(err)) {
      err.append(kSinglePhaseFailed);
      return false;
    }
    return true;
  };

  std::array<double, kMaxComponents> wy{}, tlnphi{};
  double gstar = 0.0;
  int indicator = 0;

  if (mode == 1) {
    // 3. Phase s is incipient.
    if (np < 2) {
      err.reset();
      err.append(kTooFewPhases);
      return;
    }
    const int keep_label = labels[s - 1];
    for (int i = 1; i <= nc; ++i) wy[static_cast<std::size_t>(i - 1)] = at12(x, i, s);
    --np;
    if (np < 2) {
      if (s == 1) {
        labels[0] = labels[1];
        istate[0] = istate[1];
        zc[0] = zc[1];
      }
      if (!single_phase_at_feed()) return;
    } else {
      for (int k = s; k <= np; ++k) {
        labels[k - 1] = labels[k];
        istate[k - 1] = istate[k];
        iaux[k - 1] = iaux[k];
        zc[k - 1] = zc[k];
        beta[k - 1] = beta[k];
        for (int i = 1; i <= nc; ++i) at12(x, i, k) = at12(x, i, k + 1);
      }
      int none = 0;
      AXPHS2(spec, sval, t, pr, none, np, labels, x, beta, istate, iaux, lnphi, zc, q, theta, dg1,
             print_level, err);
      if (ERRFAT(err)) {
        err.append(kRemainingFailed);
        return;
      }
    }
    int tstate = 0, taux = 0;
    double tz = 0.0;
    AXSTB2(t, pr, np, x, beta, lnphi, istate, slot_of_label(keep_label), wy.data(), theta, tstate,
           taux, tlnphi.data(), tz, gstar, indicator, print_level, err);
    if (ERRFAT(err)) {
      err.append(kIncipientTestFailed);
      return;
    }
    ++np;
    ispec = np;
    labels[np - 1] = keep_label;
    istate[np - 1] = tstate;
    iaux[np - 1] = taux;
    zc[np - 1] = tz;
    beta[np - 1] = 0.0;
    for (int i = 1; i <= nc; ++i) {
      at12(lnphi, i, np) = tlnphi[static_cast<std::size_t>(i - 1)];
      at12(x, i, np) = wy[static_cast<std::size_t>(i - 1)] / std::max(mc.SMALL, theta);
    }
    Logical triv = kFalse;
    int ktriv = 0;
    AXTRIV(ispec, np, labels, x, beta, lnphi, zc, theta, triv, ktriv, print_level);
    if (is_true(triv)) err.append(kIncipientTrivial);
    return;
  }

  // 4. Phase s holds the feed alone.
  if (s != 1) {
    std::swap(labels[s - 1], labels[0]);
    std::swap(istate[s - 1], istate[0]);
    std::swap(iaux[s - 1], iaux[0]);
    std::swap(zc[s - 1], zc[0]);
    beta[s - 1] = beta[0];
    for (int i = 1; i <= nc; ++i) at12(x, i, s) = at12(x, i, 1);
  }
  ispec = 1;
  if (!single_phase_at_feed()) return;
  for (int i = 1; i <= nc; ++i) wy[static_cast<std::size_t>(i - 1)] = p.Z[ComponentPos{i}];
  double best = mc.BIG;
  bool found = false;
  if (np >= 2) beta[1] = 0.0;
  for (int j = 2; j <= np; ++j) {
    AXSTB2(t, pr, 1, x, beta, lnphi, istate, slot_of_label(labels[j - 1]), wy.data(), theta,
           istate[j - 1], iaux[j - 1], lnphi + col12(j), zc[j - 1], gstar, indicator, print_level,
           err);
    if (ERRFAT(err) || !(theta < best)) continue;
    for (int i = 1; i <= nc; ++i)
      at12(x, i, j) = wy[static_cast<std::size_t>(i - 1)] / std::max(mc.SMALL, theta);
    if (!found)
      copy_phase(j, 2);
    else
      swap_phase(2, j);
    Logical triv = kFalse;
    int ktriv = 0;
    AXTRIV(2, 2, labels, x, beta, lnphi, zc, theta, triv, ktriv, print_level);
    if (!is_true(triv)) {
      found = true;
      best = theta;
    } else if (found && j > 2) {
      copy_phase(j, 2);
    }
  }
  np = found ? 2 : 1;
}

}  // namespace kelmar
