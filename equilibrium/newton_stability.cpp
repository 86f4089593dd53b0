// Newton stability test of one trial phase.
//
// With the reference potential d_i = ln x_ref,i + ln phi_ref,i of component i in its reference
// phase (the present phase of lowest ln x + ln phi) and ln K_i = ln(Y_i / x_ref,i), the
// tangent-plane distance of the trial mole numbers Y is
//   g* = 1 + sum_i Y_i (ln K_i + ln phi_i(Y) - ln phi_ref,i - 1),
// with the gradient g_i = Y_i (ln K_i + ln phi_i - ln phi_ref,i) and the Hessian
//   H_ij = delta_ij (g_i + Y_i) + Y_i Y_j d ln phi_i / d n_j.
// Each Newton step s solves (H + E) s = g, E the modified-Cholesky diagonal additions, is bounded
// to a largest component of 2, and is cut by 0.3 until g* does not rise.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr double kAcceptanceEps = 1000.0;  // g* may rise by at most 1000 EPS
constexpr double kStepBound = 2.0;         // largest component of a Newton step
constexpr double kStepCut = 0.3;           // step-length factor on a rejection
constexpr int kMaxCuts = 7;                // cuts per iteration; the next rejection fails
constexpr int kMaxIterations = 20;         // Newton iterations
constexpr double kConverged = 1e-16;       // ggT below this: converged
constexpr double kNearlyConverged = 1e-8;  // ggT below this at the limit: only a warning
constexpr int kScalingRounds = 10;         // rounds of the scaling problem
constexpr double kScalingTolerance = 1e-8; // |1 - sigma| below this ends the scaling

constexpr int kOwnKind = 0;  // state request: the state of the phase's own kind

constexpr int kEmptyStart = 20211;
constexpr int kScalingFailed = 20212;
constexpr int kStartFailed = 20213;
constexpr int kNoDecrease = 20215;
constexpr int kIterationLimit = 20216;
constexpr int kIterationLimitNearly = -20211;
constexpr int kEvaluationFailed = 20221;

int component_count() { return std::clamp(problem().NC, 0, kMaxComponents); }

bool is_solid_like_slot(int slot) {
  if (slot < 1 || slot > kMaxCandidates) return false;
  const int kind = problem().KINDPH[PhaseSlot{slot}];
  return kind == 3 || kind == 4 || kind == 5;
}

// Offset (0-based) of the pair {p, q}, 1-based, of the derivative table PHPROP fills: the upper
// triangle by columns, (p, q) with p <= q at q(q-1)/2 + p.
int phprop_packed(int p, int q) {
  if (p > q) std::swap(p, q);
  return q * (q - 1) / 2 + p - 1;
}

// A table of one to three columns of NC values, one line per component.
void diag_table(int print_level, int threshold, const char* heading, int nc, const double* a,
                const double* b = nullptr, const double* c = nullptr) {
  if (print_level < threshold) return;
  diagnostic_line(print_level, threshold, "%s", heading);
  for (int i = 0; i < nc; ++i) {
    if (c != nullptr)
      diagnostic_line(print_level, threshold, " %4d %16.8E %16.8E %16.8E", i + 1, a[i], b[i], c[i]);
    else if (b != nullptr)
      diagnostic_line(print_level, threshold, " %4d %16.8E %16.8E", i + 1, a[i], b[i]);
    else
      diagnostic_line(print_level, threshold, " %4d %16.8E", i + 1, a[i]);
  }
}

// A packed array of N entries, four to a line.
void diag_packed(int print_level, int threshold, const char* heading, int n, const double* v) {
  if (print_level < threshold) return;
  diagnostic_line(print_level, threshold, "%s", heading);
  for (int j = 0; j < n; j += 4) {
    char line[128];
    int used = 0;
    for (int q = j; q < n && q < j + 4; ++q)
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " %16.8E",
                            v[q]);
    diagnostic_line(print_level, threshold, "%s", line);
  }
}

}  // namespace

