// Stability test by the tangent-plane criterion.
//
// With the reference potentials U_i (the lowest ln x_i + ln phi_i over the present phases), the
// tangent-plane distance of a trial of mole numbers W (sum S, composition x = W / S) is
//   g* = 1 + sum_i W_i G_i - S,   G_i = ln W_i + ln phi_i(x) - U_i,
// and the trial set is stable when no trial reaches a negative g*. Each trial is moved by the
// successive substitution W_i := W_i exp(-lambda G_i): plain steps (lambda up to 1) with every
// third iteration accelerated by the dominant-eigenvalue estimate GGT / (GGT - sum |G|) (up to
// 99, 9.9 once g* is negative). A step of the best trial that raised g* is backed off; trials
// that converge back to a present phase (trivial), duplicate another trial, or lose to an
// unstable trial are stopped; a trial whose g* has stalled well above zero has converged.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr double kNoPhaseHolds = 0.99;  // U at or above 0.99 BIG: no present phase holds it

constexpr double kUnstable = -1e-10;        // g* at or below this: unstable
constexpr double kClearlyUnstable = -1e-5;  // g* below this: clearly unstable
constexpr double kTouching = 1e-10;         // g* up to this: the tangent plane is touched
constexpr double kClose = 1e-5;             // g* up to this: close to the tangent plane

// Settings of the substitution.
constexpr int kMaxIterations = 100;
constexpr int kFirstPlain = 1;        // plain iterations before the first accelerated one
constexpr int kAccelerated = 1;       // accelerated iterations of each cycle
constexpr int kPlain = 2;             // plain iterations of each cycle
constexpr double kAccelNumerator = 10.0;  // accelerated step at most 10 / max |G|
constexpr double kAccelMax = 99.0;        // largest accelerated step factor
constexpr double kAccelMaxUnstable = 9.9; // the same once g* is negative
constexpr double kBackOffMinLambda = 0.1; // back-off only while lambda exceeds this
constexpr double kBackOffFactor = 0.2;    // lambda is multiplied by this at each back-off
constexpr double kConvergence = 1e-9;     // per component: sum G^2 below 1e-9 NC
constexpr double kTrivialDistance = 1e-4; // per component: DISMIN below 1e-4 NC
constexpr double kTrivialG = 1e-6;        // |g*| below which triviality is tested anyway
constexpr double kDuplicateG = 0.1;       // duplicates: relative difference of g*
constexpr double kDuplicateD = 0.1;       // duplicates: relative difference of DISMIN
constexpr int kSamePhaseOnlyBefore = 4;   // before this iteration only trials of one phase
constexpr int kFurtherIterations = 2;     // after the first unstable trial stopped the others
constexpr int kPromisingIteration = 10;   // iteration at which only the best trial goes on
constexpr double kHeavyMolarMass = 2500.0;   // a heavier compound is weighted in DISMIN
constexpr double kHeavyWeight = 0.0004;      // its weight per unit of molar mass
constexpr double kTrivialWindow = 0.2;       // |RTRIV - 1| below this: trivial
// A trial whose g* stays well above zero and changes by no more than rounding over a few
// evaluations sits at a stationary point (often a saddle held by a component of vanishing mole
// number, whose g* no step can change): it counts as converged there.
constexpr double kStalledAbove = 1e-3;       // only a g* above this is far enough from zero
constexpr double kStalledChange = 1e-13;     // largest change of g* per evaluation, relative
constexpr int kStalledEvaluations = 2;       // successive evaluations without a larger change
// Where no stopping rule ends the test, a trial stalled well below zero has converged too: its
// g* no longer moves, while a component of vanishing mole number can keep its residual above
// the tolerance for the rest of the iterations (rounding-level rises of g* back its step off).
constexpr int kNoStoppingRule = 3;           // the first mode without stopping rules

constexpr int kNoSuppliedTrial = 20082;
constexpr int kNoVerdict = 20083;
constexpr int kNoPreference = 2001;
constexpr int kNoStateOfKind = 10253;  // PHPROP: no state of the requested kind exists

// Memo of the trial evaluations of the stability tests of one PT flash (see
// open_trial_memo in the header): an open-addressing table keyed by a hash of the inputs
// that PHPROP's ln phi depends on there, holding what the test reads of the answer.
struct TrialMemoEntry {
  std::uint64_t generation = 0;  // the scope that filled it; 0: never filled
  std::uint64_t hash = 0;
  Counter state = 0;  // StateCounter after the evaluation
  int slot = 0, iopt = 0, ncsel = 0, nc = 0;
  double t = 0.0, p = 0.0;
  std::array<int, kMaxComponents> icl{};
  std::array<double, kMaxComponents> x{};
  int found = 0, aux = 0;
  double z = 0.0;
  std::array<double, kMaxComponents> lnphi{};
  int count = 0;
  std::array<int, 10> codes{};
};
constexpr int kTrialMemoSize = 1024;   // a power of 2
constexpr int kTrialMemoFill = 768;    // evaluations kept at most; later ones are not kept
struct TrialMemo {
  int scopes = 0;  // openings not yet closed
  std::uint64_t generation = 0;  // raised by every outermost scope: older entries count as free
  int used = 0;    // entries filled in the current generation
  bool starts_only = false;  // only first-iteration evaluations are kept and looked up
  std::array<TrialMemoEntry, kTrialMemoSize> entries{};
};
constinit TrialMemo trial_memo{};

