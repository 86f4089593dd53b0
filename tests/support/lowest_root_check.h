// An independent check that every phase of a flash answer lies on the root of the cubic of
// lowest Gibbs energy for its composition, using nothing of the equilibrium engine. A phase is
// returned under a label only on the root of that label's kind (the vapour root for VAPOUR,
// the liquid root for LIQUID and AQUEOUSLIQUID), and only where that root is the lowest of its
// composition or the only one: a liquid held on the vapour root (or a vapour on the liquid
// root) is a metastable state of that composition, not a phase of an equilibrium.
//
// Each phase's composition is evaluated by PHPROP with state request 0 on the VAPOUR slot (its
// vapour root) and on the LIQUID slot (its liquid root; the AQUEOUSLIQUID phase is on the same
// model, so its liquid root is the LIQUID slot's). A phase is off its lowest root when the
// other kind's root exists, is another root than its own (above the pseudo-critical temperature
// both requests return the one root, flagged as single), and lies lower:
//
//   sum_i x_i (ln phi_i(own root) - ln phi_i(other root)) > kOffRootGibbs   (per mole, over RT).
//
// A phase whose own kind of root does not exist cannot be judged and is reported as such.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ph_flash_support.h"
#include "tests/support/pt_flash_support.h"

namespace kelmar::testing {

// Found states of the model: a vapour and a liquid root.
inline constexpr int kFoundVapour = 1;
inline constexpr int kFoundLiquid = 2;

// The phases of a flash answer: interface phase indices, amounts and compositions (list order,
// N rows by column), at T and P of the compounds IDX with feed Z.
struct AnswerPhases {
  double t = 0.0, p = 0.0;
  std::vector<int> idx;
  std::vector<double> z;
  std::vector<int> candidates{kVapourPhase, kLiquidPhase, kAqueousPhase};
  int np = 0;
  std::array<int32_t, 3> present{-1, -1, -1};
  std::array<double, 3> amounts{};
  std::vector<double> x;  // N by 3, column by column
  int n() const { return static_cast<int>(idx.size()); }
  double X(int i, int k) const { return x[static_cast<std::size_t>(k * n() + i)]; }
};

// The feed Z of the compounds IDX as one phase under interface phase PHASE at T and P: its whole
// amount at the normalised feed composition.
inline AnswerPhases feed_as_one_phase(double t, double p, std::vector<int> idx,
                                      std::vector<double> z, int phase) {
  AnswerPhases a;
  a.t = t;
  a.p = p;
  a.idx = std::move(idx);
  a.z = std::move(z);
  double total = 0.0;
  for (double zi : a.z) total += zi;
  a.np = 1;
  a.present = {phase, -1, -1};
  a.amounts = {total, 0.0, 0.0};
  a.x.assign(a.z.size() * 3, 0.0);
  for (std::size_t i = 0; i < a.z.size(); ++i) a.x[i] = a.z[i] / total;
  return a;
}

inline AnswerPhases answer_of(const PtResult& r, std::vector<int> candidates = {0, 1, 2}) {
  return AnswerPhases{r.t, r.p, r.idx, r.z, std::move(candidates), r.np, r.present, r.amounts,
                      r.x};
}
inline AnswerPhases answer_of(const PhResult& r, const std::vector<int>& idx,
                              const std::vector<double>& z, double p,
                              std::vector<int> candidates = {0, 1, 2}) {
  return AnswerPhases{r.t, p, idx, z, std::move(candidates), r.np, r.present, r.amounts, r.x};
}

// Above this excess of its own root's Gibbs energy over the other root's (per mole of the
// phase, over RT) a phase is off its lowest root.
inline constexpr double kOffRootGibbs = 1e-7;

inline const char* phase_label(int phase) {
  switch (phase) {
    case kVapourPhase: return "VAPOUR";
    case kLiquidPhase: return "LIQUID";
    case kAqueousPhase: return "AQUEOUSLIQUID";
    default: return "?";
  }
}

// One true root of the cubic at a composition, as PHPROP with state request 0 finds it on a
// phase slot: whether it exists, the state found (1 vapour, 2 liquid; above the pseudo-critical
// temperature the one root's state follows its density), the single-root flag, the
// compressibility factor and ln phi by list position.
struct EosRoot {
  bool found = false;
  int state = 0;
  bool single = false;
  double z = 0.0;
  std::vector<double> lnphi;
};

inline EosRoot eos_root(int phase, double t, double p, const std::vector<int>& idx,
                        const double* x) {
  EosRoot r;
  int aux = 0;
  const bool ok = phase_lnphi(phase, t, p, idx, x, r.lnphi, 0, &r.state, &aux, &r.z);
  r.found = ok && r.state != 0;
  r.single = (aux & 1) != 0;
  return r;
}

// sum_i x_i (ln phi_i(A) - ln phi_i(B)) over x_i > 0: the Gibbs energy of root A above root B
// per mole of the composition, over RT.
inline double root_gibbs_difference(const std::vector<double>& x, const EosRoot& a,
                                    const EosRoot& b) {
  double d = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] > 0.0) d += x[i] * (a.lnphi[i] - b.lnphi[i]);
  return d;
}

// Both roots of one phase of an answer: its own kind's and the other kind's.
struct PhaseRoots {
  int phase = -1;                // interface phase of its label
  double amount = 0.0;           // its amount in the answer
  std::vector<double> x;         // its composition
  EosRoot own, other;
  bool distinct = false;         // the other kind's root exists and is not the own root
  double excess = 0.0;           // G(own) - G(other) per mole over RT, where distinct
  bool evaluated() const { return own.found; }
  bool off() const { return evaluated() && distinct && excess > kOffRootGibbs; }
};

