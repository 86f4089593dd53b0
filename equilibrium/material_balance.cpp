// Multiphase material balance. For K(i,k) = x(i,k)/x(i,r) against a reference phase r, the
// balance z = sum_k beta_k x_k gives x(i,r) = z_i / E_i with E_i = sum_k beta_k K(i,k), and the
// conditions sum_i x(i,k) = sum_i x(i,r) for every other phase k. AXMBRR solves them by Newton's
// method in the fractions of all phases but the reference (whose fraction is one minus the
// others) and, when one phase's fraction is specified, in the multiplier Theta of its K-values;
// every step is bounded, a fraction that reaches zero is frozen, and the loss of the reference
// phase ends the cycle. AXMBL1 repeats cycles with the phase of largest fraction as reference.
// AXMBSF wraps AXMBRR in a parabolic root search when the fraction is specified on mass or
// volume basis.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr int kIterationLimit = 60;       // Newton iterations of one balance run, all cycles
constexpr double kLnKBound = 40.0;        // bound on |ln K| before exponentiation
constexpr double kStepFactorLimit = 0.5;  // upper limit of the step factor
constexpr double kThetaGrowth = 2.0;      // largest ratio new/old Theta in a damped step
constexpr double kThetaShrink = 0.5;      // smallest ratio new/old Theta in a damped step
constexpr double kFloor = 1e-21;          // value of a fraction or Theta that fell below kLower
constexpr double kLower = 1e-20;          // lower bound of fractions and Theta
constexpr double kWidening = 1.3;         // widening of the upper bound of a fraction
constexpr double kNoRoom = 1e-10;         // room below which a step is measured against the bound
constexpr double kOutputTrace = 6e-18;    // unnormalised mole fractions below this are set to 0
constexpr int kSearchPasses = 15;         // passes of the mass- or volume-fraction search

constexpr int kSingular = 20451;
constexpr int kNoConvergence = 20452;
constexpr int kTinyStep = 20453;
constexpr int kLowAccuracy = -20451;
constexpr int kSearchFailed = 20521;

// Squared length of AXMBRR's last Newton step; kept between calls, read from a run's second
// iteration on.
constinit double STEPSQ = 0.0;

// A 3 by 3 matrix, column-major with leading dimension 3, addressed 1-based.
struct Matrix3 {
  std::array<double, 9> a{};
  double& operator()(int i, int j) { return a[static_cast<std::size_t>((j - 1) * 3 + (i - 1))]; }
  double* data() { return a.data(); }
};

// Solve the system of size N in H (destroyed) for the right-hand side RHS, in place: by division
// for one variable, else by LU decomposition. False when the system is singular.
bool solve_small(Matrix3& h, int n, double* rhs) {
  const MachineConstants& mc = machine();
  if (n < 1) return true;
  if (n == 1) {
    if (std::fabs(h(1, 1)) <= mc.SQRSML) return false;
    rhs[0] = rhs[0] / h(1, 1);
    return true;
  }
  std::array<int, 3> indx{};
  std::array<double, 3> vv{};
  double parity = 0.0;
  ErrorBuffer<1> lu;
  LUDCMP(h.data(), 3, n, indx.data(), parity, vv.data(), mc.SMALL, lu);
  if (lu.count != 0) return false;
  LUBKSB(h.data(), 3, n, indx.data(), rhs, mc.SMALL);
  return true;
}

// Lines of values, four to a line, after a heading.
void diag_values(int print_level, const char* heading, const double* v, int n, const char* format) {
  diagnostic_line(print_level, 4, "%s", heading);
  for (int j = 0; j < n; j += 4) {
    char line[128];
    int used = 0;
    for (int q = j; q < n && q < j + 4; ++q)
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), format, v[q]);
    diagnostic_line(print_level, 4, "%s", line);
  }
}

