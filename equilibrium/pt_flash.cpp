// The flash at given temperature and pressure.
//
// AXFLPT keeps a working phase distribution (at most three phases) and a committed copy of it,
// updated at the end of every complete pass; whatever ends the flash, the committed copy is the
// result. A pass: stability test of the present phases (AXSTAB, at most one trial returned);
// the unstable trial joins with fraction 0; first-order Gibbs energy minimisation (AXPHS1),
// second order (AXPHS2) when the first order ended with an entry other than its failed start;
// relabelling by found state (AXLABL); commit. At the end the committed phases are relabelled by
// key-compound enrichment (AXKEYL).
//
// Where a pass would end because the set is unstable against a trial that has no room in its
// group (no phase may be added, more phases than candidates, or no label for a phase), the
// flash first searches for a set its candidates can hold at a lower Gibbs energy
// (holdable_set: the trial in a free candidate of its state, or in place of a present phase);
// a set found is committed and tested like a minimised one, and the warning stays only where
// no such set exists.
//
// Every callee receives the flash's own list and restarts it, so the list holds the entries of
// the last callee and the codes the flash appended after them; the outcome of the last
// minimisation is carried in LAST and reported at the end as the warning -20004.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/holdable_set.h"

namespace kelmar {

namespace {

// Settings of the flash.
constexpr double kUnchangedFraction = 1e-6;  // largest change of a fraction for an unchanged set
constexpr int kMaxTrialsReturned = 1;        // trials AXSTAB returns to the flash

// Settings of the estimate check.
constexpr double kEstimateTrace = 6e-18;     // estimated mole fractions below it are dropped
constexpr double kVanishedFraction = 1e-20;  // a phase below this fraction is removed
constexpr double kBalanceTolerance = 1e-20;  // residual tolerance of the material balance
constexpr double kEstimateGstar = -1.0;      // g* handed to the minimisation after an estimate

constexpr int kBadConditions = 20001;
constexpr int kSetupFailed = 20002;
constexpr int kNoSinglePhase = 20003;
constexpr int kStabilityFailed = 20004;
constexpr int kTrialNotCandidate = 20005;
constexpr int kMinimisationFailed = 20006;
constexpr int kTooManyPasses = 20007;
constexpr int kUnstableNotAdded = -20001;
constexpr int kMorePhasesThanCandidates = -20002;
constexpr int kLabellingFailed = -20003;
constexpr int kMinimisationWarned = -20004;
constexpr int kEstimateNotCandidate = 20461;
constexpr int kEstimateRefused = -20461;

// The part of the committed copy that is not kept in the caller's output arrays.
struct Committed {
  int np = 0;
  std::array<int, kMaxCoexisting> labels{};
  std::array<double, kMaxCoexisting> beta{};
};

// Number of feed rows the problem set-up will read for the system in SLOT (every defined
// compound for slot 0); 0 when the slot cannot be read or its count is invalid.
int system_compound_count(int slot) {
  int ncomp = 0, nph = 0;
  std::array<int, kMaxComponents> comps{};
  std::array<int, kMaxCandidates> phases{};
  ErrorBuffer<1> err;
  FLDGET(slot, ncomp, comps.data(), nph, phases.data(), err);
  if (err.count > 0 || ncomp < 0) return 0;  // the set-up reports these itself
  if (ncomp == 0) NCOMPS(ncomp);
  return ncomp;
}

}  // namespace

void AXFEMB(double t, double p, const double* amounts, const int* phases, int& npest, int ld,
            double* xest, double* a, int& np, double* x, double* b, int* labels, int* labels2,
            double& gstar, int print_level, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = pr.NC;

  auto refuse = [&]() {
    err.append(kEstimateRefused);
    diagnostic_line(print_level, 4, " AXFEMB. User-supplied estimate cannot be used.");
  };

  // 1. Two to NPH phases, and no more than a distribution holds.
  if (npest < 2 || npest > pr.NPH || npest > kMaxCoexisting || ld < nc) return refuse();

  // 2. Every estimated phase is a candidate; the amounts have a positive sum.
  std::array<int, kMaxCoexisting> lab{};
  double total = 0.0;
  for (int k = 1; k <= npest; ++k) {
    const int slot = phases[k - 1];
    int label = 0;
    for (CandidateLabel l{1}; l.v <= pr.NPH && label == 0; ++l)
      if (pr.IPHL[l] == slot) label = l.v;
    if (label == 0) {
      err.reset();
      err.append(kEstimateNotCandidate);
      return refuse();
    }
    lab[static_cast<std::size_t>(k - 1)] = label;
    total += amounts[k - 1];
  }
  if (total < mc.SMALL) return refuse();

  // 3. Fractions and normalised compositions without traces.
  std::array<double, kMaxCoexisting> af{};
  Columns12 xw{};
  for (int k = 1; k <= npest; ++k) {
    af[static_cast<std::size_t>(k - 1)] = amounts[k - 1] / total;
    double s = 0.0;
    for (int i = 1; i <= nc; ++i) {
      double v = xest[(k - 1) * ld + i - 1];
      if (v < kEstimateTrace) v = 0.0;
      at12(xw.data(), i, k) = v;
      s += v;
    }
    if (s < mc.SMALL) return refuse();
    for (int i = 1; i <= nc; ++i) at12(xw.data(), i, k) /= s;
  }

  // 4. ln phi of every estimated phase.
  Columns12 lnphi{};
  {
    std::array<double, kMaxCoexisting> zph{};
    std::array<int, kMaxCoexisting> istate{}, iaux{};
    double g = 0.0;
    ErrorList sub = err.tail();
    AXTPGE(t, p, npest, xw.data(), af.data(), lab.data(), kTrue, lnphi.data(), zph.data(), g,
           istate.data(), iaux.data(), sub);
    err.absorb(sub);
    if (sub.count > 0) return refuse();
  }

  // 5. Balance, merge and remove until no phase is removed.
  const double sqreps = mc.SQREPS;
  Columns12 lnk{};
  const Columns12 wgt{};
  int last_balance_count = 0;
  ErrorList last_balance = err.tail();
  for (;;) {
    std::array<int, kMaxComponents> ref{};
    for (int i = 1; i <= nc; ++i) {
      double best = -1.0;
      int r = 1;
      for (int k = 1; k <= npest; ++k) {
        const double v = af[static_cast<std::size_t>(k - 1)] * at12(xw.data(), i, k);
        if (v > best) {
          best = v;
          r = k;
        }
      }
      ref[static_cast<std::size_t>(i - 1)] = r;
    }
    for (int k = 1; k <= npest; ++k)
      for (int i = 1; i <= nc; ++i)
        at12(lnk.data(), i, k) =
            at12(lnphi.data(), i, ref[static_cast<std::size_t>(i - 1)]) - at12(lnphi.data(), i, k);

    std::array<double, kMaxCoexisting> bf{};
    double theta = 1.0, hht = 0.0;
    Logical vanished = kFalse;
    last_balance = err.tail();
    AXMBL1(0, 0.0, npest, 0, xw.data(), lnk.data(), wgt.data(), af.data(), 1.0,
           kBalanceTolerance, bf.data(), xw.data(), theta, hht, vanished, print_level,
           last_balance);
    last_balance_count = last_balance.count;
    if (!ERRFAT(last_balance)) {
      af = bf;
    } else {
      // Two estimated phases with equal K-values are one phase.
      bool merged = false;
      for (int j = 1; j < npest && !merged; ++j) {
        for (int l = j + 1; l <= npest && !merged; ++l) {
          bool same = true;
          for (int i = 1; i <= nc && same; ++i)
            same = std::fabs(at12(lnk.data(), i, j) - at12(lnk.data(), i, l)) <= sqreps;
          if (!same) continue;
          double& aj = af[static_cast<std::size_t>(j - 1)];
          double& al = af[static_cast<std::size_t>(l - 1)];
          if (al > aj) {
            al += aj;
            aj = 0.0;
          } else {
            aj += al;
            al = 0.0;
          }
          merged = true;
        }
      }
    }

    // The last phase below the removal fraction goes.
    int gone = 0;
    for (int k = 1; k <= npest; ++k)
      if (af[static_cast<std::size_t>(k - 1)] < kVanishedFraction) gone = k;
    if (gone == 0) break;
    for (int k = gone; k < npest; ++k) {
      for (int i = 1; i <= nc; ++i) {
        at12(xw.data(), i, k) = at12(xw.data(), i, k + 1);
        at12(lnphi.data(), i, k) = at12(lnphi.data(), i, k + 1);
      }
      lab[static_cast<std::size_t>(k - 1)] = lab[static_cast<std::size_t>(k)];
      af[static_cast<std::size_t>(k - 1)] = af[static_cast<std::size_t>(k)];
    }
    --npest;
    if (npest < 2) return refuse();
  }

  // 6. The last balance must have reported nothing.
  if (last_balance_count > 0) {
    err.absorb(last_balance);
    return refuse();
  }
  for (int k = 1; k <= npest; ++k) {
    for (int i = 1; i <= nc; ++i) {
      xest[(k - 1) * ld + i - 1] = at12(xw.data(), i, k);
      at12(x, i, k) = at12(xw.data(), i, k);
    }
    labels[k - 1] = lab[static_cast<std::size_t>(k - 1)];
    labels2[k - 1] = lab[static_cast<std::size_t>(k - 1)];
    a[k - 1] = af[static_cast<std::size_t>(k - 1)];
    b[k - 1] = af[static_cast<std::size_t>(k - 1)];
  }
  np = npest;
  gstar = kEstimateGstar;
}

namespace {

void flash_pt(int slot, double t, double p, int ncomp, const double* feed, int maxph,
              Logical useest, Logical stabsw, int& np, int* ids, double* x, double* amounts,
              double* zf, int* states, int& indicator, int print_level, ErrorList& err) {
  // 1.
  err.reset();
  indicator = 0;
  const MachineConstants& mc = machine();
  const bool estimate = is_true(useest);
  const bool stab = is_true(stabsw);
  int npest = estimate ? np : 0;
  np = 0;

  // 2. A temperature or pressure that is not a number is refused too: no phase split could
  // be computed for it.
  if (!(t >= mc.SMALL) || !(p >= mc.SMALL)) {
    err.append(kBadConditions);
    return;
  }

  // 3. The feed and the outputs hold NCOMP rows: the system must not hold more compounds.
  if (system_compound_count(slot) > ncomp) {
    err.append(kSetupFailed);
    return;
  }
  AXSYST(slot, ncomp, 1, feed, maxph, FlashSpec{}, FlashSpec{}, err);
  if (err.count > 0) {
    err.append(kSetupFailed);
    return;
  }
  const EquilibriumProblem& pr = problem();
  const int nc = pr.NC;
  const int nph = pr.NPH;

  FlashSet w;
  FlashSet cw;  // the working set of the committed pass
  Committed c;
  auto commit_outputs = [&]() {
    cw = w;
    c.np = w.np;
    for (int k = 1; k <= w.np; ++k) {
      const std::size_t kk = static_cast<std::size_t>(k - 1);
      c.labels[kk] = w.labels[kk];
      c.beta[kk] = w.beta[kk];
      for (int i = 1; i <= nc; ++i) x[(k - 1) * ncomp + i - 1] = at12(w.x.data(), i, k);
      states[k - 1] = w.states[kk];
      zf[k - 1] = w.zf[kk];
    }
  };

  // 4. A caller's estimate, checked on a count of its own (its codes stay in the storage of
  // the list, uncounted). Accepted, it becomes the working distribution; the committed copy
  // stays empty until the first pass completes.
  bool accepted = false;
  double gstar = 0.0;
  if (estimate) {
    ErrorList est = err.tail();
    std::array<double, kMaxCoexisting> committed_beta{};
    std::array<int, kMaxCoexisting> committed_labels{};
    int npw = 0;
    double g = 0.0;
    AXFEMB(t, p, amounts, ids, npest, ncomp, x, w.beta.data(), npw, w.x.data(),
           committed_beta.data(), w.labels.data(), committed_labels.data(), g, print_level, est);
    if (est.count == 0) {
      accepted = true;
      w.np = npw;
      gstar = g;
    }
  }

  bool run_passes = true;
  int pass = 0;
  Logical complete = kFalse;
  bool repeated = false;
  int mode = 0;
  int last = 0;
  bool skip_keyed_labels = false;

  if (!accepted) {
    // 5. The most stable single phase.
    int label = 0, state = 0, aux = 0;
    double z = 0.0;
    std::array<double, kMaxComponents> lnphi{};
    AXMSSP(t, p, label, state, aux, lnphi.data(), z, print_level, err);
    if (err.count > 0) {
      err.append(kNoSinglePhase);
      return;
    }

    // 6.
    w = single_phase_set(label, state, aux, z, lnphi.data());
    commit_outputs();

    // 7.
    if (nph == 1 && !stab) {
      indicator = 0;
      run_passes = false;
      skip_keyed_labels = true;
    }
  }

  std::array<int, kMaxTrials> pd{};
  std::array<double, kMaxComponents * kMaxTrials> trial_w{};
  std::array<double, kMaxTrials> zret{}, gret{};
  std::array<int, kMaxTrials> stret{}, srret{};
  auto stability_test = [&]() {
    int nret = 0;
    AXSTAB(t, p, w.np, w.labels.data(), 0, 0.0, w.x.data(), w.beta.data(), w.states.data(),
           w.lnphi.data(), w.zf.data(), w.sroot.data(), mode, kMaxTrialsReturned, kFalse,
           complete, indicator, nret, pd.data(), trial_w.data(), zret.data(), stret.data(),
           srret.data(), gret.data(), print_level, err);
    if (err.count > 0) {
      err.append(kStabilityFailed);
      return false;
    }
    return true;
  };

  // A set found unstable against a trial that has no room in its group is rearranged where the
  // candidates can hold the trial (holdable_set), at most once per candidate phase; a
  // rearranged set is committed like a minimised one and tested again, and the passes it takes
  // do not count against the pass limit.
  int rearranged = 0;
  auto rearrange = [&]() {
    if (rearranged >= nph || cw.np < 1) return false;
    FlashSet d = cw;
    int outcome = 0;
    if (!holdable_set(t, p, d, outcome, print_level)) return false;
    w = d;
    last = outcome;
    ++rearranged;
    repeated = false;
    return true;
  };

  // The unstable trial in place of a present phase (swapped_set), from E, the set with the
  // trial appended: where a pass left the set unchanged after the trial joined it and the set
  // is unstable against it again, and where the minimisation of the set with the trial failed.
  // At most once per candidate phase, like a rearrangement above.
  bool stalled = false;
  auto swap_trial = [&](const FlashSet& e) {
    if (rearranged >= nph) return false;
    FlashSet d = e;
    d.np = e.np - 1;
    int outcome = 0;
    if (!swapped_set(t, p, d, e, outcome, print_level)) return false;
    w = d;
    last = outcome;
    ++rearranged;
    return true;
  };

  bool minimise_next = accepted;
  while (run_passes) {
    bool added = false;
    bool from_search = false;
    if (!minimise_next) {
      // 8.
      if (!stability_test()) break;
      // 9. A stable verdict of a restricted test is confirmed over every group.
      bool stable_end = false, failed = false;
      while (indicator >= 0) {
        if (is_true(complete) || !stab) {
          stable_end = true;
          break;
        }
        complete = kTrue;
        repeated = true;
        if (!stability_test()) {
          failed = true;
          break;
        }
      }
      if (stable_end || failed) break;

      // 10.
      if (repeated || w.np >= pr.MAXPH) {
        if (!rearrange()) {
          err.append(kUnstableNotAdded);
          break;
        }
        from_search = true;
      } else {
        // 11. The unstable trial joins the distribution.
        const int tslot = pd[0];
        if (tslot < 1 || tslot > kMaxCandidates || pr.LABEL[PhaseSlot{tslot}] == 0) {
          err.append(kTrialNotCandidate);
          return;
        }
        const int k = ++w.np;
        const std::size_t kk = static_cast<std::size_t>(k - 1);
        w.labels[kk] = pr.LABEL[PhaseSlot{tslot}];
        w.beta[kk] = 0.0;
        double s = mc.SMALL;
        for (int i = 0; i < nc; ++i) s += trial_w[static_cast<std::size_t>(i)];
        for (int i = 1; i <= nc; ++i)
          at12(w.x.data(), i, k) = trial_w[static_cast<std::size_t>(i - 1)] / s;
        w.states[kk] = stret[0];
        w.sroot[kk] = srret[0];
        w.zf[kk] = zret[0];
        gstar = gret[0];
        added = true;
        if (stalled && swap_trial(w)) {
          from_search = true;
          added = false;
        }
      }
    }
    minimise_next = false;

    if (!from_search) {
      // 12. First order, and second order as fallback.
      const FlashSet e = w;
      last = minimise_set(t, p, w, gstar, print_level, err);

      // 13.
      if (last > 0) {
        if (!added || !swap_trial(e)) {
          err.append(kMinimisationFailed);
          break;
        }
        err.reset();
        added = false;
      } else if (w.np > nph) {
        // 14.
        if (!rearrange()) {
          err.append(kMorePhasesThanCandidates);
          break;
        }
      } else {
        // 15.
        int status = 0;
        AXLABL(w.np, w.labels.data(), w.states.data(), w.sroot.data(), w.zf.data(), w.x.data(),
               0, status);
        if (status != 0 && !rearrange()) {
          err.append(kLabellingFailed);
          last = 0;
          break;
        }
      }
    }
    // 16.
    bool unchanged = w.np == c.np;
    for (int k = 0; k < c.np && unchanged; ++k)
      unchanged = std::fabs(w.beta[static_cast<std::size_t>(k)] -
                            c.beta[static_cast<std::size_t>(k)]) <= kUnchangedFraction;
    commit_outputs();
    stalled = added && unchanged;

    // 17.
    if (w.np == nph && !stab) break;
    if (pass > 2 * nph + rearranged) {
      err.append(kTooManyPasses);
      break;
    }
    ++pass;
    complete = to_logical(w.np == nph);
    mode = unchanged ? 2 : 0;
  }

  // 18.
  if (!skip_keyed_labels) AXKEYL(c.np, ncomp, x, c.labels.data(), 0);

  // 19.
  np = c.np;
  for (int k = 1; k <= c.np; ++k) {
    const int label = c.labels[static_cast<std::size_t>(k - 1)];
    ids[k - 1] = label >= 1 && label <= nph ? pr.IPHL[CandidateLabel{label}] : 0;
    amounts[k - 1] = pr.TOTAL * c.beta[static_cast<std::size_t>(k - 1)];
  }
  if (last < 0) err.append(kMinimisationWarned);
}

}  // namespace

// The stability tests of one flash share a memo of their trial evaluations: the complete repeat
// of a test after a restricted one reuses the trials it already evaluated. The memo is opened
// and closed by plain calls (no scope object), so the flash needs no unwinding code.
void AXFLPT(int slot, double t, double p, int ncomp, const double* feed, int maxph, Logical useest,
            Logical stabsw, int& np, int* ids, double* x, double* amounts, double* zf, int* states,
            int& indicator, int print_level, ErrorList& err) {
  open_trial_memo();
  flash_pt(slot, t, p, ncomp, feed, maxph, useest, stabsw, np, ids, x, amounts, zf, states,
           indicator, print_level, err);
  close_trial_memo();
}

}  // namespace kelmar