void AXST2F(double t, double p, int trial_slot, const double* x, const double* lnphi,
            const int* iref, const double* lnk, double* y, double& sumy, int& state, int& aux,
            double* lnphi_trial, double& z, double& gstar, double* grad, double* hess, double& ggt,
            int print_level, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = component_count();
  auto fail = [&]() {
    err.reset();
    err.append(kEvaluationFailed);
    gstar = mc.BIG;
    ggt = mc.BIG;
  };

  // 1. Mole numbers from ln K and the reference compositions.
  std::array<double, kMaxComponents> lnphi_ref{};
  for (int i = 0; i < nc; ++i) {
    const int j = iref[i];
    if (j < 1 || j > kMaxCoexisting) {
      fail();
      return;
    }
    y[i] = clamped_exp(lnk[i]) * x[col12(j) + i];
    lnphi_ref[static_cast<std::size_t>(i)] = lnphi[col12(j) + i];
  }

  // 2. ln phi and its mole-number derivatives at the unnormalised Y.
  const RequestMask none{};
  const RequestMask lnphi_and_dn{true, false, false, true};
  double v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
  std::array<double, kMaxComponents> dvdn{}, dlpdt{}, dlpdp{}, dhdn{}, dsdn{};
  std::array<double, kMaxComponents * (kMaxComponents + 1) / 2> dlpdn{};
  ErrorList sub = err.tail();
  phase_property()(trial_slot, kOwnKind, state, aux, z, t, p, pr.NCSEL, pr.ICL.ptr(), y, none, v,
                   dvdt, dvdp, dvdn.data(), lnphi_and_dn, lnphi_trial, dlpdt.data(), dlpdp.data(),
                   dlpdn.data(), 0, none, h, dhdt, dhdp, dhdn.data(), s, dsdt, dsdp, dsdn.data(),
                   sub);
  if (print_level >= 4) {
    diagnostic_line(print_level, 4, " AXST2F.  TP properties: Z =%14.6E  AMBIG =%3d  NFAIL = %d", z,
                    aux, last_code(sub));
    diag_table(print_level, 4, "       lnK               Y            LnphiY", nc, lnk, y,
               lnphi_trial);
    diag_packed(print_level, 5, " Mole number derivatives of lnphi:", nc * (nc + 1) / 2,
                dlpdn.data());
  }
  if (sub.count != 0) {
    fail();
    return;
  }

  // 3-4. Gradient, its squared norm and g*.
  double sum_g = 0.0;
  sumy = 0.0;
  ggt = 0.0;
  for (int i = 0; i < nc; ++i) {
    grad[i] = 0.0;
    if (y[i] <= mc.SQRSML) continue;
    grad[i] = y[i] * (lnk[i] + lnphi_trial[i] - lnphi_ref[static_cast<std::size_t>(i)]);
    if (std::fabs(grad[i]) > mc.SQRSML) ggt += grad[i] * grad[i];
    sumy += y[i];
    sum_g += grad[i];
  }
  gstar = 1.0 + sum_g - sumy;

  // 5. Hessian, packed lower triangle by columns.
  for (int i = 1; i <= nc; ++i) {
    const double yi = y[i - 1];
    if (yi <= mc.SQRSML) {
      hess[packed_offset(nc, i, i)] = 1.0;
      for (int j = i + 1; j <= nc; ++j) hess[packed_offset(nc, i, j)] = 0.0;
      continue;
    }
    hess[packed_offset(nc, i, i)] =
        grad[i - 1] + yi * yi * dlpdn[static_cast<std::size_t>(phprop_packed(i, i))] + yi;
    for (int j = i + 1; j <= nc; ++j) {
      const double yj = y[j - 1];
      hess[packed_offset(nc, i, j)] =
          yj > mc.SQRSML ? yi * yj * dlpdn[static_cast<std::size_t>(phprop_packed(i, j))] : 0.0;
    }
  }
  if (print_level >= 4) {
    diagnostic_line(print_level, 4, " g* %16.8E GGT %16.8E", gstar, ggt);
    diag_table(print_level, 4, "     dg*/dlnK", nc, grad);
    diag_packed(print_level, 5, " Hessian:", nc * (nc + 1) / 2, hess);
  }
}

void AXSCAL(double t, double p, const double* xm, const double* lnphim, int trial_slot,
            double& theta, double& one_minus_theta, double* y, int& state, int& aux,
            double* lnphi_trial, double& z, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = component_count();
  theta = 1.0;
  one_minus_theta = 0.0;
  aux = 0;
  // The trial is evaluated in the state of its own kind.
  state = trial_slot >= 1 && trial_slot <= kMaxCandidates ? pr.KINDPH[PhaseSlot{trial_slot}] : 0;
  double l = 0.0;
  std::array<double, kMaxComponents> d{};
  for (int round = 1; round <= kScalingRounds; ++round) {
    for (int i = 0; i < nc; ++i) {
      const bool trace = is_true(pr.LTRACE[ComponentPos{i + 1}]);
      d[static_cast<std::size_t>(i)] =
          trace ? lnphim[i] : lnphim[i] - std::log(std::max(mc.SMALL, theta));
    }
    AXCMP5(trial_slot, state, z, t, p, xm, d.data(), y, lnphi_trial, err);
    if (err.count != 0) return;
    double sigma = 0.0;
    for (int i = 0; i < nc; ++i)
      if (!is_true(pr.LTRACE[ComponentPos{i + 1}]))
        sigma += xm[i] * clamped_exp(d[static_cast<std::size_t>(i)] - lnphi_trial[i]);
    l -= std::log(std::max(mc.SMALL, sigma));
    theta = clamped_exp(-l);
    if (std::fabs(1.0 - sigma) < kScalingTolerance) break;
  }
  one_minus_theta = 1.0 - theta;
}

