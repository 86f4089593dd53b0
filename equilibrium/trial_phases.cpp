// Trial phases for the stability test, and the Wilson K-values with their cache.
//
// A phase group receives trials when it still has room for a candidate phase that is not
// present (or always, once the test is complete). The trials, in their fixed order:
//   1. unit vectors: 1 mol of one component over 1e-18 mol of every other non-trace one, sent to
//      the phase keyed to that component, or else to every selected group but the vapour's;
//   2. Wilson estimates z K and z / K for every selected group;
//   3. the reference potentials exp(U) for every selected group;
//   4. the mean of the present phases (two or more present);
//   5. the least dense present phase moved 60 % of the way to the feed (two or more present).
#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr double kFeedWeight = 0.6;       // weight of the feed in the largest-Z trial
constexpr double kUnitVectorFill = 1e-18; // other non-trace components of a unit-vector trial
constexpr int kTrialKindSetting = 0;      // trial-kind switch: 0 admits every kind
constexpr double kWilsonCoefficient = 5.373;

constexpr int kTooManyTrials = 20481;

// Wilson K-values of the problem's components by position, valid for the temperature and
// pressure keys of the solver settings (reset by every problem set-up).
constinit std::array<double, kMaxComponents> wilson_cache{};

bool admits(int kinds, int kind) { return (kinds & (1 << (kind - 1))) != 0; }

}  // namespace

int admitted_trial_kinds(int setting) {
  constexpr int k1 = 1, k2 = 2, k3 = 4, k4 = 8, k5 = 16;
  switch (setting) {
    case 1: return k1 | k2 | k3 | k4;
    case 2: return k1 | k2 | k3;
    case 3: return k1 | k2;
    case 4: return k1;
    case 5: return k2;
    case 6: return k1 | k2 | kKeyedUnitVectorsOnly;
    default: return setting <= 0 ? (k1 | k2 | k3 | k4 | k5) : (k1 | k2);
  }
}

void AXWILK(double t, double p, int kder, double* k, double* dk) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const EngineCompoundConstants& c = engine_constants();
  const int nc = std::clamp(pr.NC, 0, kMaxComponents);
  for (int i = 0; i < nc; ++i) {
    const int cmp = pr.ICL[ComponentPos{i + 1}];
    if (cmp < 1 || cmp > kMaxComponents) {
      k[i] = mc.SMALL;
      if (kder == 1 || kder == 2) dk[i] = 0.0;
      continue;
    }
    const CompoundNo n{cmp};
    const double tc = c.TC[n], pc = c.PC[n], omega = c.OMEGA[n];
    if (is_missing(pc) || is_missing(omega) || is_missing(tc)) {
      k[i] = mc.SMALL;
      if (kder == 1 || kder == 2) dk[i] = 0.0;
      continue;
    }
    // K' = (Pc / P) exp(A (1 - Tc / T)), A = 5.373 (1 + omega).
    const double a = kWilsonCoefficient * (1.0 + omega);
    const double e = std::exp(std::clamp(a * (1.0 - tc / (t + mc.SMALL)), -mc.EXPMAX, mc.EXPMAX));
    const double kp = pc / (p + mc.SMALL) * e;
    if (kder == 1) dk[i] = kp * a * tc / ((t + mc.SQRSML) * (t + mc.SQRSML));
    if (kder == 2) dk[i] = -kp / (p + mc.SMALL);
    k[i] = std::max(mc.SMALL, kp);
  }
}

