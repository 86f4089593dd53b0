// The phase sets of the PT flash: the minimisation of a set (first order, second order as
// fallback) and the search for a set the candidate phases can hold, where a stability test found
// the present set unstable against a trial that has no room in its group.
//
// The search tries the unstable trials of a complete test, and trials minimised in each free
// candidate with its own state, in the places where the candidates can hold them: a free
// candidate of the trial's state, or instead of a present phase of that state. A candidate holds
// a composition only on its own kind of root where that root is the lowest in Gibbs energy (or
// the only root); on a higher root a liquid would be returned as a vapour. Trials are tested for
// it before they are placed, minimised sets after. Each placement is minimised with every phase
// held in its label's state and taken only when its Gibbs energy lies below that of the present
// set; so the flash's answer only ever moves down in G. A set the
// flash cannot extend by an unstable trial (the minimisation of the set with the trial leaves it
// out again, or fails) is tried with the trial in place of each present phase in turn.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/holdable_set.h"
#include "equilibrium/phase_evaluation.h"

namespace kelmar {

namespace {

constexpr bool kSecondOrderFallback = true;      // AXPHS2 after an AXPHS1 that reported
constexpr int kFirstOrderStartFailed = 20091;    // AXPHS1 could not evaluate its start

// Settings of the search for a set the candidates can hold.
constexpr int kCandidateTrialMode = 3;       // AXSTAB mode: no stopping rule, candidate trials
constexpr double kLowerGibbs = 1e-9;         // least decrease of G (per mole of feed, over RT)
constexpr double kLooseStart = 1.0;          // g* of a minimisation from a rearranged set
constexpr double kSwapRounding = 100.0;      // a swapped set lies lower by more than this many EPS
constexpr int kLowestRoot = 2001;            // state request: the root of lower Gibbs energy

// Outcome of a minimisation from its list: 0 nothing reported, the last stored code when it is
// an error, -1 for warnings only.
int minimisation_outcome(const ErrorList& err) {
  if (err.count == 0) return 0;
  int n = 0, last = 0;
  bool fatal = false;
  ERRLST(err, n, last, fatal);
  return fatal ? last : -1;
}

}  // namespace

FlashSet single_phase_set(int label, int state, Logical aux, double zf, const double* lnphi) {
  const EquilibriumProblem& pr = problem();
  FlashSet w;
  w.np = 1;
  w.labels[0] = label;
  w.beta[0] = 1.0;
  w.states[0] = state;
  w.sroot[0] = aux;
  w.zf[0] = zf;
  for (int i = 1; i <= pr.NC; ++i) {
    at12(w.x.data(), i, 1) = pr.Z[ComponentPos{i}];
    at12(w.lnphi.data(), i, 1) = lnphi[i - 1];
  }
  return w;
}

int minimise_set(double t, double p, FlashSet& d, double gstar, int print_level, ErrorList& err) {
  int kspec = 0;
  double gnorm = 0.0, theta = 1.0, dg = 0.0;
  Columns12 wgt{};
  AXPHS1(0, 0.0, t, p, kspec, d.np, d.labels.data(), d.x.data(), d.beta.data(), d.states.data(),
         d.sroot.data(), d.lnphi.data(), d.zf.data(), wgt.data(), gstar, gnorm, theta, dg,
         print_level, err);
  int last = minimisation_outcome(err);
  if (last != 0 && last != kFirstOrderStartFailed && kSecondOrderFallback && d.np > 1) {
    int ispec = 0;
    Columns12 q{};
    AXPHS2(FlashSpec{}, 0.0, t, p, ispec, d.np, d.labels.data(), d.x.data(), d.beta.data(),
           d.states.data(), d.sroot.data(), d.lnphi.data(), d.zf.data(), q.data(), theta, dg,
           print_level, err);
    last = minimisation_outcome(err);
  }
  return last;
}

namespace {

// Gibbs energy per mole of feed (over RT) of set D, each phase evaluated as AXTPGE evaluates it
// (at the root of lower Gibbs energy, or in its own state while the states are held); BIG when
// a phase cannot be evaluated.
double gibbs_energy(double t, double p, const FlashSet& d) {
  Columns12 lnphi{};
  std::array<double, kMaxCoexisting> zf{};
  std::array<int, kMaxCoexisting> states{}, aux{};
  double g = machine().BIG;
  ErrorBuffer<10> err;
  AXTPGE(t, p, d.np, d.x.data(), d.beta.data(), d.labels.data(), kTrue, lnphi.data(), zf.data(), g,
         states.data(), aux.data(), err);
  return ERRFAT(err) ? machine().BIG : g;
}

// True when composition X (by position) in phase-table slot SLOT, found in STATE with the
// single-root flag AUX, lies on its lowest root in Gibbs energy: the equation has one root there,
// or the shared model's own choice between the roots (state request 2001) is that state. A
// candidate holds a phase only so; on a higher root a liquid would pass for a vapour.
bool on_lowest_root(double t, double p, int slot, int state, Logical aux, const double* x) {
  if (is_true(aux)) return true;
  double v = 0.0, z = 0.0;
  int found = 0;
  Logical found_aux = kFalse;
  ErrorBuffer<10> err;
  evaluate_phase(slot, kLowestRoot, t, p, x, PhaseRequest{}, nullptr, nullptr, v, nullptr, found,
                 found_aux, z, err);
  return !ERRFAT(err) && (found == state || is_true(found_aux));
}

// Every phase of D lies on its lowest root.
bool on_lowest_roots(double t, double p, const FlashSet& d) {
  for (int k = 1; k <= d.np; ++k) {
    const std::size_t kk = static_cast<std::size_t>(k - 1);
    if (!on_lowest_root(t, p, slot_of_label(d.labels[kk]), d.states[kk], d.sroot[kk],
                        d.x.data() + col12(k)))
      return false;
  }
  return true;
}

// Minimises the rearranged set D (from g* GSTAR) with every phase held in its label's state and
// takes it for W, with LAST the outcome of its minimisation, when it is labelled, every phase
// lies on its lowest root and its Gibbs energy lies below BOUND.
bool take_if_lower_set(double t, double p, FlashSet& w, FlashSet& d, double gstar, double bound,
                       int& last, int print_level) {
  SolverSettings& settings = solver_settings();
  ErrorBuffer<10> err;
  settings.hold_phase_states = true;
  const int outcome = minimise_set(t, p, d, gstar, print_level, err);
  const double g = gibbs_energy(t, p, d);
  settings.hold_phase_states = false;
  if (outcome > 0 || d.np > problem().NPH || !(g < bound) || !on_lowest_roots(t, p, d))
    return false;
  int status = 0;
  AXLABL(d.np, d.labels.data(), d.states.data(), d.sroot.data(), d.zf.data(), d.x.data(), 0,
         status);
  if (status != 0 || !(g < bound)) return false;
  w = d;
  last = outcome;
  return true;
}

// The trials a stability test returned: phase descriptors, mole numbers (12 by 46), Z, found
// states, single-root flags and g*, lowest g* first.
struct TrialSet {
  int n = 0;
  std::array<int, kMaxTrials> pd{}, states{}, sroot{};
  std::array<double, kMaxComponents * kMaxTrials> w{};
  std::array<double, kMaxTrials> zf{}, gstar{};
};

// Candidate trials of a stability test of D without stopping rule (every group, or the trials
// of TS itself with SUPPLIED); false when the test reported.
bool candidate_trials(double t, double p, const FlashSet& d, Logical supplied, TrialSet& ts,
                      int print_level) {
  Logical complete = kTrue;
  int indicator = 0;
  ErrorBuffer<10> err;
  AXSTAB(t, p, d.np, d.labels.data(), 0, 0.0, d.x.data(), d.beta.data(), d.states.data(),
         d.lnphi.data(), d.zf.data(), d.sroot.data(), kCandidateTrialMode, kMaxTrials, supplied,
         complete, indicator, ts.n, ts.pd.data(), ts.w.data(), ts.zf.data(), ts.states.data(),
         ts.sroot.data(), ts.gstar.data(), print_level, err);
  return err.count == 0;
}

// The lowest tangent-plane distance a trial reached in a candidate, with its composition.
struct CandidateMinimum {
  double tm = 0.0;
  std::array<double, kMaxComponents> x{};
  int state = 0;
  Logical aux = kFalse;
  double zf = 0.0;
};

// Settings of the minimisation of a trial in one candidate.
constexpr int kCandidateSteps = 50;          // substitution steps of one trial
constexpr int kCandidateHalvings = 4;        // halvings of a step that left the candidate's root
constexpr double kCandidateStationary = 1e-12;  // sum x g^2 below it: a stationary point
constexpr double kTrivialDivergence = 1e-4;  // sum x ln(x / x_j) below it: near present phase j
constexpr double kTrivialDistance = 1e-6;    // |tm| below it near a present phase: trivial
constexpr double kSteadyRate = 0.9;          // ratio of successive descents of a steady descent
constexpr double kAboveZero = 1e-4;          // tm* its continuation reaches: stationary above 0

// Tangent-plane minimum of a trial evaluated in phase-table slot SLOT with the state of its own
// kind, against the reference potentials U of the present phases of D, from the mole numbers
// START (by position): successive substitution ln W_i := U_i - ln phi_i(x), the step halved
// towards the last point where the candidate cannot hold the new composition: where its kind's
// root is missing or is not the composition's lowest in Gibbs energy (the stability test proper
// ends a trial whose root is missing and loses what it found). A start the candidate cannot hold
// ends the trial at once. The trial ends at a
// stationary point, on its way to a present phase (tm near zero close to it), or where the
// geometric continuation of its descent cannot bring tm below zero. BEST holds the lowest
// tm = sum x_i (ln x_i + ln phi_i - U_i) evaluated, 0 when none was below zero.
void candidate_minimum(double t, double p, int slot, const double* u, const FlashSet& d,
                       const double* start, CandidateMinimum& best) {
  const MachineConstants& mc = machine();
  const int nc = problem().NC;
  auto held = [&](int i) { return u[i] > -mc.EXPMAX; };
  const int kind = problem().KINDPH[PhaseSlot{slot}];
  std::array<double, kMaxComponents> lnw{}, x{}, lnphi{};
  double tm = 0.0, star = 0.0, lnbeta = 0.0;
  int state = 0;
  Logical aux = kFalse;
  double zf = 0.0;

  // Evaluates the point LNW; false when the candidate has no root of its kind there.
  auto evaluate = [&](const std::array<double, kMaxComponents>& lw) {
    double m = -mc.EXPMAX;
    for (int i = 0; i < nc; ++i)
      if (held(i)) m = std::max(m, lw[static_cast<std::size_t>(i)]);
    double s = 0.0;
    std::array<double, kMaxComponents> xn{};
    for (int i = 0; i < nc; ++i) {
      const std::size_t ii = static_cast<std::size_t>(i);
      xn[ii] = held(i) ? std::exp(std::max(-mc.EXPMAX, lw[ii] - m)) : 0.0;
      s += xn[ii];
    }
    for (int i = 0; i < nc; ++i) xn[static_cast<std::size_t>(i)] /= s;
    double v = 0.0;
    std::array<double, kMaxComponents> lp{};
    ErrorBuffer<10> err;
    int st = 0;
    Logical ax = kFalse;
    double z = 0.0;
    evaluate_phase(slot, kLowestRoot, t, p, xn.data(), PhaseRequest{}, lp.data(), nullptr, v,
                   nullptr, st, ax, z, err);
    if (ERRFAT(err) || st == 0 || (st != kind && !is_true(ax))) return false;
    x = xn;
    lnphi = lp;
    lnw = lw;
    state = st;
    aux = ax;
    zf = z;
    lnbeta = m + std::log(s);
    tm = 0.0;
    for (int i = 0; i < nc; ++i) {
      const std::size_t ii = static_cast<std::size_t>(i);
      if (x[ii] > mc.SMALL) tm += x[ii] * (std::log(x[ii]) + lnphi[ii] - u[i]);
    }
    const double beta = std::exp(std::min(lnbeta, mc.EXPMAX));
    star = 1.0 - beta + beta * lnbeta + beta * tm;  // Michelsen's tm*, minimised by the steps
    if (tm < best.tm) {
      best.tm = tm;
      best.x = x;
      best.state = state;
      best.aux = aux;
      best.zf = zf;
    }
    return true;
  };

  std::array<double, kMaxComponents> lw{};
  double s = 0.0;
  for (int i = 0; i < nc; ++i) s += held(i) ? start[i] : 0.0;
  if (!(s > 0.0)) return;
  for (int i = 0; i < nc; ++i)
    lw[static_cast<std::size_t>(i)] =
        held(i) && start[i] > 0.0 ? std::log(start[i] / s) : -mc.EXPMAX;
  if (!evaluate(lw)) return;
  double prev_star = 0.0, prev_drop = 0.0;
  for (int it = 0; it < kCandidateSteps; ++it) {
    double gnorm = 0.0;
    for (int i = 0; i < nc; ++i) {
      const std::size_t ii = static_cast<std::size_t>(i);
      if (!held(i)) continue;
      const double g = lnw[ii] + lnphi[ii] - u[i];
      gnorm += x[ii] * g * g;
    }
    if (gnorm < kCandidateStationary) return;
    if (std::fabs(tm) < kTrivialDistance) {
      for (int j = 1; j <= d.np; ++j) {
        double kl = 0.0;
        for (int i = 0; i < nc && kl < kTrivialDivergence; ++i) {
          const std::size_t ii = static_cast<std::size_t>(i);
          const double xi = x[ii], xj = d.x[col12(j) + ii];
          if (xi > mc.SMALL) kl += xj > mc.SMALL ? xi * std::log(xi / xj) : mc.BIG;
        }
        if (kl < kTrivialDivergence) return;
      }
    }
    const double drop = prev_star - star;
    if (it >= 2 && drop > 0.0 && prev_drop > 0.0) {
      const double rate = drop / prev_drop;
      if (rate < kSteadyRate && star - drop * rate / (1.0 - rate) > kAboveZero) return;
    }
    prev_drop = drop;
    prev_star = star;
    const std::array<double, kMaxComponents> last = lnw;
    for (int i = 0; i < nc; ++i)
      lw[static_cast<std::size_t>(i)] =
          held(i) ? std::clamp(u[i] - lnphi[static_cast<std::size_t>(i)], -mc.EXPMAX, mc.EXPMAX)
                  : -mc.EXPMAX;
    bool ok = evaluate(lw);
    for (int cut = 0; !ok && cut < kCandidateHalvings; ++cut) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(nc); ++i)
        lw[i] = 0.5 * (lw[i] + last[i]);
      ok = evaluate(lw);
    }
    if (!ok) return;
  }
}

}  // namespace