// A hash of the bits of the inputs, one 64-bit word at a time (a multiply per word; the final
// multiply in inputs_hash spreads the bits into the top half that addresses the table).
std::uint64_t mix_word(std::uint64_t h, std::uint64_t w) {
  return (h ^ w) * 0x100000001b3ULL;
}

std::uint64_t double_bits(double d) {
  std::uint64_t w;
  std::memcpy(&w, &d, sizeof w);
  return w;
}

std::uint64_t inputs_hash(int slot, int iopt, double t, double p, int nc, const double* x) {
  std::uint64_t h = static_cast<std::uint64_t>(slot) * 0x100000001b3ULL + static_cast<std::uint64_t>(iopt);
  h = mix_word(h, double_bits(t));
  h = mix_word(h, double_bits(p));
  for (int i = 0; i < nc; ++i) h = mix_word(h, double_bits(x[i]));
  h ^= h >> 29;
  return h * 0xff51afd7ed558ccdULL;
}

bool same_inputs(const TrialMemoEntry& e, std::uint64_t hash, int slot, int iopt, double t,
                 double p, int nc, const double* x) {
  const EquilibriumProblem& pr = problem();
  if (e.hash != hash || e.slot != slot || e.iopt != iopt || e.nc != nc || e.ncsel != pr.NCSEL)
    return false;
  if (std::memcmp(&e.t, &t, sizeof t) != 0 || std::memcmp(&e.p, &p, sizeof p) != 0) return false;
  if (std::memcmp(e.x.data(), x, static_cast<std::size_t>(nc) * sizeof(double)) != 0) return false;
  return std::memcmp(e.icl.data(), pr.ICL.ptr(), static_cast<std::size_t>(nc) * sizeof(int)) == 0;
}

// The ln phi of a trial at composition X (NC components) through the phase-property entry, or
// from the memo when a scope is open and the same evaluation was made before in it (in a scope
// of starting compositions only, for START evaluations).
void evaluate_trial(int slot, int iopt, double t, double p, int nc, const double* x, int& found,
                    int& aux, double& z, double* lnphi, ErrorList& local, bool start) {
  TrialMemo& m = trial_memo;
  const bool memo = m.scopes > 0 && nc >= 1 && nc <= kMaxComponents && (start || !m.starts_only);
  std::uint64_t hash = 0;
  int free_entry = -1;
  if (memo) {
    hash = inputs_hash(slot, iopt, t, p, nc, x);
    const Counter now = state_counter();
    for (int probe = 0; probe < kTrialMemoSize; ++probe) {
      const int k = static_cast<int>(((hash >> 32) + static_cast<std::uint64_t>(probe)) & (kTrialMemoSize - 1));
      const TrialMemoEntry& e = m.entries[static_cast<std::size_t>(k)];
      if (e.generation != m.generation) {
        free_entry = k;
        break;
      }
      if (e.state != now || !same_inputs(e, hash, slot, iopt, t, p, nc, x)) continue;
      found = e.found;
      aux = e.aux;
      z = e.z;
      std::copy_n(e.lnphi.data(), nc, lnphi);
      local.reset();
      for (int c = 0; c < std::min(e.count, 10); ++c) local.append(e.codes[static_cast<std::size_t>(c)]);
      local.count = e.count;
      return;
    }
  }
  const EquilibriumProblem& pr = problem();
  const RequestMask none{};
  const RequestMask lnphi_only{true, false, false, false};
  double v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, sv = 0, dsdt = 0, dsdp = 0;
  std::array<double, kMaxComponents> dvdn, dlpdt, dlpdp, dhdn, dsdn;
  std::array<double, kMaxComponents * (kMaxComponents + 1) / 2> dlpdn;
  phase_property()(slot, iopt, found, aux, z, t, p, pr.NCSEL, pr.ICL.ptr(), x, none, v, dvdt, dvdp,
                   dvdn.data(), lnphi_only, lnphi, dlpdt.data(), dlpdp.data(), dlpdn.data(), 0,
                   none, h, dhdt, dhdp, dhdn.data(), sv, dsdt, dsdp, dsdn.data(), local);
  if (memo && free_entry >= 0 && m.used < kTrialMemoFill) {
    ++m.used;
    TrialMemoEntry& e = m.entries[static_cast<std::size_t>(free_entry)];
    e.generation = m.generation;
    e.hash = hash;
    e.state = state_counter();
    e.slot = slot;
    e.iopt = iopt;
    e.ncsel = pr.NCSEL;
    e.nc = nc;
    e.t = t;
    e.p = p;
    const int* icl = pr.ICL.ptr();
    for (int i = 0; i < nc; ++i) {
      e.icl[static_cast<std::size_t>(i)] = icl[i];
      e.x[static_cast<std::size_t>(i)] = x[i];
      e.lnphi[static_cast<std::size_t>(i)] = lnphi[i];
    }
    e.found = found;
    e.aux = aux;
    e.z = z;
    e.count = local.count;
    for (int c = 0; c < std::min(local.count, 10); ++c)  // a hit reads no more than these
      e.codes[static_cast<std::size_t>(c)] = local.at(c + 1);
  }
}

