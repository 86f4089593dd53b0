// First-order Gibbs energy minimisation: successive substitution on the logarithms of the
// K-values with dominant-eigenvalue acceleration.
//
// Each component i has a reference phase r = IREF(i); the variables are V(i,k) = ln K(i,k), the
// logarithms of x(i,k)/x(i,r). The gradient of G in these variables is
//   g(i,k) = ln(x(i,k)/x(i,r)) - (ln phi(i,r) - ln phi(i,k)),
// the difference of the chemical potential of i between phase k and its reference phase. A
// step moves V by -LAMBDA g: LAMBDA = 1 gives the K-values of the current fugacity coefficients
// (plain successive substitution); in accelerated stages LAMBDA is extrapolated from the ratio
// of successive gradients, the dominant eigenvalue of the substitution. The material balance
// AXMBL1 turns V into fractions and compositions, AXTPGF gives their G, and the step is
// accepted, rebased or cut by the rules below.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "equilibrium/distribution_trace.h"
#include "equilibrium/flash.h"

namespace kelmar {

namespace {

// Settings of the minimisation, in the order the solver settings hold them.
constexpr double kCutFactor = 0.3;          // step-cut factor of AXPHLS
constexpr double kRiseTolerance = 1e-10;    // TOLG: largest rise of G accepted outright
constexpr double kLargeRise = 1e-6;         // a vanishing trial this far above is not taken
constexpr double kGradientTolerance = 1e-16;  // convergence limit of GNORM
constexpr double kComponentTolerance = 1e-8;  // ... and of every |g(i,k)|, sqrt(1e-16)
constexpr double kBalanceTolerance = 1e-20;   // residual tolerance of AXMBL1; HHT bound
constexpr double kStepLengthNumerator = 10.0;  // LAMBDA <= 10 / (max |g| + SMALL)
constexpr double kLargestLambda = 1e6;      // largest accelerated step length
constexpr double kSmallestLambda = 1e-4;    // at or below it a rejected step is not cut again
constexpr double kRemovalFraction = 1e-3;   // BMIN passed to AXPHRM
constexpr int kMaxCuts = 12;                // a trial rejected after more cuts ends the search
constexpr int kIterationLimit = 30;
constexpr int kAcceleratedStage = 2;        // iterations of an accelerated stage
constexpr int kPlainStage = 1;              // iterations of a plain stage
constexpr int kFirstStage = 1;              // iterations of the first plain stage

// Fixed constants.
constexpr double kGradientFraction = 6e-18;  // smallest mole fraction entering the gradient
constexpr double kEstimateTolerance = 0.1;   // TOL when starting from estimates
constexpr double kWarningExponent = 0.6;     // GNORM < 1e-16^0.6: warning -20091, else 20094
constexpr double kLargestHht = 1.0;          // a balance residual above it counts as failed

constexpr int kStartFailed = 20091;
constexpr int kNoDecreaseBalanceFailed = 20092;
constexpr int kNoDecrease = 20093;
constexpr int kIterationLimitReached = 20094;
constexpr int kTrivialSpecPhase = 20095;
constexpr int kRepeatedEvaluationFailure = 20096;
constexpr int kBadKind = 20097;
constexpr int kIndirectPresent = 20099;
constexpr int kLooseConvergence = -20091;

using Column12 = std::array<double, kMaxComponents * kMaxCoexisting>;

// Copies the evaluation of the first NP phases of NC components (ln phi and basis weights by
// column, compressibility factors, states, single-root flags) from the F arrays to the T arrays.
void copy_evaluation(int np, int nc, const double* lpf, const double* wgf, const double* zpf,
                     const int* isf, const int* iaf, double* lpt, double* wgt, double* zpt,
                     int* ist, int* iat) {
  for (int k = 1; k <= np; ++k) {
    const std::size_t kk = static_cast<std::size_t>(k - 1);
    for (int i = 1; i <= nc; ++i) {
      at12(lpt, i, k) = at12(lpf, i, k);
      at12(wgt, i, k) = at12(wgf, i, k);
    }
    zpt[kk] = zpf[kk];
    ist[kk] = isf[kk];
    iat[kk] = iaf[kk];
  }
}

// A trial of the first-order minimisation in which a phase vanished, with the evaluation of its
// phases (ln phi, basis weights, compressibility factors, states, indirect flags). Its arrays
// are read only once a trial is kept, so they are left unset until then: one is made in every
// iteration of the minimisation.
struct VanishingTrial {
  bool held = false;
  Column12 x, lphi, wgt;
  std::array<double, kMaxCoexisting> beta, zph;
  std::array<int, kMaxCoexisting> istate, iaux, indir;
  double theta = 1.0, g = 0.0, hht = 0.0;