// The PT flash calls it where it would end with -20001 (the set is unstable, no phase may be
// added), -20002 (more phases than candidates) or -20003 (no label for a phase).
bool holdable_set(double t, double p, FlashSet& w, int& last, int print_level) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = pr.NC;
  if (w.np < 1) return false;
  // Every set is minimised and judged with each phase held in the state of its label's kind, so
  // that a phase placed in a candidate stays what the candidate can hold (a minimisation at the
  // root of lower G can carry a vapour over into a second liquid that has no label).
  SolverSettings& settings = solver_settings();
  settings.hold_phase_states = true;
  const double g0 = gibbs_energy(t, p, w);
  settings.hold_phase_states = false;
  if (!(g0 < mc.BIG)) return false;

  auto used = [&](int label) {
    for (int k = 0; k < w.np; ++k)
      if (w.labels[static_cast<std::size_t>(k)] == label) return true;
    return false;
  };

  auto take_if_lower = [&](FlashSet& d, double gstar) {
    return take_if_lower_set(t, p, w, d, gstar, g0 - kLowerGibbs, last, print_level);
  };

  // Places the unstable trials of TS in turn.
  auto place_trials = [&](const TrialSet& ts) {
    for (int r = 0; r < ts.n && stability_indicator(ts.gstar[static_cast<std::size_t>(r)]) < 0;
         ++r) {
      const std::size_t rr = static_cast<std::size_t>(r);
      const int tslot = ts.pd[rr];
      if (tslot < 1 || tslot > kMaxCandidates || pr.LABEL[PhaseSlot{tslot}] == 0) continue;
      const int model = pr.LNPHI[PhaseSlot{tslot}];
      const bool single_root = is_true(ts.sroot[rr]);
      auto holds = [&](int label) {
        const PhaseSlot s = pr.slot(CandidateLabel{label});
        return pr.LNPHI[s] == model && (single_root || pr.KINDPH[s] == ts.states[rr]);
      };
      const bool room = w.np < pr.MAXPH && w.np < kMaxCoexisting;
      bool placeable = false;
      for (int label = 1; label <= pr.NPH && !placeable; ++label)
        placeable = holds(label) && (used(label) ? w.np >= 2 : room);
      if (!placeable) continue;
      // A trial on a higher root of its composition has no place in any candidate.
      std::array<double, kMaxComponents> xt{};
      {
        const double* wt = ts.w.data() + rr * kMaxComponents;
        double sum = mc.SMALL;
        for (int i = 0; i < nc; ++i) sum += wt[i];
        for (int i = 0; i < nc; ++i) xt[static_cast<std::size_t>(i)] = wt[i] / sum;
      }
      if (!on_lowest_root(t, p, tslot, ts.states[rr], ts.sroot[rr], xt.data())) continue;
      // The trial in column K of D with label LABEL.
      auto place = [&](FlashSet& d, int k, int label) {
        const std::size_t kk = static_cast<std::size_t>(k - 1);
        d.labels[kk] = label;
        for (int i = 1; i <= nc; ++i) at12(d.x.data(), i, k) = xt[static_cast<std::size_t>(i - 1)];
        d.states[kk] = ts.states[rr];
        d.sroot[kk] = ts.sroot[rr];
        d.zf[kk] = ts.zf[rr];
      };
      // A free candidate that holds the trial.
      if (room) {
        for (int label = 1; label <= pr.NPH; ++label) {
          if (used(label) || !holds(label)) continue;
          FlashSet d = w;
          ++d.np;
          d.beta[static_cast<std::size_t>(d.np - 1)] = 0.0;
          place(d, d.np, label);
          if (take_if_lower(d, ts.gstar[rr])) return true;
          break;
        }
      }
      // The trial in place of a present phase that could hold it.
      if (w.np >= 2) {
        for (int k = 1; k <= w.np; ++k) {
          const int label = w.labels[static_cast<std::size_t>(k - 1)];
          if (!holds(label)) continue;
          FlashSet d = w;
          place(d, k, label);
          if (take_if_lower(d, kLooseStart)) return true;
        }
      }
    }
    return false;
  };

  TrialSet ts;
  if (candidate_trials(t, p, w, kFalse, ts, print_level) && place_trials(ts)) return true;

  // Trials of the free candidates, each minimised in the candidate's own state.
  if (w.np >= pr.MAXPH || w.np >= kMaxCoexisting) return false;
  std::array<double, kMaxComponents * 2> u{};
  std::array<int, kMaxComponents> iref{};
  AXSTRF(w.np, 0, w.x.data(), w.lnphi.data(), 0.0, u.data(), iref.data());
  std::array<double, kMaxComponents> k{}, dk{};
  AXWILK(t, p, 0, k.data(), dk.data());
  ts = TrialSet{};
  for (int label = 1; label <= pr.NPH; ++label) {
    if (used(label)) continue;
    const int slot = pr.IPHL[CandidateLabel{label}];
    auto z = [&](int i) { return pr.Z[ComponentPos{i}]; };
    auto run = [&](auto&& mole_number) {
      std::array<double, kMaxComponents> start{};
      for (int i = 1; i <= nc; ++i) start[static_cast<std::size_t>(i - 1)] = mole_number(i);
      CandidateMinimum m;
      candidate_minimum(t, p, slot, u.data(), w, start.data(), m);
      if (stability_indicator(m.tm) >= 0 || ts.n >= kMaxTrials) return;
      // Kept in order of tm, lowest first.
      int r = ts.n++;
      for (; r > 0 && ts.gstar[static_cast<std::size_t>(r - 1)] > m.tm; --r) {
        const std::size_t a = static_cast<std::size_t>(r), b = a - 1;
        ts.pd[a] = ts.pd[b];
        ts.states[a] = ts.states[b];
        ts.sroot[a] = ts.sroot[b];
        ts.zf[a] = ts.zf[b];
        ts.gstar[a] = ts.gstar[b];
        for (int i = 0; i < kMaxComponents; ++i)
          ts.w[a * kMaxComponents + static_cast<std::size_t>(i)] =
              ts.w[b * kMaxComponents + static_cast<std::size_t>(i)];
      }
      const std::size_t rr = static_cast<std::size_t>(r);
      ts.pd[rr] = slot;
      ts.states[rr] = m.state;
      ts.sroot[rr] = m.aux;
      ts.zf[rr] = m.zf;
      ts.gstar[rr] = m.tm;
      for (int i = 0; i < kMaxComponents; ++i)
        ts.w[rr * kMaxComponents + static_cast<std::size_t>(i)] = m.x[static_cast<std::size_t>(i)];
    };
    for (int j = 1; j <= nc; ++j) run([&](int i) { return i == j ? 1.0 : 0.0; });
    run([&](int i) { return z(i) * k[static_cast<std::size_t>(i - 1)]; });
    run([&](int i) { return z(i) / std::max(mc.SMALL, k[static_cast<std::size_t>(i - 1)]); });
    run(z);
  }
  return place_trials(ts);
}