// A table with one line per component and one column per phase of a 12-row array.
void diag_table(int print_level, const char* heading, const char* subheading, const char* columns,
                const double* a, int nc, int np) {
  diagnostic_line(print_level, 4, "%s", heading);
  if (subheading) diagnostic_line(print_level, 4, "%s", subheading);
  char line[160];
  int used = std::snprintf(line, sizeof line, "%s", columns);
  for (int k = 1; k <= np; ++k)
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), "%14d", k);
  diagnostic_line(print_level, 4, "%s", line);
  for (int i = 1; i <= nc; ++i) {
    used = std::snprintf(line, sizeof line, "%6d", i);
    for (int k = 1; k <= np; ++k)
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), "%14.6E",
                            a[col12(k) + i - 1]);
    diagnostic_line(print_level, 4, "%s", line);
  }
}

}  // namespace

void AXMBRR(int& iter, Logical& finished, double bspec, double tol, double& theta, int np,
            double* beta, double* x, const double* k, int nvar, int nsys, int kspec, int iref,
            const int* list, int* nbound, int nfreeze, const double* bmax, double& hht,
            Logical& vanished, Logical sens, double* dbeta, double& dtheta, int print_level,
            ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;
  auto z = [&](int i) { return p.Z[ComponentPos{i}]; };
  auto K = [&](int i, int ph) { return k[col12(ph) + i - 1]; };
  auto B = [&](int ph) -> double& { return beta[ph - 1]; };
  auto L = [&](int m) { return list[m - 1]; };

  // 1.-2. Spec mode: the other fractions share 1 - BSPEC.
  const bool spec = np > 1 && kspec != 0;
  const double stepmax = std::min(kStepFactorLimit, 1.0 / (np + 1));
  if (spec) {
    double s = 0.0;
    for (int ph = 1; ph <= np; ++ph)
      if (ph != kspec) s += B(ph);
    s = std::max(mc.SMALL, s);
    const double f = (1.0 - bspec) / s;
    for (int ph = 1; ph <= np; ++ph)
      if (ph != kspec) B(ph) *= f;
    B(kspec) = bspec;
  }

  Matrix3 h;
  std::array<double, 3> g{};
  std::array<double, 3> d{};
  std::array<double, 3> a1{};
  std::array<double, 3> a2{};
  std::array<double, kMaxComponents> r{};
  auto R = [&](int i) { return r[static_cast<std::size_t>(i - 1)]; };
  double theta_eval = theta;
  bool stepped = false;  // a Newton step was taken in this call

  for (;;) {
    // 3.-4.
    ++iter;
    finished = kTrue;
    theta_eval = theta;
    for (int i = 1; i <= nc; ++i) {
      double e = 0.0;
      for (int ph = 1; ph <= np; ++ph) e += B(ph) * K(i, ph);
      if (spec) e += (theta - 1.0) * B(kspec) * K(i, kspec);
      r[static_cast<std::size_t>(i - 1)] = 1.0 / (mc.SMALL + e);
    }

    // 5. Fraction residuals and their Jacobian.
    hht = 0.0;
    for (int m = 1; m <= nvar; ++m) {
      if (nbound[m - 1] > nfreeze) {
        g[static_cast<std::size_t>(m - 1)] = 0.0;
        continue;
      }
      const int lm = L(m);
      double s1 = 0.0;
      double s2 = mc.BIG;
      double gm = 0.0;
      for (int i = 1; i <= nc; ++i) {
        s1 += z(i) * R(i) * K(i, lm);
        s2 = std::min(s2, 1.0 / std::max(mc.SMALL, R(i) * K(i, lm)));
        gm += z(i) * R(i) * (K(i, lm) - K(i, iref));
      }
      a1[static_cast<std::size_t>(m - 1)] = s1;
      a2[static_cast<std::size_t>(m - 1)] = s2;
      for (int n = m; n <= nvar; ++n) {
        const int ln = L(n);
        double hmn = 0.0;
        for (int i = 1; i <= nc; ++i)
          hmn += z(i) * R(i) * R(i) * (K(i, lm) - K(i, iref)) * (K(i, ln) - K(i, iref));
        h(m, n) = hmn;
        h(n, m) = hmn;
      }
      g[static_cast<std::size_t>(m - 1)] = gm;
      if (std::fabs(gm) > mc.SQRSML) hht += gm * gm;
    }

    // 6.
    double minb = tol;
    for (int m = 1; m <= nvar; ++m) minb = std::min(minb, B(L(m)));
    minb = std::max(mc.SMALL, minb);
    const double hhtf = hht;

    // 7. The Theta equation.
    if (spec) {
      const int ns = nsys;
      for (int j = 1; j <= 3; ++j) {
        h(ns, j) = 0.0;
        h(j, ns) = 0.0;
      }
      for (int m = 1; m <= nvar; ++m) {
        const int lm = L(m);
        double hm = 0.0;
        double hs = 0.0;
        for (int i = 1; i <= nc; ++i) {
          const double dm = K(i, lm) - K(i, iref);
          const double ds = theta * K(i, kspec) - K(i, iref);
          hm += z(i) * R(i) * R(i) * dm * K(i, kspec);
          hs += z(i) * R(i) * R(i) * ds * dm;
        }
        h(m, ns) = B(kspec) * hm;
        h(ns, m) = hs;
      }
      double t1 = 0.0;
      double t2 = 0.0;
      double gs = 0.0;
      for (int i = 1; i <= nc; ++i) {
        const double ds = theta * K(i, kspec) - K(i, iref);
        t1 += z(i) * R(i) * K(i, kspec);
        t2 += z(i) * R(i) * R(i) * ds * K(i, kspec);
        gs += z(i) * R(i) * ds;
      }
      h(ns, ns) = -t1 + B(kspec) * t2;
      g[static_cast<std::size_t>(ns - 1)] = gs;
      if (std::fabs(gs) > mc.SQRSML) hht += gs * gs;
    }

    // 8.
    if (print_level >= 4) {
      diagnostic_line(print_level, 4, " AXMBRR. iteration %4d  Theta: %20.12E", iter, theta);
      diag_values(print_level, " phase fractions:", beta, np, "%16.8E");
      diagnostic_line(print_level, 4, " Residual norm: %20.12E", hht);
      diag_values(print_level, " Residuals: ", g.data(), nsys, "%16.8E");
    }

    // 9. Convergence and tiny steps, from the second iteration of the run on. The tiny-step
    // test reads only a step taken in this call: a call that continues a run (a new cycle, or a
    // pass of the mass- or volume-fraction search) starts from a new state, and the last step
    // of the previous call says nothing about it.
    bool stop = false;
    if (iter > 1) {
      if (hht < minb) {
        stop = true;
      } else if (stepped) {
        double diagonal = 0.0;
        for (int m = 1; m <= nsys; ++m)
          if (std::fabs(h(m, m)) > mc.SQRSML) diagonal += h(m, m) * h(m, m);
        if (STEPSQ < tol && STEPSQ < tol / std::max(mc.SMALL, diagonal)) {
          if (hhtf > tol) {
            err.append(kTinyStep);
          } else if (hht < std::sqrt(tol)) {
            err.append(kLowAccuracy);
          }
          diagnostic_line(print_level, 3, " AXMBRR. Step size very small - calculation terminated");
          stop = true;
        }
      }
    }
    if (stop) break;

    // 10. Frozen variables take no step.
    for (int m = 1; m <= nsys; ++m) {
      if (nbound[m - 1] <= nfreeze) continue;
      for (int j = 1; j <= 3; ++j) {
        h(m, j) = 0.0;
        h(j, m) = 0.0;
      }
      h(m, m) = 1.0;
      g[static_cast<std::size_t>(m - 1)] = 0.0;
    }

    // 11. Newton step d = H^-1 G.
    d = g;
    if (!solve_small(h, nsys, d.data())) {
      err.reset();
      err.append(kSingular);
      diagnostic_line(print_level, 1, " AXMBRR. Fatal error in LU decomposition.");
      return;
    }

    // 12. Step factor: stay inside the bounds of every free fraction, and below STEPMAX.
    double alpha = 1.0;
    double dmax = 0.0;
    for (int m = 1; m <= nvar; ++m) {
      if (nbound[m - 1] != 0) continue;
      const double dm = d[static_cast<std::size_t>(m - 1)];
      const double dabs = std::max(mc.SMALL, std::fabs(dm));
      dmax = std::max(dmax, dabs);
      const double ub = std::min(1.0, kWidening * std::max(bmax[m - 1], a1[static_cast<std::size_t>(m - 1)] *
                                                                             a2[static_cast<std::size_t>(m - 1)]));
      const double room = dm > 0.0 ? ub - B(L(m)) : B(L(m));
      const double ratio = room <= kNoRoom ? ub / (np * dabs) : room / dabs;
      alpha = std::min(alpha, ratio);
    }
    alpha = std::min(alpha, stepmax / std::max(mc.SMALL, dmax));

    // 13. Fractions.
    STEPSQ = 0.0;
    B(iref) = 1.0;
    for (int m = 1; m <= nvar; ++m) {
      const double old = B(L(m));
      double b = old + alpha * d[static_cast<std::size_t>(m - 1)];
      if (b >= kLower) {
        nbound[m - 1] = 0;
      } else {
        b = std::min(kFloor, old);
        ++nbound[m - 1];
      }
      B(L(m)) = b;
      B(iref) -= b;
      const double change = b - old;
      if (std::fabs(change) > mc.SQRSML) STEPSQ += change * change;
    }

    stepped = true;

    // 14. Theta, damped separately.
    if (spec) {
      const double dt = d[static_cast<std::size_t>(nsys - 1)];
      const double rel = dt / theta;
      double t_new = std::fabs(rel) <= stepmax
                         ? theta + dt
                         : theta * std::min(kThetaGrowth, std::max(kThetaShrink, 1.0 + rel));
      if (t_new < kLower) {
        t_new = kFloor;
        ++nbound[nsys - 1];
      } else {
        nbound[nsys - 1] = 0;
      }
      const double change = t_new - theta;
      if (std::fabs(change) > mc.SQRSML) STEPSQ += change * change;
      theta = t_new;
      B(iref) -= B(kspec);
    }

    // 15. Loss of the reference phase, and the iteration limit.
    if (B(iref) < kLower) {
      if (kspec == 0) {
        B(iref) = kFloor;
        double s = 0.0;
        for (int m = 1; m <= nsys; ++m) s += B(L(m));
        const double f = 1.0 / (s + kFloor);
        for (int ph = 1; ph <= np; ++ph) B(ph) *= f;
        finished = kFalse;
      } else if (np > 2 && B(iref) < -kFloor) {
        B(iref) = kFloor;
        double s = 0.0;
        for (int m = 1; m <= nvar; ++m) s += B(L(m));
        const double f = (1.0 - B(kspec)) / (s + kFloor);
        for (int ph = 1; ph <= np; ++ph) B(ph) *= f;
        B(kspec) = bspec;
        finished = kFalse;
      }
    }
    if (iter >= kIterationLimit) {
      if (hht < std::sqrt(tol)) {
        err.append(kLowAccuracy);
        diagnostic_line(print_level, 3, " AXMBRR. Reached maximum number of iterations.");
        diagnostic_line(print_level, 3, " Low accuracy result accepted: HHT = %12.6E", hht);
      } else {
        err.append(kNoConvergence);
        diagnostic_line(print_level, 3, " AXMBRR. Reached maximum number of iterations: HHT = %12.6E", hht);
      }
      break;
    }
    if (!is_true(finished)) break;
  }

  // 16. Normalised compositions from the last evaluation (Theta cancels in the normalisation).
  for (int ph = 1; ph <= np; ++ph) {
    double* col = x + col12(ph);
    double sum = 0.0;
    for (int i = 1; i <= nc; ++i) {
      const double v = z(i) * R(i) * K(i, ph);
      col[i - 1] = v >= kOutputTrace ? v : 0.0;
      sum += col[i - 1];
    }
    const double f = 1.0 / std::max(mc.SMALL, sum);
    for (int i = 1; i <= nc; ++i) col[i - 1] *= f;
  }

  // 17.
  for (int ph = 1; ph <= np; ++ph)
    if (ph != kspec && ph != iref && B(ph) < kLower) vanished = kTrue;

  // 18. Sensitivities with respect to BSPEC at fixed K, on a fresh Jacobian of the last
  // evaluation in which frozen variables have identity rows and zero right-hand sides.
  if (!is_true(sens) || !is_true(finished) || !spec) return;
  Matrix3 hs;
  std::array<double, 3> c{};
  auto ds = [&](int i) { return theta_eval * K(i, kspec) - K(i, iref); };
  for (int m = 1; m <= nvar; ++m) {
    const int lm = L(m);
    for (int n = 1; n <= nvar; ++n) {
      const int ln = L(n);
      double v = 0.0;
      for (int i = 1; i <= nc; ++i) v += z(i) * R(i) * R(i) * (K(i, lm) - K(i, iref)) * (K(i, ln) - K(i, iref));
      hs(m, n) = v;
    }
    double hm = 0.0;
    double hsm = 0.0;
    double cm = 0.0;
    for (int i = 1; i <= nc; ++i) {
      const double dm = K(i, lm) - K(i, iref);
      hm += z(i) * R(i) * R(i) * dm * K(i, kspec);
      hsm += z(i) * R(i) * R(i) * ds(i) * dm;
      cm -= z(i) * R(i) * R(i) * ds(i) * dm;
    }
    hs(m, nsys) = B(kspec) * hm;
    hs(nsys, m) = hsm;
    c[static_cast<std::size_t>(m - 1)] = cm;
  }
  {
    double t1 = 0.0;
    double t2 = 0.0;
    double cs = 0.0;
    for (int i = 1; i <= nc; ++i) {
      t1 += z(i) * R(i) * K(i, kspec);
      t2 += z(i) * R(i) * R(i) * ds(i) * K(i, kspec);
      cs -= z(i) * (R(i) * ds(i)) * (R(i) * ds(i));
    }
    hs(nsys, nsys) = -t1 + B(kspec) * t2;
    c[static_cast<std::size_t>(nsys - 1)] = cs;
  }
  for (int m = 1; m <= nsys; ++m) {
    if (nbound[m - 1] <= nfreeze) continue;
    for (int j = 1; j <= 3; ++j) {
      hs(m, j) = 0.0;
      hs(j, m) = 0.0;
    }
    hs(m, m) = 1.0;
    c[static_cast<std::size_t>(m - 1)] = 0.0;
  }
  if (!solve_small(hs, nsys, c.data())) {
    err.append(kSingular);
    diagnostic_line(print_level, 1, " AXMBRR. Fatal error in LU decomposition.");
    return;
  }
  dbeta[iref - 1] = 0.0;
  for (int m = 1; m <= nvar; ++m) {
    dbeta[L(m) - 1] = c[static_cast<std::size_t>(m - 1)];
    dbeta[iref - 1] -= c[static_cast<std::size_t>(m - 1)];
  }
  dbeta[kspec - 1] = 1.0;
  dbeta[iref - 1] -= 1.0;
  dtheta = c[static_cast<std::size_t>(nsys - 1)];
}

