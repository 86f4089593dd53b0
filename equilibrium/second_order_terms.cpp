// Second-order variables, objective, gradient and Hessian in yield fractions.
//
// With n(i,k) = z_i Y(i,k) the amounts per mole of feed, and a variable v = (i, k) whose
// component's reference phase r takes the remainder, the objective
//   G = sum_k sum_i n(i,k) (ln x(i,k) + ln phi(i,k))
// has the gradient dG/dY(i,k) = z_i (mu(i,k) - mu(i,r)), mu = ln x + ln phi, and the Hessian
//   sum_k s_v s_w H_k(i,j),  H_k(i,j) = z_i z_j / BETA(k) (delta_ij / x(i,k) - 1 + D_k(i,j)),
// D_k the derivatives d ln phi_i / d n_j of phase k at one mole, s = +1 for the variable's own
// phase, -1 for its reference phase, 0 otherwise.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "equilibrium/flash.h"
#include "equilibrium/phase_evaluation.h"

namespace kelmar {

namespace {

constexpr double kYieldTrace = 6e-18;  // feed share or mole fraction below which a yield is 0
// Root-request code passed to evaluate_phase in place of chosen_root_request() whenever a
// specified phase takes part.
constexpr int kOwnKind = 0;
// Size of one phase's packed symmetric block of d ln phi/dn with its diagonal: 12 components give
// 12*13/2 = 78 entries.
constexpr int kPackedPhase = kMaxComponents * (kMaxComponents + 1) / 2;

// Offset (0-based) of the pair {p, q} in the upper-triangle-by-columns packing of d ln phi/dn.
inline int upper_packed(int p, int q) {
  // The swap makes the offset symmetric in p and q, which are 1-based. Examples: {1,1} gives 0,
  // {1,2} gives 1, {2,2} gives 2 and {1,3} gives 3.
  if (p > q) std::swap(p, q);
  return q * (q - 1) / 2 + p - 1;
}

// Feed mole fraction z_i of the component at 1-based position i.
double feed(int i) { return problem().Z[ComponentPos{i}]; }

}  // namespace

void AXIVAR(int np, int ispec, const double* x, const double* beta, double thresh, int& nvar,
            int& ntot, int& npack, int* ivc, int* ivp, int* iref, double* y, int print_level) {
  const int nc = problem().NC;
  np = std::clamp(np, 0, kMaxCoexisting);

  // 1.-2.
  ntot = (np - 1) * nc;
  // With no phases (np = 0) the count would be -NC, so it is held at 0.
  if (ntot < 0) ntot = 0;
  for (int i = 1; i <= nc; ++i) {
    const double zi = feed(i);
    for (int k = 1; k <= np; ++k)
      at12(y, i, k) = zi > kYieldTrace ? beta[k - 1] * at12(x, i, k) / zi : 0.0;
  }

  // 3.
  for (int i = 1; i <= nc; ++i) {
    // A component whose feed is at trace keeps phase 1 as reference. This keeps IREF a valid phase
    // for every component, although all of its yields are 0.
    iref[i - 1] = 1;
    if (!(feed(i) > kYieldTrace)) continue;
    // Starting below any yield makes the first phase win even when all yields are 0. The strict
    // comparison gives ties to the lowest-numbered phase.
    double best = -1.0;
    for (int k = 1; k <= np; ++k)
      if (at12(y, i, k) > best) {
        best = at12(y, i, k);
        iref[i - 1] = k;
      }
  }

  // 4.
  nvar = 0;
  // Each component contributes exactly np-1 non-reference pairs. Active pairs count up from 1 and
  // the others count down from NTOT, so the two runs meet and fill all NTOT slots.
  int back = ntot;
  for (int k = 1; k <= np; ++k)
    for (int i = 1; i <= nc; ++i) {
      if (k == iref[i - 1]) continue;
      // Every pair of the specified phase is active, whatever its mole fraction.
      const int v = (k == ispec || at12(x, i, k) > thresh) ? ++nvar : back--;
      ivc[v - 1] = i;
      ivp[v - 1] = k;
    }

  // 5.
  npack = nvar * (nvar + 1) / 2;

  if (print_level >= 5) {
    diagnostic_line(print_level, 5, "%s", "");
    diagnostic_line(print_level, 5, " AXIVAR. Diagnostics: NVAR = %3d", nvar);
    diagnostic_line(print_level, 5, "  var.  IVC  IVP IREF");
    // All NTOT slots are printed, including the inactive ones at the back.
    for (int v = 1; v <= ntot; ++v)
      diagnostic_line(print_level, 5, "%6d%5d%5d%5d", v, ivc[v - 1], ivp[v - 1],
                      iref[ivc[v - 1] - 1]);
    for (int k = 1; k <= np; ++k) {
      diagnostic_line(print_level, 5, "%s", "");
      diagnostic_line(print_level, 5, " Phase: %2d Phase fraction: %15.7E", k, beta[k - 1]);
      diagnostic_line(print_level, 5, "    mole frac.    yield frac.");
      for (int i = 1; i <= nc; ++i)
        diagnostic_line(print_level, 5, "%15.7E%15.7E", at12(x, i, k), at12(y, i, k));
    }
  }
}

void AXFGH2(int scode, double t, double pr, int np, const int* labels, const double* x,
            const double* beta, int nvar, int ntot, int npack, const int* ivc, const int* ivp,
            const int* iref, int ispec, double bs, double sval, double lnth, Logical wantg,
            Logical wanth, double& g, double* grad, double& c1, double& c2, double* h, double* a,
            double* b, double& gn2, int* istate, int* iaux, double* lnphi, double* zc, double* q,
            int print_level, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;
  const bool want_g = is_true(wantg);
  const bool want_h = is_true(wanth);
  np = std::clamp(np, 0, kMaxCoexisting);
  nvar = std::clamp(nvar, 0, kMaxSecondOrderVariables);
  ntot = std::clamp(ntot, 0, kMaxSecondOrderVariables);

  // 1. Mode.
  const int s = (ispec >= 1 && ispec <= np) ? ispec : 0;
  const int iopt = s >= 1 ? kOwnKind : chosen_root_request();
  // Any spec code other than -5 with a specified phase adds the second constraint C2 on the basis
  // quantities Q.
  const bool basis = s >= 1 && scode != -5;
  const bool volume = scode == -7 && s >= 1;
  const bool mass = scode == -6;
  // Derivatives are requested only when the Hessian is wanted. The volume flag together with the Q
  // column passed below decides whether partial molar volumes are returned.
  const PhaseRequest rq{true, want_h, volume};

  // 2.
  g = 0.0;
  if (want_g) {
    for (int v = 0; v < ntot; ++v) grad[v] = 0.0;
    // C1 and C2 are written only when they apply; otherwise they keep the caller's values.
    if (s >= 1) c1 = 0.0;
    if (basis) c2 = 0.0;
  }
  if (want_h)
    for (int m = 0; m < npack; ++m) h[m] = 0.0;

  // 3. Evaluation.
  std::array<std::array<double, kPackedPhase>, kMaxCoexisting> dk{};
  for (int k = 1; k <= np; ++k) {
    double v = 0.0;
    // The local list shares ERR's capacity and code storage but starts its own count at 0. ERR's
    // count takes that count only on a fatal result.
    ErrorList local{0, err.capacity, err.codes};
    evaluate_phase(slot_of_label(labels[k - 1]), iopt, t, pr, x + col12(k), rq, lnphi + col12(k),
                   dk[static_cast<std::size_t>(k - 1)].data(), v,
                   volume ? q + col12(k) : nullptr, istate[k - 1], iaux[k - 1], zc[k - 1], local);
    if (local.count != 0) {
      int n = 0, last = 0;
      bool fatal = false;
      ERRLST(local, n, last, fatal);
      if (fatal) {
        // BIG marks the trial as a rise of the objective for the caller.
        g = mc.BIG;
        err.count = local.count;
        return;
      }
    }
    if (mass) {
      double mmix = 0.0;
      ErrorList mw{0, err.capacity, err.codes};
      // Molar masses of phase k go into column k of Q for the mass-basis constraint.
      MWMIX(p.NCSEL, p.ICL.ptr(), x + col12(k), kTrue, mmix, q + col12(k), mw);
      if (mw.count != 0) {
        g = mc.BIG;
        err.count = mw.count;
        return;
      }
    }
  }

  // 4. Summation.
  for (int k = 1; k <= np; ++k) {
    double* d = dk[static_cast<std::size_t>(k - 1)].data();
    if (want_h) {
      // 1. Phase Hessian in place of the derivatives.
      for (int i = 1; i <= nc; ++i) {
        // SMALL guards a phase fraction of 0, for example an incipient phase.
        const double tt = feed(i) / std::max(mc.SMALL, beta[k - 1]);
        for (int j = 1; j < i; ++j) {
          // For j < i this turns D_k(j,i) into z_i z_j / BETA(k) (D - 1).
          double& e = d[upper_packed(j, i)];
          e = feed(j) * tt * (e - 1.0);
        }
        double& e = d[upper_packed(i, i)];
        // The diagonal adds 1/x(i,k), with SMALL guarding a zero mole fraction.
        e = tt * feed(i) * (1.0 / std::max(mc.SMALL, at12(x, i, k)) + e - 1.0);
      }
      // 2. Its share of the Hessian of the variables.
      auto sign = [&](int v) {
        if (ivp[v - 1] == k) return 1.0;
        if (iref[ivc[v - 1] - 1] == k) return -1.0;
        return 0.0;
      };
      for (int v = 1; v <= nvar; ++v) {
        const double sv = sign(v);
        if (sv == 0.0) continue;
        // Only active variables (v <= NVAR) enter, and w runs from v, which fills the lower
        // triangle by columns. Example: variables (i,2) and (i,3) with reference phase 1 each
        // carry sign -1 in phase 1, so their off-diagonal entry gets +H_1(i,i).
        for (int w = v; w <= nvar; ++w) {
          const double sw = sign(w);
          if (sw == 0.0) continue;
          h[packed_offset(nvar, w, v)] += sv * sw * d[upper_packed(ivc[v - 1], ivc[w - 1])];
        }
      }
    }
    // 3. Objective.
    std::array<double, kMaxComponents> gi{};
    double gk = 0.0;
    for (int i = 1; i <= nc; ++i) {
      const double xi = at12(x, i, k);
      // Trace mole fractions add nothing, the limit of x ln x being 0.
      if (xi > mc.SMALL) {
        const double ti = std::log(xi) + at12(lnphi, i, k);
        // gi holds z_i mu(i,k), and gk sums x mu of the phase.
        gi[static_cast<std::size_t>(i - 1)] = feed(i) * ti;
        gk += xi * ti;
      }
    }
    g += beta[k - 1] * gk;
    // 4. Gradient.
    if (want_g)
      for (int v = 1; v <= ntot; ++v) {
        const int i = ivc[v - 1];
        // A variable whose own-phase mole fraction is at trace keeps a zero gradient.
        if (!(at12(x, i, ivp[v - 1]) > kYieldTrace)) continue;
        // This builds z_i (mu(i,k) - mu(i,r)): plus in the variable's own phase, minus in its
        // reference phase.
        if (ivp[v - 1] == k)
          grad[v - 1] += gi[static_cast<std::size_t>(i - 1)];
        else if (iref[i - 1] == k)
          grad[v - 1] -= gi[static_cast<std::size_t>(i - 1)];
      }
  }

  // 5. Specified phase.
  if (s >= 1) {
    // The multiplier ln THETA ties the specified phase fraction to BS.
    g -= (beta[s - 1] - bs) * lnth;
    if (want_g) {
      c1 = bs - beta[s - 1];
      for (int v = 1; v <= ntot; ++v) {
        const int i = ivc[v - 1];
        if (!(at12(x, i, ivp[v - 1]) > kYieldTrace)) continue;
        if (ivp[v - 1] == s)
          grad[v - 1] -= lnth * feed(i);
        else if (iref[i - 1] == s)
          grad[v - 1] += lnth * feed(i);
      }
    }
    if (want_h)
      for (int v = 1; v <= ntot; ++v) {
        const int i = ivc[v - 1];
        // A is the derivative of C1 = BS - BETA(s), since BETA(s) = sum_i z_i Y(i,s). It is -z_i
        // for a pair in phase s and +z_i where s is the component's reference phase.
        a[v - 1] = ivp[v - 1] == s ? -feed(i) : (iref[i - 1] == s ? feed(i) : 0.0);
      }
  }

  // 6. Basis terms.
  if (basis) {
    if (want_g) {
      double qs = 0.0, qsum = 0.0;
      for (int k = 1; k <= np; ++k) {
        double qk = 0.0;
        // qk is the phase's molar basis quantity, sum_i x(i,k) Q(i,k).
        for (int i = 1; i <= nc; ++i) qk += at12(x, i, k) * at12(q, i, k);
        if (k == s) qs = qk;
        qsum += beta[k - 1] * qk;
      }
      // C2 vanishes when the specified phase holds the share SVAL of the total basis quantity.
      // Example: BETA(s) q_s = 2, total 5, SVAL = 0.5 gives C2 = 2 - 2.5 = -0.5.
      c2 = beta[s - 1] * qs - sval * std::max(mc.SMALL, qsum);
    }
    if (want_h)
      for (int v = 1; v <= ntot; ++v) {
        const int i = ivc[v - 1];
        // tq uses Q of the variable's own phase.
        const double tq = sval * at12(q, i, ivp[v - 1]);
        if (ivp[v - 1] == s)
          b[v - 1] = (at12(q, i, s) - tq) * feed(i);
        else if (iref[i - 1] == s)
          b[v - 1] = -(tq + at12(q, i, s)) * feed(i);
        else
          b[v - 1] = -tq * feed(i);
      }
  }

  // 7.
  gn2 = 0.0;
  if (want_g) {
    for (int v = 0; v < ntot; ++v)
      if (std::fabs(grad[v]) > mc.SQRSML) gn2 += grad[v] * grad[v];
    // The constraint residuals join the gradient in GN2.
    if (s >= 1) gn2 += c1 * c1;
    if (basis) gn2 += c2 * c2;
  }

  if (print_level >= 4) {
    diagnostic_line(print_level, 4, "%s", "");
    diagnostic_line(print_level, 4, " AXFGH2. Function value: %.14E gradient norm = %.3E", g, gn2);
    diagnostic_line(print_level, 4, "  var.  IVC  IVP IREF          grad.");
    for (int v = 1; v <= ntot; ++v)
      diagnostic_line(print_level, 4, "%6d%5d%5d%5d%15.7E", v, ivc[v - 1], ivp[v - 1],
                      iref[ivc[v - 1] - 1], want_g ? grad[v - 1] : 0.0);
    if (s >= 1) diagnostic_line(print_level, 4, "%6d%5d%5d%5d%15.7E", 0, 0, 0, 0, c1);
    if (basis) diagnostic_line(print_level, 4, "%6d%5d%5d%5d%15.7E", 0, 0, 0, 0, c2);
    if (want_h) {
      auto values = [&](const char* heading, const double* vals, int n) {
        diagnostic_line(print_level, 4, "%s", "");
        diagnostic_line(print_level, 4, "%s", heading);
        for (int m = 0; m < n; m += 6) {
          char line[128];
          int used = 0;
          // Six values of 13 characters (78 characters) fit the 128-character line.
          for (int j = m; j < n && j < m + 6; ++j)
            used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                                  "%13.5E", vals[j]);
          diagnostic_line(print_level, 4, "%s", line);
        }
      };
      values(" Hessian:", h, npack);
      if (s >= 1) values(" A:", a, ntot);
      if (basis) values(" B:", b, ntot);
    }
  }
}