// The trial in column W.np + 1 of E (its label a free candidate) in place of each present phase
// of W in turn, with that phase's fraction.
bool swapped_set(double t, double p, FlashSet& w, const FlashSet& e, int& last, int print_level) {
  const MachineConstants& mc = machine();
  const int nc = problem().NC;
  if (w.np < 2 || e.np != w.np + 1) return false;
  SolverSettings& settings = solver_settings();
  settings.hold_phase_states = true;
  const double g0 = gibbs_energy(t, p, w);
  settings.hold_phase_states = false;
  if (!(g0 < mc.BIG)) return false;
  const std::size_t tt = static_cast<std::size_t>(e.np - 1);
  for (int k = 1; k <= w.np; ++k) {
    const std::size_t kk = static_cast<std::size_t>(k - 1);
    FlashSet d = w;
    d.labels[kk] = e.labels[tt];
    d.states[kk] = e.states[tt];
    d.sroot[kk] = e.sroot[tt];
    d.zf[kk] = e.zf[tt];
    for (int i = 1; i <= nc; ++i) at12(d.x.data(), i, k) = at12(e.x.data(), i, e.np);
    if (take_if_lower_set(t, p, w, d, kLooseStart,
                          g0 - kSwapRounding * mc.EPS * std::max(1.0, std::fabs(g0)), last,
                          print_level))
      return true;
  }
  return false;
}

}  // namespace kelmar