// The roots of composition X (list order, normalised) held under interface phase PHASE at T, P.
inline PhaseRoots phase_roots(int phase, double t, double p, const std::vector<int>& idx,
                              const double* x) {
  PhaseRoots r;
  r.phase = phase;
  r.x.assign(x, x + idx.size());
  const bool vapour = phase == kVapourPhase;
  const EosRoot v = eos_root(kVapourPhase, t, p, idx, x);
  const EosRoot l = eos_root(kLiquidPhase, t, p, idx, x);
  r.own = vapour ? v : l;
  r.other = vapour ? l : v;
  r.distinct = r.own.found && r.other.found && !(r.own.single && r.other.single) &&
               r.other.z != r.own.z;
  if (r.distinct) r.excess = root_gibbs_difference(r.x, r.own, r.other);
  return r;
}

// The lowest G per mole over RT, sum_i x_i (ln x_i + ln phi_i), of composition X as one phase:
// the lower of its vapour and liquid roots; NAN when it has neither.
inline double lowest_root_g(double t, double p, const std::vector<int>& idx, const double* x) {
  double g = NAN;
  for (int phase : {kVapourPhase, kLiquidPhase}) {
    const EosRoot r = eos_root(phase, t, p, idx, x);
    if (!r.found) continue;
    const double gk = phase_g(x, r.lnphi);
    if (!(gk >= g)) g = gk;
  }
  return g;
}

// The verdict over the phases of an answer.
struct LowestRootVerdict {
  bool evaluated = false;   // every phase's own kind of root exists
  int np = 0;
  int not_evaluated = 0;    // phases without a root of their own kind
  int off = 0;              // phases off their lowest root
  double worst = 0.0;       // the largest excess among them
  int worst_phase = -1;     // its position among the answer's phases
  std::array<PhaseRoots, 3> roots;
  bool off_lowest() const { return off > 0; }
  // Evaluated, and no phase off its lowest root.
  bool holds() const { return evaluated && off == 0; }
};

inline LowestRootVerdict check_lowest_roots(const AnswerPhases& a) {
  LowestRootVerdict v;
  const int n = a.n();
  if (a.np < 1 || a.np > 3 || a.x.size() < static_cast<std::size_t>(n * a.np)) return v;
  v.np = a.np;
  for (int k = 0; k < a.np; ++k) {
    const std::size_t kk = static_cast<std::size_t>(k);
    PhaseRoots& r = v.roots[kk];
    r = phase_roots(a.present[kk], a.t, a.p, a.idx, a.x.data() + k * n);
    r.amount = a.amounts[kk];
    if (!r.evaluated()) {
      ++v.not_evaluated;
      continue;
    }
    if (r.off()) {
      ++v.off;
      if (v.worst_phase < 0 || r.excess > v.worst) {
        v.worst = r.excess;
        v.worst_phase = k;
      }
    }
  }
  v.evaluated = v.not_evaluated == 0;
  return v;
}

// G per mole of the answer over RT, sum_k A_k sum_i x_ik (ln x_ik + ln phi_ik) / sum_k A_k, with
// each phase on its own kind's root; NAN when a phase has no such root.
inline double answer_g_on_own_roots(const LowestRootVerdict& v) {
  double g = 0.0, total = 0.0;
  for (int k = 0; k < v.np; ++k) {
    const PhaseRoots& r = v.roots[static_cast<std::size_t>(k)];
    if (!r.evaluated()) return NAN;
    g += r.amount * phase_g(r.x.data(), r.own.lnphi);
    total += r.amount;
  }
  return total > 0.0 ? g / total : NAN;
}

// One line on the phases of verdict V: each phase's label, amount, both Z and the excess of
// its own root, marked where it is off its lowest root or has no root of its own kind.
inline std::string describe_roots(const LowestRootVerdict& v) {
  std::string s;
  char piece[200];
  for (int k = 0; k < v.np; ++k) {
    const PhaseRoots& r = v.roots[static_cast<std::size_t>(k)];
    const bool vapour = r.phase == kVapourPhase;
    if (!r.evaluated()) {
      std::snprintf(piece, sizeof piece, "%s%s %.6g: no %s root", k > 0 ? "; " : "",
                    phase_label(r.phase), r.amount,
                    vapour ? "vapour" : "liquid");
    } else if (!r.distinct) {
      std::snprintf(piece, sizeof piece, "%s%s %.6g: Z %.6g, the only root%s", k > 0 ? "; " : "",
                    phase_label(r.phase), r.amount, r.own.z,
                    r.own.single ? " (single)" : "");
    } else {
      std::snprintf(piece, sizeof piece, "%s%s %.6g: Z %.6g, %s root Z %.6g, excess %.6g%s",
                    k > 0 ? "; " : "", phase_label(r.phase),
                    r.amount, r.own.z, vapour ? "liquid" : "vapour",
                    r.other.z, r.excess, r.off() ? " OFF ITS LOWEST ROOT" : "");
    }
    s += piece;
    if (r.off() || !r.evaluated()) {
      s += " (x";
      for (double xi : r.x) {
        std::snprintf(piece, sizeof piece, " %.4g", xi);
        s += piece;
      }
      s += ")";
    }
  }
  return s;
}

}  // namespace kelmar::testing