void AXYFMF(int np, int nvar, int ntot, const int* ivc, const int* ivp, const int* iref, int ncut,
            const double* y, const double* beta, const double* lnphi, double alpha, double* yt,
            double* betat, double* step, int print_level) {
  const MachineConstants& mc = machine();
  const int nc = problem().NC;
  np = std::clamp(np, 0, kMaxCoexisting);

  if (print_level >= 5) {
    diagnostic_line(print_level, 5, "%s", "");
    diagnostic_line(print_level, 5, " AXYFMF. Diagnostics");
    for (int k = 1; k <= np; ++k) {
      diagnostic_line(print_level, 5, " Phase: %2d Phase fraction: %15.7E", k, beta[k - 1]);
      diagnostic_line(print_level, 5, "   yield frac.        ln(PHI)");
      for (int i = 1; i <= nc; ++i)
        diagnostic_line(print_level, 5, "%15.7E%15.7E", at12(yt, i, k), at12(lnphi, i, k));
    }
  }

  // 1. Reference remainders of the variables.
  for (int i = 1; i <= nc; ++i) at12(yt, i, iref[i - 1]) = 1.0;
  // On entry YT holds the trial yields of the variables. Each reference yield starts at 1 and
  // loses the active variables here, and the small ones in step 2.
  for (int v = 1; v <= nvar; ++v) {
    const int i = ivc[v - 1];
    at12(yt, i, iref[i - 1]) -= at12(yt, i, ivp[v - 1]);
  }

  // 2. Small variables.
  std::array<double, kMaxComponents * kMaxCoexisting> kv{};
  std::array<double, kMaxComponents> sk{};
  // K-values and their weighted sum are built once per component, at its first small variable.
  std::array<bool, kMaxComponents> formed{};
  for (int v = nvar + 1; v <= ntot; ++v) {
    const int i = ivc[v - 1];
    const int k = ivp[v - 1];
    const int r = iref[i - 1];
    const auto u = static_cast<std::size_t>(i - 1);
    if (ncut == 0) {
      // Components with trace feed get zero yields and a zero step.
      if (feed(i) < kYieldTrace) {
        step[v - 1] = 0.0;
        at12(yt, i, k) = 0.0;
        continue;
      }
      if (!formed[u]) {
        formed[u] = true;
        double s = 0.0;
        for (int m = 1; m <= np; ++m) {
          const double e =
              std::exp(std::clamp(at12(lnphi, i, r) - at12(lnphi, i, m), -mc.EXPMAX, mc.EXPMAX));
          at12(kv.data(), i, m) = e;
          s += beta[m - 1] * e;
        }
        sk[u] = s;
      }
      // Yields at equal fugacities: Y(i,k) = K(i,k) BETA(k) / sum_m BETA(m) K(i,m). Example: two
      // phases of fraction 0.5 with K = 1 give 0.5 each.
      at12(yt, i, k) = at12(kv.data(), i, k) * beta[k - 1] / std::max(mc.SMALL, sk[u]);
      at12(yt, i, r) -= at12(yt, i, k);
      // The step is stored per unit ALPHA so that later reduced trials can scale it.
      step[v - 1] = (at12(yt, i, k) - at12(y, i, k)) / std::max(mc.SMALL, alpha);
    } else {
      // At reduced steps the small variable's trial yield in YT is taken as given and only
      // subtracted from the reference.
      at12(yt, i, r) -= at12(yt, i, k);
    }
  }

  // 3. Clamp and renormalise each component's yields.
  for (int k = 1; k <= np; ++k) betat[k - 1] = 0.0;
  for (int i = 1; i <= nc; ++i) {
    double s = 0.0;
    for (int k = 1; k <= np; ++k) {
      double& e = at12(yt, i, k);
      // Each yield is clamped to [0, 1] and the component's yields are rescaled to sum 1. Example:
      // 1.1 and -0.1 become 1 and 0.
      e = std::max(0.0, std::min(1.0, e));
      s += e;
    }
    s = std::max(mc.SMALL, s);
    for (int k = 1; k <= np; ++k) at12(yt, i, k) /= s;
  }

  // 4. Phase fractions and compositions.
  for (int k = 1; k <= np; ++k) {
    double b = 0.0;
    // A phase fraction is the feed-weighted sum of its yields, sum_i z_i Y(i,k).
    for (int i = 1; i <= nc; ++i) b += feed(i) * at12(yt, i, k);
    betat[k - 1] = b;
    for (int i = 1; i <= nc; ++i) {
      double& e = at12(yt, i, k);
      // YT now receives mole fractions X(i,k) = Y(i,k) z_i / BETA(k), and trace values are set to
      // 0.
      e = e * feed(i) / std::max(mc.SMALL, b);
      if (e <= kYieldTrace) e = 0.0;
    }
  }

  // The printed K-values are 0 for components without a small variable and for any trial with NCUT
  // other than 0.
  if (print_level >= 5) {
    for (int k = 1; k <= np; ++k) {
      diagnostic_line(print_level, 5, " Phase: %2d New phase fraction: %15.7E", k, betat[k - 1]);
      diagnostic_line(print_level, 5, "    mole frac.         Kvalue");
      for (int i = 1; i <= nc; ++i)
        diagnostic_line(print_level, 5, "%15.7E%15.7E", at12(yt, i, k), at12(kv.data(), i, k));
    }
  }
}

}  // namespace kelmar
