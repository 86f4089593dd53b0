// Composition of a solid-like phase from the fugacities of the fluid it coexists with.
//
// The phase's composition model (absent in this library, so it always reports 10260) is asked
// first. In the solid-solution state 5 the amounts y_i of the phase per mole of feed solve
//   t_i = K_i z_i / den_i,  den_i = 1 + K_i y_i - S,  S = sum y,
//   r_i = t_i - sum_m z_m / den_m = 0,
// with K_i = exp(U_i - ln phi_i) the K-value between phase and fluid, by Newton's method over the
// active components (y_i > 0 or t_i > 0), every amount kept non-negative.
#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr int kSolidSolutionState = 5;  // state code that asks for the Newton solution
constexpr int kNewtonIterations = 20;   // largest number of Newton iterations
constexpr double kAmountTolerance = 1e-5;  // convergence: no amount changes by more than this

constexpr int kSingular = 20501;
constexpr int kNoConvergence = 20502;

int component_count() { return std::clamp(problem().NC, 0, kMaxComponents); }

// The state-5 solution: the amounts y of the phase per mole of feed from the K-values
// K_i = exp(U_i - LNPHI_i), then X = y / sum y and LNPHI reduced by ln X (a phase with no amount
// becomes the pure component of largest residual). Appends 20501 or 20502 to the entries ERR
// holds.
void solid_solution_composition(const double* u, double* x, double* lnphi, ErrorList& err) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = component_count();
  auto zf = [&](int i) { return pr.Z[ComponentPos{i + 1}]; };

  std::array<double, kMaxComponents> k{}, y{}, den{}, t{}, r{};
  std::array<bool, kMaxComponents> active{};
  for (int i = 0; i < nc; ++i) {
    k[i] = clamped_exp(u[i] - lnphi[i]);
    y[i] = k[i] > 1.0 ? (1.0 - 1.0 / std::max(mc.SMALL, k[i])) * zf(i) : 0.0;
  }

  // den, t and the residuals at the current amounts; returns the number of active components.
  auto residuals = [&]() {
    double s = 0.0;
    for (int i = 0; i < nc; ++i) s += y[i];
    const double sm = std::max(mc.SMALL, s);
    double sum_zd = 0.0;
    int nact = 0;
    for (int i = 0; i < nc; ++i) {
      den[i] = std::max(mc.SQRSML, 1.0 + k[i] * y[i] - sm);
      t[i] = k[i] * zf(i) / den[i];
      active[i] = t[i] > 0.0 || y[i] > 0.0;
      if (active[i]) ++nact;
      sum_zd += zf(i) / den[i];
    }
    for (int i = 0; i < nc; ++i) r[i] = t[i] - sum_zd;
    return nact;
  };

  bool converged = false;
  for (int iter = 1; iter <= kNewtonIterations && !converged; ++iter) {
    const int nact = residuals();
    if (nact == 0) {
      converged = true;
      break;
    }
    // Jacobian dr/dy over the active components, compacted to 1..NACT in position order.
    double sum_zd2 = 0.0;
    for (int m = 0; m < nc; ++m) sum_zd2 += zf(m) / (den[m] * den[m]);
    std::array<int, kMaxComponents> map{};
    int n = 0;
    for (int i = 0; i < nc; ++i)
      if (active[i]) map[n++] = i;
    std::array<double, kMaxComponents * kMaxComponents> jac{};
    std::array<double, kMaxComponents> rhs{}, vv{};
    std::array<int, kMaxComponents> indx{};
    for (int a = 0; a < n; ++a) {
      const int i = map[a];
      const double ai = k[i] * zf(i) / (den[i] * den[i]);
      for (int b = 0; b < n; ++b) {
        const int j = map[b];
        double v = k[j] * zf(j) / (den[j] * den[j]) + ai - sum_zd2;
        if (a == b) v -= (k[i] / den[i]) * (k[i] / den[i]) * zf(i);
        jac[static_cast<std::size_t>(b * kMaxComponents + a)] = v;
      }
      rhs[a] = r[i];
    }
    double parity = 0.0;
    ErrorList lu{0, err.capacity, err.codes};
    LUDCMP(jac.data(), kMaxComponents, n, indx.data(), parity, vv.data(), mc.SMALL, lu);
    if (lu.count != 0) {
      err.append(kSingular);
      return;
    }
    LUBKSB(jac.data(), kMaxComponents, n, indx.data(), rhs.data(), mc.SMALL);
    bool changed = false;
    for (int a = 0; a < n; ++a) {
      const int i = map[a];
      const double updated = std::max(0.0, y[i] - rhs[a]);
      if (std::fabs(updated - y[i]) > kAmountTolerance) changed = true;
      y[i] = updated;
    }
    if (!changed) converged = true;
  }
  if (!converged) {
    err.append(kNoConvergence);
    return;
  }

  // Result: the normalised amounts, or the pure component of largest residual.
  double s = 0.0;
  for (int i = 0; i < nc; ++i) s += y[i];
  if (s > mc.SMALL) {
    for (int i = 0; i < nc; ++i) {
      x[i] = y[i] / s;
      lnphi[i] -= std::log(std::max(mc.SMALL, x[i]));
    }
    return;
  }
  double sum_zd = 0.0;
  for (int i = 0; i < nc; ++i) sum_zd += zf(i) / den[i];
  int m = 0;
  double best = -mc.BIG;
  for (int i = 0; i < nc; ++i) {
    const double ri = k[i] * zf(i) / den[i] - sum_zd;
    if (ri > best) {
      best = ri;
      m = i;
    }
  }
  const double ln_small = std::log(mc.SMALL);
  for (int i = 0; i < nc; ++i) {
    x[i] = i == m ? 1.0 : 0.0;
    if (i != m) lnphi[i] -= ln_small;
  }
}

}  // namespace

void AXCMP5(int islot, int& istate, double& zc, double t, double p, const double* zref,
            const double* u, double* x, double* lnphi, ErrorList& err) {
  err.reset();
  const EquilibriumProblem& pr = problem();
  const int nc = component_count();
  std::array<double, kMaxComponents> targets{};
  for (int i = 0; i < nc; ++i) targets[static_cast<std::size_t>(i)] = clamped_exp(u[i]);
  AXCMPM(islot, istate, zc, t, p, pr.NCSEL, pr.ICL.ptr(), zref, targets.data(), x, lnphi, err);
  if (istate != kSolidSolutionState) return;
  solid_solution_composition(u, x, lnphi, err);
}

}  // namespace kelmar