// Trial statuses (INDIC).
constexpr int kActive = 0;
constexpr int kActiveWarned = -1;
constexpr int kConverged = 1;
constexpr int kTrivial = -2;
constexpr int kDead = -3;
constexpr int kFailed = -4;
constexpr int kDuplicateSame = -5;
constexpr int kDuplicateOther = -6;
constexpr int kRoseAfterWarning = -7;
constexpr int kStoppedByUnstable = -8;
constexpr int kStoppedAtTenth = -9;

// Per-trial state.
struct TrialState {
  std::array<double, kMaxComponents> w{};    // working mole numbers
  std::array<double, kMaxComponents> we{};   // mole numbers of the last evaluation
  std::array<double, kMaxComponents> lnphi{};
  int pd = 0;
  bool keyed = false;
  int indic = kActive;
  double gstar = 0.0;
  double gstfr = 0.0;
  double dismin = 0.0;
  double rtriv = 0.0;
  double lambda = 1.0;
  double ggt = 1.0;
  double z = 0.0;
  int state = 0;
  int aux = 0;
  int unchanged = 0;  // successive evaluations whose g* changed by no more than rounding
};

bool active(int indic) { return indic == kActive || indic == kActiveWarned; }

}  // namespace

void open_trial_memo(bool starts_only) {
  if (trial_memo.scopes++ == 0) {
    ++trial_memo.generation;
    trial_memo.used = 0;
    trial_memo.starts_only = starts_only;
  }
}
void close_trial_memo() {
  if (trial_memo.scopes > 0) --trial_memo.scopes;
}

int stability_indicator(double gstar) {
  if (gstar < kClearlyUnstable) return -2;
  if (gstar <= kUnstable) return -1;
  if (gstar <= kTouching) return 0;
  if (gstar <= kClose) return 1;
  return 2;
}

void AXSTRF(int npres, int ispec, const double* x, const double* lnphi, double spshift, double* u,
            int* iref) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = std::clamp(pr.NC, 0, kMaxComponents);
  if (ispec < 0 || ispec > npres) ispec = 0;
  for (int i = 0; i < nc; ++i) {
    iref[i] = 1;
    double best = mc.BIG;
    if (is_true(pr.LTRACE[ComponentPos{i + 1}])) {
      best = -mc.EXPMAX;
    } else {
      for (int j = 1; j <= npres; ++j) {
        const double xij = x[col12(j) + i];
        if (xij <= mc.SMALL) continue;
        double v = std::log(xij) + lnphi[col12(j) + i];
        if (j == ispec) v -= spshift;
        if (v < best) {
          best = v;
          iref[i] = j;
        }
      }
      if (!(best < kNoPhaseHolds * mc.BIG)) best = -mc.EXPMAX;
    }
    u[i] = best;
    if (ispec > 0) {
      const double xs = x[col12(ispec) + i];
      if (xs > mc.SMALL)
        u[kMaxComponents + i] = std::log(xs) + lnphi[col12(ispec) + i];
      else
        u[kMaxComponents + i] = best == -mc.EXPMAX ? best : best + spshift;
    }
  }
}