void AXSTB2(double t, double p, int npres, const double* x, const double* beta,
            const double* lnphi, const int* states, int trial_slot, double* y, double& rsum,
            int& state, int& aux, double* lnphi_trial, double& z, double& gstar, int& indicator,
            int print_level, ErrorList& err) {
  err.reset();
  indicator = 0;
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = component_count();
  const double tolerance = kAcceptanceEps * mc.EPS;

  diagnostic_line(print_level, 3, " AXSTB2. Stability test at: %14.6E K   %14.6E Pa  PD:%4d", t, p,
                  trial_slot);

  // 1. Reference phases and values.
  std::array<double, 2 * kMaxComponents> u{};
  std::array<int, kMaxComponents> iref{};
  AXSTRF(npres, 0, x, lnphi, 0.0, u.data(), iref.data());
  std::array<double, kMaxComponents> xref{}, lnphi_ref{};
  for (int i = 0; i < nc; ++i) {
    const int j = iref[static_cast<std::size_t>(i)];
    xref[static_cast<std::size_t>(i)] = x[col12(j) + i];
    lnphi_ref[static_cast<std::size_t>(i)] = lnphi[col12(j) + i];
  }
  diag_table(print_level, 4, " Reference values:        Xref        Lnphiref", nc, xref.data(),
             lnphi_ref.data());

  int iterations = 0;
  double ggt = mc.BIG;
  auto finish = [&](double sum) {
    rsum = 1.0 / std::max(mc.SMALL, sum);
    if (print_level < 3) return;
    const int last = err.stored() > 0 ? err.at(err.stored()) : 0;
    diagnostic_line(print_level, 3,
                    " AXSTB2. Exit after%4d iterations  Error code:%6d  g* = %14.6E  ggT = %14.6E",
                    iterations, last, gstar, ggt);
    diagnostic_line(print_level, 3, " AXSTB2. System is %s", indicator >= 0 ? "STABLE" : "UNSTABLE");
  };

  // 2. Starting ln K.
  double s = 0.0;
  std::array<double, kMaxComponents> lnk{}, lnk_accepted{};
  for (int i = 0; i < nc; ++i) {
    s += y[i];
    const bool trace = is_true(pr.LTRACE[ComponentPos{i + 1}]);
    lnk[static_cast<std::size_t>(i)] =
        trace ? 0.0
              : std::log(std::max(mc.SMALL,
                                  std::fabs(y[i] / std::max(mc.SMALL, xref[static_cast<std::size_t>(i)]))));
  }
  if (s <= 0.0) {
    err.append(kEmptyStart);
    finish(s);
    return;
  }

  // 3. A solid-like trial: the scaling problem against the mean of the fluid phases.
  if (is_solid_like_slot(trial_slot)) {
    std::array<double, kMaxComponents> xm{}, lnphim{};
    double b = 0.0;
    for (int j = 1; j <= npres; ++j)
      if (states[j - 1] == 1 || states[j - 1] == 2) b += beta[j - 1];
    for (int i = 0; i < nc; ++i) {
      int jmin = 0;
      double lowest = 0.0;
      double sum_x = 0.0;
      for (int j = 1; j <= npres; ++j) {
        if (states[j - 1] != 1 && states[j - 1] != 2) continue;
        sum_x += beta[j - 1] * x[col12(j) + i];
        if (jmin == 0 || lnphi[col12(j) + i] < lowest) {
          jmin = j;
          lowest = lnphi[col12(j) + i];
        }
      }
      double sum_e = 0.0;
      for (int j = 1; j <= npres; ++j)
        if (states[j - 1] == 1 || states[j - 1] == 2)
          sum_e += beta[j - 1] * clamped_exp(lowest - lnphi[col12(j) + i]);
      xm[static_cast<std::size_t>(i)] = sum_x / std::max(mc.SMALL, b);
      lnphim[static_cast<std::size_t>(i)] =
          lowest + std::log(std::max(mc.SMALL, b / std::max(mc.SMALL, sum_e)));
    }
    double theta = 1.0, one_minus_theta = 0.0;
    ErrorList sub = err.tail();
    AXSCAL(t, p, xm.data(), lnphim.data(), trial_slot, theta, one_minus_theta, y, state, aux,
           lnphi_trial, z, sub);
    gstar = one_minus_theta;
    if (sub.count != 0) {
      err.reset();
      err.append(kScalingFailed);
      finish(theta);
      return;
    }
    indicator = stability_indicator(gstar);
    finish(theta);
    return;
  }

  // 4. The start.
  std::array<double, kMaxComponents> grad{}, step{};
  std::array<double, kMaxComponents * (kMaxComponents + 1) / 2> hess{};
  std::array<double, kMaxComponents> e{};
  double sumy = s;
  {
    ErrorList sub = err.tail();
    AXST2F(t, p, trial_slot, x, lnphi, iref.data(), lnk.data(), y, sumy, state, aux, lnphi_trial,
           z, gstar, grad.data(), hess.data(), ggt, print_level, sub);
    if (sub.count != 0) {
      err.absorb(sub);
      err.append(kStartFailed);
      finish(s);
      return;
    }
  }
  s = sumy;
  const double bound = gstar + tolerance;
  double reference = bound;
  lnk_accepted = lnk;
  if (print_level >= 3) {
    diagnostic_line(print_level, 3, " Iteration:%4d  g* %16.8E  GGT %16.8E", 0, gstar, ggt);
    diag_table(print_level, 3, "              Y        dg*/dlnK", nc, y, grad.data());
  }

  // 5-8. Newton iterations with a line search.
  bool converged = false;
  bool abandoned = false;
  for (int k = 1; k <= kMaxIterations && !converged && !abandoned; ++k) {
    iterations = k;
    bool modified = false;
    step = grad;
    MCHFAC(nc, hess.data(), modified, e.data(), mc.SMALL);
    MCHSLV(nc, hess.data(), step.data(), mc.SMALL);
    double largest = 0.0;
    for (int i = 0; i < nc; ++i) largest = std::max(largest, std::fabs(step[static_cast<std::size_t>(i)]));
    double alpha = std::min(1.0, kStepBound / (largest + mc.SMALL));

    for (int cuts = 0;; ++cuts) {
      diagnostic_line(print_level, 3, " Step : %14.6E", alpha);
      for (int i = 0; i < nc; ++i)
        lnk[static_cast<std::size_t>(i)] =
            lnk_accepted[static_cast<std::size_t>(i)] - alpha * step[static_cast<std::size_t>(i)];
      ErrorList sub = err.tail();  // a failed trial point is only a rejected step
      AXST2F(t, p, trial_slot, x, lnphi, iref.data(), lnk.data(), y, sumy, state, aux, lnphi_trial,
             z, gstar, grad.data(), hess.data(), ggt, print_level, sub);
      const bool evaluated = sub.count == 0;
      if (evaluated) {
        s = sumy;
        diagnostic_line(print_level, 3, " AXSTB2. Current g*: %16.8E  New g*: %16.8E", reference,
                        gstar);
      } else {
        diagnostic_line(print_level, 3, " AXSTB2. Fatal error evaluating thermodynamic properties.");
      }
      if (evaluated && gstar <= bound && gstar - reference <= tolerance) break;
      if (evaluated) diagnostic_line(print_level, 3, " AXSTB2. Increase in Gibbs energy - step rejected.");
      if (cuts == kMaxCuts) {
        err.append(kNoDecrease);
        diagnostic_line(print_level, 1,
                        " AXSTB2. Cannot find decrease in Gibbs energy - calculation abandoned.");
        abandoned = true;
        break;
      }
      alpha *= kStepCut;
    }
    if (abandoned) break;

    // Accepted.
    if (print_level >= 3) {
      diagnostic_line(print_level, 3, " Iteration:%4d  g* %16.8E  GGT %16.8E", k, gstar, ggt);
      diag_table(print_level, 3, "              Y        dg*/dlnK", nc, y, grad.data());
    }
    if (ggt < kConverged) {
      converged = true;
      break;
    }
    reference = gstar;
    lnk_accepted = lnk;
  }
  if (!converged && !abandoned) {
    err.append(ggt < kNearlyConverged ? kIterationLimitNearly : kIterationLimit);
    diagnostic_line(print_level, 1, " AXSTB2. Maximum number of iterations reached.");
  }

  // 9-10. Verdict.
  indicator = stability_indicator(gstar);
  finish(s);
}

}  // namespace kelmar