void AXMBSF(int& iter, Logical& finished, double sval, double tol, double& theta, int np,
            double* beta, double* x, const double* wgt, const double* k, int nvar, int nsys,
            int kspec, int iref, const int* list, int* nbound, int nfreeze, const double* bmax,
            double& hht, Logical& vanished, int print_level, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const int nc = problem().NC;

  // 1. Bracket: all of the basis in the spec phase (1), none of it (0).
  const double stol = std::sqrt(tol);
  double a = 1.0;
  double fa = 1.0 - sval;
  double b = 0.0;
  double fb = -sval;
  double bspec = beta[kspec - 1];
  std::array<double, kMaxCoexisting> dbeta{};
  double dtheta = 0.0;

  auto away_from_zero = [&](double v) {
    if (std::fabs(v) >= mc.SMALL) return v;
    return v < 0.0 ? -mc.SMALL : mc.SMALL;
  };

  for (int pass = 1; pass <= kSearchPasses; ++pass) {
    // 1.-2. One balance at BSPEC, with its sensitivities.
    ErrorList scratch{0, err.capacity, err.codes};
    AXMBRR(iter, finished, bspec, tol, theta, np, beta, x, k, nvar, nsys, kspec, iref, list, nbound,
           nfreeze, bmax, hht, vanished, kTrue, dbeta.data(), dtheta, print_level, scratch);
    if (scratch.count > 0) {
      err.count = scratch.count;
      return;
    }
    if (!is_true(finished)) return;

    // 3. Residual: basis fraction of the spec phase minus the specified value.
    std::array<double, kMaxCoexisting> wk{};
    double total = 0.0;
    for (int ph = 1; ph <= np; ++ph) {
      double w = 0.0;
      for (int i = 1; i <= nc; ++i) w += x[col12(ph) + i - 1] * wgt[col12(ph) + i - 1];
      wk[static_cast<std::size_t>(ph - 1)] = w;
      total += beta[ph - 1] * w;
    }
    const double x0 = bspec;
    const double f = x0 * wk[static_cast<std::size_t>(kspec - 1)] / std::max(mc.SMALL, total) - sval;

    // 4.-5. The root of the parabola through the bracket ends and the last point nearest X0
    // (the other root when X0 lies outside the bracket).
    const double h1 = away_from_zero(a - b);
    const double h2 = away_from_zero(a - x0);
    const double h3 = away_from_zero(b - x0);
    const double c = ((fa - f) / h2 - (fb - f) / h3) / h1;
    const double slope = (fa - fb) / h1 - (a + b - 2.0 * x0) * c;
    const double s = std::sqrt(std::max(0.0, slope * slope - 4.0 * c * f));
    const double den = slope >= 0.0 ? std::max(mc.SMALL, slope + s) : std::min(-mc.SMALL, slope - s);
    double dx = -2.0 * f / den;
    if ((x0 - b) * (a - x0) < 0.0) {
      const double s_signed = slope >= 0.0 ? std::fabs(s) : -std::fabs(s);
      dx = -(slope + s_signed) / away_from_zero(2.0 * c);
    }
    bspec = x0 + dx;

    // 6.
    if (std::fabs(f) < stol && std::fabs(dx) < stol) return;

    // 7. Predict the next balance from the sensitivities: no fraction moves by more than 30 % of
    // itself, Theta stays within 0.001 and 1000 times its value.
    const double dt = dx * dtheta;
    bool has_theta_factor = false;
    double alpha1 = 1.0;
    if (dt > 999.0 * theta) {
      alpha1 = 999.0 * theta / dt;
      has_theta_factor = true;
    } else if (dt + 0.999 * theta < 0.0) {
      alpha1 = 0.999 * theta / std::fabs(dt);
      has_theta_factor = true;
    }
    double alpha2 = 1.0;
    for (int ph = 1; ph <= np; ++ph) {
      const double change = std::fabs(dx * dbeta[static_cast<std::size_t>(ph - 1)]);
      if (change > 0.3 * beta[ph - 1]) alpha2 = std::min(alpha2, 0.3 * beta[ph - 1] / change);
    }
    const double alpha = has_theta_factor ? std::min(alpha1, alpha2) : alpha2;
    for (int ph = 1; ph <= np; ++ph) beta[ph - 1] += alpha * dx * dbeta[static_cast<std::size_t>(ph - 1)];
    theta += alpha * dt;

    // 8. Bracket update.
    if (f * fa >= 0.0) {
      a = x0;
      fa = f;
    } else {
      b = x0;
      fb = f;
    }
  }

  err.reset();
  err.append(kSearchFailed);
  finished = kTrue;
}

