// Phase removal, the triviality test and the sorting of phases by kind.
//
// Removal by merging compares reduced Gibbs energies (RT per mole of feed): the two phases
// contribute BETA_k sum_i x_ik (ln x_ik + ln phi_ik); the merged phase, of fraction BETA_a +
// BETA_b and the mean composition, contributes the same amounts times its chemical potentials
// mu_i = ln xm_i + ln phim_i. The merge is made when it lowers G by at least 1e-10.
#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/phase_evaluation.h"

namespace kelmar {

namespace {

constexpr double kZeroFraction = 1e-20;   // a phase below this is dropped without evaluation
constexpr double kMergeGain = 1e-10;      // smallest decrease of G that justifies a merge
                                          // (the negative of the instability threshold -1e-10)
constexpr double kDensityTie = 1e-3;      // relative difference of Z below which a pair is tested
constexpr double kDensityEqual = 1e-5;    // ... below which equal compositions alone suffice
constexpr double kHeavyWeight = 2500.0;   // molar mass above which a component counts M/2500
constexpr double kRatioTolerance = 1e-9;  // (|RTRIV - 1| 10 + 0.001) DX0 < NC * this
constexpr double kDistanceTolerance = 1e-11;  // DX0 < NC * this at nearly equal Z

}  // namespace

void AXPHRM(double t, double pr, int& kspec, double* lphi, double bmin, int& np, int* pos,
            double* x, double* beta, int* istate, int* iaux, double* zph, Logical& removed,
            int print_level, ErrorList& err) {
  // An early return with an empty list means nothing was removed.
  err.reset();
  removed = kFalse;
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const int nc = p.NC;

  // 1. A spec phase keeps a partner; a single phase has nothing to merge into.
  if (np < 3 && kspec != 0) return;
  if (np < 2 || np > kMaxCoexisting) return;

  // 2.
  int kzero = 0;
  int kmin = 0;
  double bsmall = bmin;
  // The spec phase is never a candidate; KZERO is the first phase below 1e-20, KMIN the smallest
  // strictly below BMIN, so a phase exactly at BMIN stays.
  for (int k = 1; k <= np; ++k) {
    if (k == kspec) continue;
    if (kzero == 0 && beta[k - 1] < kZeroFraction) kzero = k;
    if (beta[k - 1] < bsmall) {
      bsmall = beta[k - 1];
      kmin = k;
    }
  }

  int krem = 0;
  double dg = 0.0;
  // A near-zero phase goes without evaluation or Gibbs test, so DG stays 0 in the diagnostic.
  if (kzero != 0) {
    // 3.
    krem = kzero;
  } else {
    // 4.
    if (kmin == 0) return;
    int kdest = 0;
    std::array<double, kMaxComponents> xm{};
    double bm = 0.0;
    // Two phases, with no spec phase as checked above, merge into one phase at the feed with
    // fraction 1; KMIN 2 gives KDEST 1.
    if (np < 3) {
      kdest = 3 - kmin;
      for (int i = 1; i <= nc; ++i) xm[static_cast<std::size_t>(i - 1)] = p.Z[ComponentPos{i}];
      bm = 1.0;
    } else {
      // The destination, other than KMIN and the spec phase, is where KMIN's composition weighted
      // by that phase's ln x + ln phi is smallest; components at most SMALL there are skipped.
      double best = -mc.BIG;
      for (int k = 1; k <= np; ++k) {
        if (k == kmin || k == kspec) continue;
        double s = 0.0;
        for (int i = 1; i <= nc; ++i) {
          const double xk = at12(x, i, k);
          if (xk > mc.SMALL) s -= at12(x, i, kmin) * (std::log(xk) + at12(lphi, i, k));
        }
        if (s > best) {
          best = s;
          kdest = k;
        }
      }
      if (kdest == 0) return;
      bm = beta[kmin - 1] + beta[kdest - 1];
      for (int i = 1; i <= nc; ++i)
        xm[static_cast<std::size_t>(i - 1)] =
            (beta[kdest - 1] * at12(x, i, kdest) + beta[kmin - 1] * at12(x, i, kmin)) / bm;
    }

    // 5. The merged phase.
    std::array<double, kMaxComponents> lm{};
    int state = 0, aux = 0;
    double zm = 0.0, v = 0.0;
    // The merged phase uses the ln-phi model of the destination's label; a failed evaluation
    // returns with the list set and the distribution untouched.
    evaluate_phase(slot_of_label(pos[kdest - 1]), chosen_root_request(), t, pr, xm.data(),
                   PhaseRequest{}, lm.data(), nullptr, v, nullptr, state, aux, zm, err);
    if (err.count != 0) return;
    double sum = 0.0;
    for (int i = 0; i < nc; ++i) sum += xm[static_cast<std::size_t>(i)];
    // XM is renormalised before the chemical potentials; a component at or below SMALL gets mu 0.
    sum = std::max(mc.SMALL, sum);
    std::array<double, kMaxComponents> mu{};
    for (int i = 0; i < nc; ++i) {
      const auto u = static_cast<std::size_t>(i);
      xm[u] /= sum;
      mu[u] = xm[u] > mc.SMALL ? std::log(xm[u]) + lm[u] : 0.0;
    }

    // 6.
    auto part = [&](int k) {
      double s = 0.0;
      for (int i = 1; i <= nc; ++i) {
        const double xi = at12(x, i, k);
        if (xi > mc.SMALL)
          s += xi * (std::log(xi) + at12(lphi, i, k) - mu[static_cast<std::size_t>(i - 1)]);
      }
      return s;
    };
    // With three phases BM XM_i equals BETA_a x_ia + BETA_b x_ib, so DG is G of the two phases
    // minus G of the merged one: positive means the merge lowers G.
    dg = beta[kmin - 1] * part(kmin) + beta[kdest - 1] * part(kdest);
    if (dg < kMergeGain) return;
    // The destination takes the merged fraction, composition, ln phi, state and Z; KMIN then
    // leaves the list.
    beta[kdest - 1] = bm;
    for (int i = 1; i <= nc; ++i) {
      at12(x, i, kdest) = xm[static_cast<std::size_t>(i - 1)];
      at12(lphi, i, kdest) = lm[static_cast<std::size_t>(i - 1)];
    }
    istate[kdest - 1] = state;
    iaux[kdest - 1] = aux;
    zph[kdest - 1] = zm;
    krem = kmin;
  }

  // 7.
  removed = kTrue;
  // Later entries shift down one place, keeping the order of the remaining phases.
  for (int k = krem; k < np; ++k) {
    for (int i = 1; i <= nc; ++i) {
      at12(lphi, i, k) = at12(lphi, i, k + 1);
      at12(x, i, k) = at12(x, i, k + 1);
    }
    zph[k - 1] = zph[k];
    iaux[k - 1] = iaux[k];
    istate[k - 1] = istate[k];
    pos[k - 1] = pos[k];
    beta[k - 1] = beta[k];
  }
  --np;
  // KSPEC follows its phase: removing phase 1 of 3 with KSPEC 3 leaves KSPEC 2; the spec phase
  // itself is never removed.
  if (krem < kspec) --kspec;
  diagnostic_line(print_level, 3, "%s", "");
  diagnostic_line(print_level, 3, " AXPHRM. Phase %2d removed. DG =%10.3E", krem, dg);
}

void AXTRIV(int kspec, int np, const int* pos, const double* x, const double* beta,
            const double* lphi, const double* zph, double theta, Logical& triv, int& ktriv,
            int print_level) {
  const int s = kspec;
  // For an invalid KSPEC, TRIV and KTRIV come back as passed in, as they are cleared only after
  // this check.
  if (s <= 0 || s > np || np > kMaxCoexisting) return;
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = problem();
  const EngineCompoundConstants& cc = engine_constants();
  const int nc = p.NC;

  // 1.
  triv = kFalse;
  ktriv = 0;
  // THETA is floored at SQRSML so its logarithm stays finite.
  const double th = std::max(mc.SQRSML, theta);
  const double lth = std::log(th);
  const int slot_s = slot_of_label(pos[s - 1]);
  // A spec phase with no slot has no model to compare, so the result stays not trivial.
  if (slot_s == 0) return;

  // 2.
  for (int k = 1; k <= np; ++k) {
    if (k == s) continue;
    const int slot_k = slot_of_label(pos[k - 1]);
    // Only phases of the same ln-phi model can be copies of each other.
    if (slot_k == 0 || p.LNPHI[PhaseSlot{slot_k}] != p.LNPHI[PhaseSlot{slot_s}]) continue;
    const double zs = zph[s - 1];
    const double zk = zph[k - 1];
    // Relative Z difference: 0.3000 against 0.3002 gives about 6.7e-4, below 1e-3, so the pair is
    // tested.
    const double dz = std::fabs(zs - zk) / std::max({mc.SQRSML, zk, zs});
    if (!(dz < kDensityTie)) continue;
    const double bsum = beta[s - 1] + beta[k - 1];
    // W is the spec phase's share of the pair's amount, 0.5 when both amounts are negligible.
    const double w = bsum > mc.SQRSML ? beta[s - 1] / bsum : 0.5;
    double s3 = 0.0, s7 = 0.0, dx0 = 0.0;
    for (int i = 1; i <= nc; ++i) {
      const ComponentPos ip{i};
      if (is_true(p.LTRACE[ip])) continue;
      const double xs = at12(x, i, s);
      const double xk = at12(x, i, k);
      const double a = std::max(mc.SQRSML, xs);
      const double b = std::max(mc.SQRSML, xk);
      // E is the difference of ln x + ln phi, ln THETA added on the spec side; compositions
      // floored at SQRSML keep the logarithms finite.
      const double e = (std::log(a) + at12(lphi, i, s) + lth) - (std::log(b) + at12(lphi, i, k));
      const double pi = th * xs;
      const double qi = xk / th;
      s3 += (pi - w * (pi + qi)) * e;
      s7 += (pi - qi) * e;
      const int c = p.ICL[ip];
      const double mw = (c >= 1 && c <= kMaxComponents) ? cc.MW[CompoundNo{c}] : 0.0;
      // Heavy compounds weigh M/2500: M = 10000 counts 4, its squared difference 16; an unknown
      // compound number counts 1.
      const double m = mw > kHeavyWeight ? mw / kHeavyWeight : 1.0;
      const double d = (xs - xk) * m;
      dx0 += d * d;
    }
    // At THETA = 1 the THETA terms cancel and S8 equals S3.
    const double s8 = 1.0 + s3 + (th - 1.0 / th) * w - th;
    // A near-zero S7 becomes SQRSML of its sign, positive for zero, so the ratio stays finite.
    if (std::fabs(s7) < mc.SMALL) s7 = s7 < 0.0 ? -mc.SQRSML : mc.SQRSML;
    const double rtriv = 2.0 * s8 / s7;
    // With NC = 2 and RTRIV = 1 the first test needs DX0 below 2e-6; the second, at Z within 1e-5,
    // below 2e-11.
    const bool trivial = (std::fabs(rtriv - 1.0) * 10.0 + 0.001) * dx0 < nc * kRatioTolerance ||
                         (dz < kDensityEqual && dx0 < nc * kDistanceTolerance);
    if (trivial) {
      triv = kTrue;
      ktriv = k;
    }
    diagnostic_line(print_level, 3, " Triviality test for phases%2d and%2d   %s", s, k,
                    trivial ? "** TRIVIAL **" : "** NOT TRIVIAL **");
    diagnostic_line(print_level, 3, " Theta: %14.8E  g*: %14.8E Beta: %14.8E", theta, s8, s7);
    diagnostic_line(print_level, 3, " Rtriv: %14.8E dx0: %14.8E", rtriv, dx0);
    // The first trivial pair ends the test; a non-trivial pair goes on to the next phase.
    if (trivial) return;
  }
}

void AXPHCL(int np, const int* pos, int& ndir, int* ldir, int& nk5, int* lk5, int& nk3, int* lk3,
            int* keyp, int* kinds, int& badknd) {
  const EquilibriumProblem& p = problem();
  ndir = 0;
  nk5 = 0;
  nk3 = 0;
  badknd = 0;
  for (int k = 1; k <= np && k <= kMaxCoexisting; ++k) {
    const int label = pos[k - 1];
    const int slot = slot_of_label(label);
    // KEYP is the SOLKEY of the label whenever it has a slot, else 0.
    keyp[k - 1] = slot != 0 ? p.SOLKEY[CandidateLabel{label}] : 0;
    // A slot outside the candidate range gives kind 0, which the default case reports through
    // BADKND.
    const int kind = (slot >= 1 && slot <= kMaxCandidates) ? p.KINDPH[PhaseSlot{slot}] : 0;
    kinds[k - 1] = kind;
    switch (kind) {
      case 1:
      case 2:
      case 4:
      case 6:
        ldir[ndir++] = k;
        break;
      case 5:
        lk5[nk5++] = k;
        break;
      case 3:
        lk3[nk3++] = k;
        break;
      default:
        badknd = 1;
        break;
    }
  }
  // More than three phases sets BADKND although the first three were sorted.
  if (np > kMaxCoexisting) badknd = 1;
}

}  // namespace kelmar