void AXSTPC(double t, double p, int npres, const int* labels, const double* x, const Logical* sroot,
            const double* u, const double* zf, Logical& complete, double* w, int& ntrial, int* pd,
            Logical* keyed, int print_level, ErrorList& err) {
  err.reset();
  ntrial = 0;
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  SolverSettings& settings = solver_settings();
  const int nc = std::clamp(pr.NC, 0, kMaxComponents);
  const int ngroups = std::clamp(pr.NFLUID, 0, kMaxCandidates);
  auto trace = [&](int i) { return is_true(pr.LTRACE[ComponentPos{i + 1}]); };
  auto present_slot = [&](int j) {  // phase-table slot of present phase j, 0 for a bad label
    const int l = labels[j];
    return l >= 1 && l <= pr.NPH ? pr.IPHL[CandidateLabel{l}] : 0;
  };
  auto fail = [&]() {
    err.reset();
    err.append(kTooManyTrials);
  };

  // Group selection.
  if (npres == pr.NPH) complete = kTrue;
  std::array<bool, kMaxCandidates + 1> selected{};
  if (is_true(complete)) {
    for (int g = 1; g <= ngroups; ++g) selected[static_cast<std::size_t>(g)] = true;
  } else {
    bool all = true;
    for (int g = 1; g <= ngroups; ++g) {
      const PhaseSlot rep{pr.GRPID[g]};
      int room = pr.GCNT[g];
      for (int j = 0; j < npres; ++j) {
        const int s = present_slot(j);
        if (s == 0 || is_true(sroot[j])) continue;
        if (pr.LNPHI[PhaseSlot{s}] == pr.LNPHI[rep] && pr.KINDPH[PhaseSlot{s}] == pr.KINDPH[rep])
          --room;
      }
      selected[static_cast<std::size_t>(g)] = room > 0;
      all = all && room > 0;
    }
    complete = to_logical(all);
  }
  int nsel = 0;
  for (int g = 1; g <= ngroups; ++g)
    if (selected[static_cast<std::size_t>(g)]) ++nsel;
  auto is_selected = [&](int g) { return g >= 1 && g <= ngroups && selected[static_cast<std::size_t>(g)]; };
  auto is_vapour_group = [&](int g) { return pr.KINDPH[PhaseSlot{pr.GRPID[g]}] == 1; };

  auto column = [&](int trial) { return w + col12(trial); };
  auto add_trial = [&](int descriptor, Logical is_keyed) {
    ++ntrial;
    pd[ntrial - 1] = descriptor;
    keyed[ntrial - 1] = is_keyed;
    return column(ntrial);
  };
  auto clear_column = [&](int trial) { std::fill(column(trial), column(trial) + kMaxComponents, 0.0); };

  const int kinds = admitted_trial_kinds(kTrialKindSetting);

  // 1. Unit vectors.
  if (admits(kinds, 1)) {
    if (nsel * nc > kMaxTrials) {
      fail();
      return;
    }
    for (int trial = 1; trial <= nsel * nc; ++trial) {
      clear_column(trial);
      for (int i = 0; i < nc; ++i) column(trial)[i] = trace(i) ? 0.0 : kUnitVectorFill;
    }
    const bool keyed_only = (kinds & kKeyedUnitVectorsOnly) != 0;
    for (int i = 0; i < nc; ++i) {
      if (trace(i)) continue;
      const int k = settings.KEYED[ComponentPos{i + 1}];
      if (k >= 1 && k <= kMaxCandidates) {
        if (is_true(complete) || is_selected(pr.GRPOF[PhaseSlot{k}])) add_trial(k, kTrue)[i] = 1.0;
      } else if (!keyed_only) {
        for (int g = 1; g <= ngroups; ++g)
          if (selected[static_cast<std::size_t>(g)] && !is_vapour_group(g))
            add_trial(pr.GRPID[g], kFalse)[i] = 1.0;
      }
    }
  }

  // 2. Wilson estimates, from the cache.
  if (admits(kinds, 2)) {
    if (t != settings.wilson_key_t || p != settings.wilson_key_p) {
      std::array<double, kMaxComponents> dk{};
      AXWILK(t, p, 0, wilson_cache.data(), dk.data());
      settings.wilson_key_t = t;
      settings.wilson_key_p = p;
    }
    for (int g = 1; g <= ngroups; ++g) {
      if (!selected[static_cast<std::size_t>(g)]) continue;
      if (ntrial + 2 > kMaxTrials) {
        fail();
        return;
      }
      double* wk = add_trial(pr.GRPID[g], kFalse);
      clear_column(ntrial);
      for (int i = 0; i < nc; ++i) wk[i] = pr.Z[ComponentPos{i + 1}] * wilson_cache[static_cast<std::size_t>(i)];
      double* wd = add_trial(pr.GRPID[g], kFalse);
      clear_column(ntrial);
      for (int i = 0; i < nc; ++i)
        wd[i] = pr.Z[ComponentPos{i + 1}] / std::max(mc.SMALL, wilson_cache[static_cast<std::size_t>(i)]);
    }
  }

  // One trial of composition V for every selected group; false when the limit is passed.
  auto one_per_group = [&](const std::array<double, kMaxComponents>& v) {
    for (int g = 1; g <= ngroups; ++g) {
      if (!selected[static_cast<std::size_t>(g)]) continue;
      if (ntrial + 1 > kMaxTrials) {
        fail();
        return false;
      }
      double* wt = add_trial(pr.GRPID[g], kFalse);
      clear_column(ntrial);
      for (int i = 0; i < nc; ++i) wt[i] = v[static_cast<std::size_t>(i)];
    }
    return true;
  };

  // 3. Reference potentials.
  if (admits(kinds, 3)) {
    std::array<double, kMaxComponents> e{};
    for (int i = 0; i < nc; ++i)
      e[static_cast<std::size_t>(i)] = trace(i) ? 0.0 : std::exp(std::clamp(u[i], -mc.EXPMAX, mc.EXPMAX));
    if (!one_per_group(e)) return;
  }

  // 4. Mean of the present phases.
  if (admits(kinds, 4) && npres >= 2) {
    std::array<double, kMaxComponents> m{};
    for (int i = 0; i < nc; ++i) {
      double s = 0.0;
      for (int j = 1; j <= npres; ++j) s += x[col12(j) + i];
      m[static_cast<std::size_t>(i)] = s / npres;
    }
    if (!one_per_group(m)) return;
  }

  // 5. The present phase of largest compressibility factor, moved towards the feed.
  if (admits(kinds, 5) && npres >= 2) {
    int jz = 0;
    double largest = -1.0;
    for (int j = 1; j <= npres; ++j)
      if (zf[j - 1] > largest) {
        largest = zf[j - 1];
        jz = j;
      }
    if (jz != 0) {
      std::array<double, kMaxComponents> b{};
      for (int i = 0; i < nc; ++i) {
        const double xz = x[col12(jz) + i];
        b[static_cast<std::size_t>(i)] = xz + kFeedWeight * (pr.Z[ComponentPos{i + 1}] - xz);
      }
      if (!one_per_group(b)) return;
    }
  }

  if (print_level >= 5) {
    diagnostic_line(print_level, 5, " AXSTPC. Diagnostic output.");
    for (int trial = 1; trial <= ntrial; ++trial) {
      diagnostic_line(print_level, 5, " Trial phase %3d   Phase descriptor: %3d", trial, pd[trial - 1]);
      diagnostic_line(print_level, 5, " COMPONENT        mole no.");
      for (int i = 0; i < nc; ++i)
        diagnostic_line(print_level, 5, " %9d %16.8E", i + 1, column(trial)[i]);
    }
  }
}

}  // namespace kelmar