  void keep(int np, int nc, const Column12& xs, const std::array<double, kMaxCoexisting>& bs,
            double th, double gs, double hs, const double* lp, const double* wg, const double* zp,
            const int* is, const int* ia, const std::array<int, kMaxCoexisting>& ind) {
    held = true;
    x = xs;
    beta = bs;
    theta = th;
    g = gs;
    hht = hs;
    indir = ind;
    copy_evaluation(np, nc, lp, wg, zp, is, ia, lphi.data(), wgt.data(), zph.data(),
                    istate.data(), iaux.data());
  }
  void restore(int np, int nc, Column12& xs, std::array<double, kMaxCoexisting>& bs, double& th,
               double& gs, double& hs, double* lp, double* wg, double* zp, int* is, int* ia,
               std::array<int, kMaxCoexisting>& ind) const {
    xs = x;
    bs = beta;
    th = theta;
    gs = g;
    hs = hht;
    ind = indir;
    copy_evaluation(np, nc, lphi.data(), wgt.data(), zph.data(), istate.data(), iaux.data(), lp,
                    wg, zp, is, ia);
  }
};

}  // namespace

void AXPHLS(int np, int nk3, const int* lk3, const double* beta, const double* x, const double* xn,
            Logical evfail, Logical mbfail, Logical weighted, int& ncut, double& lambda, double* v,
            double* d) {
  const MachineConstants& mc = machine();
  const int nc = problem().NC;
  if (!is_true(mbfail) && ncut == 0 && nk3 > 0) {
    // 1. Correct the K-values of the kind-3 phases towards the compositions of the accepted point.
    for (int j = 0; j < nk3; ++j) {
      const int k = lk3[j];
      if (k < 1 || k > np || !(1.0 - beta[k - 1] > kBalanceTolerance)) continue;
      for (int i = 1; i <= nc; ++i) {
        const double vnew = at12(v, i, k) +
                            std::log(std::max(mc.SMALL, at12(x, i, k) /
                                                            std::max(mc.SMALL, at12(xn, i, k))));
        at12(d, i, k) -= (vnew - at12(v, i, k)) / std::max(mc.SMALL, lambda);
        at12(v, i, k) = vnew;
      }
    }
  } else {
    // 2. Shorten the step.
    double f = 0.0;
    if (is_true(evfail) && ncut > 0) {
      f = kCutFactor * kCutFactor;
    } else if (lambda <= 1.0 + mc.SQREPS) {
      f = kCutFactor;
    } else {
      const double f0 = (1.0 - mc.SQREPS) / lambda;
      f = (is_true(evfail) || is_true(weighted)) ? f0 : std::max(kCutFactor, f0);
    }
    for (int k = 1; k <= np; ++k)
      for (int i = 1; i <= nc; ++i) at12(v, i, k) += (1.0 - f) * lambda * at12(d, i, k);
    lambda *= f;
  }
  // 3.
  ++ncut;
}

void AXPFWT(double sval, int np, int kspec, const double* x, const double* wgt, double* beta) {
  if (kspec < 1 || kspec > np) return;
  const MachineConstants& mc = machine();
  const int nc = problem().NC;
  std::array<double, kMaxCoexisting> w{};
  for (int k = 1; k <= np && k <= kMaxCoexisting; ++k) {
    double s = 0.0;
    for (int i = 1; i <= nc; ++i) s += at12(x, i, k) * at12(wgt, i, k);
    w[static_cast<std::size_t>(k - 1)] = s;
  }
  double s = 0.0;
  for (int k = 1; k <= np && k <= kMaxCoexisting; ++k)
    if (k != kspec) s += beta[k - 1] * w[static_cast<std::size_t>(k - 1)];
  const double rb = 1.0 - beta[kspec - 1];
  const double b =
      sval * s /
      std::max(mc.SMALL, sval * s + (1.0 - sval) * rb * w[static_cast<std::size_t>(kspec - 1)]);
  for (int k = 1; k <= np; ++k)
    if (k != kspec) beta[k - 1] *= (1.0 - b) / std::max(mc.SMALL, rb);
  beta[kspec - 1] = b;
}

void AXPHS1(int scode, double sval, double t, double pr, int& kspec, int& np, int* pos, double* x,
            double* beta, int* istate, int* iaux, double* lphi, double* zph, double* wgt,
            double gstar, double& gnorm, double& theta, double& dg, int print_level,
            ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;

  // The distribution must fit the working arrays.
  if (np < 1 || np > kMaxCoexisting || kspec < 0 || kspec > np) {
    err.append(kStartFailed);
    gnorm = mc.BIG;
    return;
  }

  // 1. Start.
  const bool weighted = kspec != 0 && (scode == -6 || scode == -7);
  bool streq = true;
  if (kspec == 0) theta = 1.0;
  Column12 xa{}, xn{}, v{}, grad{}, d{};
  std::array<double, kMaxCoexisting> ba{}, bn{};
  for (int k = 1; k <= np; ++k) {
    for (int i = 1; i <= nc; ++i) at12(xa.data(), i, k) = at12(x, i, k);
    ba[static_cast<std::size_t>(k - 1)] = beta[k - 1];
  }
  int iter = 0, neval = 0, nbase = 1, ncut = 0;
  bool evfail = false, mbfail = false, reassign = false;
  std::array<int, kMaxComponents> iref{};
  std::array<int, kMaxCoexisting> ldir{}, lk5{}, lk3{}, keyp{}, kinds{}, indir{};
  int ndir = 0, nk5 = 0, nk3 = 0;
  double g = 0.0, g0 = 0.0, gthr = 0.0, tol = 0.0, tolg = kRiseTolerance, gn = 0.0;
  double lambda = 1.0, s2old = 0.0, hhtacc = 1.0, hht = 0.0, thetan = theta;
  bool indacc = false, indacc2 = false, indn = false, plain = true;
  int stend = 0;
  Logical vanished = kFalse;

  auto copy_to_caller = [&](const Column12& xs, const std::array<double, kMaxCoexisting>& bs) {
    for (int k = 1; k <= np; ++k) {
      for (int i = 1; i <= nc; ++i) at12(x, i, k) = at12(xs.data(), i, k);
      beta[k - 1] = bs[static_cast<std::size_t>(k - 1)];
    }
  };
  auto IREF = [&](int i) { return iref[static_cast<std::size_t>(i - 1)]; };
  auto lnk = [&](int i, int k) { return at12(lphi, i, IREF(i)) - at12(lphi, i, k); };
  auto trace_component = [&](int i) { return is_true(p.LTRACE[ComponentPos{i}]); };
  // Weight of the squared gradient of component i in a phase where its mole fraction is XIK:
  // the squared feed share, or the squared mole fraction where the component is richer in the
  // phase than in the feed, so that a component scarce in the feed but making up most of a
  // phase meets the same bound on its chemical-potential difference as a major one.
  auto gradient_weight = [&](int i, double xik) { return std::max(p.Z2[ComponentPos{i}], xik * xik); };

  // 14. End (not reached by the early returns with 20091 and 20097).
  auto finish = [&]() {
    if (indn) err.append(kIndirectPresent);
    if (print_level >= 2) {
      diagnostic_line(print_level, 2, " AXPHS1. Exit after %4d iterations (%4d tp. evaluations). "
                      "Error code:%6d", iter, neval, err.count > 0 ? err.at(err.stored()) : 0);
      diagnostic_line(print_level, 2, " g* = %.14E gnorm = %.3E Theta = %.8f", g, gnorm, theta);
    }
    dg = g0 - g;
  };

  // 2. Classification; false (with 20097) for a phase of another kind.
  auto classify = [&]() {
    s2old = 0.0;
    lambda = 1.0;
    hhtacc = 1.0;
    indir.fill(0);
    int bad = 0;
    AXPHCL(np, pos, ndir, ldir.data(), nk5, lk5.data(), nk3, lk3.data(), keyp.data(),
           kinds.data(), bad);
    if (bad != 0) {
      err.reset();
      err.append(kBadKind);
      return false;
    }
    if (kspec != 0) streq = ndir == 1 && ldir[0] != kspec;
    return true;
  };

  // 3. Reference phases from the accepted point, and the stage set-up.
  auto references = [&]() {
    for (int i = 1; i <= nc; ++i) {
      auto search = [&](const int* list, int n, bool only_direct) {
        for (int pass = 0; pass < 2; ++pass) {
          int best_k = 0;
          double best = 0.0;
          for (int j = 0; j < n; ++j) {
            const int k = list[j];
            if (only_direct && indir[static_cast<std::size_t>(k - 1)] != 0) continue;
            const double xv = at12(xa.data(), i, k);
            const double value = pass == 0 ? ba[static_cast<std::size_t>(k - 1)] * xv : xv;
            if (value > best) {
              best = value;
              best_k = k;
            }
          }
          if (best_k != 0) return best_k;
        }
        return 0;
      };
      int r = search(ldir.data(), ndir, false);
      if (r == 0) r = search(lk3.data(), nk3, true);
      if (r == 0) r = search(lk5.data(), nk5, true);
      if (r == 0) r = ndir > 0 ? ldir[0] : 1;
      iref[static_cast<std::size_t>(i - 1)] = r;
    }
    if (kFirstStage > 0) {
      plain = true;
      stend = iter + kFirstStage;
    } else if (kPlainStage > 0) {
      plain = true;
      stend = iter + kPlainStage;
    } else if (kAcceleratedStage > 0) {
      plain = false;
      stend = iter + kAcceleratedStage;
    } else {
      plain = true;
      stend = kIterationLimit;
    }
  };

  // 4. Evaluation of the start point; false (with 20091) after any entry.
  auto evaluate_start = [&]() {
    Logical indprs = kFalse;
    ErrorList sub = err.tail();
    AXTPGF(scode, sval, t, pr, ndir, ldir.data(), nk5, lk5.data(), nk3, lk3.data(), xa.data(),
           ba.data(), pos, to_logical(streq), kspec, theta, lphi, wgt, zph, g, istate, iaux,
           indir.data(), indprs, sub);
    ++neval;
    if (sub.count != 0) {
      err.absorb(sub);
      err.append(kStartFailed);
      gnorm = mc.BIG;
      diagnostic_line(print_level, 1, " AXPHS1. Fatal error evaluating properties of initial "
                      "phase distribution.");
      diagnostic_line(print_level, 1, " Error code = %5d", last_code(sub));
      return false;
    }
    indn = is_true(indprs);
    tol = gstar > 0.0 ? kEstimateTolerance
                      : std::max(100.0 * mc.EPS * std::fabs(g),
                                 std::min(kRiseTolerance, gstar * gstar));
    tolg = nk3 > 0 ? 10.0 * kRiseTolerance : kRiseTolerance;
    if (weighted) AXPFWT(sval, np, kspec, xa.data(), wgt, ba.data());
    g0 = g;
    gthr = g + tol;
    indacc = indacc2 = is_true(indprs);
    return true;
  };

  // 5. Gradient of the start point: plain K-values of its fugacity coefficients.
  auto start_gradient = [&]() {
    gnorm = 0.0;
    for (int k = 1; k <= np; ++k)
      for (int i = 1; i <= nc; ++i) {
        const double lk = lnk(i, k);
        at12(v.data(), i, k) = lk;
        const double xik = at12(xa.data(), i, k);
        const double xref = at12(xa.data(), i, IREF(i));
        if (xik >= kGradientFraction) {
          const double gik = std::log(xik / (mc.SMALL + xref)) - lk;
          at12(grad.data(), i, k) = gik;
          at12(d.data(), i, k) = gik;
          if (std::fabs(gik) > mc.SQRSML) gnorm += gradient_weight(i, xik) * gik * gik;
        } else {
          at12(xa.data(), i, k) = 0.0;
          at12(grad.data(), i, k) = 0.0;
          at12(d.data(), i, k) =
              trace_component(i) ? 0.0 : std::log(kGradientFraction / (mc.SMALL + xref)) - lk;
        }
      }
    if (print_level >= 3) {
      diagnostic_line(print_level, 3, "%s", "");
      diagnostic_line(print_level, 3, " AXPHS1. initial phase distribution at%10.3f K  %12.6g Pa",
                      t, pr);
      diagnostic_line(print_level, 3, " Gibbs energy: %.14E Gradient norm: %.3E", g, gnorm);
      composition_table(print_level, xa.data(), ba.data(), zph, np, nc);
    }
  };

  // 8. Acceptance of the trial (XN, BN, GN), in the order of the rules.
  auto acceptable = [&]() {
    const double dgt = gn - g;
    const bool vanish = is_true(vanished);
    auto rise = [&]() {
      diagnostic_line(print_level, 3, " AXPHS1. Increase in Gibbs energy - step rejected.");
      return false;
    };
    // 1.
    if (iter == 1 && indn && !indacc) return false;
    // 2. Rebase.
    if ((indacc && !indn) || (iter == 1 && (kspec != 0 || gstar > 0.0))) {
      g = gn;
      ++nbase;
      indacc = indacc2 = indn;
      gthr = gn + tol;
    }
    // 3.
    if (!weighted && gn > gthr) {
      if (indn == indacc) return rise();
      if (gn - gthr < -0.2 * gthr) return true;
      return rise();
    }
    // 4.
    if (vanish && iter > nbase) {
      if (indn && !indacc2) {
        diagnostic_line(print_level, 3, " AXPHS1. Phase eliminated but GE is unrealistic "
                        "- step rejected.");
        return false;
      }
      auto fluid = [](int s) { return s == 1 || s == 2; };
      if (np == 2 && gstar < 0.0 && fluid(istate[0]) && fluid(istate[1])) {
        diagnostic_line(print_level, 3, " AXPHS1. Phase elimination not allowed for 2-phase "
                        "system - step rejected.");
        return false;
      }
      if (dgt < tolg) {
        if (weighted) return true;
        if (dgt <= 0.5 * (gthr - g)) return true;
        return rise();
      }
      return rise();
    }
    // 5.
    if (vanish) return rise();
    if (dgt < tolg) return true;
    if ((weighted || indn) && hht <= kBalanceTolerance && dgt < -0.2 * g) return true;
    if (lambda <= 1.0 && hht <= hhtacc) return true;
    if (indn != indacc2 && dgt < -0.2 * g) return true;
    return rise();
  };

  bool full_restart = true;
  for (;;) {
    // 2.-5. (Re)start.
    if (!classify()) return;
    references();
    if (full_restart && !evaluate_start()) return;
    start_gradient();

    bool restart = false;
    while (!restart) {
      // 6. Iteration and stage switch.
      ++iter;
      ncut = 0;
      if (plain) {
        if (iter > stend && kAcceleratedStage > 0) {
          plain = false;
          stend += kAcceleratedStage;
        }
      } else if (iter > stend && kPlainStage > 0) {
        plain = true;
        stend += kPlainStage;
      }

      // 7.-9. Trials until one is accepted. The last evaluated trial of this iteration in
      // which a phase vanished is kept with its evaluation: at the end of the cuts it is the
      // trial accepted after all when the last cut's own balance or evaluation failed (the
      // shortest steps lead back to the start point, where the balance of a phase that just
      // joined a set of nearly the same chemical potentials can be singular).
      VanishingTrial kept;
      for (;;) {
        bool evaluated = false;
        ErrorList mb = err.tail();
        AXMBL1(scode, sval, np, kspec, xa.data(), v.data(), wgt, ba.data(), theta,
               kBalanceTolerance, bn.data(), xn.data(), thetan, hht, vanished, print_level, mb);
        mbfail = ERRFAT(mb) || hht > kLargestHht;
        bool accept = false;
        if (mbfail) {
          diagnostic_line(print_level, 3, "%s", "");
          diagnostic_line(print_level, 3, " AXPHS1. Failure solving material balance - step "
                          "rejected.");
        } else {
          Logical indprs = kFalse;
          ErrorList sub = err.tail();
          AXTPGF(scode, sval, t, pr, ndir, ldir.data(), nk5, lk5.data(), nk3, lk3.data(),
                 xn.data(), bn.data(), pos, to_logical(streq), kspec, thetan, lphi, wgt, zph, gn,
                 istate, iaux, indir.data(), indprs, sub);
          ++neval;
          indn = is_true(indprs);
          if (sub.count != 0) {
            diagnostic_line(print_level, 3, " AXPHS1. Fatal error evaluating properties of "
                            "phase distribution.");
            diagnostic_line(print_level, 3, " Error code = %5d", last_code(sub));
            if (ncut > 2 && evfail) {
              err.absorb(sub);
              err.append(kRepeatedEvaluationFailure);
              finish();
              return;
            }
            evfail = true;
          } else {
            evfail = false;
            evaluated = true;
            if (print_level >= 3) {
              diagnostic_line(print_level, 3, "%s", "");
              diagnostic_line(print_level, 3, " AXPHS1. Current GE: %.14E", g);
              diagnostic_line(print_level, 3, "%13sNew GE: %.14E", "", gn);
            }
            accept = acceptable();
            if (!accept && is_true(vanished) && !indn)
              kept.keep(np, nc, xn, bn, thetan, gn, hht, lphi, wgt, zph, istate, iaux, indir);
          }
        }
        if (accept) break;

        // 9. Cut. A trial whose balance or evaluation failed is never accepted after all; the
        // last vanishing trial that was evaluated is, unless it lies far above the accepted
        // point: that is no phase vanishing where G is flat but a collapse of the set (next to
        // a three-phase point of a binary the balance of three phases is nearly singular, and
        // its one solution near the start can be the feed as a single phase). The
        // minimisation then ends with its error, and its caller goes on from the set.
        if (ncut > kMaxCuts || lambda <= kSmallestLambda) {
          if (is_true(vanished) && !indn && evaluated && !(gn - g > kLargeRise)) break;
          if (kept.held && !(kept.g - g > kLargeRise)) {
            kept.restore(np, nc, xn, bn, thetan, gn, hht, lphi, wgt, zph, istate, iaux, indir);
            vanished = kTrue;
            indn = false;
            break;
          }
          err.reset();
          err.append(mbfail ? kNoDecreaseBalanceFailed : kNoDecrease);
          diagnostic_line(print_level, 1, " AXPHS1. Cannot find decrease in Gibbs energy - "
                          "calculation abandoned.");
          finish();
          return;
        }
        AXPHLS(np, nk3, lk3.data(), ba.data(), xa.data(), xn.data(), to_logical(evfail),
               to_logical(mbfail), to_logical(weighted), ncut, lambda, v.data(), d.data());
        diagnostic_line(print_level, 3, " Lambda = %.6f", lambda);
      }

      // 10. Accepted.
      g = gn;
      indacc2 = indn;
      xa = xn;
      ba = bn;
      if (!indn) copy_to_caller(xa, ba);
      hhtacc = hht;
      theta = thetan;
      if (print_level >= 3) {
        diagnostic_line(print_level, 3, "%s", "");
        diagnostic_line(print_level, 3, " AXPHS1. iteration %4d Theta: %.8f", iter, theta);
        composition_table(print_level, xa.data(), ba.data(), zph, np, nc);
      }
      if (iter > nbase) {
        Logical removed = kFalse;
        ErrorList sub = err.tail();
        AXPHRM(t, pr, kspec, lphi, kRemovalFraction, np, pos, xa.data(), ba.data(), istate, iaux,
               zph, removed, print_level, sub);
        if (is_true(removed)) {
          if (!indn) copy_to_caller(xa, ba);
          if (np > 1) {
            full_restart = true;
            restart = true;
            continue;
          }
          if (istate[0] == 3) {
            double gsingle = 0.0;
            ErrorList single = err.tail();
            AXTPGE(t, pr, np, xa.data(), ba.data(), pos, to_logical(streq), lphi, zph, gsingle,
                   istate, iaux, single);
            indn = false;
            if (single.count != 0) {
              err.absorb(single);
              err.append(kIndirectPresent);
            } else {
              g = gsingle;
            }
          }
          finish();
          return;
        }
      }

      // 11. Gradient of the accepted point.
      gnorm = 0.0;
      double sx = 0.0, s2 = 0.0, gmax = 0.0;
      for (int k = 1; k <= np; ++k)
        for (int i = 1; i <= nc; ++i) {
          const double lk = lnk(i, k);
          if (at12(xa.data(), i, k) >= kGradientFraction) {
            const double gamma = at12(v.data(), i, k) - lk;
            if (std::fabs(gamma) > mc.SQRSML) {
              sx += gamma * at12(grad.data(), i, k);
              s2 += gamma * gamma;
              gnorm += gradient_weight(i, at12(xa.data(), i, k)) * gamma * gamma;
            }
            at12(grad.data(), i, k) = gamma;
            at12(d.data(), i, k) = gamma;
          } else {
            if (trace_component(i)) {
              at12(xa.data(), i, k) = 0.0;
              at12(d.data(), i, k) = 0.0;
            } else {
              at12(d.data(), i, k) =
                  std::log(kGradientFraction / (mc.SMALL + at12(xa.data(), i, IREF(i)))) - lk;
              if (k != IREF(i))
                at12(xa.data(), i, k) = 0.0;
              else
                reassign = true;
            }
            at12(v.data(), i, k) = lk;
            at12(grad.data(), i, k) = 0.0;
          }
          gmax = std::max(gmax, std::fabs(at12(grad.data(), i, k)));
        }
      const double ratio = s2old / (sx - s2old + mc.SMALL);
      s2old = s2;
      diagnostic_line(print_level, 3, " Gradient norm = %.3E", gnorm);

      // 12. Step.
      if (ncut > 0) {
        plain = true;
        stend = iter + 1;
      }
      lambda = plain ? 1.0
                     : std::min({kLargestLambda, kStepLengthNumerator / (gmax + mc.SMALL),
                                 std::fabs(ratio) * lambda});
      diagnostic_line(print_level, 3, " Lambda = %.6f", lambda);
      auto step_phase = [&](int k) {
        for (int i = 1; i <= nc; ++i) at12(v.data(), i, k) -= lambda * at12(d.data(), i, k);
      };
      for (int j = 0; j < ndir; ++j) step_phase(ldir[static_cast<std::size_t>(j)]);
      for (int j = 0; j < nk5; ++j) step_phase(lk5[static_cast<std::size_t>(j)]);
      for (int j = 0; j < nk3; ++j) {
        const int k = lk3[static_cast<std::size_t>(j)];
        for (int i = 1; i <= nc; ++i)
          at12(d.data(), i, k) =
              at12(v.data(), i, k) + at12(lphi, i, k) - at12(lphi, i, IREF(i));
        step_phase(k);
      }
      if (kspec != 0) {
        Logical triv = kFalse;
        int ktriv = 0;
        AXTRIV(kspec, np, pos, xa.data(), ba.data(), lphi, zph, theta, triv, ktriv, print_level);
        if (is_true(triv)) {
          err.reset();
          err.append(kTrivialSpecPhase);
          finish();
          return;
        }
      }
      // Converged: the weighted norm below its limit and every component present in a phase,
      // however scarce, with its chemical-potential difference below the bound a major
      // component meets. At the iteration limit the weighted norm alone decides.
      const bool norm_converged =
          (iter > nbase || np == 1) && hht < kBalanceTolerance && gnorm < kGradientTolerance;
      if (norm_converged && (gmax < kComponentTolerance || iter >= kIterationLimit)) {
        finish();
        return;
      }
      if (iter >= kIterationLimit) {
        err.reset();
        err.append(gnorm < std::pow(kGradientTolerance, kWarningExponent) ? kLooseConvergence
                                                                          : kIterationLimitReached);
        diagnostic_line(print_level, 2, " AXPHS1. Maximum number of iterations reached.");
        finish();
        return;
      }

      // 13. A reference phase lost its component: new references, no new evaluation.
      if (reassign) {
        reassign = false;
        diagnostic_line(print_level, 3, "%s", "");
        diagnostic_line(print_level, 3, " AXPHS1. Reference phases reassigned.");
        full_restart = false;
        restart = true;
      }
    }
  }
}

}  // namespace kelmar