void AXSTAB(double t, double p, int npres, const int* labels, int ispec, double spshift,
            const double* x, const double* beta, const int* states, const double* lnphi,
            const double* zf, const Logical* sroot, int mode, int maxret, Logical supplied,
            Logical& complete, int& indicator, int& nret, int* pd, double* w, double* zret,
            int* stret, int* srret, double* gret, int print_level, ErrorList& err) {
  err.reset();
  indicator = 0;
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = std::clamp(pr.NC, 0, kMaxComponents);
  if (ispec < 0 || ispec > npres) ispec = 0;
  int iter = 0;
  double reported_g = 0.0;
  auto exit_line = [&]() {
    diagnostic_line(print_level, 3, " AXSTAB. exit after %4d iterations - system is %s   (%14.6E)",
                    iter, indicator < 0 ? "UNSTABLE" : "STABLE", reported_g);
  };

  // 1. Reference potentials and offsets.
  std::array<double, 2 * kMaxComponents> u{};
  std::array<int, kMaxComponents> iref{};
  AXSTRF(npres, ispec, x, lnphi, spshift, u.data(), iref.data());
  const std::array<double, 3> off{0.0, 0.0, ispec > 0 ? -spshift : 0.0};  // OFF(1), OFF(2)
  const double offmin = ispec > 0 ? std::max(0.0, -spshift) : 0.0;

  // 2. The trials.
  static constinit std::array<TrialState, kMaxTrials> trials{};
  int ntrial = 0;
  if (!is_true(supplied)) {
    nret = 0;
    std::array<double, kMaxComponents * kMaxTrials> wt{};
    std::array<int, kMaxTrials> pdt{};
    std::array<Logical, kMaxTrials> keyed{};
    ErrorList sub = err.tail();
    AXSTPC(t, p, npres, labels, x, sroot, u.data(), zf, complete, wt.data(), ntrial, pdt.data(),
           keyed.data(), print_level, sub);
    err.absorb(sub);
    if (sub.count != 0) {
      err.append(kNoVerdict);
      exit_line();
      return;
    }
    ntrial = std::clamp(ntrial, 0, kMaxTrials);
    for (int k = 0; k < ntrial; ++k) {
      TrialState& tr = trials[static_cast<std::size_t>(k)];
      tr = TrialState{};
      std::copy_n(wt.data() + col12(k + 1), kMaxComponents, tr.w.data());
      tr.pd = pdt[static_cast<std::size_t>(k)];
      tr.keyed = is_true(keyed[static_cast<std::size_t>(k)]);
    }
  } else {
    if (nret <= 0) {
      err.append(kNoSuppliedTrial);
      exit_line();
      return;
    }
    const int n = std::min(kMaxTrials, nret);
    for (int k = 1; k <= n; ++k) {
      // With solid-like candidates, the k-th trial is taken only when the k-th candidate is not
      // solid-like; a k beyond the candidate list names no solid-like candidate.
      if (is_true(pr.SOLID) && k <= pr.NPH) {
        const int kind = pr.kind(CandidateLabel{k});
        if (kind == 3 || kind == 4 || kind == 5) continue;
      }
      TrialState& tr = trials[static_cast<std::size_t>(ntrial++)];
      tr = TrialState{};
      std::copy_n(w + col12(k), kMaxComponents, tr.w.data());
      tr.pd = pd[k - 1];
    }
  }
  for (int k = 0; k < ntrial; ++k) {
    trials[static_cast<std::size_t>(k)].gstar = mc.BIG;
    trials[static_cast<std::size_t>(k)].gstfr = mc.BIG;
  }

  // Molar-mass weights of DISMIN.
  std::array<double, kMaxComponents> weight{};
  for (int i = 0; i < nc; ++i) {
    const int c = pr.ICL[ComponentPos{i + 1}];
    const double m = c >= 1 && c <= kMaxComponents ? engine_constants().MW[CompoundNo{c}] : 0.0;
    weight[static_cast<std::size_t>(i)] = m > kHeavyMolarMass ? kHeavyWeight * m : 1.0;
  }

  double tolerance = kConvergence * nc;
  bool accelerated = false;
  int mode_end = kFirstPlain;
  int jgmin = 0;
  std::array<double, kMaxComponents> gsave{}, gbest{};
  bool first_unstable = false;
  int further = 0;
  bool some_converged = false;
  int evaluations_ok = 0;
  int evaluations_failed = 0;

  // 3. Iterations.
  for (iter = 1; iter <= kMaxIterations; ++iter) {
    // 4. Step mode.
    if (iter > mode_end) {
      if (!accelerated && kAccelerated > 0) {
        accelerated = true;
        mode_end += kAccelerated;
      } else if (accelerated && kPlain > 0) {
        accelerated = false;
        mode_end += kPlain;
      } else {
        mode_end += accelerated ? kAccelerated : kPlain;
      }
    }

    // 5. Evaluate every active trial.
    double best = mc.BIG;
    int jbest = 0;
    for (int k = 1; k <= ntrial; ++k) {
      TrialState& tr = trials[static_cast<std::size_t>(k - 1)];
      if (!active(tr.indic)) continue;
      const int indic_before = tr.indic;
      const double gstar_before = tr.gstar;
      tr.we = tr.w;
      std::array<double, kMaxComponents> g{};
      double s = 0.0, sw = 0.0, sa = 0.0, sq = 0.0, gmax = -1.0, gval = 0.0;
      int jnear = 0;
      int col = 1;
      int nentries = 0;
      bool next = false;
      for (;;) {  // the evaluation; a back-off restarts it
        // 6. Evaluation at the normalised mole numbers.
        s = 0.0;
        for (int i = 0; i < nc; ++i) s += tr.we[static_cast<std::size_t>(i)];
        if (s <= 0.0) {
          tr.indic = kDead;
          next = true;
          break;
        }
        std::array<double, kMaxComponents> xt{};
        for (int i = 0; i < nc; ++i) xt[static_cast<std::size_t>(i)] = tr.we[static_cast<std::size_t>(i)] / s;
        const int slot = std::abs(tr.pd);
        ErrorBuffer<10> local;  // the evaluation's entries are not retained
        evaluate_trial(slot, tr.pd > 0 ? 0 : kNoPreference, t, p, nc, xt.data(), tr.state, tr.aux,
                       tr.z, tr.lnphi.data(), local, iter == 1);
        nentries = local.count;
        if (local.count == 0) {
          tr.indic = kActive;
        } else {
          int n = 0, last = 0;
          bool fatal = false;
          ERRLST(local, n, last, fatal);
          if (fatal) {
            tr.indic = kFailed;
            // A trial phase without a state of its kind here (the equation of state has no
            // root of that kind) cannot form: that answers the test for the trial. Only an
            // evaluation that broke counts against the verdict.
            if (!(local.count == 1 && last == kNoStateOfKind)) ++evaluations_failed;
            next = true;
            break;
          }
          tr.indic = kActiveWarned;
        }
        ++evaluations_ok;

        // 7. Nearest comparable present phase.
        tr.dismin = mc.BIG;
        jnear = 0;
        for (int j = 1; j <= npres; ++j) {
          const bool comparable =
              is_true(tr.aux) || is_true(sroot[j - 1]) || states[j - 1] == tr.state;
          if (!comparable) continue;
          double d = 0.0;
          for (int i = 0; i < nc; ++i) {
            const double e = weight[static_cast<std::size_t>(i)] *
                             (xt[static_cast<std::size_t>(i)] - x[col12(j) + i]);
            if (std::fabs(e) > mc.SQRSML) d += e * e;
          }
          if (d < tr.dismin) {
            tr.dismin = d;
            jnear = j;
          }
        }

        // 8. Residuals.
        col = (jnear == ispec && jnear != 0) ? 2 : 1;
        const double* uc = u.data() + (col - 1) * kMaxComponents;
        sw = sa = sq = 0.0;
        gmax = -1.0;
        for (int i = 0; i < nc; ++i) {
          const double wi = tr.we[static_cast<std::size_t>(i)];
          double gi = 0.0;
          if (wi <= 0.0) {
            g[static_cast<std::size_t>(i)] = 0.0;
            continue;
          }
          if (wi <= mc.SMALL) {
            const double vv = wi * clamped_exp(tr.lnphi[static_cast<std::size_t>(i)] - uc[i]);
            gi = vv >= mc.SMALL ? std::log(vv)
                                : 2.0 * std::log(std::max(mc.SMALL, std::sqrt(std::max(0.0, vv))));
          } else {
            gi = std::log(wi) + tr.lnphi[static_cast<std::size_t>(i)] - uc[i];
          }
          g[static_cast<std::size_t>(i)] = gi;
          sw += wi * gi;
          sa += std::fabs(gi);
          sq += gi * gi;
          gmax = std::max(gmax, std::fabs(gi));
        }

        // 9. Tangent-plane distance, with and without the spec offset.
        gval = 1.0 + sw - s;
        tr.gstfr = gval - s * off[static_cast<std::size_t>(col)];
        tr.gstar = gval - (off[static_cast<std::size_t>(col)] - offmin) * s;

        // 10. A rise of g*.
        if (tr.gstar > gstar_before) {
          if (tr.indic == kActiveWarned) {
            tr.indic = kRoseAfterWarning;
            next = true;
            break;
          }
          if (k == jgmin && tr.lambda > kBackOffMinLambda) {
            const double c = (1.0 - kBackOffFactor) * tr.lambda;
            tr.lambda *= kBackOffFactor;
            for (int i = 0; i < nc; ++i)
              tr.we[static_cast<std::size_t>(i)] *= clamped_exp(c * gsave[static_cast<std::size_t>(i)]);
            continue;
          }
        }
        break;
      }
      if (print_level >= 5) {
        diagnostic_line(print_level, 5, " AXSTAB. Iteration No. %4d  Trial phase %3d  PD =%4d  INDIC =%3d",
                        iter, k, tr.pd, indic_before);
        diagnostic_line(print_level, 5, " IERR =%3d  Z =%14.6E", nentries, tr.z);
        diagnostic_line(print_level, 5, " GSTAR = %14.6E LAMBDA = %14.6E ggT = %14.6E", gstar_before,
                        tr.lambda, tr.ggt);
        diagnostic_line(print_level, 5, " COMPONENT        MOLE NO.      MOLE FRAC.");
        for (int i = 0; i < nc; ++i)
          diagnostic_line(print_level, 5, " %9d %16.8E %16.8E", i + 1, tr.we[static_cast<std::size_t>(i)],
                          s > 0.0 ? tr.we[static_cast<std::size_t>(i)] / s : 0.0);
      }
      if (next) continue;

      // 11. Triviality.
      if (jnear != 0 && (std::fabs(gval) < kTrivialG || tr.gstar > kUnstable)) {
        double d = 0.0;
        for (int i = 0; i < nc; ++i)
          d += (tr.we[static_cast<std::size_t>(i)] - x[col12(jnear) + i]) * g[static_cast<std::size_t>(i)];
        if (std::fabs(d) < mc.SMALL) d = d < 0.0 ? -mc.SQRSML : mc.SQRSML;
        tr.rtriv = 2.0 * gval / d;
        if ((tr.dismin < kTrivialDistance * nc && std::fabs(tr.rtriv - 1.0) < kTrivialWindow) ||
            tr.dismin < mc.EPS * nc) {
          tr.indic = kTrivial;
          continue;
        }
      }

      // 12. Best of the iteration.
      if (tr.indic >= 0 && tr.gstar < best) {
        best = tr.gstar;
        jbest = k;
        gbest = g;
      }

      // 13. Convergence, at a zero residual or at a stationary point of g* well above zero.
      const bool far_from_zero =
          tr.gstfr > kStalledAbove || (mode >= kNoStoppingRule && tr.gstfr < -kStalledAbove);
      if (far_from_zero &&
          std::fabs(tr.gstar - gstar_before) <= kStalledChange * std::fabs(tr.gstar))
        ++tr.unchanged;
      else
        tr.unchanged = 0;
      if (sq < tolerance || tr.unchanged >= kStalledEvaluations) {
        if (tr.indic == kActive) {
          tr.indic = kConverged;
          some_converged = true;
        } else {
          tr.indic = kFailed;
        }
        continue;
      }

      // 14. Step.
      double lambda = 0.0;
      if (!accelerated) {
        lambda = std::min(1.0, mc.EXPMAX / std::max(mc.SQRSML, gmax));
      } else {
        lambda = std::min({kAccelMax, kAccelNumerator / std::max(mc.SQRSML, gmax),
                           std::fabs(tr.ggt / (tr.ggt - sa + mc.SMALL))});
        if (tr.gstar < 0.0) lambda = std::min(lambda, kAccelMaxUnstable);
      }
      tr.lambda = lambda;
      tr.ggt = sa;
      for (int i = 0; i < nc; ++i) {
        const double wi = tr.we[static_cast<std::size_t>(i)];
        const double a = lambda * g[static_cast<std::size_t>(i)];
        double next_w = 0.0;
        if (std::fabs(a) < mc.EXPMAX)
          next_w = wi * std::exp(-a);
        else if (wi > mc.SMALL)
          next_w = clamped_exp(std::log(wi) - a);
        else if (wi > 0.0)
          next_w = clamped_exp(std::log(mc.SMALL) - a) * wi / mc.SMALL;
        tr.w[static_cast<std::size_t>(i)] = next_w;
      }
    }

    // 15. The trial of lowest g*.
    jgmin = (jbest != 0 && trials[static_cast<std::size_t>(jbest - 1)].indic >= 0) ? jbest : 0;
    if (jgmin != 0) gsave = gbest;

    // 16. Duplicates (a trial that has stopped, or loses here, pairs with no later trial).
    for (int k = 1; k <= ntrial; ++k) {
      TrialState& a = trials[static_cast<std::size_t>(k - 1)];
      for (int m = k + 1; m <= ntrial && a.indic >= kActiveWarned; ++m) {
        TrialState& b = trials[static_cast<std::size_t>(m - 1)];
        if (b.indic < kActiveWarned) continue;
        const bool same = std::abs(a.pd) == std::abs(b.pd);
        if (iter < kSamePhaseOnlyBefore && !same) continue;
        const double dg = std::fabs(a.gstar - b.gstar) /
                          (std::max(std::fabs(a.gstar), std::fabs(b.gstar)) + mc.SMALL);
        const double dd = std::fabs(a.dismin - b.dismin) / (std::max(a.dismin, b.dismin) + mc.SMALL);
        if (dg > kDuplicateG || dd > kDuplicateD) continue;
        if (!same && (a.keyed || b.keyed)) continue;
        TrialState& loser = a.gstar > b.gstar ? a : b;
        TrialState& winner = a.gstar > b.gstar ? b : a;
        if (same) {
          loser.indic = kDuplicateSame;
          loser.pd = std::abs(loser.pd);
        } else {
          loser.indic = kDuplicateOther;
          winner.pd = -std::abs(winner.pd);
        }
      }
    }

    // 17. Iteration table.
    if (print_level >= 4) {
      diagnostic_line(print_level, 4, " AXSTAB. Iteration No. %4d   JGMIN = %3d", iter, jgmin);
      if (ispec != 0)
        diagnostic_line(print_level, 4,
                        " TRIAL   PD INDIC          GSTAR          GSTFR         DISMIN          RTRIV"
                        "         LAMBDA            GGT");
      else
        diagnostic_line(print_level, 4,
                        " TRIAL   PD INDIC          GSTAR         DISMIN          RTRIV         LAMBDA"
                        "            GGT");
      for (int k = 1; k <= ntrial; ++k) {
        const TrialState& tr = trials[static_cast<std::size_t>(k - 1)];
        if (ispec != 0)
          diagnostic_line(print_level, 4, " %5d %4d %5d %14.6E %14.6E %14.6E %14.6E %14.6E %14.6E", k,
                          tr.pd, tr.indic, tr.gstar, tr.gstfr, tr.dismin, tr.rtriv, tr.lambda, tr.ggt);
        else
          diagnostic_line(print_level, 4, " %5d %4d %5d %14.6E %14.6E %14.6E %14.6E %14.6E", k, tr.pd,
                          tr.indic, tr.gstar, tr.dismin, tr.rtriv, tr.lambda, tr.ggt);
      }
    }

    // 18. Stopping rules.
    bool stop = false;
    if (iter > 1 && jgmin != 0 && mode < 3) {
      if (best < kUnstable) {
        if (best < kClearlyUnstable &&
            (mode < 2 || trials[static_cast<std::size_t>(jgmin - 1)].indic == kConverged)) {
          stop = true;
        } else if (!first_unstable) {
          first_unstable = true;
          for (int k = 1; k <= ntrial; ++k) {
            TrialState& tr = trials[static_cast<std::size_t>(k - 1)];
            if (k != jgmin && active(tr.indic)) {
              tr.indic = kStoppedByUnstable;
              tr.pd = std::abs(tr.pd);
            }
          }
          further = kFurtherIterations;
        } else if (mode < 2) {
          if (further > kFurtherIterations)
            stop = true;
          else
            ++further;
        }
      } else if (iter == kPromisingIteration) {
        int chosen = 0;
        double smallest = mc.BIG;
        for (int k = 1; k <= ntrial; ++k) {
          const TrialState& tr = trials[static_cast<std::size_t>(k - 1)];
          if (tr.indic == kActive && (chosen == 0 || tr.rtriv < smallest)) {
            chosen = k;
            smallest = tr.rtriv;
          }
        }
        if (chosen != 0) {
          tolerance *= 0.1;
          for (int k = 1; k <= ntrial; ++k) {
            TrialState& tr = trials[static_cast<std::size_t>(k - 1)];
            if (k == chosen || !active(tr.indic)) continue;
            if (mode == 1 && tr.keyed) continue;
            tr.indic = kStoppedAtTenth;
            tr.pd = std::abs(tr.pd);
          }
        }
      }
    }
    if (stop) break;

    // 19. Continuation.
    bool any_active = false;
    for (int k = 0; k < ntrial; ++k) any_active = any_active || active(trials[static_cast<std::size_t>(k)].indic);
    if (!any_active) {
      if (jgmin == 0 && some_converged) {
        double lowest = mc.BIG;
        for (int k = 1; k <= ntrial; ++k) {
          const TrialState& tr = trials[static_cast<std::size_t>(k - 1)];
          if (tr.indic >= 0 && (jgmin == 0 || tr.gstar < lowest)) {
            jgmin = k;
            lowest = tr.gstar;
          }
        }
      }
      break;
    }
  }
  if (ntrial == 0) iter = 0;

  // Candidates of kinds 3 to 5: their own test, from the mean of the present phases.
  if (is_true(pr.SOLID)) {
    std::array<double, kMaxComponents> xm{}, lnphim{};
    double b = 0.0;
    for (int j = 0; j < npres; ++j) b += beta[j];
    const double bf = std::max(mc.SMALL, b);
    for (int i = 0; i < nc; ++i) {
      double sx = 0.0, lowest = 0.0;
      for (int j = 1; j <= npres; ++j) {
        sx += beta[j - 1] * x[col12(j) + i];
        if (j == 1 || lnphi[col12(j) + i] < lowest) lowest = lnphi[col12(j) + i];
      }
      double se = 0.0;
      for (int j = 1; j <= npres; ++j) se += beta[j - 1] / bf * clamped_exp(lowest - lnphi[col12(j) + i]);
      xm[static_cast<std::size_t>(i)] = sx / bf;
      lnphim[static_cast<std::size_t>(i)] = lowest - std::log(std::max(mc.SMALL, se));
    }
    std::array<double, kMaxComponents * kMaxTrials> wev{};
    std::array<int, kMaxTrials> pdv{}, stv{}, auxv{}, indv{};
    std::array<double, kMaxTrials> zv{}, gsv{}, gfv{};
    for (int k = 0; k < ntrial; ++k) {
      const TrialState& tr = trials[static_cast<std::size_t>(k)];
      std::copy_n(tr.we.data(), kMaxComponents, wev.data() + col12(k + 1));
      pdv[static_cast<std::size_t>(k)] = tr.pd;
      stv[static_cast<std::size_t>(k)] = tr.state;
      auxv[static_cast<std::size_t>(k)] = tr.aux;
      indv[static_cast<std::size_t>(k)] = tr.indic;
      zv[static_cast<std::size_t>(k)] = tr.z;
      gsv[static_cast<std::size_t>(k)] = tr.gstar;
      gfv[static_cast<std::size_t>(k)] = tr.gstfr;
    }
    ErrorList sub = err.tail();
    AXSTBX(t, p, npres, labels, xm.data(), lnphim.data(), ntrial, wev.data(), pdv.data(), stv.data(),
           zv.data(), auxv.data(), gsv.data(), gfv.data(), jgmin, indv.data(), print_level, sub);
    err.absorb(sub);
    if (sub.count != 0) {
      err.append(kNoVerdict);
      exit_line();
      return;
    }
  }

  // Every evaluation failed (other than for want of a state of the trial's kind): there is no
  // verdict.
  if (evaluations_ok == 0 && evaluations_failed > 0) {
    nret = 0;
    err.append(kNoVerdict);
    exit_line();
    return;
  }

  // Output.
  auto put = [&](int slot_out, const TrialState& tr) {
    pd[slot_out] = std::abs(tr.pd);
    std::copy_n(tr.we.data(), kMaxComponents, w + col12(slot_out + 1));
    zret[slot_out] = tr.z;
    stret[slot_out] = tr.state;
    srret[slot_out] = tr.aux;
    gret[slot_out] = tr.gstfr;
  };
  nret = 0;
  if (jgmin != 0) {
    const TrialState& best_trial = trials[static_cast<std::size_t>(jgmin - 1)];
    if (mode == 0 || mode == 2 || (mode == 1 && best_trial.gstfr < kUnstable)) {
      nret = 1;
      put(0, best_trial);
    } else {
      std::array<int, kMaxTrials> cand{};
      int ncand = 0;
      for (int k = 1; k <= ntrial; ++k) {
        TrialState& tr = trials[static_cast<std::size_t>(k - 1)];
        if (tr.indic == kActive || tr.indic == kConverged) {
          tr.pd = std::abs(tr.pd);
          cand[static_cast<std::size_t>(ncand++)] = k;
        }
      }
      if (ncand >= 2) {
        int kept = 0;
        for (int c = 0; c < ncand; ++c) {
          const TrialState& tr = trials[static_cast<std::size_t>(cand[static_cast<std::size_t>(c)] - 1)];
          int imax = 0;
          double largest = -mc.BIG;
          for (int i = 0; i < nc; ++i)
            if (tr.we[static_cast<std::size_t>(i)] > largest) {
              largest = tr.we[static_cast<std::size_t>(i)];
              imax = i;
            }
          const int kslot = nc > 0 ? solver_settings().KEYED[ComponentPos{imax + 1}] : 0;
          const int tslot = std::abs(tr.pd);
          const bool retained =
              kslot < 1 || kslot > kMaxCandidates || tr.state != 2 ||
              (tslot >= 1 && tslot <= kMaxCandidates &&
               pr.LNPHI[PhaseSlot{kslot}] == pr.LNPHI[PhaseSlot{tslot}]);
          if (retained) cand[static_cast<std::size_t>(kept++)] = cand[static_cast<std::size_t>(c)];
        }
        ncand = kept;
      }
      for (int a = 0; a < ncand; ++a)
        for (int b = a + 1; b < ncand; ++b)
          if (trials[static_cast<std::size_t>(cand[static_cast<std::size_t>(b)] - 1)].gstar <
              trials[static_cast<std::size_t>(cand[static_cast<std::size_t>(a)] - 1)].gstar)
            std::swap(cand[static_cast<std::size_t>(a)], cand[static_cast<std::size_t>(b)]);
      nret = std::max(0, std::min(ncand, maxret));
      for (int r = 0; r < nret; ++r) put(r, trials[static_cast<std::size_t>(cand[static_cast<std::size_t>(r)] - 1)]);
    }
  }

  // Verdict.
  if (nret < 1) {
    gret[0] = 0.0;
    indicator = 2;
  } else {
    indicator = stability_indicator(gret[0]);
  }
  reported_g = gret[0];
  exit_line();
}

}  // namespace kelmar