void AXMBL1(int scode, double sval, int np, int kspec, const double* xin, const double* lnk,
            const double* wgt, const double* betain, double thetain, double tol, double* beta,
            double* x, double& theta, double& hht, Logical& vanished, int print_level,
            ErrorList& err) {
  err.reset();
  vanished = kFalse;
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;
  int iter = 0;
  const int nfreeze = 0;
  Logical finished = to_logical(np < 1);
  if (np > kMaxCoexisting) return;  // the balance holds at most three phases

  // 2. K-values.
  std::array<double, kMaxComponents * kMaxCoexisting> kv{};
  for (int ph = 1; ph <= np; ++ph)
    for (int i = 1; i <= nc; ++i)
      kv[static_cast<std::size_t>(col12(ph) + i - 1)] =
          std::exp(std::max(-kLnKBound, std::min(kLnKBound, lnk[col12(ph) + i - 1])));
  auto K = [&](int i, int ph) { return kv[static_cast<std::size_t>(col12(ph) + i - 1)]; };

  // 3.
  int inew = 0;
  for (int ph = 1; ph <= np; ++ph)
    if (ph != kspec && betain[ph - 1] < mc.SQRSML) inew = ph;
  for (int ph = 1; ph <= np; ++ph) beta[ph - 1] = betain[ph - 1];
  theta = thetain;

  // 4. A new second phase starts at the smallest fraction at which none of its mole fractions
  // z_i K_i / (1 + b (K_i - 1)) exceeds one.
  if (np == 2 && inew > 0 && kspec == 0) {
    double b = 0.0;
    for (int i = 1; i <= nc; ++i) {
      const double ki = K(i, inew);
      if (ki > 1.0) b = std::max(b, (p.Z[ComponentPos{i}] * ki - 1.0) / std::max(mc.SQRSML, ki - 1.0));
    }
    b = std::min(1.0, b);
    beta[inew - 1] = b;
    beta[(inew == 1 ? 2 : 1) - 1] *= 1.0 - b;
  }

  // 5.
  if (print_level >= 4) diag_table(print_level, " AXMBL1. K-values in phase:", nullptr, " (comp)", kv.data(), nc, np);

  // 6. Cycles, each against the phase of largest fraction.
  std::array<int, kMaxCoexisting> list{};
  std::array<int, kMaxCoexisting> nbound{};
  std::array<double, kMaxCoexisting> bmax{};
  std::array<double, kMaxCoexisting> scratch_dbeta{};
  double scratch_dtheta = 0.0;
  while (!is_true(finished) && iter < kIterationLimit && err.count == 0) {
    int iref = 0;
    for (int ph = 1; ph <= np; ++ph) {
      if (ph == kspec) continue;
      if (iref == 0 || beta[ph - 1] > beta[iref - 1]) iref = ph;
    }
    if (iref == 0) iref = 1;

    int nvar = 0;
    for (int ph = 1; ph <= np; ++ph)
      if (ph != iref && ph != kspec) list[static_cast<std::size_t>(nvar++)] = ph;
    for (int m = 0; m < nvar; ++m) nbound[static_cast<std::size_t>(m)] = 0;
    if (kspec != 0 && np > 1) nbound[static_cast<std::size_t>(np - 2)] = 0;

    for (int m = 1; m <= nvar; ++m) {
      double ub = 1.0;
      for (ComponentPos i{1}; i.v <= nc; ++i)
        if (!is_true(p.LTRACE[i]))
          ub = std::min(ub, p.Z[i] / std::max(mc.SMALL, xin[col12(list[static_cast<std::size_t>(m - 1)]) + i.v - 1]));
      bmax[static_cast<std::size_t>(m - 1)] = ub;
    }

    if ((scode == -6 || scode == -7) && kspec != 0) {
      AXMBSF(iter, finished, sval, tol, theta, np, beta, x, wgt, kv.data(), nvar, np - 1, kspec, iref,
             list.data(), nbound.data(), nfreeze, bmax.data(), hht, vanished, print_level, err);
    } else {
      AXMBRR(iter, finished, sval, tol, theta, np, beta, x, kv.data(), nvar, np - 1, kspec, iref,
             list.data(), nbound.data(), nfreeze, bmax.data(), hht, vanished, kFalse,
             scratch_dbeta.data(), scratch_dtheta, print_level, err);
    }
  }

  // 7.
  if (print_level >= 4) {
    diag_table(print_level, " AXMBL1. output phase distribution", "mole fractions in phase:",
               " (component)", x, nc, np);
    diag_values(print_level, " Fraction", beta, np, "%14.6E");
  }
}

}  // namespace kelmar
